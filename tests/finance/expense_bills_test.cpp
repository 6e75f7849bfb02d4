// Expense bills: numbering, lines with their ledger posting, deleting, the amount rule.

#include "common/fixture.h"
#include "db/bill_numbers.h"
#include "db/textfmt.h"
#include "finance/expense_bills.h"

namespace pyt::testing {
namespace {

// The 400 ms are not kept: the stored times below read "09:30:15".
const QDateTime kMay1(QDate(2011, 5, 1), QTime(9, 30, 15, 400));
const QDateTime kMay2(QDate(2011, 5, 2), QTime(8, 5, 0));

class ExpenseBillsTest : public HomeFixture
{
protected:
    ExpenseBills bills()
    {
        // 小李 ends up in wanlin of lines and ledger, 晓舟 in the ledger's YesDenLuMi.
        return ExpenseBills(db(), QStringLiteral("小李"), QStringLiteral("晓舟"));
    }
    // Amounts are given in fen, so 150000 is 1500.00; every line is dated 2011-04-28 with handler
    // 王五.
    static ExpenseLine line(const QString &name, int code, const QString &item, qint64 fen,
                            const QString &remark = QStringLiteral("三月"))
    {
        ExpenseLine l;
        l.ZanMuName = name;
        l.zutype = code;
        l.xianmu = item;
        l.zizu = Money::fromFen(fen);
        l.day = QDate(2011, 4, 28);
        l.jinsao = QStringLiteral("王五");
        l.bazu = remark;
        return l;
    }
    // Empty until a number with prefix ZI has been drawn.
    QString counter() { return BillNumbers(db()).stored(QStringLiteral("ZI")); }
    int count(const QString &table)
    {
        return db().scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }
    std::vector<QVariantList> ledger()
    {
        return db().rows("select outDanHo,jioutDanHo,saorufei,zizufei,cExOutdate,saoziOption,"
                         "sztype,YesDenLuMi,wanlin,danwei,bazu from saozizhongtable");
    }
};

TEST_F(ExpenseBillsTest, NumbersAreProposedWithoutWritingAndDrawnByTheFirstLine)
{
    setFixedNow(kMay1);
    // Empty database: the first number, nothing stored yet; asking again gives the same.
    EXPECT_EQ(bills().proposeNumber(kMay1), "ZI2011050100001");
    EXPECT_EQ(bills().proposeNumber(kMay1), "ZI2011050100001");
    EXPECT_EQ(counter(), "");

    EXPECT_EQ(bills().addLine("ZI2011050100001", line("房租", 3, "房租支出", 150000), kMay1),
              "ZI2011050100001");
    EXPECT_EQ(counter(), "ZI2011050100001");
    // A second line of the same bill draws nothing.
    bills().addLine("ZI2011050100001", line("水费", 9, "其它支出", 999), kMay1);
    EXPECT_EQ(counter(), "ZI2011050100001");
    // Drawing 00001 moves the next proposal to 00002.
    EXPECT_EQ(bills().proposeNumber(kMay1), "ZI2011050100002");

    // The count goes on over a day change; the date part is the new day's.
    db().exec("update zibiaoDanHo set DanHo='ZI2011050100007' where DanHo like 'ZI%'");
    // The stored count 7 gives 8, while the date part moves to May 2.
    EXPECT_EQ(bills().proposeNumber(kMay2), "ZI2011050200008");
}

TEST_F(ExpenseBillsTest, ANumberProposedYesterdayIsDrawnWithTodaysDate)
{
    setFixedNow(kMay1);
    bills().addLine(bills().proposeNumber(kMay1), line("房租", 3, "房租支出", 100), kMay1);
    const QString proposed = bills().proposeNumber(kMay1);
    ASSERT_EQ(proposed, "ZI2011050100002");
    setFixedNow(kMay2);
    // Proposed on May 1 as 0100002 but drawn on May 2: the count 00002 is kept with the new date,
    // and no line is stored under the old number.
    EXPECT_EQ(bills().addLine(proposed, line("电费", 8, "电费支出", 100), kMay2),
              "ZI2011050200002");
    EXPECT_EQ(counter(), "ZI2011050200002");
    EXPECT_EQ(db().scalar("select count(*) from OutZanMu where DanHo=?", {proposed}).toInt(), 0);
}

TEST_F(ExpenseBillsTest, TwoLinesKeepTheFirstCodeWithTheSumAndWriteEveryColumn)
{
    setFixedNow(kMay1);
    const QString bill = bills().proposeNumber(kMay1);
    bills().addLine(bill, line("五月房租", 3, "房租支出", 120050), kMay1);
    // Empty name and remark are stored as "-", as the second expected line shows.
    bills().addLine(bill, line("", 9, "其它支出", 9999, ""), kMay2);

    const auto entries = ledger();
    ASSERT_EQ(entries.size(), 1u);
    const QVariantList e = entries[0];
    // One entry per bill: saorufei stays zero, zizufei holds the sum 120050 + 9999 = 130049 fen,
    // and the time, item and type come from the first line only.
    EXPECT_EQ(e[0].toString(), "-");
    EXPECT_EQ(e[1].toString(), bill);
    EXPECT_EQ(Money::fromStored(e[2]), Money());
    EXPECT_EQ(Money::fromStored(e[3]), Money::fromFen(130049));
    EXPECT_EQ(e[4].toString(), "2011-05-01 09:30:15");
    EXPECT_EQ(e[5].toString(), "房租支出");
    EXPECT_EQ(e[6].toInt(), 3);
    EXPECT_EQ(e[7].toString(), "晓舟");
    EXPECT_EQ(e[8].toString(), "小李");
    EXPECT_EQ(e[9].toString(), "-");
    EXPECT_EQ(e[10].toString(), "三月");

    const auto lines = db().rows("select DanHo,ZanMuName,xianmu,jinsao,zizu,zuDate,inDate,zutype,"
                                 "YesDenLuMi,wanlin,bazu from OutZanMu order by ID");
    ASSERT_EQ(lines.size(), 2u);
    // zuDate joins the line's day with the time of the now argument; inDate is that argument
    // itself, and zizu is stored in yuan.
    const QVariantList expected[] = {{bill, "五月房租", "房租支出", "王五", 1200.5,
                                      "2011-04-28 09:30:15", "2011-05-01 09:30:15", 3, "-", "小李",
                                      "三月"},
                                     {bill, "-", "其它支出", "王五", 99.99, "2011-04-28 08:05:00",
                                      "2011-05-02 08:05:00", 9, "-", "小李", "-"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < expected[r].size(); ++c) {
            SCOPED_TRACE(QStringLiteral("line %1 column %2").arg(r).arg(c).toStdString());
            // Column 4 is money, compared as Money so 1200.5 matches however it is stored.
            if (c == 4)
                EXPECT_EQ(Money::fromStored(lines[r][c]), Money::fromStored(expected[r][c]));
            else
                EXPECT_EQ(lines[r][c].toString(), expected[r][c].toString());
        }
}

TEST_F(ExpenseBillsTest, AFailingLedgerPostingLeavesNeitherLineNorNumber)
{
    setFixedNow(kMay1);
    const QString bill = bills().proposeNumber(kMay1);
    bills().addLine(bill, line("房租", 3, "房租支出", 5000), kMay1);
    const QString next = bills().proposeNumber(kMay1);
    // The insert trigger blocks a new bill's first posting and the update trigger blocks adding to
    // an existing entry.
    db().exec("create trigger no_ledger before insert on saozizhongtable "
              "begin select raise(abort, '账本已锁'); end");
    db().exec("create trigger no_update before update on saozizhongtable "
              "begin select raise(abort, '账本已锁'); end");

    // A new bill: no line, no entry, the counter not advanced.
    EXPECT_THROW(bills().addLine(next, line("电费", 8, "电费支出", 2000), kMay1), DbError);
    // Still the first bill's number: the failed bill drew none.
    EXPECT_EQ(counter(), bill);
    // A further line of a posted bill: the entry keeps its amount, no line is added.
    try {
        bills().addLine(bill, line("水费", 9, "其它支出", 700), kMay1);
        ADD_FAILURE() << "the line went in";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("账本已锁"));
    }
    EXPECT_EQ(count("OutZanMu"), 1);
    ASSERT_EQ(ledger().size(), 1u);
    // Still 5000 fen: the 700 was not added.
    EXPECT_EQ(Money::fromStored(ledger()[0][3]), Money::fromFen(5000));
}

TEST_F(ExpenseBillsTest, AmountsMustBePositiveWithAtMostTwoDecimals)
{
    const struct
    {
        const char *typed;
        bool ok;
    } cases[] = {{"12.5", true}, {"0.01", true},  {" 99.99 ", true}, {"", false},
                 {"0", false},   {"-5", false},   {"1.005", false},  {"abc", false},
                 {"1e3", false}, {"0.00", false}, {"3.", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ExpenseBills::amountProblem(QString::fromUtf8(c.typed)).isEmpty(), c.ok);
    }
    EXPECT_EQ(ExpenseBills::amountProblem("1.005"), "支出金额最多只能有两位小数。");
    // The routine refuses what the window would have refused.
    EXPECT_THROW(bills().addLine("ZI2011050100001", line("x", 3, "房租支出", 0), kMay1),
                 ExpenseLineError);
    EXPECT_EQ(count("OutZanMu"), 0);
    EXPECT_EQ(counter(), "");
}

TEST_F(ExpenseBillsTest, DeletingALineTakesItsAmountBackOut)
{
    setFixedNow(kMay1);
    const QString bill = bills().proposeNumber(kMay1);
    bills().addLine(bill, line("房租", 3, "房租支出", 150000), kMay1);
    bills().addLine(bill, line("电费", 8, "电费支出", 23456), kMay1);
    const qint64 second = db().scalar("select max(ID) from OutZanMu").toLongLong();

    EXPECT_TRUE(bills().removeLine(second));
    // The second call finds no such line and returns false.
    EXPECT_FALSE(bills().removeLine(second));
    EXPECT_EQ(count("OutZanMu"), 1);
    // 150000 + 23456 back to 150000; sztype keeps the first line's 3.
    EXPECT_EQ(Money::fromStored(ledger()[0][3]), Money::fromFen(150000));
    EXPECT_EQ(ledger()[0][6].toInt(), 3);

    // A failing take-back keeps the line.
    db().exec("create trigger no_update before update on saozizhongtable "
              "begin select raise(abort, 'x'); end");
    const qint64 first = db().scalar("select min(ID) from OutZanMu").toLongLong();
    // A failed update throws DbError and the line stays.
    EXPECT_THROW(bills().removeLine(first), DbError);
    EXPECT_EQ(count("OutZanMu"), 1);
    db().exec("drop trigger no_update");

    // An order conversion's line has no entry of its own: the stock-in entry is not touched.
    db().exec("insert into saozizhongtable (outDanHo,jioutDanHo,zizufei,sztype) "
              "values ('-','SA20110501001',300,7)");
    db().exec("insert into OutZanMu (ZanMuName,DanHo,xianmu,zutype,zizu,zuDate) "
              "values ('进货支出','ZI2011050100009','进货支出',7,300,'2011-05-01 10:00:00')");
    EXPECT_TRUE(bills().removeLine(db().lastInsertId()));
    EXPECT_EQ(count("saozizhongtable"), 2);
    EXPECT_EQ(db().scalar("select zizufei from saozizhongtable where jioutDanHo='SA20110501001'")
                  .toDouble(),
              300);
}

TEST_F(ExpenseBillsTest, TreePlacesEachBillUnderItsLatestLineAndANewOneUnderToday)
{
    setFixedNow(kMay1);
    const QString a = bills().proposeNumber(kMay1);
    ExpenseLine l = line("房租", 3, "房租支出", 100);
    bills().addLine(a, l, kMay1);
    // The second line is dated May 1, so the bill's latest day is May 1 rather than April 28.
    l.day = QDate(2011, 5, 1);
    bills().addLine(a, l, kMay1);
    DateTreeNode root = bills().tree();
    EXPECT_EQ(root.text, "支出单列表");
    ASSERT_EQ(root.children.size(), 1u);
    const DateTreeNode &month = root.children[0].children.at(0);
    EXPECT_EQ(month.text, "5 月");
    ASSERT_EQ(month.children.size(), 1u);
    EXPECT_EQ(month.children[0].text, "1 日");
    EXPECT_EQ(month.children[0].children.at(0).text, a);

    ExpenseBills::placeBill(root, "ZI2011050100002", QDate(2011, 5, 1));
    // Placing the same number twice adds one node only.
    ExpenseBills::placeBill(root, "ZI2011050100002", QDate(2011, 5, 1));
    ASSERT_EQ(month.children[0].children.size(), 2u);
    const DateTreeNode &placed = month.children[0].children[1];
    EXPECT_EQ(placed.key.level, DateTreeKey::Bill);
    EXPECT_EQ(placed.key.bill, "ZI2011050100002");

    // Node statements: a day lists the lines dated that day, whatever their bill.
    const struct
    {
        DateTreeKey::Level level;
        int rows;
    } levels[] = {{DateTreeKey::Root, 2},
                  {DateTreeKey::Year, 2},
                  {DateTreeKey::Month, 1},
                  {DateTreeKey::Day, 1},
                  {DateTreeKey::Bill, 2}};
    for (const auto &c : levels) {
        DateTreeKey key;
        key.level = c.level;
        key.year = 2011;
        key.month = 4;
        key.day = 28;
        key.bill = a;
        QVariantList params;
        const QString sql = ExpenseBills::linesSql(key, params);
        EXPECT_EQ(db().scalar("select count(*) from (" + sql + ")", params).toInt(), c.rows)
            << sql.toStdString();
    }
}

} // namespace
} // namespace pyt::testing
