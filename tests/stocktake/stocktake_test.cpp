// Stock counts, write-offs, returns to suppliers, the spread rule and the stock history.
#include "common/fixture.h"
#include "db/bill_numbers.h"
#include "db/textfmt.h"
#include "pos/returns.h"
#include "pos/sale_basket.h"
#include "pos/settlement.h"
#include "stock/stock_bills.h"
#include "stock/stock_history.h"
#include "stock/stock_moves.h"
#include "stock/stockin_posting.h"
#include "stock/stocktake.h"
#include "stock/supplier_return.h"
#include "stock/write_off.h"

namespace pyt::testing {
namespace {

// One fixed time for every test here; stored times such as cExOutdate are compared against its
// text.
const QDateTime kNow(QDate(2026, 3, 15), QTime(16, 20, 5));

class StockTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        setFixedNow(kNow);
    }
    void TearDown() override
    {
        // The clock is reset with a null QDateTime before the fixture tears down.
        setFixedNow(QDateTime());
        HomeFixture::TearDown();
    }

    // A product row with its stock-in date, as an older stock-in would have left it.
    qint64 row(const QString &code, int stock, const char *price, const char *date,
               const QString &category = "QJS")
    {
        // Writes the row straight into Sainbin without posting, so it has no ledger entry and no
        // movement. The barcode is 69 + code, the name is 商品 + code, cinputsu equals the stock and
        // every row shares one bill.
        db().exec("insert into Sainbin (barcode,cbiho,cName,danjain,chensu,cinpujian,bianma,DanHo,"
                  "cinputdate,danwei,cinputsu) values (?,?,?,?,?,?,?,?,?,?,?)",
                  {"69" + code, code, "商品" + code, 9.9, stock, yuan(price).toSql(), category,
                   "SA20260101001", QString::fromLatin1(date), "个", stock});
        return db().lastInsertId();
    }
    qint64 stockOfRow(qint64 id)
    {
        return db().scalar("select chensu from Sainbin where ID=?", {id}).toLongLong();
    }
    // The stock of a code as StockMoves computes it over all of the code's rows.
    qint64 stockOf(const QString &code) { return StockMoves(db(), "Admin").stockOf(code); }

    // Sells `quantity` of the product by its barcode as bill `bill` at the till.
    void sell(const QString &barcode, qint64 quantity, const QString &bill)
    {
        SaleBasket basket(db());
        const CodeLookup found = basket.lookup(barcode);
        ASSERT_EQ(found.status, CodeLookup::Found);
        basket.addProduct(found.product, quantity, false, bill, "小王");
        // The amount agreed and paid is exactly danjain × quantity.
        const Money agreed = found.product.danjain * quantity;
        SettlementRequest request;
        request.handler = "小王";
        request.agreed = agreed;
        request.paid = agreed;
        request.billNumber = bill;
        request.adder = request.ccName = "-";
        const SettlementResult r =
            Settlement(db(), dm().cardTypes(), "晓舟", "Admin").settle(request);
        // If settlement does not post, the sale leaves no stock change, so the test stops here.
        ASSERT_EQ(r.outcome, SettlementResult::Posted) << r.error.toStdString();
    }

    Stocktake take() { return Stocktake(db(), "晓舟", "Admin"); }
    // value() expects the code to be found; it is only used for codes created by row() or by a
    // posting.
    CountProduct product(const QString &code) { return take().find(code).value(); }

    QStringList moves(const QString &code)
    {
        QStringList out;
        // Movements of a code in insertion order, each as kind, bill, quantity, Sainbin id and
        // note joined by spaces.
        for (const QVariantList &r :
             db().rows("select lstype||' '||DanHo||' '||chensu||' '||SainbinID||' '||bazu "
                       "from KucunLiushui where cbiho=? order by ID",
                       {code}))
            out << r.value(0).toString();
        return out;
    }
    // The bill's ledger rows: code, item, income and expense as the program reads them.
    QStringList ledger(const QString &bill)
    {
        QStringList out;
        // Ledger rows of a bill in insertion order, with amounts read through Money so that a zero
        // shows as 0.00.
        for (const QVariantList &r :
             db().rows("select sztype, saoziOption, saorufei, zizufei from saozizhongtable "
                       "where jioutDanHo=? order by ID",
                       {bill}))
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(r.value(0).toString(), r.value(1).toString(),
                            Money::fromStored(r.value(2)).toString(),
                            Money::fromStored(r.value(3)).toString());
        return out;
    }
};

