/*
 * Tests SaleBills, the query and total layer beneath the sale-bill page. It checks the date tree
 * built from the bills, the bill and line queries and totals for each tree level, and how returns
 * appear. It checks the footer texts, including which levels round to two decimals, and that the
 * trigger-kept day totals match direct sums through updates, deletions, rollbacks and a schema
 * upgrade. It also covers the literal-text line search and the print columns. Money is compared as
 * StoredTotal values in ten-thousandths, built from decimal text by yuan().
 */
#include "common/fixture.h"
#include "db/sale_day_totals.h"
#include "db/schema.h"
#include "records/sale_bills.h"
#include "sales_rows.h"

#include <gtest/gtest.h>

namespace pyt::testing {
namespace {

// This turns decimal text into ten-thousandths with no floating point. For example, "12.345"
// splits into 12 and "345", the fraction is padded to "3450", and the result is 12*10000+3450 =
// 123450 units.
StoredTotal yuan(const char *text)
{
    const QString t = QString::fromLatin1(text);
    const int point = t.indexOf(QLatin1Char('.'));
    const QString fraction = point < 0 ? QString() : t.mid(point + 1);
    const qint64 whole = (point < 0 ? t : t.left(point)).toLongLong();
    return StoredTotal::fromUnits(whole * 10000 +
                                  fraction.leftJustified(4, QLatin1Char('0')).toLongLong());
}

// Fields beyond the given level keep their zero or empty defaults. Calls pass a year, then a
// month, day and bill only as the level needs them.
DateTreeKey keyOf(DateTreeKey::Level level, int year = 0, int month = 0, int day = 0,
                  const QString &bill = {})
{
    DateTreeKey k;
    k.level = level;
    k.year = year;
    k.month = month;
    k.day = day;
    k.bill = bill;
    return k;
}

// The node labels are collected in order, so comparisons also check the order of the nodes.
QStringList texts(const std::vector<DateTreeNode> &nodes)
{
    QStringList out;
    for (const DateTreeNode &n : nodes)
        out << n.text;
    return out;
}

// Four bills over three months and two years; two figures carry a third decimal, as an older
// file may hold.
class SaleBillsTest : public HomeFixture
{
protected:
    // The data mixes bill costs and received amounts with three decimals (3.333, 12.345). This
    // makes the rounding tests meaningful. The bills span 2025-12, 2026-01 and 2026-03, which
    // leaves February 2026 empty.
    void SetUp() override
    {
        HomeFixture::SetUp();
        const BillRow bills[] = {
            {"OA1", "2025-12-31 18:00:00", 8.1, 12, 12.345},
            {"OA2", "2026-01-05 09:00:00", 3.333, 8, 7.5},
            {"OA3", "2026-01-05 15:30:00", 20, 30, 28},
            {"OA4", "2026-03-09 10:00:00", 2.5, 5, 4.99},
        };
        for (const BillRow &b : bills)
            addBill(db(), b);
        const LineRow lines[] = {
            {"OA1", "2025-12-31 17:59:00", "茶杯", 2.7, 3, 8.1, 12},
            {"OA2", "2026-01-05 08:58:00", "铅笔", 1.111, 3, 3.333, 8},
            {"OA3", "2026-01-05 15:29:00", "雨伞", 6, 2, 12, 18},
            {"OA3", "2026-01-05 15:29:30", "雨衣", 8, 1, 8, 12},
            {"OA4", "2026-03-09 09:59:00", "本子", 2.5, 1, 2.5, 5},
        };
        for (const LineRow &l : lines)
            addLine(db(), l);
    }

