#pragma once

#include "db/date_tree_query.h"
#include "db/grid_column.h"
#include "stock/catalogue.h"
#include "stock/stockin_posting.h"

#include <QDateTime>
#include <optional>

namespace pyt {

// Stock-in bills: the type-7 ledger entry that carries a bill's number, and the product rows
// whose DanHo holds it. The purchase page asks this class for its tree and lists.
class StockBills
{
public:
    explicit StockBills(Database &db) : m_db(db) {}

    static DateTreeSource treeSource();
    // Root "商品进货单", years, months ("3 月") and bills, from one grouped query.
    DateTreeNode tree() const;
    // Adds a bill not yet in the ledger under the year and month of `day`; false when a node
    // already carries it.
    static bool addPendingBill(DateTreeNode &root, const QString &bill, const QDate &day);

    // Purchase value of the stock left under a node (0 when none).
    Money stockValue(const DateTreeKey &key);
    // What a node above the bills shows besides its rows, read in one pass over its period:
    // the lines' count and footer sums (as productLines lists them, summed in whole fen as the
    // grid sums them) and the stock value.
    struct NodeTotals
    {
        qint64 lines = 0;
        double cinputsu = 0, zhoncinpu = 0, chensu = 0;
        Money stockValue;
    };
    NodeTotals nodeTotals(const DateTreeKey &key, bool all);
    // The product lines of a node; `all` lists lines with no stock left too.
    BoundQuery productLines(const DateTreeKey &key, bool all);
    // The bill rows of a node.
    BoundQuery billRows(const DateTreeKey &key);
    // The lines of one bill, narrowed by the period of the node selected in the tree.
    BoundQuery billLines(const DateTreeKey &node, const QString &bill, bool all);
    // Supplier, supplier bill and remittance of a bill's entry (null columns left empty).
    std::optional<StockInHeader> header(const QString &bill);

    // Removes a line and takes its full purchase amount off its bill's entry, together.
    // Returns false (and changes nothing) on any failure.
    bool deleteLine(qint64 id);

    // The number "新建入库单" offers; stored by the posting of its first line.
    QString newBillNumber(const QDateTime &when);

    static GridColumns lineColumns();
    static GridColumns billColumns();
    static GridColumns printColumns();

private:
    // The period of a node (a bill counts as its month) on the product rows' stock-in time,
    // or on the bill rows' date; "" for the root.
    QString linesPeriod(const DateTreeKey &key, QVariantList &params);
    QString billsPeriod(const DateTreeKey &key, QVariantList &params);

    Database &m_db;
};

// The product layout of the web shop's import, exported by the purchase and inventory pages.
GridColumns webShopColumns();

} // namespace pyt
