#pragma once

#include "db/date_tree_query.h"

#include <QTreeWidget>

#include <map>
#include <vector>

namespace pyt {

// The record pages' tree: root, optional group, year, month, optional day, bill. Node texts
// cannot be edited; each item carries its DateTreeKey.
//
//   tree->build(ctx.db(), {.table = "Outdan", .dateColumn = "cExOutdate",
//                          .billColumn = "outDanHo", .days = true}, "出售单");
//   connect(tree, &DateTree::nodeClicked, this, [this](const DateTreeKey &k) { ... });
class DateTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit DateTree(QWidget *parent = nullptr);

    // Clears and fills the tree; the root is expanded and selected. Returns the root item.
    QTreeWidgetItem *build(Database &db, const DateTreeSource &source, const QString &rootText);
    // Fills any tree widget from a built node tree (the root becomes a top-level item).
    static QTreeWidgetItem *fill(QTreeWidget *tree, const DateTreeNode &root);
    // Bill items made only when their month (or day) is opened or a bill is looked for: a
    // shop with thousands of bills shows its tree as fast as one with a few. Off by default.
    void setBillsOnDemand(bool on) { m_billsOnDemand = on; }
    // The nodes the tree was last filled with.
    const DateTreeNode &nodes() const { return m_root; }
    // Adds a node with everything below it under an item (nodes read when a branch opens).
    static QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const DateTreeNode &node);

    static DateTreeKey keyOf(const QTreeWidgetItem *item);
    DateTreeKey currentKey() const;
    QTreeWidgetItem *rootItem() const { return topLevelItemCount() ? topLevelItem(0) : nullptr; }
    // The first item (depth first) whose key has this level and bill / values; nullptr if none.
    QTreeWidgetItem *findBill(const QString &bill);
    // The last bill node (depth first), or the root when there is none.
    QTreeWidgetItem *lastBillOrRoot();

    // Selects an item and emits nodeClicked for it, as a click would.
    void clickItem(QTreeWidgetItem *item);
    // The record pages' habit: a collapsed year/month/day node collapses the tree and expands
    // itself on click. On by default.
    void setCollapseOthersOnClick(bool on) { m_collapseOthers = on; }

    // The source last built from, and the condition for a node of it.
    const DateTreeSource &source() const { return m_source; }

signals:
    void nodeClicked(const pyt::DateTreeKey &key);

private:
    void onItemClicked(QTreeWidgetItem *item);
    QTreeWidgetItem *fillOnDemand(const DateTreeNode &root);
    void addOnDemand(QTreeWidgetItem *item, const DateTreeNode &node);
    void makeBills(QTreeWidgetItem *item);
    // The item of the node at this path of child indices, its bills made on the way.
    QTreeWidgetItem *itemAt(const std::vector<int> &path);

    DateTreeSource m_source;
    bool m_collapseOthers = true;
    bool m_billsOnDemand = false;
    DateTreeNode m_root;
    std::map<QTreeWidgetItem *, const DateTreeNode *> m_billsToMake;
};

} // namespace pyt

Q_DECLARE_METATYPE(pyt::DateTreeKey)