// ---- The spread rule ----------------------------------------------------------------------------

struct SpreadCase
{
    const char *what;
    qint64 difference;
    std::vector<RowChange> expected; // by row number 0..2
    bool refused;
};

TEST_F(StockTest, SpreadTakesFromTheOldestStockInWithStockAndAddsToTheNewest)
{
    // Inserted out of date order: the rule goes by stock-in date, then by row.
    const SpreadCase cases[] = {
        {"decrease over two rows", -3, {{1, -2}, {0, -1}}, false},
        {"decrease of the oldest row only", -2, {{1, -2}}, false},
        {"decrease of everything", -7, {{1, -2}, {0, -5}}, false},
        {"increase on the newest", 4, {{2, 4}}, false},
        {"decrease above the stock", -8, {}, true},
    };
    for (const SpreadCase &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("delete from Sainbin");
        db().exec("delete from KucunLiushui");
        // Row 1 (2 pieces) is the oldest stock-in, row 0 (5) the middle one and row 2 (0) the
        // newest, 7 pieces in all. A decrease of 3 takes row 1's 2 and then 1 from row 0. An
        // increase goes to row 2 even though it holds nothing.
        const qint64 ids[] = {row("P1", 5, "2.35", "2026-02-01 09:00:00"),
                              row("P1", 2, "2.40", "2026-01-01 09:00:00"),
                              row("P1", 0, "2.50", "2026-03-01 09:00:00")};
        StockMoves stock(db(), "Admin");
        if (c.refused) {
            Transaction tx(db());
            // 8 is more than the 7 in stock, so spread throws. The stock, read while the
            // transaction is still open, is unchanged, so no row was written before the refusal.
            EXPECT_THROW(stock.spread("P1", c.difference, StockMoveKind::WriteOff, "BS1"), DbError);
            EXPECT_EQ(stockOf("P1"), 7);
            continue;
        }
        Transaction tx(db());
        // spread writes inside the caller's transaction, which the caller commits.
        const std::vector<RowChange> done =
            stock.spread("P1", c.difference, StockMoveKind::WriteOff, "BS1", "损坏");
        tx.commit();
        ASSERT_EQ(done.size(), c.expected.size());
        QStringList expectedMoves;
        for (size_t i = 0; i < done.size(); ++i) {
            // Each case names rows by number; ids maps them to the real Sainbin ids.
            const qint64 id = ids[c.expected[i].sainbinId];
            EXPECT_EQ(done[i].sainbinId, id);
            EXPECT_EQ(done[i].quantity, c.expected[i].quantity);
            // Each changed row gets one movement of kind 5 with bill BS1, its own change and the
            // note 损坏.
            expectedMoves << QStringLiteral("5 BS1 %1 %2 损坏").arg(c.expected[i].quantity).arg(id);
        }
        EXPECT_EQ(stockOf("P1"), 7 + c.difference);
        EXPECT_EQ(moves(QStringLiteral("P1")), expectedMoves);
        // Each movement also records the product name, the user and the fixed time.
        EXPECT_EQ(db().scalar("select count(*) from KucunLiushui where cName='商品P1' and "
                              "wanlin='Admin' and cExOutdate='2026-03-15 16:20:05'")
                      .toInt(),
                  int(done.size()));
    }
}

// ---- Stock counts -------------------------------------------------------------------------------

struct CountCase
{
    const char *code;
    int stock;
    const char *price;
    qint64 counted;
    qint64 soldAfter; // sold at the till after the line was counted
    qint64 stockAfter;
    const char *move; // movement row of the post, "" for none
};

