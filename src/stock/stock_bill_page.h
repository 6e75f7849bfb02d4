#pragma once

#include "db/date_tree_query.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace pyt {

struct AppContext;
class DataGrid;
class DateTree;
class TAddnewForm1;
class TpribarcodeForm2;

// The page "进货": stock-in bills by year and month, the lines of the selected period or bill,
// new bills, and adding, changing and deleting lines.
class StockBillPage : public QWidget
{
    Q_OBJECT
public:
    explicit StockBillPage(AppContext &ctx, QWidget *parent = nullptr);

    void TabSheet11Show();
    void jinTreeView1Click();
    void jinGridEh2CellClick();
    void rudbgrid1CellClick();
    // "新建入库单": returns the number offered.
    QString newBill();
    // The three tool buttons; the windows they open are handed to `prepare` before they run
    // (tests fill and close them there).
    void addLines(const std::function<void(TAddnewForm1 &)> &prepare = {});
    void modifyLine(const std::function<void(TAddnewForm1 &)> &prepare = {});
    void deleteLine();
    void printLines();
    void exportLines();
    // 退货给供应商 from the bill of the selected line; 库存流水 of the selected line's product.
    void returnToSupplier();
    void showStockHistory();
    // "打印标签": price labels of the ticked lines; "标签样式": chooses the label template.
    void printLabels(const std::function<void(TpribarcodeForm2 &)> &prepare = {});
    void chooseLabelStyle();
    // A click in the "选择" column turns the line's tick over.
    void toggleTick(int row);

    DateTree *tree() const { return jinTreeView1; }
    DataGrid *lines() const { return rudbgrid1; }
    DataGrid *bills() const { return jinGridEh2; }
    QLineEdit *gongEdit5, *gongdanHaoedit17, *feigauhaoEdit8;
    QCheckBox *CheckBox1;
    QAction *addButton, *modifyButton, *deleteButton;
    QString statusText(int panel) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillTree(const DateTreeNode &root);
    void onLineAdded();
    void showNode();
    void setCount();

    AppContext &m_ctx;
    DateTree *jinTreeView1;
    DataGrid *rudbgrid1;
    DataGrid *jinGridEh2;
    QLabel *jpgpathImage5;
    QStatusBar *jinStatusBar1;
    QList<QLabel *> m_panels;
};

} // namespace pyt
