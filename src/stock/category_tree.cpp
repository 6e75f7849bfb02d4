/*
 * Turns code-ordered category rows into a tree where each level adds three digits to its parent's
 * code. It plans a drag and drop as a list of (node, new parent) moves, and CategoryStore applies
 * them in one transaction. Each moved category takes the next free child code of its new parent,
 * and the products filed under its old code follow it.
 */
#include "stock/category_tree.h"

#include <QHash>

namespace pyt {

namespace {

// Three digits per level, at most twelve levels below the root, and child numbers up to 999;
// kNoLevel marks a length that fits no level.
constexpr int kLevelWidth = 3;
constexpr int kLevelSteps = 12;
constexpr int kNoLevel = kLevelSteps + 1;
constexpr int kMaxChild = 999;

// The level a code's length beyond the root stands for, or kNoLevel when it fits none.
int levelOfLength(qsizetype extra)
{
    // An extra length of 3 gives level 1, 6 gives 2 and 36 gives 12; 0, 7 or anything past 36
    // gives kNoLevel.
    int sum = 0;
    for (int step = 1; step <= kLevelSteps; ++step) {
        sum += kLevelWidth;
        if (sum == extra)
            return step;
    }
    return kNoLevel;
}

} // namespace

int CategoryTree::indexOfCode(const QString &code) const
{
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].code == code)
            return int(i);
    return -1;
}

bool CategoryTree::isInside(int node, int ancestor) const
{
    for (int n = node; n >= 0; n = nodes[n].parent)
        if (n == ancestor)
            return true;
    return false;
}

CategoryTree buildCategoryTree(const std::vector<std::pair<QString, QString>> &rows)
{
    CategoryTree tree;
    if (rows.empty())
        return tree;
    tree.nodes.reserve(rows.size());
    // The root takes the first row whatever its code, and its code length is where levels are
    // measured from.
    tree.nodes.push_back({rows.front().second.trimmed(), rows.front().first.trimmed(), -1, 0, {}});
    const qsizetype rootLength = tree.nodes.front().code.size();

    // The first node per (level, code), so the parent search stays one lookup per row.
    QHash<QString, int> firstAt[kLevelSteps + 1];
    firstAt[0].insert(tree.nodes.front().code, 0);
    for (size_t r = 1; r < rows.size(); ++r) {
        const QString code = rows[r].first.trimmed();
        const int level = levelOfLength(code.size() - rootLength);
        // The parent is the first node one level up whose code is this one minus its last three
        // digits: with root 1, code 1002005 looks for 1002; a miss or an unfitting length falls
        // back to the root.
        const int parent =
            level <= kLevelSteps ? firstAt[level - 1].value(code.chopped(kLevelWidth), 0) : 0;
        const int index = int(tree.nodes.size());
        // Depth comes from the parent actually found, so an orphan under the root is filed at
        // depth 1 whatever its length.
        const int depth = tree.nodes[parent].level + 1;
        tree.nodes.push_back({rows[r].second.trimmed(), code, parent, depth, {}});
        tree.nodes[parent].children.push_back(index);
        if (depth <= kLevelSteps && !firstAt[depth].contains(code))
            firstAt[depth].insert(code, index);
    }
    return tree;
}

CategoryTree loadCategoryTree(Database &db)
{
    std::vector<std::pair<QString, QString>> rows;
    for (const QVariantList &row :
         db.rows(QStringLiteral("select bianma, cName from Saincatype order by bianma")))
        rows.emplace_back(row.at(0).toString(), row.at(1).toString());
    return buildCategoryTree(rows);
}

