#pragma once

#include <QDialog>

class QTreeWidgetItem;

namespace pyt {

struct AppContext;
class CategoryTreeWidget;
class DataGrid;

// "选择商品": products in stock by category; "确定" hands the code of the row under the cursor.
class TgetsaobinForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TgetsaobinForm1(AppContext &ctx, QWidget *parent = nullptr);

    // The product code of the grid's current row; empty when there is none.
    QString selectedCode() const;

    CategoryTreeWidget *tree() const { return m_tree; }
    DataGrid *grid() const { return m_grid; }
    // What a click on the node does (the tree's click handler).
    void nodeClicked(QTreeWidgetItem *item);

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppContext &m_ctx;
    CategoryTreeWidget *m_tree;
    DataGrid *m_grid;
    QString m_lastCaption;
    bool m_clickedOnce = false;
    bool m_treeBuilt = false;
};

} // namespace pyt
