#include "ui/date_tree.h"

#include <QHeaderView>

namespace pyt {

namespace {

constexpr int kKeyRole = Qt::UserRole + 1;

void addChildren(QTreeWidgetItem *parent, const DateTreeNode &node)
{
    for (const DateTreeNode &child : node.children) {
        auto *item = new QTreeWidgetItem(parent, QStringList{child.text});
        item->setData(0, kKeyRole, QVariant::fromValue(child.key));
        addChildren(item, child);
    }
}

QTreeWidgetItem *lastBillUnder(QTreeWidgetItem *item)
{
    for (int i = item->childCount() - 1; i >= 0; --i)
        if (QTreeWidgetItem *found = lastBillUnder(item->child(i)))
            return found;
    return DateTree::keyOf(item).level == DateTreeKey::Bill ? item : nullptr;
}

QTreeWidgetItem *billUnder(QTreeWidgetItem *item, const QString &bill)
{
    const DateTreeKey key = DateTree::keyOf(item);
    if (key.level == DateTreeKey::Bill && key.bill == bill)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem *found = billUnder(item->child(i), bill))
            return found;
    return nullptr;
}

} // namespace

DateTree::DateTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item, int) { onItemClicked(item); });
}

QTreeWidgetItem *DateTree::fill(QTreeWidget *tree, const DateTreeNode &root)
{
    tree->clear();
    auto *top = new QTreeWidgetItem(tree, QStringList{root.text});
    top->setData(0, kKeyRole, QVariant::fromValue(root.key));
    addChildren(top, root);
    return top;
}

QTreeWidgetItem *DateTree::addNode(QTreeWidgetItem *parent, const DateTreeNode &node)
{
    auto *item = new QTreeWidgetItem(parent, QStringList{node.text});
    item->setData(0, kKeyRole, QVariant::fromValue(node.key));
    addChildren(item, node);
    return item;
}

QTreeWidgetItem *DateTree::build(Database &db, const DateTreeSource &source,
                                 const QString &rootText)
{
    m_source = source;
    QTreeWidgetItem *root = fill(this, DateTreeQuery(db, source).build(rootText));
    root->setExpanded(true);
    setCurrentItem(root);
    return root;
}

DateTreeKey DateTree::keyOf(const QTreeWidgetItem *item)
{
    if (!item)
        return {};
    return item->data(0, kKeyRole).value<DateTreeKey>();
}

DateTreeKey DateTree::currentKey() const
{
    return keyOf(currentItem());
}

QTreeWidgetItem *DateTree::findBill(const QString &bill) const
{
    QTreeWidgetItem *root = rootItem();
    return root ? billUnder(root, bill) : nullptr;
}

QTreeWidgetItem *DateTree::lastBillOrRoot() const
{
    QTreeWidgetItem *root = rootItem();
    if (!root)
        return nullptr;
    QTreeWidgetItem *bill = lastBillUnder(root);
    return bill ? bill : root;
}

void DateTree::clickItem(QTreeWidgetItem *item)
{
    if (!item)
        return;
    setCurrentItem(item);
    onItemClicked(item);
}

void DateTree::onItemClicked(QTreeWidgetItem *item)
{
    const DateTreeKey key = keyOf(item);
    if (m_collapseOthers && key.level != DateTreeKey::Bill && key.level != DateTreeKey::Root &&
        !item->isExpanded()) {
        collapseAll();
        for (QTreeWidgetItem *up = item; up; up = up->parent())
            up->setExpanded(true);
        setCurrentItem(item);
    }
    emit nodeClicked(key);
}

} // namespace pyt