    // The query's SQL is wrapped as a subquery under count(*), with the query's own parameters
    // passed along, so any query SaleBills returns can be counted the same way.
    qint64 rows(const RecordQuery &q)
    {
        return db()
            .scalar(QStringLiteral("select count(*) from (%1)").arg(q.sql), q.params)
            .toLongLong();
    }
};

TEST_F(SaleBillsTest, TreeHoldsYearsMonthsAndDaysThatHaveBills)
{
    const DateTreeNode root = SaleBills(db()).tree();
    EXPECT_EQ(root.text, QStringLiteral("出售单"));
    // Years, months and days appear only where a bill exists, so 2026 lists January and March but
    // no February.
    ASSERT_EQ(texts(root.children), QStringList({"2025", "2026"}));
    EXPECT_EQ(texts(root.children[0].children), QStringList({"12 月"}));
    EXPECT_EQ(texts(root.children[0].children[0].children), QStringList({"31 日"}));
    ASSERT_EQ(texts(root.children[1].children), QStringList({"1 月", "3 月"}));
    const DateTreeNode &fifth = root.children[1].children[0].children.at(0);
    EXPECT_EQ(fifth.text, QStringLiteral("5 日"));
    EXPECT_EQ(fifth.key.level, DateTreeKey::Day);
    EXPECT_EQ(fifth.key.dateText(), QStringLiteral("2026-01-05"));
    // Two bills of one day: one day node, two bill nodes in the order they were made.
    const auto bills = SaleBills(db()).billsOfDay(fifth.key);
    EXPECT_EQ(texts(bills), QStringList({"OA2", "OA3"}));
    EXPECT_EQ(bills[1].key.level, DateTreeKey::Bill);
    EXPECT_EQ(bills[1].key.bill, QStringLiteral("OA3"));
}

TEST_F(SaleBillsTest, EveryLevelSelectsItsBillsLinesAndTotals)
{
    struct Case
    {
        const char *name;
        DateTreeKey key;
        qint64 bills, lines;
        const char *cost, *receivable, *received;
        qint64 quantity;
        const char *lineCost, *lineAmount, *linePurchase;
    };
    // The root sums all four bills: cost 8.1+3.333+20+2.5 = 33.933, receivable 12+8+30+5 = 55, and
    // received 12.345+7.5+28+4.99 = 52.835. The 2026-01-06 day has no bills, so every count and
    // total is zero. The OA3 bill level covers only that bill's two lines.
    const Case cases[] = {
        {"root", keyOf(DateTreeKey::Root), 4, 5, "33.933", "55", "52.835", 10, "33.933", "55",
         "20.311"},
        {"2025", keyOf(DateTreeKey::Year, 2025), 1, 1, "8.1", "12", "12.345", 3, "8.1", "12",
         "2.7"},
        {"2026", keyOf(DateTreeKey::Year, 2026), 3, 4, "25.833", "43", "40.49", 7, "25.833", "43",
         "17.611"},
        {"2026-01", keyOf(DateTreeKey::Month, 2026, 1), 2, 3, "23.333", "38", "35.5", 6, "23.333",
         "38", "15.111"},
        {"2026-01-05", keyOf(DateTreeKey::Day, 2026, 1, 5), 2, 3, "23.333", "38", "35.5", 6,
         "23.333", "38", "15.111"},
        {"2026-01-06", keyOf(DateTreeKey::Day, 2026, 1, 6), 0, 0, "0", "0", "0", 0, "0", "0", "0"},
        {"OA3", keyOf(DateTreeKey::Bill, 2026, 1, 5, "OA3"), 1, 2, "20", "30", "28", 3, "20", "30",
         "14"},
    };
    SaleBills sales(db());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SaleTotals t = sales.totals(c.key);
        EXPECT_EQ(t.bills, c.bills);
        EXPECT_EQ(t.lines, c.lines);
        EXPECT_EQ(t.cost, yuan(c.cost));
        EXPECT_EQ(t.receivable, yuan(c.receivable));
        EXPECT_EQ(t.received, yuan(c.received));
        EXPECT_EQ(t.lineQuantity, c.quantity);
        EXPECT_EQ(t.lineCost, yuan(c.lineCost));
        EXPECT_EQ(t.lineAmount, yuan(c.lineAmount));
        EXPECT_EQ(t.linePurchase, yuan(c.linePurchase));
        // The counts of the bill and line queries must agree with the bill and line counts in the
        // totals for the same key.
        EXPECT_EQ(rows(SaleBills::bills(c.key)), c.bills);
        EXPECT_EQ(rows(SaleBills::lines(c.key)), c.lines);
    }
}

TEST_F(SaleBillsTest, ReturnsShowOnTheSoldLinesAndUnderTheirBillInTheTree)
{
    const qint64 umbrella =
        db().scalar("select ID from OutSainbin where cName='雨伞'").toLongLong();
    const qint64 pencil = db().scalar("select ID from OutSainbin where cName='铅笔'").toLongLong();
    // There are three returns. TH1 and TH3 both take an umbrella back from OA3 on different days,
    // and TH2 takes a pencil back from OA2. Each is dated after its sale.
    db().exec("insert into Tuidan (tuiDanHo,outDanHo,cExOutdate,tuifei,tuixian,chensu,wili,pizhun)"
              " values ('TH1','OA3','2026-01-06 09:00:00',9,9,1,'小李','店长'),"
              "('TH2','OA2','2026-01-06 09:10:00',1.11,1.11,1,'小李','店长'),"
              "('TH3','OA3','2026-01-07 10:00:00',9,9,1,'小李','店长')");
    db().exec("insert into TuiSainbin (tuiDanHo,outDanHo,OutSainbinID,cName,danwei,chensu,tuifei,"
              "sabenjian) values ('TH1','OA3',?,'雨伞','把',1,9,6),"
              "('TH2','OA2',?,'铅笔','支',1,1.11,1.111),('TH3','OA3',?,'雨伞','把',1,9,6)",
              {umbrella, pencil, umbrella});

    const auto bills = SaleBills(db()).billsOfDay(keyOf(DateTreeKey::Day, 2026, 1, 5));
    ASSERT_EQ(texts(bills), QStringList({"OA2", "OA3"}));
    EXPECT_EQ(texts(bills[0].children), QStringList({"TH2 退货"}));
    // The returns hang under the sold bill's node, in the order they were made, even though their
    // own dates fall on later days.
    ASSERT_EQ(texts(bills[1].children), QStringList({"TH1 退货", "TH3 退货"}));
    const DateTreeKey back = bills[1].children[1].key;
    EXPECT_TRUE(SaleBills::isReturnNode(back));
    EXPECT_FALSE(SaleBills::isReturnNode(bills[1].key));
    EXPECT_EQ(back.bill, "OA3");

    // The sold bill's lines say how many were taken back.
    const RecordQuery sold = SaleBills::lines(bills[1].key);
    // The umbrella shows 2 returned, from TH1 plus TH3. The raincoat, which was never returned,
    // shows 0 rather than null.
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(cName||':'||chensu||':'||tuisu) "
                                         "from (%1)")
                              .arg(sold.sql),
                          sold.params)
                  .toString(),
              "雨伞:2:2,雨衣:1:0");
    const auto found = SaleBills::findLines("商品名称", "铅");
    ASSERT_TRUE(found);
    EXPECT_EQ(
        db().scalar(
                QStringLiteral("select group_concat(cName||':'||tuisu) from (%1)").arg(found->sql),
                found->params)
            .toString(),
        "铅笔:1");

    // A return's node: its lines negative, the sold bill in the bills grid.
    const RecordQuery taken = SaleBills::lines(back);
    // This is TH3's node. Its single line shows quantity -1 and amount -9, taken as the negative
    // of the return's figures. It also shows the return's own date and the person recorded on it.
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(cName||'|'||chensu||'|'||danjain||'|'"
                                         "||tuisu||'|'||cExOutdate||'|'||wanlin) from (%1)")
                              .arg(taken.sql),
                          taken.params)
                  .toString(),
              "雨伞|-1|-9|1|2026-01-07 10:00:00|小李");
    EXPECT_EQ(rows(SaleBills::bills(back)), 1);
    // The bill figures on a return node are those of the sold bill, OA3 with 28 received. The line
    // figures come from the return alone.
    const SaleTotals t = SaleBills(db()).totals(back);
    EXPECT_EQ(t.bills, 1);
    EXPECT_EQ(t.received, yuan("28"));
    EXPECT_EQ(t.lines, 1);
    EXPECT_EQ(t.lineQuantity, -1);
    EXPECT_EQ(t.lineAmount, StoredTotal() - yuan("9"));
}

