#pragma once

#include "finance/ledger.h"

#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

namespace pyt {

struct AppContext;
class DataGrid;

// The page "收支": the ledger by income and expense, type, year and month, with the balance of
// what is listed. Every showing books the stock on hand anew.
class LedgerPage : public QWidget
{
    Q_OBJECT
public:
    explicit LedgerPage(AppContext &ctx, QWidget *parent = nullptr);

    // What showing the page does: columns, stock value, tree, then a click on "收入情况".
    void TabSheet5Show();
    // Lists the entries of the selected node.
    void saoziTreeView3Click();

    QTreeWidget *tree() const { return saoziTreeView3; }
    DataGrid *grid() const { return saozidbgrid1; }
    static LedgerNodeKey keyOf(const QTreeWidgetItem *item);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillTree(const LedgerTreeNode &root);

    AppContext &m_ctx;
    QTreeWidget *saoziTreeView3;
    DataGrid *saozidbgrid1;
};

} // namespace pyt
