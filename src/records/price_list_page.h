/*
 * Declares the price list page. It owns a PriceList for its queries and exposes its controls
 * through accessors. m_wholesaleAdded records whether the wholesale columns are in the grid, and
 * it is set only when the user has the manage right.
 */
#pragma once

#include "records/price_list.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pyt {

struct AppContext;
class DataGrid;
class SuggestList;

// The page "报价": find products by part of their name and read stock and price tiers.
class PriceListPage : public QWidget
{
    Q_OBJECT
public:
    explicit PriceListPage(AppContext &ctx, QWidget *parent = nullptr);

    QCheckBox *showAllBox() const { return CheckBox3; }
    QLineEdit *findEdit() const { return findEdit1; }
    QPushButton *findButton() const { return BitBtn1; }
    SuggestList *suggestions() const { return ListBox1; }
    DataGrid *grid() const { return GridEh1; }
    QCheckBox *wholesaleBox() const { return CheckBox2; }

    void search();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyColumns();
    void wholesaleToggled(bool on);
    void textEdited(const QString &text);
    void showPlaceholder(bool on);

    AppContext &m_ctx;
    PriceList m_list;
    QLabel *m_title;
    QCheckBox *CheckBox3;
    QLineEdit *findEdit1;
    QPushButton *BitBtn1;
    SuggestList *ListBox1;
    DataGrid *GridEh1;
    QCheckBox *CheckBox2;
    // Tracks the columns actually shown, which can differ from CheckBox2's tick when the right is
    // missing.
    bool m_wholesaleAdded = false;
};

} // namespace pyt