TEST_F(StockTest, ACountPostsGainsAndLossesOnceAndSalesDuringItAreNoLoss)
{
    // clang-format off
    const CountCase cases[] = {
        {"L1", 10, "2.35",  7,  0, 7,  "4 PD20260315001 -3 盘亏"},   // a loss
        {"G1", 4,  "99.99", 6,  0, 6,  "4 PD20260315001 2 盘盈"},    // a gain
        {"N1", 5,  "8.45",  5,  0, 5,  ""},                          // no difference
        {"S1", 10, "61.30", 10, 3, 7,  ""},                          // sold while counting
        {"F1", 3,  "0.01",  1,  0, 1,  "4 PD20260315001 -2 盘亏"},   // fractions of a fen add up
    };
    // clang-format on
    for (const CountCase &c : cases)
        row(c.code, c.stock, c.price, "2026-01-01 09:00:00");

    const CountHeader h = take().open(CountScope::Shop, {}, "全店", kNow);
    // The count takes the day's first PD number, and the counter is written as soon as it opens.
    EXPECT_EQ(h.number, "PD20260315001");
    EXPECT_EQ(BillNumbers(db()).stored("PD"), "PD20260315001");
    for (const CountCase &c : cases) {
        // A scan adds one; the typed quantity then replaces it.
        ASSERT_EQ(take().count(h.number, product(c.code), 1, true), Stocktake::Counted::Counted);
        ASSERT_EQ(take().count(h.number, product(c.code), c.counted, false),
                  Stocktake::Counted::Counted);
        if (c.soldAfter)
            sell("69" + QString::fromLatin1(c.code), c.soldAfter, "OA20260315001");
    }
    const std::vector<CountLine> lines = take().lines(h.number);
    ASSERT_EQ(lines.size(), std::size(cases));
    EXPECT_EQ(lines[0].system, 10);
    // L1: (7 − 10) × 2.35 = −7.05. G1: (6 − 4) × 99.99 = 199.98.
    EXPECT_EQ(lines[0].value(), yuan("-7.05"));
    EXPECT_EQ(lines[1].value(), yuan("199.98"));
    EXPECT_EQ(lines[3].system, 10); // read when counted, not after the sale

    const Stocktake::Posted posted = take().post(h.number, kNow.addSecs(60));
    ASSERT_TRUE(posted.ok) << posted.error.toStdString();
    EXPECT_EQ(posted.gain, yuan("199.98"));
    // The loss adds L1's 7.05 to F1's 2 × 0.01 = 0.02, giving 7.07. S1 counted the 10 the system
    // held at that moment, so the later sale adds nothing.
    EXPECT_EQ(posted.loss, yuan("7.07"));
    // All five lines are posted, including those without a difference.
    EXPECT_EQ(posted.lines, 5);
    for (const CountCase &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(stockOf(c.code), c.stockAfter);
        QStringList countMoves;
        // Only count movements (kind 4) are kept, and the Sainbin id field is dropped because it
        // differs from row to row.
        for (const QString &m : moves(c.code))
            if (m.startsWith("4 "))
                countMoves << m.section(' ', 0, 2) + ' ' + m.section(' ', 4);
        EXPECT_EQ(countMoves, *c.move ? QStringList{QString::fromUtf8(c.move)} : QStringList());
    }
    // Gains and losses go to two ledger rows of the count's bill, with codes 61 and 48.
    EXPECT_EQ(ledger(h.number), QStringList({"61 盘盈收入 199.98 0.00", "48 盘亏支出 0.00 7.07"}));
    const CountHeader closed = take().header(h.number).value();
    EXPECT_TRUE(closed.posted);
    // The posting time is the one passed to post, one minute after the fixed now.
    EXPECT_EQ(closed.postedAt, "2026-03-15 16:21:05");
    EXPECT_EQ(closed.gain, yuan("199.98"));
    EXPECT_EQ(closed.loss, yuan("7.07"));

    // A second post changes nothing; a posted count takes no more counting.
    const Stocktake::Posted again = take().post(h.number, kNow);
    // A repeated post is refused with no stock or ledger change. After that, counting reports
    // Closed and discard refuses.
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.error, "这张盘点单已经过账了，不能再过账。");
    EXPECT_EQ(take().count(h.number, product("L1"), 1, true), Stocktake::Counted::Closed);
    EXPECT_EQ(stockOf("L1"), 7);
    EXPECT_EQ(ledger(h.number).size(), 2);
    EXPECT_FALSE(take().discard(h.number));
    EXPECT_TRUE(take().header(h.number).has_value());

    // A count opened by mistake is dropped with its lines; its number is not given again.
    const CountHeader mistake = take().open(CountScope::Shop, {}, "全店", kNow);
    EXPECT_EQ(mistake.number, "PD20260315002");
    // Two open counts would read the same product twice: a second is refused, no number drawn.
    EXPECT_THROW(take().open(CountScope::Shop, {}, "全店", kNow), CountStillOpen);
    EXPECT_EQ(BillNumbers(db()).stored("PD"), "PD20260315002");
    take().count(mistake.number, product("L1"), 1, true);
    // discard removes the header and its lines and leaves the stock as it was.
    EXPECT_TRUE(take().discard(mistake.number));
    EXPECT_FALSE(take().header(mistake.number).has_value());
    EXPECT_TRUE(take().lines(mistake.number).empty());
    EXPECT_EQ(stockOf("L1"), 7);
    // The next count gets 003; the discarded 002 is not drawn again.
    EXPECT_EQ(take().open(CountScope::Shop, {}, "全店", kNow).number, "PD20260315003");
}