TEST_F(SaleBillsTest, FootersArePlainOrRoundedAsEachLevelWrites)
{
    struct Case
    {
        const char *name;
        DateTreeKey key;
        const char *received, *linesProfit, *billsProfit;
    };
    // 12.345 - 8.1 = 4.245 rounds up to 4.25: half away from zero, on the exact figure.
    const Case cases[] = {
        {"root", keyOf(DateTreeKey::Root), "实收：52.84", "毛利：18.9元", "毛利：18.9元"},
        {"2025", keyOf(DateTreeKey::Year, 2025), "实收：12.345", "毛利：4.25元", "毛利：4.25元"},
        {"2026", keyOf(DateTreeKey::Year, 2026), "实收：40.49", "毛利：14.66元", "毛利：14.66元"},
        {"2026-01", keyOf(DateTreeKey::Month, 2026, 1), "实收：35.5", "毛利：12.167元",
         "毛利：12.17元"},
        {"2026-01-05", keyOf(DateTreeKey::Day, 2026, 1, 5), "实收：35.5", "毛利：12.167元",
         "毛利：12.17元"},
        {"OA2", keyOf(DateTreeKey::Bill, 2026, 1, 5, "OA2"), "实收：7.5", "毛利：4.17元",
         "毛利：4.17元"},
        {"OA1", keyOf(DateTreeKey::Bill, 2025, 12, 31, "OA1"), "实收：12.345", "毛利：4.25元",
         "毛利：4.25元"},
    };
    SaleBills sales(db());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SaleFooterTexts t = saleFooterTexts(c.key.level, sales.totals(c.key));
        EXPECT_EQ(t.received, QString::fromUtf8(c.received));
        EXPECT_EQ(t.linesProfit, QString::fromUtf8(c.linesProfit));
        EXPECT_EQ(t.billsProfit, QString::fromUtf8(c.billsProfit));
    }
    // A single bill row keeps its received figure plain (12.345) but rounds its profit (4.245 →
    // 4.25).
    const SaleFooterTexts row = billRowFooterTexts(sales.billTotals(QStringLiteral("OA1")));
    EXPECT_EQ(row.received, QStringLiteral("实收：12.345"));
    EXPECT_EQ(row.linesProfit, QStringLiteral("毛利：4.25元"));
}

