/*
 * Builds and navigates a date tree from a DateTreeNode tree, with each item holding its node's
 * DateTreeKey. fill either makes every item at once or, with bills on demand, stops above bill
 * nodes and records in m_billsToMake which node each item still waits on. Expanding an item, or
 * walking a path with itemAt, calls makeBills to add those bills once. findBill and lastBillOrRoot
 * search the items, or in on-demand mode search m_root's nodes for a child-index path that itemAt
 * then makes real.
 */
#include "ui/date_tree.h"

#include <QHeaderView>

namespace pyt {

namespace {

// Column-0 role holding each item's DateTreeKey; keyOf reads it back, so every item made here must
// set it.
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
    // Children are tried last to first before the item itself, so the last bill in depth-first
    // order wins.
    for (int i = item->childCount() - 1; i >= 0; --i)
        if (QTreeWidgetItem *found = lastBillUnder(item->child(i)))
            return found;
    return DateTree::keyOf(item).level == DateTreeKey::Bill ? item : nullptr;
}

// Child indices from the root to the first node (depth first) that `match` accepts, or to the last
// one when `last`; false when there is none.
template <class Match>
bool pathTo(const DateTreeNode &node, Match match, bool last, std::vector<int> &path)
{
    const int n = int(node.children.size());
    for (int k = 0; k < n; ++k) {
        const int i = last ? n - 1 - k : k;
        path.push_back(i);
        if (pathTo(node.children[size_t(i)], match, last, path))
            return true;
        path.pop_back();
    }
    // A node is tested only after all its children, so a matching descendant beats its ancestor; a
    // match at the root leaves `path` empty, which itemAt turns into the root item.
    return match(node);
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
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { makeBills(item); });
}

QTreeWidgetItem *DateTree::fill(QTreeWidget *tree, const DateTreeNode &root)
{
    if (auto *dates = qobject_cast<DateTree *>(tree)) {
        // Pending entries point at items and nodes that are about to be replaced.
        dates->m_billsToMake.clear();
        dates->m_root = root;
        // m_billsToMake keeps pointers into m_root's nodes, so the stored copy is passed on rather
        // than `root`.
        if (dates->m_billsOnDemand)
            return dates->fillOnDemand(dates->m_root);
    }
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
    // If fillOnDemand parked the root, expanding it here also makes its bills.
    root->setExpanded(true);
    setCurrentItem(root);
    return root;
}

QTreeWidgetItem *DateTree::fillOnDemand(const DateTreeNode &root)
{
    clear();
    auto *top = new QTreeWidgetItem(this, QStringList{root.text});
    top->setData(0, kKeyRole, QVariant::fromValue(root.key));
    addOnDemand(top, root);
    return top;
}

void DateTree::addOnDemand(QTreeWidgetItem *item, const DateTreeNode &node)
{
    for (const DateTreeNode &child : node.children) {
        if (child.key.level == DateTreeKey::Bill) {
            // The first bill child parks this item: it shows an expand arrow with no children yet,
            // and makeBills later adds all of `node`'s children.
            m_billsToMake[item] = &node;
            item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            return;
        }
        auto *sub = new QTreeWidgetItem(item, QStringList{child.text});
        sub->setData(0, kKeyRole, QVariant::fromValue(child.key));
        addOnDemand(sub, child);
    }
}

void DateTree::makeBills(QTreeWidgetItem *item)
{
    const auto it = m_billsToMake.find(item);
    if (it == m_billsToMake.end())
        return;
    const DateTreeNode *node = it->second;
    // Erased before adding, so a second expand or itemAt pass does not add the bills twice.
    m_billsToMake.erase(it);
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    addChildren(item, *node);
}

QTreeWidgetItem *DateTree::itemAt(const std::vector<int> &path)
{
    QTreeWidgetItem *item = rootItem();
    for (const int i : path) {
        if (!item)
            return nullptr;
        // Pending bills are made before stepping down, so child(i) exists; items are added in node
        // order, so pathTo's indices fit.
        makeBills(item);
        item = item->child(i);
    }
    return item;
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

QTreeWidgetItem *DateTree::findBill(const QString &bill)
{
    QTreeWidgetItem *root = rootItem();
    // Without on-demand bills every item already exists; otherwise unmade bills are found only in
    // m_root.
    if (!root || !m_billsOnDemand)
        return root ? billUnder(root, bill) : nullptr;
    std::vector<int> path;
    const auto isIt = [&bill](const DateTreeNode &n) {
        return n.key.level == DateTreeKey::Bill && n.key.bill == bill;
    };
    return pathTo(m_root, isIt, false, path) ? itemAt(path) : nullptr;
}

QTreeWidgetItem *DateTree::lastBillOrRoot()
{
    QTreeWidgetItem *root = rootItem();
    if (!root)
        return nullptr;
    if (m_billsOnDemand) {
        std::vector<int> path;
        const auto isBill = [](const DateTreeNode &n) { return n.key.level == DateTreeKey::Bill; };
        return pathTo(m_root, isBill, true, path) ? itemAt(path) : root;
    }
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
    // Only a collapsed year/month/day node does this: expanding it and its ancestors also makes
    // pending bills through itemExpanded.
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