TEST_F(StockTest, ACategoryCountCoversItsSubCategoriesAndAnOpenCountSurvivesARestart)
{
    // QJS001002 begins with QJS001 and falls in scope; QJS002 does not.
    row("A1", 2, "1.00", "2026-01-01", "QJS001");
    row("A2", 2, "1.00", "2026-01-01", "QJS001002");
    row("B1", 2, "1.00", "2026-01-01", "QJS002");
    const CountHeader h = take().open(CountScope::Category, "QJS001", "文具", kNow);
    EXPECT_TRUE(take().inScope(h, "A1"));
    EXPECT_TRUE(take().inScope(h, "A2"));
    EXPECT_FALSE(take().inScope(h, "B1"));
    QStringList sheet;
    // The sheet lists the products in scope with their system stock, in this order.
    for (const SheetRow &r : take().sheet(h))
        sheet << r.cbiho + ':' + QString::number(r.system);
    EXPECT_EQ(sheet, QStringList({"A1:2", "A2:2"}));
    // A product outside the scope is counted once the user agrees (the window asks).
    take().count(h.number, product("B1"), 1, true);

    // After restart(), the open count's header, scope and one line are read back as they were
    // stored.
    restart();
    const CountHeader after = take().header(h.number).value();
    EXPECT_FALSE(after.posted);
    EXPECT_EQ(after.scope, CountScope::Category);
    EXPECT_EQ(after.code, "QJS001");
    EXPECT_EQ(after.scopeName, "文具");
    ASSERT_EQ(take().lines(h.number).size(), 1u);
    EXPECT_TRUE(take().post(h.number, kNow).ok);
    // B1 held 2 and was counted 1, so posting sets its stock to 1.
    EXPECT_EQ(stockOf("B1"), 1);
}

// ---- Write-offs ---------------------------------------------------------------------------------

TEST_F(StockTest, AWriteOffTakesTheOldestStockAtItsPriceAndIsRefusedAboveTheStock)
{
    // The older row holds 2 at 61.30, the newer 5 at 1.17.
    const qint64 older = row("W1", 2, "61.30", "2026-01-01 09:00:00");
    const qint64 newer = row("W1", 5, "1.17", "2026-02-01 09:00:00");
    WriteOffs offs(db(), "晓舟", "Admin");

    // 8 is more than the total stock of 7, so the write-off is refused and nothing is written.
    const WriteOffs::Result refused = offs.post("W1", 8, "损坏", kNow);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "报损数量 8 超过了库存 7，不能报损。");
    EXPECT_EQ(db().scalar("select count(*) from Baosun").toInt(), 0);
    EXPECT_EQ(stockOf("W1"), 7);

    const WriteOffs::Result done = offs.post("W1", 3, "过期", kNow);
    ASSERT_TRUE(done.ok) << done.error.toStdString();
    EXPECT_EQ(done.number, "BS20260315001");
    EXPECT_EQ(done.value, yuan("123.77")); // 2 × 61.30 + 1 × 1.17
    EXPECT_EQ(stockOfRow(older), 0);
    EXPECT_EQ(stockOfRow(newer), 4);
    // cinpujian holds the average, 123.77 / 3 = 41.2567, stored as 41.26, and jine holds the
    // total; pdDanHo is "-".
    EXPECT_EQ(db().rows("select bsDanHo, cbiho, cName, danwei, chensu, cinpujian, jine, yuanyin, "
                        "pdDanHo, cExOutdate, wanlin, YesDenLuMi from Baosun")
                  .front(),
              QVariantList({"BS20260315001", "W1", "商品W1", "个", 3, 41.26, 123.77, "过期", "-",
                            "2026-03-15 16:20:05", "Admin", "晓舟"}));
    // One ledger row with code 47 carries the value as expense.
    EXPECT_EQ(ledger(done.number), QStringList({"47 报损支出 0.00 123.77"}));
    EXPECT_EQ(moves("W1"), QStringList({QStringLiteral("5 BS20260315001 -2 %1 过期").arg(older),
                                        QStringLiteral("5 BS20260315001 -1 %1 过期").arg(newer)}));
    // A zero quantity and a blank reason are each refused.
    EXPECT_FALSE(offs.post("W1", 0, "损坏", kNow).ok);
    EXPECT_FALSE(offs.post("W1", 1, "  ", kNow).ok);
}

