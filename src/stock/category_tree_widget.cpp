/*
 * Shows a CategoryTree as folder items, each carrying its code under Qt::UserRole and its node
 * index under kNodeRole. Dragging stays off until setDropsAllowed turns it on. A drop inside the
 * tree moves no item; it emits nodeDropped with the dragged and target nodes, and the owner
 * applies the move and calls fill again.
 */
#include "stock/category_tree_widget.h"

#include <QApplication>
#include <QDropEvent>
#include <QStyle>

namespace pyt {

namespace {
constexpr int kNodeRole = Qt::UserRole + 1;
}

CategoryTreeWidget::CategoryTreeWidget(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDropsAllowed(false);
}

void CategoryTreeWidget::fill(const CategoryTree &tree)
{
    clear();
    m_tree = tree;
    // m_items is indexed by node and each item is created under its parent's item, so parents must
    // come before their children, as buildCategoryTree appends them.
    m_items.assign(tree.nodes.size(), nullptr);
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        const CategoryNode &n = tree.nodes[i];
        auto *item = n.parent < 0 ? new QTreeWidgetItem(this)
                                  : new QTreeWidgetItem(m_items[size_t(n.parent)]);
        item->setText(0, n.caption);
        item->setIcon(0, folder);
        item->setData(0, Qt::UserRole, n.code);
        item->setData(0, kNodeRole, int(i));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
                       Qt::ItemIsDropEnabled);
        m_items[i] = item;
    }
    // The last node, the one created last, is selected.
    if (!m_items.empty())
        selectNode(int(m_items.size()) - 1);
}

void CategoryTreeWidget::setDropsAllowed(bool on)
{
    m_drops = on;
    setDragEnabled(on);
    setAcceptDrops(on);
    // Drops arrive at the viewport, so it must accept them as well.
    viewport()->setAcceptDrops(on);
    setDragDropMode(on ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
}

QTreeWidgetItem *CategoryTreeWidget::itemOfNode(int node) const
{
    return node >= 0 && size_t(node) < m_items.size() ? m_items[size_t(node)] : nullptr;
}

int CategoryTreeWidget::nodeOf(const QTreeWidgetItem *item) const
{
    return item ? item->data(0, kNodeRole).toInt() : -1;
}

void CategoryTreeWidget::selectNode(int node)
{
    if (QTreeWidgetItem *item = itemOfNode(node)) {
        setCurrentItem(item);
        scrollToItem(item);
    }
}

void CategoryTreeWidget::dragMoveEvent(QDragMoveEvent *event)
{
    // Any node of this tree accepts; the drop itself decides whether anything happens.
    if (event->source() == this && itemAt(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CategoryTreeWidget::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    const int dragged = currentNode();
    // The items never move by themselves: the owner re-files the table and refills the tree.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // Only a drag from this tree onto an item, with a dragged node present, is reported.
    if (event->source() == this && target && dragged >= 0)
        emit nodeDropped(dragged, nodeOf(target));
}

} // namespace pyt