TEST_F(SaleBillsTest, DayTotalsFollowEveryInsertChangeAndDeletion)
{
    // The totals kept by the triggers against a direct sum over the bills and lines of a day.
    auto direct = [this](const QString &day) {
        SaleTotals t;
        // Each row is rounded to ten-thousandths before summing, so the direct sum uses the same
        // units as the kept totals and can be compared exactly.
        const auto b = db().rows(
            QStringLiteral("select count(*), sum(cast(round(sidanjain*10000) as integer)), "
                           "sum(cast(round(sabenjian*10000) as integer)) from Outdan "
                           "where substr(cExOutdate, 1, 10)=?"),
            {day});
        const auto l =
            db().rows(QStringLiteral("select count(*), sum(chensu), "
                                     "sum(cast(round(danjain*10000) as integer)) "
                                     "from OutSainbin where substr(cExOutdate, 1, 10)=?"),
                      {day});
        t.bills = b[0][0].toLongLong();
        t.received = StoredTotal::fromSum(b[0][1]);
        t.cost = StoredTotal::fromSum(b[0][2]);
        t.lines = l[0][0].toLongLong();
        t.lineQuantity = l[0][1].toLongLong();
        t.lineAmount = StoredTotal::fromSum(l[0][2]);
        return t;
    };
    auto expectSame = [&](const char *step) {
        SCOPED_TRACE(step);
        SaleBills sales(db());
        // 2026-02-01 starts empty and only gains a row once OA3 is moved there. The other three
        // are the days that start with bills.
        for (const auto &[y, m, d] : {std::tuple{2026, 1, 5}, std::tuple{2026, 2, 1},
                                      std::tuple{2026, 3, 9}, std::tuple{2025, 12, 31}}) {
            const DateTreeKey key = keyOf(DateTreeKey::Day, y, m, d);
            const SaleTotals kept = sales.totals(key);
            const SaleTotals summed = direct(key.dateText());
            EXPECT_EQ(kept.bills, summed.bills) << key.dateText().toStdString();
            EXPECT_EQ(kept.received, summed.received) << key.dateText().toStdString();
            EXPECT_EQ(kept.cost, summed.cost) << key.dateText().toStdString();
            EXPECT_EQ(kept.lines, summed.lines) << key.dateText().toStdString();
            EXPECT_EQ(kept.lineQuantity, summed.lineQuantity) << key.dateText().toStdString();
            EXPECT_EQ(kept.lineAmount, summed.lineAmount) << key.dateText().toStdString();
        }
    };
    expectSame("as made");
    // Only the bill moves to February. Its lines keep their own date of 2026-01-05, so that day
    // keeps OA3's lines but not OA3 itself.
    db().exec(QStringLiteral("update Outdan set cExOutdate='2026-02-01 10:00:00', sidanjain=27.55 "
                             "where outDanHo='OA3'"));
    db().exec(QStringLiteral("update OutSainbin set chensu=5, danjain=0.1 where cName='雨衣'"));
    expectSame("after changes");
    db().exec(QStringLiteral("delete from Outdan where outDanHo='OA4'"));
    db().exec(QStringLiteral("delete from OutSainbin where outDanHo='OA4'"));
    expectSame("after deletions");
    // Once its last bill and line are gone, a day's row must be removed rather than left at zero.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1 where saleDay='2026-03-09'")
                              .arg(schema::kSaleDayTotals))
                  .toLongLong(),
              0)
        << "an emptied day leaves no row";
    {
        // The transaction goes out of scope without a commit. The test expects the insert and the
        // totals its trigger wrote to be undone together.
        Transaction tx(db());
        addBill(db(), {"OA5", "2026-01-05 20:00:00", 1, 1, 1});
        // Rolled back: the totals go back with the bill.
    }
    expectSame("after a rollback");
    const DateTreeNode root = SaleBills(db()).tree();
    // March has gone because OA4 was deleted, and February has appeared because OA3 was moved.
    EXPECT_EQ(texts(root.children[1].children), QStringList({"1 月", "2 月"}));
}