// ---- Returns to the supplier --------------------------------------------------------------------

TEST_F(StockTest, ASupplierReturnNeverExceedsWhatIsLeftAndLowersTheStockInExpense)
{
    TSainbin line;
    line.cbiho = "R1";
    line.barcode = "6977";
    line.cName = "胶水";
    line.DanHo = "SA20260315001";
    line.cinputsu = 10;
    line.cinpujian = yuan("8.45");
    line.danjain = yuan("12.35");
    line.bianma = "QJS";
    line.danwei = "瓶";
    line.cinputdate = kNow;
    const qint64 id =
        StockInPosting(db(), "晓舟", "Admin").AddSainbin(line, {"某某文具", "GH-7", "-"});
    sell("6977", 3, "OA20260315001");
    ReturnRequest request;
    request.outDanHo = "OA20260315001";
    request.picks = {{db().scalar("select ID from OutSainbin").toLongLong(), 1}};
    request.allowedBy = "店长";
    // 3 were sold, then 1 of them came back from the customer, leaving 2 sold.
    ASSERT_TRUE(Returns(db(), "晓舟", "收银员").post(request).ok);

    SupplierReturns returns(db(), "晓舟", "Admin");
    const SupplierReturnBill bill = returns.load("SA20260315001");
    EXPECT_EQ(bill.supplier, "某某文具");
    ASSERT_EQ(bill.lines.size(), 1u);
    EXPECT_EQ(bill.lines[0].sold, 2);
    // returnable = 10 in − 2 sold = 8.
    EXPECT_EQ(bill.lines[0].returnable(), 8);

    // 9 > 8, so the return is refused with the product name, the limit and the unit, and no
    // Tuigong row is written.
    const auto refused = returns.post("SA20260315001", {{id, 9}}, kNow);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "胶水 最多只能退 8瓶。");
    EXPECT_EQ(db().scalar("select count(*) from Tuigong").toInt(), 0);

    // 5 × 8.45 = 42.25, and the row's stock goes 10 − 3 + 1 − 5 = 3.
    const auto done = returns.post("SA20260315001", {{id, 5}}, kNow, "坏了");
    ASSERT_TRUE(done.ok) << done.error.toStdString();
    EXPECT_EQ(done.number, "TG20260315001");
    EXPECT_EQ(done.total, yuan("42.25"));
    EXPECT_EQ(stockOfRow(id), 3);
    EXPECT_EQ(ledger("SA20260315001"), QStringList({"7 进货支出 0.00 42.25"})); // 84.50 − 42.25
    EXPECT_EQ(db().rows("select tgDanHo, DanHo, gongdan, jine, cExOutdate, wanlin, YesDenLuMi, "
                        "bazu from Tuigong")
                  .front(),
              QVariantList({"TG20260315001", "SA20260315001", "某某文具", 42.25,
                            "2026-03-15 16:20:05", "Admin", "晓舟", "坏了"}));
    EXPECT_EQ(
        db().rows("select tgDanHo, DanHo, SainbinID, cbiho, cName, danwei, chensu, "
                  "cinpujian, jine from TuigongSainbin")
            .front(),
        QVariantList({"TG20260315001", "SA20260315001", id, "R1", "胶水", "瓶", 5, 8.45, 42.25}));
    // What is left: 10 in − 2 sold − 5 returned.
    EXPECT_EQ(returns.load("SA20260315001").lines[0].returnable(), 3);
    // 4 is more than the 3 left.
    EXPECT_FALSE(returns.post("SA20260315001", {{id, 4}}, kNow).ok);
}

// ---- The history of a product -------------------------------------------------------------------

