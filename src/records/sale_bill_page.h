#pragma once

#include "db/date_tree_query.h"
#include "records/sale_bills.h"

#include <QWidget>
#include <functional>
#include <optional>

class QDateTimeEdit;
class QPushButton;
class QTreeWidgetItem;

namespace pyt {

struct AppContext;
class DataGrid;
class DateTree;
class TprintForm1;
struct FindRequest;

// The sub-page "销售单": sale bills by year, month, day and bill, the sold lines and the bills of
// the selection with their totals, "查找" over the sold lines and the sale bill print.
class SaleBillPage : public QWidget
{
    Q_OBJECT
public:
    explicit SaleBillPage(AppContext &ctx, QWidget *parent = nullptr);

    void TabSheet9Show();
    void saoTreeView4Click();
    void saodbgrid2CellClick();
    // "查找": asks with the find dialog, then shows the matching sold lines.
    void findLines();
    void showFound(const FindRequest &request);
    // "打印": the table print window is handed to `prepare` instead of being shown (tests).
    void printBills(const std::function<void(TprintForm1 &)> &prepare = {});

    DateTree *tree() const { return saoTreeView4; }
    DataGrid *lines() const { return saodbgrid1; }
    DataGrid *bills() const { return saodbgrid2; }
    // Cost and received totals of the current selection.
    StoredTotal saoFr1() const { return m_totals.cost; }
    StoredTotal saoFr2() const { return m_totals.received; }
    QDateTimeEdit *fromPicker() const { return m_from; }
    QDateTimeEdit *toPicker() const { return m_to; }
    QPushButton *findButton = nullptr;
    QPushButton *printButton = nullptr;
    QPushButton *returnButton = nullptr; // 退货 of the selected bill

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadBills(QTreeWidgetItem *day);
    void showLineSums(const SaleTotals &totals);
    void showBillSums(const SaleTotals &totals);

    AppContext &m_ctx;
    DateTree *saoTreeView4;
    DataGrid *saodbgrid1;
    DataGrid *saodbgrid2;
    QDateTimeEdit *m_from;
    QDateTimeEdit *m_to;
    SaleTotals m_totals;
    // The lines grid shows found lines, which no selection's bill totals describe.
    bool m_found = false;
};

} // namespace pyt