TEST_F(SaleBillsTest, AnOlderFileGetsItsDayTotalsAndIndexesOnUpgrade)
{
    // A file from before the day totals: no table, no triggers, no indexes.
    db().exec(QStringLiteral("drop table %1").arg(schema::kSaleDayTotals));
    for (const auto &row :
         db().rows(QStringLiteral("select name from sqlite_master where type='trigger'")))
        db().exec(QStringLiteral("drop trigger ") + row[0].toString());
    for (const char *index : {"OutSainbin_cExOutdate", "OutSainbin_outDanHo", "Outdan_cExOutdate"})
        db().exec(QStringLiteral("drop index ") + QString::fromLatin1(index));
    // This bill is added while no triggers exist, so the upgrade must build its totals from the
    // stored rows rather than from trigger history.
    addBill(db(), {"OA9", "2026-03-09 12:00:00", 1.25, 3, 2.5});
    schema::runUpgrades(db());
    const QStringList indexes = [this] {
        QStringList out;
        for (const auto &row : db().rows(QStringLiteral(
                 "select name from sqlite_master where type='index' and name in "
                 "('OutSainbin_cExOutdate','OutSainbin_outDanHo','Outdan_cExOutdate')")))
            out << row[0].toString();
        return out;
    }();
    EXPECT_EQ(indexes.size(), 3);
    SaleBills sales(db());
    const SaleTotals march = sales.totals(keyOf(DateTreeKey::Month, 2026, 3));
    // March holds OA4 and OA9, so received is 4.99+2.5 = 7.49. There is only one line because OA9
    // has none. The root total is 52.835+2.5 = 55.335.
    EXPECT_EQ(march.bills, 2);
    EXPECT_EQ(march.received, yuan("7.49"));
    EXPECT_EQ(march.lines, 1);
    EXPECT_EQ(sales.totals(keyOf(DateTreeKey::Root)).received, yuan("55.335"));
    // And from now on the triggers keep them.
    addBill(db(), {"OA10", "2026-03-10 12:00:00", 0, 0, 0.01});
    // A received figure of 0.01 raises March to 7.5 only if the upgrade recreated the triggers.
    EXPECT_EQ(sales.totals(keyOf(DateTreeKey::Month, 2026, 3)).received, yuan("7.5"));
}