TEST_F(StockTest, HistoryThroughEveryKindEndsOnTheStock)
{
    TSainbin line;
    line.cbiho = "H1";
    line.barcode = "6988";
    line.cName = "茶杯";
    line.DanHo = "SA20260315001";
    line.cinputsu = 12;
    line.cinpujian = yuan("2.35");
    line.danjain = yuan("5.50");
    line.bianma = "QJS";
    line.cinputdate = kNow;
    StockInPosting(db(), "晓舟", "Admin").AddSainbin(line, {"供货商", "-", "-"});
    sell("6988", 2, "OA20260315001");
    sell("6988", 3, "OA20260315002");
    ReturnRequest request;
    request.outDanHo = "OA20260315002";
    // max(ID) picks the second sale's line, so the return is made against bill OA20260315002.
    request.picks = {{db().scalar("select max(ID) from OutSainbin").toLongLong(), 1}};
    request.allowedBy = "店长";
    const ReturnResult back = Returns(db(), "晓舟", "收银员").post(request);
    ASSERT_TRUE(back.ok);
    const CountHeader h = take().open(CountScope::Shop, {}, "全店", kNow);
    take().count(h.number, product("H1"), 7, false); // 8 on the books, 7 on the shelf
    ASSERT_TRUE(take().post(h.number, kNow).ok);
    ASSERT_TRUE(WriteOffs(db(), "晓舟", "Admin").post("H1", 2, "损坏", kNow).ok);

    const StockHistory history = StockHistories(db()).of("H1");
    QStringList seen;
    for (const HistoryRow &r : history.rows)
        seen << QStringLiteral("%1 %2 +%3 -%4 =%5")
                    .arg(r.kindText, r.bill)
                    .arg(r.in)
                    .arg(r.out)
                    .arg(r.balance);
    // Each row adds in and subtracts out from the previous balance: 12 → 10 → 7 → 8 → 7 → 5. The
    // return appears under its own return number.
    EXPECT_EQ(seen,
              QStringList({"进货 SA20260315001 +12 -0 =12", "销售 OA20260315001 +0 -2 =10",
                           "销售 OA20260315002 +0 -3 =7", "退货 " + back.tuiDanHo + " +1 -0 =8",
                           "盘点 PD20260315001 +0 -1 =7", "报损 BS20260315001 +0 -2 =5"}));
    EXPECT_EQ(history.stock, 5);
    // addsUp holds here because the final balance of 5 equals the stock of 5.
    EXPECT_TRUE(history.addsUp());
    EXPECT_EQ(history.cName, "茶杯");

    // A change the movements never saw shows as a history that does not add up.
    db().exec("update Sainbin set chensu=chensu+1 where cbiho='H1'");
    EXPECT_FALSE(StockHistories(db()).of("H1").addsUp());
}

TEST_F(StockTest, StockInCorrectionsAndDeletionsAreMovementsOfTheirBill)
{
    TSainbin line;
    line.cbiho = "C1";
    line.barcode = "6999";
    line.cName = "尺子";
    line.DanHo = "SA20260315001";
    line.cinputsu = 6;
    line.cinpujian = yuan("1.17");
    line.bianma = "QJS";
    line.cinputdate = kNow;
    StockInPosting posting(db(), "晓舟", "Admin");
    const qint64 id = posting.AddSainbin(line, {"供货商", "-", "-"});
    TSainbin corrected = line;
    // The correction lowers the stock-in from 6 pieces to 4.
    corrected.chensu = 4;
    corrected.cinputsu = 4;
    // The before record carries the 6 that were posted as stock.
    line.chensu = 6;
    posting.RenSainbin(id, line, corrected, {"供货商", "-", "-"});
    TSainbin renamed = corrected;
    renamed.cbiho = "C2";
    // Changing the code moves the 4 pieces from C1 to C2 through two movements.
    posting.RenSainbin(id, corrected, renamed, {"供货商", "-", "-"});
    // Deleting writes −4 on C2, the code the line holds now.
    ASSERT_TRUE(StockBills(db()).deleteLine(id));
    EXPECT_EQ(moves("C1"), QStringList({QStringLiteral("1 SA20260315001 6 %1 -").arg(id),
                                        QStringLiteral("1 SA20260315001 -2 %1 修改").arg(id),
                                        QStringLiteral("1 SA20260315001 -4 %1 改编号").arg(id)}));
    EXPECT_EQ(moves("C2"), QStringList({QStringLiteral("1 SA20260315001 4 %1 改编号").arg(id),
                                        QStringLiteral("1 SA20260315001 -4 %1 删除").arg(id)}));
    // After every correction, both codes' histories still match their stock.
    EXPECT_TRUE(StockHistories(db()).of("C1").addsUp());
    EXPECT_TRUE(StockHistories(db()).of("C2").addsUp());
}

} // namespace
} // namespace pyt::testing
