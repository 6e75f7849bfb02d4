#pragma once

#include "db/database.h"
#include "db/money.h"
#include "db/query_model.h"

#include <QString>
#include <QVariantList>

#include <utility>
#include <vector>

namespace pyt {

// Which node of the ledger tree: root, income or expense side, entry type, year, month.
struct LedgerNodeKey
{
    enum Level { Root, Side, Type, Year, Month };
    Level level = Root;
    bool income = true; // side of Side nodes and below
    int sztype = 0;     // the node's tag from the type level down
    int year = 0;
    int month = 0;
};

struct LedgerTreeNode
{
    LedgerNodeKey key;
    QString text;
    std::vector<LedgerTreeNode> children;
};

// A statement with its bound values, for the ledger grid to run.
struct LedgerQuery
{
    QString sql;
    QVariantList params;
    QueryModel::Totals totals; // how the grid's footer gets its sums
};

// The shop's book `saozizhongtable` as the ledger page reads it.
class Ledger
{
public:
    explicit Ledger(Database &db) : m_db(db) {}

    // The "类型" column's text for a code: the fixed names, "不明" for any other.
    static QString typeText(int sztype);

    // (name, code) of every expense item in table order, then the four income names.
    std::vector<std::pair<QString, int>> fsantypes();
    // The tree's name of a code: the first list entry with it, "-" when none.
    static QString typeName(const std::vector<std::pair<QString, int>> &types, int code);

    // Brings the stock-value entries (code 100, one per stock-in bill that still has stock) up
    // to date: all of them at the first showing, afterwards those of the bills whose stock
    // changed (see StockValueEntries). Deletes and inserts commit together, so a failure keeps
    // the old entries. Returns the number of entries written.
    int refreshStockValue();

    // The tree, built from grouped queries: root "收入和支出", "收入情况", "支出情况", types,
    // years and months in date order.
    LedgerTreeNode buildTree();

    // The entries of a node.
    LedgerQuery nodeQuery(const LedgerNodeKey &key);
    // Income less expense over a node's entries, summed in whole fen.
    Money balance(const LedgerNodeKey &key);

private:
    Database &m_db;
};

// "收支：" + the balance as a plain number + "元".
QString balanceText(Money balance);

} // namespace pyt