class SaleBillsEmptyTest : public HomeFixture
{
};

TEST_F(SaleBillsEmptyTest, EmptyShopShowsTheRootAndZeroFooters)
{
    SaleBills sales(db());
    const DateTreeNode root = sales.tree();
    EXPECT_EQ(root.text, QStringLiteral("出售单"));
    EXPECT_TRUE(root.children.empty());
    // A default-constructed key is passed. On an empty database every count is zero, and the texts
    // below still show zero rather than staying blank.
    const SaleTotals t = sales.totals({});
    EXPECT_EQ(t.bills, 0);
    EXPECT_EQ(t.lines, 0);
    const SaleFooterTexts texts = saleFooterTexts(DateTreeKey::Root, t);
    EXPECT_EQ(texts.received, QStringLiteral("实收：0"));
    EXPECT_EQ(texts.linesProfit, QStringLiteral("毛利：0元"));
    EXPECT_EQ(texts.billsProfit, QStringLiteral("毛利：0元"));
}

class FindLinesTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // The names, codes, models and barcodes contain %, _, a backslash and quotes. The rows
        // "a_b", "a\\b" and "axb" differ only where a wildcard or escape could match something
        // else.
        const LineRow lines[] = {
            {.bill = "OA1",
             .when = "2026-01-05 09:00:00",
             .name = "50%折扣",
             .code = "P7",
             .barcode = "6901",
             .model = "X-1",
             .place = "江北",
             .manager = "小李"},
            {.bill = "OA1",
             .when = "2026-01-05 09:00:00",
             .name = "5000折扣",
             .code = "P8",
             .barcode = "6902",
             .model = "X_2",
             .place = "江南",
             .manager = "小王"},
            {.bill = "OA2",
             .when = "2026-01-06 09:00:00",
             .name = "O'Brien帽",
             .code = "p'9",
             .barcode = "69'03",
             .model = "Y%3",
             .place = "河西",
             .manager = "小王"},
            {.bill = "OA2",
             .when = "2026-01-06 09:00:00",
             .name = "a_b",
             .code = "Q1",
             .barcode = "7001",
             .model = "Z",
             .place = "河东",
             .manager = "小周"},
            {.bill = "OA2",
             .when = "2026-01-06 09:00:00",
             .name = "a\\b",
             .code = "Q3",
             .barcode = "7003",
             .model = "Z",
             .place = "山北",
             .manager = "小周"},
            {.bill = "OA2",
             .when = "2026-01-06 09:00:00",
             .name = "axb",
             .code = "Q2",
             .barcode = "7002",
             .model = "Z",
             .place = "河东",
             .manager = "小周"},
        };
        for (const LineRow &l : lines)
            addLine(db(), l);
    }

    // Returns a marker entry when the field has no search, so a missing query stands apart from an
    // empty result. The names come back ordered by line ID.
    QStringList found(const QString &field, const QString &text)
    {
        const auto q = SaleBills::findLines(field, text);
        if (!q)
            return {QStringLiteral("<no search>")};
        QStringList names;
        for (const auto &row :
             db().rows(QStringLiteral("select cName from (%1) order by ID").arg(q->sql), q->params))
            names << row[0].toString();
        return names;
    }
};

