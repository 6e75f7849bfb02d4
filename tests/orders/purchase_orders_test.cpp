// Purchase orders: numbering, lines, the text copied for the supplier, and taking an order into
// stock with its stock-in bill, ledger entry and expense bill.

#include "common/fixture.h"
#include "db/bill_numbers.h"
#include "db/textfmt.h"
#include "stock/purchase_orders.h"

namespace pyt::testing {
namespace {

// Two instants: kJan5 is on an earlier day than the clock and kMar5 equals it. kMar5Text is how a
// stored timestamp of kMar5 reads back as text.
const QDateTime kJan5(QDate(2024, 1, 5), QTime(10, 0, 0));
const QDateTime kMar5(QDate(2024, 3, 5), QTime(14, 7, 9));
const QString kMar5Text = QStringLiteral("2024-03-05 14:07:09");

// Tests PurchaseOrders directly on the fixture database, without any page.
class PurchaseOrdersTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // The clock equals kMar5, which most calls below also pass explicitly.
        setFixedNow(kMar5);
    }
    // A fresh object on each call over the same database; its two strings are what convert writes
    // into the YesDenLuMi and wanlin columns.
    PurchaseOrders orders() { return PurchaseOrders(db(), QStringLiteral("晓舟"), "小李"); }
    // Fills every OrderLine field with fixed values. Only the name, unit price in fen and quantity
    // vary, so line("红笔", 1000, 3) is 3 × 10.00 = 30.00.
    static OrderLine line(const QString &name, qint64 fen, qint64 quantity)
    {
        OrderLine l;
        l.cName = name;
        l.cinpujian = Money::fromFen(fen);
        l.cinputsu = quantity;
        l.bianma = QStringLiteral("QJS001");
        l.gongdan = QStringLiteral("禾砚电脑公司");
        l.cxinho = QStringLiteral("张三");
        l.cbiho = QStringLiteral("5550123");
        l.cinputdate = QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0));
        l.cExOutdate = QDateTime(QDate(2024, 3, 20), QTime(9, 0, 0));
        l.wanlin = QStringLiteral("王五");
        l.danwei = QStringLiteral("盒");
        return l;
    }
    // Returns the number last stored for a prefix, or an empty string when none is stored;
    // setCounter stores one as if it had been drawn earlier.
    QString counter(const QString &prefix) { return BillNumbers(db()).stored(prefix); }
    void setCounter(const QString &number)
    {
        db().exec("insert into zibiaoDanHo (DanHo) values (?)", {number});
    }
    // The argument is appended as it stands, so a where clause may follow the table name.
    int count(const QString &table)
    {
        return db().scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }
    // An order of two lines, 3 × 10.00 and 2 × 5.50, under DI20240301001.
    QString exampleOrder()
    {
        // Both lines are written at kMar5 although the number carries an earlier day; the order
        // total is 30.00 + 11.00 = 41.00.
        const QString order = QStringLiteral("DI20240301001");
        orders().addLine(order, line("红笔", 1000, 3), kMar5);
        orders().addLine(order, line("A4纸", 550, 2), kMar5);
        return order;
    }
    // Fields in order: supplier, remark, the supplier's bill number, a further number containing a
    // quote, a date and the warehouse. The ledger test shows where each one lands.
    OrderArrival arrival(const QString &supplier = QStringLiteral("禾砚电脑公司"))
    {
        return {supplier,
                QStringLiteral("定货单"),
                QStringLiteral("G-7"),
                QStringLiteral("F'9"),
                QDate(2024, 3, 4),
                QStringLiteral("主仓库")};
    }
};

// proposeNumber only reads. The counter moves when addLine writes the first line under a number,
// and a second line under the same number leaves it alone.
TEST_F(PurchaseOrdersTest, NumbersAreProposedWithoutWritingAndDrawnByTheFirstLine)
{
    // Empty database: the day's first number, the same when asked twice, nothing stored.
    EXPECT_EQ(orders().proposeNumber(kJan5), "DI20240105001");
    EXPECT_EQ(orders().proposeNumber(kJan5), "DI20240105001");
    EXPECT_EQ(counter("DI"), "");

    EXPECT_EQ(orders().addLine("DI20240105001", line("红笔", 1000, 3), kJan5), "DI20240105001");
    EXPECT_EQ(counter("DI"), "DI20240105001");
    orders().addLine("DI20240105001", line("蓝笔", 1000, 3), kJan5);
    EXPECT_EQ(counter("DI"), "DI20240105001");
    // Once 001 is stored, the next proposal is 002.
    EXPECT_EQ(orders().proposeNumber(kJan5), "DI20240105002");
}

