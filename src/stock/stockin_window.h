#pragma once

#include "stock/stockin_posting.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pyt {

struct AppContext;
class StockInChooserWidget;
class SuggestList;

// The stock-in window: "商品入库：" adds lines to the bill the purchase page selected, "修改："
// changes one line. Recognised codes and barcodes fill the boxes; the purchase price proposes
// the other prices.
class TAddnewForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TAddnewForm1(AppContext &ctx, QWidget *parent = nullptr);

    // Set by the opener.
    QString Fgongdan;
    QString FgongdanHao;
    QString Ffeigauhao;
    bool addok = false;
    bool Fresw = false;
    std::function<void(TAddnewForm1 *)> FAddEvent;

    // Add use: the bill the lines go to.
    void openToAdd(const QString &bill);
    // Modify use: the boxes show the line; the category box holds its one item.
    void openToModify(const TSainbin &hh, const QString &categoryName);
    // The boxes as a record; false with the user told when a number box holds no number.
    bool readRecord(TSainbin &out);

    // "添加" in add use; true when the line was posted.
    bool addLine();

    // The lookups and checks the boxes run on Enter and on leaving.
    void codeEntered();
    void codeLeft();
    void barcodeEntered();
    void barcodeLeft();
    void nameLeft();
    void purchasePriceLeft();
    void marketPriceLeft();
    void vipPriceLeft();
    void memberPriceLeft();
    void quantityLeft();
    // The embedded chooser's double click: its node becomes the category.
    void chooseCategoryNode(int node);

    QLineEdit *Edit1, *Edit2, *barEdit17, *Edit3, *Edit4, *Edit13, *sujiEdit5, *Edit6, *Edit8,
        *bifajianEdit5, *Edit9, *Edit10, *Edit11, *Edit12, *lowEdit5, *gaoEdit15, *jpgpathEdit5,
        *Edit16;
    QComboBox *captypeComboBox1, *Edit14, *edit7, *cankuComboBox1;
    QLabel *bindanLabel23, *Image1;
    QDateTimeEdit *DateTimePicker1;
    QPushButton *addwBitBtn1, *closeButton, *browseButton, *pictureButton;
    // The boxes and buttons in the order Tab visits them: down the left column, then down the
    // right one, then the buttons.
    QList<QWidget *> tabChain() const;
    // True when the boxes hold something typed since the window opened or the last line was
    // added.
    bool hasUnsavedLine() const;

public slots:
    // "关闭(&N)", Escape and the window's close box: a typed line is not dropped unasked.
    void reject() override;
    StockInChooserWidget *chooser() const { return m_tree; }
    SuggestList *names() const { return m_names; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void fillFrom(const QVariantMap &row, bool onlyWhenSet, bool barcodeOnlyWhenEmpty);
    void setCategory(const QString &caption, const QString &code);
    void nameBarcodeWhenMissing();
    void resetAfterAdd();
    QStringList lineTexts() const;
    void rememberLine();
    // Runs what leaving a box does; only the user moving on counts as leaving.
    void boxLeft(QObject *box);
    void choosePicture();
    void showPicture(const QString &path);
    // Runs a product lookup; a database error is shown and finds nothing.
    std::optional<QVariantMap>
    lookup(const std::function<std::optional<QVariantMap>(StockInLookup &)> &find);

    AppContext &m_ctx;
    StockInChooserWidget *m_tree = nullptr;
    SuggestList *m_names = nullptr;
    bool m_shownOnce = false;
    QStringList m_savedLine;
};

} // namespace pyt