TEST_F(FindLinesTest, EachFieldSearchesItsColumnAndFindsCharactersAsTyped)
{
    struct Case
    {
        const char *field, *text;
        QStringList names;
    };
    // Each special character matches only itself: "_" does not find "axb" and "%" does not find
    // "5000折扣". "A_B" finds "a_b", so ASCII letters match without regard to case. The barcode
    // search "690" skips "69'03" because of the quote.
    const Case cases[] = {
        {"商品名称", "%", {"50%折扣"}},
        {"商品名称", "0%", {"50%折扣"}},
        {"商品名称", "_", {"a_b"}},
        {"商品名称", "\\", {"a\\b"}},
        {"商品名称", "'", {"O'Brien帽"}},
        {"商品名称", "折扣", {"50%折扣", "5000折扣"}},
        {"商品名称", "A_B", {"a_b"}},
        {"商品编号", "'", {"O'Brien帽"}},
        {"商品型号", "_", {"5000折扣"}},
        {"商品型号", "%", {"O'Brien帽"}},
        {"管理员", "小王", {"5000折扣", "O'Brien帽"}},
        {"商品产地", "河", {"O'Brien帽", "a_b", "axb"}},
        {"条形码", "69'", {"O'Brien帽"}},
        {"条形码", "690", {"50%折扣", "5000折扣"}},
        {"条形码", "x", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        EXPECT_EQ(found(QString::fromUtf8(c.field), QString::fromUtf8(c.text)), c.names);
    }
    EXPECT_EQ(SaleBills::findFields(),
              QStringList({"商品编号", "商品名称", "商品型号", "管理员", "商品产地", "条形码"}));
    // A field outside findFields() gets no query at all, rather than a query that matches nothing.
    EXPECT_FALSE(SaleBills::findLines(QStringLiteral("售出时间"), QStringLiteral("x")));
    const SaleTotals t = SaleBills(db()).lineTotals(
        *SaleBills::findLines(QStringLiteral("商品产地"), QStringLiteral("河")));
    EXPECT_EQ(t.lines, 3);
}

TEST(SaleBillPrint, FootersCarryReceivableReceivedAndProfitOfTheSelection)
{
    SaleTotals t;
    // In ten-thousandths these are 43, 40.49 and 25.833, so the profit footer reads 40.49-25.833 =
    // 14.657, unrounded.
    t.receivable = StoredTotal::fromUnits(430000);
    t.received = StoredTotal::fromUnits(404900);
    t.cost = StoredTotal::fromUnits(258330);
    const GridColumns columns = SaleBills::printColumns(t);
    QStringList titles, footers;
    for (const GridColumn &c : columns) {
        titles << c.title;
        footers << (c.footerKind == GridColumn::Footer::Sum ? QStringLiteral("<sum>")
                                                            : c.footerText);
    }
    EXPECT_EQ(titles, QStringList({"序号", "商品编号", "商品名称", "进货价", "售出数量", "成本金额",
                                   "零售价", "应收总额", "实收总额", "单位", "产地", "售出时间",
                                   "管理员", "备注", "条形码"}));
    EXPECT_EQ(footers, QStringList({"小计", "", "", "", "<sum>", "<sum>", "<sum>", "43", "40.49",
                                    "", "", "毛利：14.657元", "", "", ""}));
    // With no totals, no column may carry fixed footer text apart from the first column, which
    // keeps its label.
    for (const GridColumn &c : SaleBills::printColumns(std::nullopt))
        if (c.title != QStringLiteral("序号"))
            EXPECT_TRUE(c.footerKind == GridColumn::Footer::None ||
                        c.footerKind == GridColumn::Footer::Sum)
                << c.title.toStdString();
}

} // namespace
} // namespace pyt::testing
