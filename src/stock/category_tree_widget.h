#pragma once

#include "stock/category_tree.h"

#include <QTreeWidget>

namespace pyt {

// The category tree as the windows show it: one folder image per node, captions not editable.
// With drops allowed, dropping a node on another reports the pair instead of moving items; the
// owner changes the table and fills the tree again.
class CategoryTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CategoryTreeWidget(QWidget *parent = nullptr);

    // Shows the tree and selects the node added last (the rule of most users).
    void fill(const CategoryTree &tree);
    const CategoryTree &tree() const { return m_tree; }

    void setDropsAllowed(bool on);
    bool dropsAllowed() const { return m_drops; }

    QTreeWidgetItem *itemOfNode(int node) const;
    // The tree node behind an item, -1 for none.
    int nodeOf(const QTreeWidgetItem *item) const;
    int currentNode() const { return nodeOf(currentItem()); }
    void selectNode(int node);

signals:
    void nodeDropped(int dragged, int target);

protected:
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    CategoryTree m_tree;
    std::vector<QTreeWidgetItem *> m_items;
    bool m_drops = false;
};

} // namespace pyt