// A stored counter from an earlier day still sets the date part: the proposal goes from 009 to 010
// instead of starting the current day at 001.
TEST_F(PurchaseOrdersTest, TheDatePartOfTheFirstOrderIsKept)
{
    setCounter("DI20240105009");
    EXPECT_EQ(orders().proposeNumber(kMar5), "DI20240105010");
    EXPECT_EQ(counter("DI"), "DI20240105009");
    EXPECT_EQ(orders().addLine("DI20240105010", line("红笔", 1000, 3), kMar5), "DI20240105010");
    EXPECT_EQ(counter("DI"), "DI20240105010");
    // An order drawn before and emptied since keeps its number and leaves the counter alone.
    EXPECT_EQ(orders().addLine("DI20240105004", line("蓝笔", 1000, 1), kMar5), "DI20240105004");
    EXPECT_EQ(counter("DI"), "DI20240105010");
    // orderNumbers lists each number once, ascending, from the stored lines.
    EXPECT_EQ(orders().orderNumbers(), (QStringList{"DI20240105004", "DI20240105010"}));
}

// A sequence part that is not all digits makes both proposing and adding throw BillNumberError,
// before any line is written.
TEST_F(PurchaseOrdersTest, AStoredSequenceThatIsNoNumberIsRefusedAndWritesNothing)
{
    setCounter("DI2024010500x");
    EXPECT_THROW(orders().proposeNumber(kMar5), BillNumberError);
    EXPECT_THROW(orders().addLine("DI20240105010", line("红笔", 1000, 3), kMar5), BillNumberError);
    EXPECT_EQ(count("jinSainbin"), 0);
}

// The name carries a quote, an underscore and a percent sign to check that they are stored
// literally. 2.35 × 3 gives zhoncinpu 7.05, both unit columns take danwei, candi takes the
// supplier, and barcode and bazu hold "-".
TEST_F(PurchaseOrdersTest, AddWritesEveryOrderColumnAndChangeKeepsSupplierAndUnit)
{
    orders().addLine("DI20240301001", line("O'Neil 笔_%", 235, 3), kMar5);
    const auto rows = db().rows(
        "select cName,cinpujian,cinputsu,zhoncinpu,catypepaid,catypeid,bianma,gongdan,cinputdate,"
        "cxinho,cbiho,DanHo,cExOutdate,wanlin,barcode,indanwei,danwei,candi,bazu from jinSainbin");
    ASSERT_EQ(rows.size(), 1u);
    const QVariantList expected = {"O'Neil 笔_%",
                                   2.35,
                                   3,
                                   7.05,
                                   0,
                                   0,
                                   "QJS001",
                                   "禾砚电脑公司",
                                   "2024-03-01 09:00:00",
                                   "张三",
                                   "5550123",
                                   "DI20240301001",
                                   "2024-03-20 09:00:00",
                                   "王五",
                                   "-",
                                   "盒",
                                   "盒",
                                   "禾砚电脑公司",
                                   "-"};
    for (int c = 0; c < expected.size(); ++c)
        EXPECT_EQ(rows[0][c].toString(), expected[c].toString()) << "column " << c;

    const qint64 id = db().scalar("select ID from jinSainbin").toLongLong();
    OrderLine changed = line("钢笔", 99, 7);
    changed.bianma.clear(); // no category chosen: the stored one stays
    changed.gongdan = "别家";
    changed.danwei = "支";
    changed.cxinho = "";
    changed.wanlin = "小李";
    // modifyLine changes the name, price, quantity, total and wanlin but keeps the supplier, candi
    // and both units. The empty cxinho is stored as "-", and 0.99 × 7 = 6.93.
    EXPECT_TRUE(orders().modifyLine(id, changed));
    const auto after = db().rows("select cName,cinpujian,cinputsu,zhoncinpu,bianma,gongdan,candi,"
                                 "danwei,indanwei,cxinho,wanlin,barcode,bazu from jinSainbin");
    const QStringList kept = {
        "钢笔", "0.99", "7",    "6.93", "QJS001", "禾砚电脑公司", "禾砚电脑公司", "盒",
        "盒",   "-",    "小李", "-",    "-"};
    for (int c = 0; c < kept.size(); ++c)
        EXPECT_EQ(after[0][c].toString(), kept[c]) << "column " << c;
    // An ID with no row reports false.
    EXPECT_FALSE(orders().modifyLine(id + 1, changed));
}

