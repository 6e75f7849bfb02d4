/*
 * Checks the ledger model without a UI. It covers the tree grouped by side, type, year and month,
 * the query and balance behind each node, the stock-value entry that refreshStockValue books, and
 * how postLedgerEntry merges postings to one bill. Tests seed saozizhongtable directly through the
 * entry helper, or through the fixture's addProduct stock rows. They read results back with raw
 * SQL, so each claim is checked against the table itself.
 */
#include "common/fixture.h"
#include "db/textfmt.h"
#include "finance/ledger.h"
#include "finance/ledger_posting.h"
#include "stock/stock_bills.h"

#include <functional>

namespace pyt::testing {
namespace {

class LedgerTest : public HomeFixture
{
protected:
    // Inserts one ledger row with a fixed outDanHo and item, so only bill, type, amounts and time
    // vary. Income goes to saorufei and expense to zizufei.
    void entry(const QString &bill, int type, double income, double expense, const QString &when)
    {
        db().exec("insert into saozizhongtable (outDanHo,jioutDanHo,saorufei,zizufei,cExOutdate,"
                  "saoziOption,sztype) values ('-',?,?,?,?,'x',?)",
                  {bill, income, expense, when, type});
    }
    static QStringList texts(const LedgerTreeNode &node)
    {
        QStringList out;
        for (const LedgerTreeNode &c : node.children)
            out << c.text;
        return out;
    }
    // Counts a node's rows by running the node's own query as a subquery with its bound params, so
    // the count uses the same filter the grid would.
    int rowsOf(const LedgerNodeKey &key)
    {
        const LedgerQuery q = Ledger(db()).nodeQuery(key);
        return db().scalar("select count(*) from (" + q.sql + ")", q.params).toInt();
    }
};

TEST_F(LedgerTest, EmptyLedgerShowsBothSidesAndAZeroBalance)
{
    Ledger ledger(db());
    // With no stock rows there is nothing to book, so the refresh reports 0 writes.
    EXPECT_EQ(ledger.refreshStockValue(), 0);
    const LedgerTreeNode root = ledger.buildTree();
    EXPECT_EQ(root.text, "收入和支出");
    EXPECT_EQ(texts(root), (QStringList{"收入情况", "支出情况"}));
    // Both side nodes appear even with no rows under them.
    EXPECT_TRUE(root.children[0].children.empty());
    EXPECT_TRUE(root.children[1].children.empty());
    EXPECT_EQ(rowsOf(root.children[0].key), 0);
    EXPECT_EQ(balanceText(ledger.balance(root.children[0].key)), "收支：0元");
}

TEST_F(LedgerTest, StockValueIsBookedOnceAndKeptUntilStockChanges)
{
    // Bill SA20260101001: 3 × 2.35 + 7 × 1.15 + 2 × 2.345 (an older three-decimal price, valued
    // on its fen as the stock-in books it) = 7.05 + 8.05 + 4.70.
    addProduct("1", "A", "笔", 5, 3, 2.35);
    addProduct("3", "C", "尺", 5, 7, 1.15);
    addProduct("4", "D", "胶", 5, 2, 2.345);
    // B has zero stock and is moved to a bill of its own, so that bill has no value and gets no
    // entry: only one type 100 row is found below.
    addProduct("2", "B", "纸", 5, 0, 100); // sold out: no value
    db().exec("update Sainbin set DanHo='SA20260102001' where cbiho='B'");
    Ledger ledger(db());
    EXPECT_EQ(ledger.refreshStockValue(), 1);
    const QVariant id = db().scalar("select ID from saozizhongtable where sztype=100");
    // Nothing changed: nothing is written again, and no entry is added.
    EXPECT_EQ(ledger.refreshStockValue(), 0);
    EXPECT_EQ(ledger.refreshStockValue(), 0);
    const auto rows = db().rows("select ID, jioutDanHo, saorufei, saoziOption from "
                                "saozizhongtable where sztype=100");
    ASSERT_EQ(rows.size(), 1u);
    // The ID from the first write is still there, so the unchanged refreshes did not replace the
    // row.
    EXPECT_EQ(rows[0][0], id);
    EXPECT_EQ(rows[0][1].toString(), "SA20260101001");
    EXPECT_EQ(rows[0][2].toDouble(), 19.8); // the fen value itself, not one near it
    // StockBills values the same stock at the same 19.8, so the ledger entry and the stock view
    // agree to the fen.
    EXPECT_EQ(StockBills(db()).stockValue(DateTreeKey{}), yuan("19.8"));
    EXPECT_EQ(rows[0][3].toString(), "库存收入");

    // One A fewer gives 19.8 - 2.35 = 17.45, and the changed stock makes the next refresh write
    // again.
    db().exec("update Sainbin set chensu=chensu-1 where cbiho='A'");
    EXPECT_EQ(ledger.refreshStockValue(), 1);
    EXPECT_EQ(db().scalar("select saorufei from saozizhongtable where sztype=100").toDouble(),
              17.45);
}

TEST_F(LedgerTest, AFailedRefreshKeepsTheEntriesItWouldReplace)
{
    addProduct("1", "A", "笔", 5, 4, 2.5);
    Ledger ledger(db());
    ledger.refreshStockValue();
    db().exec("update Sainbin set chensu=3");
    // The trigger makes every insert into the ledger fail, so the refresh that should book 3 × 2.5
    // = 7.5 aborts.
    db().exec("create trigger refuse before insert on saozizhongtable "
              "begin select raise(abort, 'full'); end");
    EXPECT_THROW(ledger.refreshStockValue(), DbError);
    // The old 10 survives, so the old entry is not lost when the new insert fails.
    EXPECT_DOUBLE_EQ(
        db().scalar("select saorufei from saozizhongtable where sztype=100").toDouble(), 10);
    // The change stays noted: the next refresh books it.
    db().exec("drop trigger refuse");
    EXPECT_EQ(ledger.refreshStockValue(), 1);
    EXPECT_DOUBLE_EQ(
        db().scalar("select saorufei from saozizhongtable where sztype=100").toDouble(), 7.5);
}

TEST_F(LedgerTest, TwoPostingsToOneBillKeepTheFirstCodeAndItem)
{
    LedgerEntry first;
    first.jioutDanHo = "ZI2024011500001";
    first.amount = yuan("30");
    first.sztype = 3;
    first.saoziOption = "房租";
    postLedgerEntry(db(), first);
    LedgerEntry second = first;
    second.amount = yuan("12.5");
    second.sztype = 8;
    second.saoziOption = "电费";
    // A second posting to the same bill returns Added rather than Inserted and merges into the
    // existing row.
    EXPECT_EQ(postLedgerEntry(db(), second), LedgerPosted::Added);
    const auto rows = db().rows("select zizufei, sztype, saoziOption from saozizhongtable");
    ASSERT_EQ(rows.size(), 1u);
    // 30 + 12.5 = 42.5 lands in zizufei, while type 3 and the first item stay; the second
    // posting's type and item are dropped.
    EXPECT_DOUBLE_EQ(rows[0][0].toDouble(), 42.5);
    EXPECT_EQ(rows[0][1].toInt(), 3);
    EXPECT_EQ(rows[0][2].toString(), "房租");
}

TEST_F(LedgerTest, TreeFilesEachTypeByYearAndMonth)
{
    entry("SA1", 7, 0, 40, "2023-12-30 10:00:00");
    entry("SA2", 7, 0, 60, "2024-03-02 10:00:00");
    entry("SA3", 7, 0, 5, "2024-03-20 10:00:00");
    entry("SA4", 7, 0, 1, "2024-11-01 10:00:00");
    entry("OA1", 50, 99, 0, "2024-03-05 08:00:00");
    entry("X1", 42, 0, 2, "2024-03-05 08:00:00");

    Ledger ledger(db());
    const LedgerTreeNode root = ledger.buildTree();
    const LedgerTreeNode &income = root.children[0];
    const LedgerTreeNode &expense = root.children[1];
    EXPECT_EQ(texts(income), QStringList{"售货收入"});
    EXPECT_EQ(texts(expense), (QStringList{"进货支出", "-"})); // code 42 has no name
    const LedgerTreeNode &stockIn = expense.children[0];
    // SA1 files under 2023 and the rest of type 7 under 2024, whose months are 3 and 11.
    EXPECT_EQ(texts(stockIn), (QStringList{"2023", "2024"}));
    EXPECT_EQ(texts(stockIn.children[1]), (QStringList{"3 月", "11 月"}));

    const LedgerNodeKey march = stockIn.children[1].children[0].key;
    // The single-digit month reads March 2024, not "2024-3".
    EXPECT_TRUE(ledger.nodeQuery(march).params.contains("2024-03-01"));
    EXPECT_EQ(rowsOf(march), 2);
    // Counts widen node by node: March holds 2 (SA2, SA3), 2024 holds 3, the type holds 4, the
    // expense side adds X1 for 5, and the root adds OA1 for 6.
    EXPECT_EQ(rowsOf(stockIn.children[1].key), 3);
    EXPECT_EQ(rowsOf(stockIn.key), 4);
    EXPECT_EQ(rowsOf(expense.key), 5);
    EXPECT_EQ(rowsOf(root.key), 6);
    // 99 of income less 40 + 60 + 5 + 1 + 2 = 108 of expense gives -9. March alone gives -(60 + 5)
    // = -65.
    EXPECT_EQ(balanceText(ledger.balance(root.key)), "收支：-9元");
    EXPECT_EQ(balanceText(ledger.balance(march)), "收支：-65元");
}

TEST_F(LedgerTest, TreeMonthsAreTheGroupedMonthsAndEachListsItsEntries)
{
    // The dates come in many forms the table can hold: text with and without a time, a 'T'
    // separator, fractional seconds, a 'Z' suffix, numbers, and values strftime cannot read ('-',
    // empty, null).
    const struct
    {
        int type;
        QVariant when;
    } rows[] = {
        {50, "2024-02-29 23:59:59"},
        {50, "2024-02-29"},
        {50, "2024-03-01 00:00:00"},
        {50, "2023-12-31 23:59:59"},
        {50, "2024-01-01T00:00"},
        {50, "-"},
        {50, QVariant()},
        {50, 2460400.5},
        {7, qlonglong(2460000)},
        {7, "2024-12-31 23:59:59"},
        {7, "2025-01-01 00:00:00"},
        {7, ""},
        {9, "2024-03-15 10:00:00.5"},
        {9, "2024-03-15 10:00:00Z"},
    };
    for (const auto &r : rows)
        db().exec("insert into saozizhongtable (outDanHo,jioutDanHo,saorufei,cExOutdate,sztype) "
                  "values ('-','B',1,?,?)",
                  {r.when, r.type});
    Ledger ledger(db());
    const LedgerTreeNode root = ledger.buildTree();
    QStringList months;
    for (const LedgerTreeNode &side : root.children)
        for (const LedgerTreeNode &type : side.children)
            for (const LedgerTreeNode &year : type.children)
                for (const LedgerTreeNode &month : year.children) {
                    // Zero-pads the month so the string matches strftime's %m in the grouped list.
                    months << QString("%1:%2-%3")
                                  .arg(month.key.sztype)
                                  .arg(month.key.year)
                                  .arg(month.key.month, 2, 10, QChar('0'));
                    // Every month node must list at least one row, so its query filter reads each
                    // date the same way the grouping did.
                    EXPECT_GT(rowsOf(month.key), 0) << months.back().toStdString();
                }
    QStringList grouped;
    // The expected months come straight from SQLite's strftime grouping, skipping rows it returns
    // null for. The tree must therefore neither drop a month nor invent one.
    for (const auto &row : db().rows("select distinct sztype||':'||strftime('%Y-%m', cExOutdate) "
                                     "from saozizhongtable where strftime('%Y-%m', cExOutdate) "
                                     "is not null"))
        grouped << row.value(0).toString();
    grouped.sort();
    months.sort();
    EXPECT_EQ(months, grouped);
}

// Every column of the rows a bill has, in table order: nulls as NULL, and reals as stored (quote()
// spells out a real that is not the nearest one to its two decimals, 2.90499…e+01 for 29.05).
QString rowsOfBill(Database &db, const QString &bill)
{
    QStringList out;
    for (const QVariantList &row :
         db.rows("select quote(outDanHo), quote(jioutDanHo), quote(saorufei), quote(zizufei), "
                 "quote(cExOutdate), quote(saoziOption), quote(sztype), quote(YesDenLuMi), "
                 "quote(wanlin), quote(danwei), quote(gongdan), quote(gongdanHao), "
                 "quote(feigauhao), quote(feigauDate), quote(adder), quote(ccName), "
                 "quote(cXiaotype), quote(bazu) from saozizhongtable where jioutDanHo=? "
                 "order by ID",
                 {bill})) {
        // Each row becomes its quoted cells joined by '|', and rows are joined by newlines, so one
        // string compares every column of every row.
        QStringList cells;
        for (const QVariant &v : row)
            cells << v.toString();
        out << cells.join('|');
    }
    return out.join('\n');
}

TEST_F(LedgerTest, ALaterPostingAddsToTheColumnTheBillWasOpenedIn)
{
    LedgerEntry sale;
    sale.sztype = kLedgerSaleIncome;
    sale.saoziOption = "售货收入";
    sale.YesDenLuMi = "晓舟";
    sale.wanlin = "Admin";
    sale.adder = "江北路";
    sale.ccName = "老李";
    sale.cXiaotype = 1;
    sale.bazu = "金卡";
    LedgerEntry stockIn;
    stockIn.sztype = kLedgerStockInExpense;
    stockIn.saoziOption = "进货支出";
    stockIn.YesDenLuMi = "晓舟";
    stockIn.wanlin = "小王";
    stockIn.gongdan = "甲厂";
    stockIn.gongdanHao = "G1";
    stockIn.feigauhao = "H1";
    stockIn.feigauDate = "2026-03-15";
    stockIn.bazu = "-";

    // This is the time of the first posting, and it stays on the row when a later posting merges
    // into it.
    const QString opened = "'2026-03-15 09:00:00'";
    struct Case
    {
        const char *name;
        QString bill;
        std::function<void()> before; // what the bill has when the second posting comes
        LedgerEntry second;
        const char *secondAmount;
        QString rows;
    };
    // Builds a case's before step: a first posting of e on the bill, which must be inserted as a
    // new row.
    auto first = [this](LedgerEntry e, const QString &bill, const char *amount) {
        return [this, e, bill, amount]() mutable {
            e.jioutDanHo = bill;
            e.amount = yuan(amount);
            EXPECT_EQ(postLedgerEntry(db(), e), LedgerPosted::Inserted);
        };
    };
    // Opened as income, 12.35 + 0.7 = 13.05 lands in saorufei with type 50 and the sale's fields.
    // Opened as expense, 10.05 + 2.3 = 12.35 lands in zizufei with type 7 and the stock-in fields.
    // Either way the second posting's side, type and fields are dropped.
    const Case cases[] = {
        {"opened as income", "OA20260315001", first(sale, "OA20260315001", "12.35"), stockIn, "0.7",
         "'-'|'OA20260315001'|13.05|0|" + opened +
             "|'售货收入'|50|'晓舟'|'Admin'|'-'|NULL|NULL|NULL|NULL|'江北路'|'老李'|1|'金卡'"},
        {"opened as expense", "SA20260315001", first(stockIn, "SA20260315001", "10.05"), sale,
         "2.3",
         "'-'|'SA20260315001'|0|12.35|" + opened +
             "|'进货支出'|7|'晓舟'|'小王'|'-'|'甲厂'|'G1'|'H1'|'2026-03-15'|NULL|NULL|0|'-'"},
        {"only a stock-value row", "SA20260315002",
         [this] {
             // A type 100 stock-value row on the bill does not take the posting, so the expense of
             // 3.1 becomes a second row stamped 10:30.
             db().exec("insert into saozizhongtable (outDanHo,jioutDanHo,saorufei,zizufei,"
                       "cExOutdate,saoziOption,sztype,YesDenLuMi,wanlin,danwei,bazu) values "
                       "('-','SA20260315002',7.05,0,'2026-03-14 18:00:00','库存收入',100,"
                       "'-','-','-','-')");
         },
         stockIn, "3.1",
         "'-'|'SA20260315002'|7.05|0|'2026-03-14 18:00:00'|'库存收入'|100|'-'|'-'|'-'|NULL|NULL|"
         "NULL|NULL|NULL|NULL|0|'-'\n"
         "'-'|'SA20260315002'|0|3.1|'2026-03-15 10:30:00'|'进货支出'|7|'晓舟'|'小王'|'-'|'甲厂'|"
         "'G1'|'H1'|'2026-03-15'|NULL|NULL|0|'-'"},
    };
    // Each case uses its own bill number, so the cases share one database without touching each
    // other's rows.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The clock reads 09:00 for the first posting and 10:30 for the second, so cExOutdate
        // shows which posting made each row.
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
        c.before();
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(10, 30)));
        LedgerEntry second = c.second;
        second.jioutDanHo = c.bill;
        second.amount = yuan(c.secondAmount);
        postLedgerEntry(db(), second);
        EXPECT_EQ(rowsOfBill(db(), c.bill).toStdString(), c.rows.toStdString());
    }
}

TEST(LedgerTypeText, NamesKnownCodesOnly)
{
    EXPECT_EQ(Ledger::typeText(7), "进货支出");
    EXPECT_EQ(Ledger::typeText(50), "销售收入");
    EXPECT_EQ(Ledger::typeText(100), "库存收入");
    // Codes without a name, such as 10 and 62, fall back to one shared label.
    EXPECT_EQ(Ledger::typeText(10), "不明");
    EXPECT_EQ(Ledger::typeText(62), "不明");
    // The stock count and write-off types.
    EXPECT_EQ(Ledger::typeText(47), "报损支出");
    EXPECT_EQ(Ledger::typeText(48), "盘亏支出");
    EXPECT_EQ(Ledger::typeText(61), "盘盈收入");
}

} // namespace
} // namespace pyt::testing
