#pragma once

#include "db/date_tree_query.h"
#include "db/grid_column.h"
#include "records/stored_total.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace pyt {

// A statement with its bound values, as the grids run it.
struct RecordQuery
{
    QString sql;
    QVariantList params;
};

// What a selection of the sales page sums to: its bills and its sold lines.
struct SaleTotals
{
    qint64 bills = 0;
    StoredTotal cost;       // Outdan.sabenjian
    StoredTotal receivable; // Outdan.yujiaojain
    StoredTotal received;   // Outdan.sidanjain
    qint64 lines = 0;
    StoredTotal linePurchase; // OutSainbin.cinpujian
    qint64 lineQuantity = 0;  // OutSainbin.chensu
    StoredTotal lineCost;     // OutSainbin.sabenjian
    StoredTotal lineAmount;   // OutSainbin.danjain

    // 毛利: received less cost of the selected bills.
    StoredTotal profit() const { return received - cost; }
};

// The footer texts a selection shows: "实收：…" under 产地 and "毛利：…元" under 售出时间 of the
// lines grid, "毛利：…元" under 售出时间 of the bills grid. Each level writes some plain (every
// stored digit) and some rounded to the fen.
struct SaleFooterTexts
{
    QString received;
    QString linesProfit;
    QString billsProfit;
};
SaleFooterTexts saleFooterTexts(DateTreeKey::Level level, const SaleTotals &totals);
// After a click on a bill row: received plain, profit rounded.
SaleFooterTexts billRowFooterTexts(const SaleTotals &totals);

// The sale bills (Outdan) and their sold lines (OutSainbin) by year, month, day and bill. Every
// statement binds its values; periods are ranges on the stored date-time so the indexes serve.
class SaleBills
{
public:
    explicit SaleBills(Database &db) : m_db(db) {}

    static QString rootText() { return QStringLiteral("出售单"); }
    // Root, years, months ("3 月") and days ("5 日") that have bills, from the day totals.
    DateTreeNode tree() const;
    // The bill nodes of one day, in the order the bills were made; each with its return bills
    // as children.
    std::vector<DateTreeNode> billsOfDay(const DateTreeKey &day) const;
    // A return bill's node: the sold bill's key with the return number as its group.
    static bool isReturnNode(const DateTreeKey &key);
    // The lines a return took back, in the lines grid's columns: amounts negative, the
    // quantity taken back as 已退数量.
    static RecordQuery returnLines(const QString &tuiDanHo);

    static RecordQuery lines(const DateTreeKey &key);
    static RecordQuery bills(const DateTreeKey &key);
    // Sums of the node's bills and lines in one statement.
    SaleTotals totals(const DateTreeKey &key) const;
    SaleTotals billTotals(const QString &bill) const;
    // Sums of the lines of any lines statement (the found lines).
    SaleTotals lineTotals(const RecordQuery &lines) const;

    // "查找": the fields offered, and the sold lines whose field contains the text as typed.
    static QStringList findFields();
    static std::optional<RecordQuery> findLines(const QString &field, const QString &text);

    static GridColumns lineColumns();
    static GridColumns billColumns();
    // The sale bill print: every column of the lines, with the selection's totals in the
    // footers of 应收总额, 实收总额 and 售出时间 (empty texts when no selection's totals apply).
    static GridColumns printColumns(const std::optional<SaleTotals> &totals);

private:
    Database &m_db;
};

} // namespace pyt