TEST_F(PurchaseOrdersTest, LineTotalsStayWithinAMoneyColumn)
{
    // lineTotal gives an empty result when the product will not fit: 99999.99 × 999999999 fails,
    // while a default Money times the largest quantity gives a default Money.
    EXPECT_EQ(PurchaseOrders::lineTotal(Money::fromFen(235), 3), Money::fromFen(705));
    EXPECT_EQ(PurchaseOrders::lineTotal(Money(), 999'999'999), Money());
    EXPECT_FALSE(PurchaseOrders::lineTotal(Money::fromFen(9'999'999), 999'999'999));
    // addLine refuses such a line, and also a zero quantity, with OrderRefused before writing.
    EXPECT_THROW(orders().addLine("DI20240301001", line("红笔", 9'999'999, 999'999'999), kMar5),
                 OrderRefused);
    EXPECT_THROW(orders().addLine("DI20240301001", line("红笔", 100, 0), kMar5), OrderRefused);
    EXPECT_EQ(count("jinSainbin"), 0);
}

// removeOrder returns the count of lines it deleted and leaves other orders alone; removeLine
// reports false once its row is gone.
TEST_F(PurchaseOrdersTest, RemovingAnOrderTakesOnlyItsLines)
{
    const QString order = exampleOrder();
    orders().addLine("DI20240301002", line("胶水", 300, 1), kMar5);
    EXPECT_EQ(orders().removeOrder(order), 2);
    EXPECT_EQ(orders().orderNumbers(), QStringList{"DI20240301002"});
    const qint64 id = db().scalar("select ID from jinSainbin").toLongLong();
    EXPECT_TRUE(orders().removeLine(id));
    EXPECT_FALSE(orders().removeLine(id));
}

// Three older products are added and ID 2 deleted, so the count is 2 but the highest ID is 3: new
// product codes end in 0004 and 0005, one and two past that ID.
TEST_F(PurchaseOrdersTest, ConvertingTheExampleOrderWritesProductsLedgerAndExpenseBill)
{
    for (int i = 0; i < 3; ++i)
        addProduct("690" + QString::number(i), "OLD" + QString::number(i), "旧货", 1, 1);
    db().exec("delete from Sainbin where ID=2"); // codes follow the highest ID, not the count
    // The stock-in counter is from an earlier day and restarts at 001 under the current day, while
    // the expense counter keeps its stored date part and goes from 007 to 008.
    setCounter("SA20240304007");
    setCounter("ZI2024030100007");
    const QString order = exampleOrder();

    const auto done = orders().convert(order, arrival(), "WQ", kMar5);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->stockInBill, "SA20240305001");
    EXPECT_EQ(done->expenseBill, "ZI2024030100008"); // the stored date part stays
    // 30.00 + 11.00 = 41.00.
    EXPECT_EQ(done->total, Money::fromFen(4100));
    EXPECT_EQ(counter("SA"), "SA20240305001");
    EXPECT_EQ(counter("ZI"), "ZI2024030100008");

    const auto products = db().rows(
        "select cbiho,barcode,cName,cjiName,cxinho,DanHo,cweige,catypeid,catypepaid,cinputsu,"
        "cinpujian,indanwei,zhoncinpu,danwei,danjain,candi,chensan,chenxai,chensu,YesDenLuMi,"
        "wanlin,yesprn,cinputdate,cExOutdate,bianma,bazu from Sainbin where ID>3 order by ID");
    ASSERT_EQ(products.size(), 2u);
    // The first barcode is derived from the name. Cost 10 × 3 gives a total of 30, and the retail
    // price of 20 is twice the unit cost. The creator and operator come from the PurchaseOrders
    // strings, and both dates from the conversion time.
    const QStringList first = {"WQ010004", Catalogue::nameBarcode("红笔"),
                               "红笔",     "-",
                               "-",        "SA20240305001",
                               "-",        "0",
                               "0",        "3",
                               "10",       "盒",
                               "30",       "盒",
                               "20",       "禾砚电脑公司",
                               "1000",     "1",
                               "3",        "晓舟",
                               "小李",     "0",
                               kMar5Text,  kMar5Text,
                               "QJS001",   "定货单"};
    const QStringList second = {"WQ010005", "20000000000117",
                                "A4纸",     "-",
                                "-",        "SA20240305001",
                                "-",        "0",
                                "0",        "2",
                                "5.5",      "盒",
                                "11",       "盒",
                                "11",       "禾砚电脑公司",
                                "1000",     "1",
                                "2",        "晓舟",
                                "小李",     "0",
                                kMar5Text,  kMar5Text,
                                "QJS001",   "定货单"};
    for (int c = 0; c < first.size(); ++c) {
        EXPECT_EQ(products[0][c].toString(), first[c]) << "first, column " << c;
        EXPECT_EQ(products[1][c].toString(), second[c]) << "second, column " << c;
    }

    const auto ledger = db().rows(
        "select outDanHo,jioutDanHo,saorufei,zizufei,cExOutdate,saoziOption,sztype,YesDenLuMi,"
        "wanlin,danwei,gongdan,gongdanHao,feigauhao,feigauDate,bazu from saozizhongtable");
    ASSERT_EQ(ledger.size(), 1u);
    // The ledger entry points at the stock-in bill through jioutDanHo and books the 41 as zizufei
    // with saorufei 0. It also carries the arrival's supplier, bill numbers, date and remark.
    const QStringList entry = {"-",   "SA20240305001", "0",     "41", kMar5Text,      "进货支出",
                               "7",   "晓舟",          "小李",  "-",  "禾砚电脑公司", "G-7",
                               "F'9", "2024-03-04",    "定货单"};
    for (int c = 0; c < entry.size(); ++c)
        EXPECT_EQ(ledger[0][c].toString(), entry[c]) << "ledger column " << c;

    // The expense bill repeats the 41 under the new expense number, with the same type 7 as the
    // ledger.
    const auto expense = db().rows("select ZanMuName,DanHo,xianmu,zutype,zizu,zuDate,inDate,"
                                   "wanlin,bazu from OutZanMu");
    ASSERT_EQ(expense.size(), 1u);
    const QStringList bill = {"进货支出", "ZI2024030100008", "进货支出", "7",     "41",
                              kMar5Text,  kMar5Text,         "小李",     "定货单"};
    for (int c = 0; c < bill.size(); ++c)
        EXPECT_EQ(expense[0][c].toString(), bill[c]) << "expense column " << c;
    // The order stays until the user deletes it.
    EXPECT_EQ(count("jinSainbin where DanHo='" + order + "'"), 2);
}