std::vector<CategoryMove> planCategoryDrop(const CategoryTree &tree, int dragged, int target)
{
    const auto count = int(tree.nodes.size());
    // The root (node 0) never moves, and out-of-range indices plan nothing.
    if (dragged <= 0 || target < 0 || dragged >= count || target >= count)
        return {};
    const CategoryNode &d = tree.nodes[dragged];
    const CategoryNode &t = tree.nodes[target];
    // A level-3 target takes no children, and a drop into the dragged category's own subtree is
    // refused.
    if (t.level >= 3 || tree.isInside(target, dragged))
        return {};

    std::vector<CategoryMove> moves;
    // A level-1 category moves only when childless. A level-2 category moved under a level-1 one
    // keeps its children below its new code (-1). Dropped on a level-2 category, its children
    // become its siblings there. A root target matches no case.
    if (t.level == 1 && d.level == 1) {
        if (d.children.empty())
            moves.push_back({dragged, target});
    } else if (t.level == 1 && d.level == 2) {
        moves.push_back({dragged, target});
        for (int child : d.children)
            moves.push_back({child, -1});
    } else if (t.level == 2 && d.level == 2) {
        moves.push_back({dragged, target});
        for (int child : d.children)
            moves.push_back({child, target});
    } else if ((t.level == 1 || t.level == 2) && d.level == 3) {
        moves.push_back({dragged, target});
    }
    return moves;
}

QString CategoryStore::nextChildCode(const QString &parentCode)
{
    const int childLength = int(parentCode.size()) + kLevelWidth;
    // substr instead of like: a code is matched as written, wildcards and letter case included.
    const auto rows = m_db.rows(QStringLiteral("select bianma from Saincatype where "
                                               "substr(bianma,1,?)=? and length(bianma)=?"),
                                {int(parentCode.size()), parentCode, childLength});
    int highest = 0;
    for (const QVariantList &row : rows) {
        bool ok = false;
        // Only the last three digits count, and non-numeric endings are skipped: children 001005
        // and 001012 give 001013.
        const int n = row.at(0).toString().right(kLevelWidth).toInt(&ok);
        if (ok && n > highest)
            highest = n;
    }
    if (highest >= kMaxChild)
        return {};
    return parentCode + QStringLiteral("%1").arg(highest + 1, kLevelWidth, 10, QLatin1Char('0'));
}

QString CategoryStore::addChild(const QString &parentCode, const QString &name)
{
    const QString code = nextChildCode(parentCode);
    if (!code.isEmpty())
        m_db.exec(QStringLiteral("insert into Saincatype (bianma, cName) values (?, ?)"),
                  {code, name});
    return code;
}

void CategoryStore::rename(const QString &code, const QString &name)
{
    m_db.exec(QStringLiteral("update Saincatype set cName=? where bianma=?"), {name, code});
}

void CategoryStore::removeWithDescendants(const QString &code)
{
    // An empty code would make substr(bianma,1,0)='' true for every row and delete the whole
    // table.
    if (code.isEmpty())
        return;
    m_db.exec(QStringLiteral("delete from Saincatype where substr(bianma,1,?)=?"),
              {int(code.size()), code});
}

QString CategoryStore::moveUnder(const QString &oldCode, const QString &newParentCode)
{
    const QString newCode = nextChildCode(newParentCode);
    if (newCode.isEmpty())
        throw DbError(QStringLiteral("分类已满999个，不能再移入！"));
    m_db.exec(QStringLiteral("update Saincatype set bianma=? where bianma=?"), {newCode, oldCode});
    m_db.exec(QStringLiteral("update Sainbin set bianma=? where bianma=?"), {newCode, oldCode});
    return newCode;
}

bool CategoryStore::drop(const CategoryTree &tree, int dragged, int target)
{
    const std::vector<CategoryMove> moves = planCategoryDrop(tree, dragged, target);
    if (moves.empty())
        return false;
    Transaction tx(m_db);
    QString firstNewCode;
    for (const CategoryMove &move : moves) {
        // A -1 parent resolves to the first move's new code. Because nextChildCode reads the
        // table, moves run in order: dragging 1001002 with child 1001002001 onto a childless 1003
        // gives 1003001, then 1003001001.
        const QString parentCode =
            move.newParent < 0 ? firstNewCode : tree.nodes[move.newParent].code;
        const QString newCode = moveUnder(tree.nodes[move.node].code, parentCode);
        if (firstNewCode.isEmpty())
            firstNewCode = newCode;
    }
    // Commit is reached only after every move, since a full parent throws from moveUnder first.
    tx.commit();
    return true;
}

} // namespace pyt
