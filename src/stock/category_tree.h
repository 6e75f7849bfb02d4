#pragma once

#include "db/database.h"

#include <QString>
#include <vector>

namespace pyt {

// One category as a tree node; `level` is the depth in the tree (root 0).
struct CategoryNode
{
    QString caption;
    QString code;
    int parent = -1;
    int level = 0;
    std::vector<int> children;
};

// The category tree in creation order; node 0 is the root when there is one.
struct CategoryTree
{
    std::vector<CategoryNode> nodes;

    bool empty() const { return nodes.empty(); }
    int indexOfCode(const QString &code) const;  // first node with the code, -1 when none
    bool isInside(int node, int ancestor) const; // node lies in ancestor's subtree (or is it)
};

// Where a drop of a dragged category lands, in the order the moves run.
struct CategoryMove
{
    int node;      // the category moved
    int newParent; // the node it goes under; -1 means "the node the first move created"
};

// Builds the tree from rows of (code, name) in code order: the first row is the root; a code
// that fits no level, or whose parent is not found one level up, hangs under the root.
CategoryTree buildCategoryTree(const std::vector<std::pair<QString, QString>> &rows);

// Reads the category table in code order and builds its tree.
CategoryTree loadCategoryTree(Database &db);

// The moves a drop of `dragged` onto `target` makes; empty when the drop does nothing.
std::vector<CategoryMove> planCategoryDrop(const CategoryTree &tree, int dragged, int target);

// The category table: child codes, add, rename, delete with everything below, drops.
class CategoryStore
{
public:
    explicit CategoryStore(Database &db) : m_db(db) {}

    // Parent code followed by three digits one past its highest direct child (001 for none);
    // empty when the parent already has child 999.
    QString nextChildCode(const QString &parentCode);
    // Adds a child under the parent and returns its code; empty when the parent is full.
    QString addChild(const QString &parentCode, const QString &name);
    void rename(const QString &code, const QString &name);
    // Removes the category and every category whose code starts with its code; products keep
    // their codes.
    void removeWithDescendants(const QString &code);
    // Runs the moves of a drop in one transaction, re-filing the products of every moved code.
    // Returns false when there was nothing to do.
    bool drop(const CategoryTree &tree, int dragged, int target);

private:
    // Gives the category `oldCode` the next child code of `newParentCode`; returns it.
    QString moveUnder(const QString &oldCode, const QString &newParentCode);

    Database &m_db;
};

} // namespace pyt