// Fractional prices: 7.05 + 6.93 + 0.01 = 13.99. The same 1399 fen must appear in the product
// totals, the ledger and the expense bill.
TEST_F(PurchaseOrdersTest, TotalsWithFractionsAgreeToTheFen)
{
    const QString order = QStringLiteral("DI20240301001");
    orders().addLine(order, line("胶带", 235, 3), kMar5); // 7.05
    orders().addLine(order, line("夹子", 99, 7), kMar5);  // 6.93
    orders().addLine(order, line("订书钉", 1, 1), kMar5); // 0.01
    const auto done = orders().convert(order, arrival(), "WQ", kMar5);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->total, Money::fromFen(1399));
    EXPECT_EQ(Money::fromStored(db().scalar("select sum(zhoncinpu) from Sainbin")), done->total);
    EXPECT_EQ(Money::fromStored(db().scalar("select zizufei from saozizhongtable")), done->total);
    EXPECT_EQ(Money::fromStored(db().scalar("select zizu from OutZanMu")), done->total);
    // Retail prices are twice the unit cost to the fen: 2.35 gives 4.70, 0.99 gives 1.98 and 0.01
    // gives 0.02.
    const auto retail = db().rows("select danjain from Sainbin order by ID");
    ASSERT_EQ(retail.size(), 3u);
    EXPECT_EQ(Money::fromStored(retail[0][0]), Money::fromFen(470));
    EXPECT_EQ(Money::fromStored(retail[1][0]), Money::fromFen(198));
    EXPECT_EQ(Money::fromStored(retail[2][0]), Money::fromFen(2));
    // First numbers of an empty database, and the stock-in bill shows on the purchase page.
    EXPECT_EQ(done->stockInBill, "SA20240305001");
    // With no stored expense number, the first one has the sequence 00001 after the day.
    EXPECT_EQ(done->expenseBill, "ZI2024030500001");
}

// The bad expense counter throws after products and ledger are written. Everything is undone,
// including the stock-in counter, no transaction is left open and the order is kept.
TEST_F(PurchaseOrdersTest, AFailureHalfWayLeavesNoTrace)
{
    setCounter("SA20240305004");
    setCounter("ZI20240301000x7"); // products and ledger are written before the expense number
    const QString order = exampleOrder();
    const auto before = db().rows("select DanHo from zibiaoDanHo order by ID");
    EXPECT_THROW(orders().convert(order, arrival(), "WQ", kMar5), BillNumberError);
    EXPECT_EQ(count("Sainbin"), 0);
    EXPECT_EQ(count("saozizhongtable"), 0);
    EXPECT_EQ(count("OutZanMu"), 0);
    EXPECT_EQ(db().rows("select DanHo from zibiaoDanHo order by ID"), before);
    EXPECT_EQ(count("jinSainbin"), 2);
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(PurchaseOrdersTest, ABlankSupplierOrAnEmptyOrderWritesNothing)
{
    const QString order = exampleOrder();
    // A blank or whitespace-only supplier returns an empty result, and an order number with no
    // lines throws OrderRefused; neither case writes rows or draws numbers.
    EXPECT_FALSE(orders().convert(order, arrival(""), "WQ", kMar5));
    EXPECT_FALSE(orders().convert(order, arrival("  "), "WQ", kMar5));
    EXPECT_THROW(orders().convert("DI20240301009", arrival(), "WQ", kMar5), OrderRefused);
    for (const char *table : {"Sainbin", "saozizhongtable", "OutZanMu"})
        EXPECT_EQ(count(table), 0) << table;
    EXPECT_EQ(counter("SA"), "");
    EXPECT_EQ(counter("ZI"), "");
}

// Unlike the order counter, a stock-in sequence that is not a number is read as −1, so the next
// one is 000.
TEST_F(PurchaseOrdersTest, AStockInSequenceThatIsNoNumberCountsAsMinusOne)
{
    setCounter("SA20240305abc");
    const auto done = orders().convert(exampleOrder(), arrival(), "WQ", kMar5);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->stockInBill, "SA20240305000");
    EXPECT_EQ(counter("SA"), "SA20240305000");
}

TEST_F(PurchaseOrdersTest, NamesArePaddedSoQuantitiesLineUp)
{
    struct Case
    {
        QString name;
        int spaces;
    };
    // Padding brings every name to a display width of 20, where a wide character counts two. Four
    // wide characters are 8 wide and get 12 spaces; "abc" is 3 and gets 17; nine wide characters
    // and an x are 19 and get 1.
    const Case cases[] = {
        {"华为手机", 12},          // four wide characters
        {"abcd", 16},              // four narrow ones
        {"abc", 17},               // an odd count of narrow ones ends with one space
        {"A4纸", 16},              // two narrow count as one wide
        {"", 20},                  //
        {"一二三四五六七八", 4},   // width 8: one pair and the two closing spaces
        {"一二三四五六七八九", 2}, // wider than 8: only the closing spaces
        {"一二三四五六七八九x", 1},
    };
    for (const Case &c : cases) {
        const QString padded = PurchaseOrders::paddedName(c.name);
        EXPECT_EQ(padded, c.name + QString(c.spaces, ' ')) << c.name.toStdString();
    }
    // Each pair becomes the padded name, the quantity and CRLF; an empty list gives an empty text.
    EXPECT_EQ(PurchaseOrders::clipboardText({{"华为手机", 12}, {"abcd", 3}}),
              "华为手机" + QString(12, ' ') + "12\r\nabcd" + QString(16, ' ') + "3\r\n");
    EXPECT_EQ(PurchaseOrders::clipboardText({}), "");
}

// partners() returns rows in insertion order with all six fields; bank fields that were never set
// come back empty.
TEST_F(PurchaseOrdersTest, PartnersComeInTableOrderWithTheirBankDetails)
{
    db().exec("insert into Wandaiwei (cbiho,cName,cNainName,cTilew,cYinzan,cYinName,cKaiYinzan) "
              "values ('A01','禾砚电脑公司','张三','5550123','6222','张三','农行')");
    db().exec(
        "insert into Wandaiwei (cbiho,cName,cNainName,cTilew) values ('A02','晓舟文具','李四',"
        "'5550456')");
    const auto partners = orders().partners();
    ASSERT_EQ(partners.size(), 2u);
    EXPECT_EQ(partners[0].cName, "禾砚电脑公司");
    EXPECT_EQ(partners[0].cNainName, "张三");
    EXPECT_EQ(partners[0].cTilew, "5550123");
    EXPECT_EQ(partners[0].cYinzan, "6222");
    EXPECT_EQ(partners[0].cYinName, "张三");
    EXPECT_EQ(partners[0].cKaiYinzan, "农行");
    EXPECT_EQ(partners[1].cName, "晓舟文具");
    EXPECT_EQ(partners[1].cYinzan, "");
}

} // namespace
} // namespace pyt::testing
