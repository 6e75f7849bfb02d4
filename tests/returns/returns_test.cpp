/*
 * Tests returns against sales posted through the real settlement code. Each test fills a basket,
 * settles bill OA20260315001 through Settlement or CreditSale under a fixed clock, then posts
 * returns through Returns. It checks refunds, stock, ledger rows, card balance, debt and the shift
 * count. Refunds are shares of what was actually paid, split over lines by their prices, and
 * repeated returns of one line add up to exactly that line's share. `books` snapshots every table
 * a return writes, so a refused return can be shown to have changed nothing. ShareOut checks the
 * splitting rule on its own.
 */
#include "common/fixture.h"
#include "db/textfmt.h"
#include "pos/credit_sale.h"
#include "pos/held_sales.h"
#include "pos/return_dialog.h"
#include "pos/returns.h"
#include "pos/sale_basket.h"
#include "pos/settlement.h"
#include "pos/shift_count.h"
#include "records/credit_accounts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace pyt::testing {
namespace {

class ReturnsTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // The fixed clock makes bill numbers, stored dates and receipt text predictable.
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(16, 20, 5)));
        // The arguments are barcode, code, name, price, opening stock and cost; each product
        // starts with 10 in stock.
        m_cup = addProduct("690100", "K1", "保温杯", 99.99, 10, 61.3);
        m_pen = addProduct("690200", "K2", "钢笔", 12.35, 10, 8.45);
        m_ink = addProduct("690300", "K3", "墨水", 2.35, 10, 1.17);
        // A gold card (95 %), past the top level so a sale or a return leaves its type alone.
        db().exec("insert into FEICA (CAHO,catype,cName,usfei,jinfen) values "
                  "('880003',3,'丁',5000,0)");
    }

    void put(const QString &code, qint64 quantity, const QString &bill = "OA20260315001")
    {
        SaleBasket basket(db());
        // A code that is not found fails the test at this point instead of adding nothing.
        const CodeLookup found = basket.lookup(code);
        ASSERT_EQ(found.status, CodeLookup::Found);
        basket.addProduct(found.product, quantity, false, bill, "小王");
    }

    // Settles the basket as bill OA20260315001 for `agreed`, in cash or on credit.
    void sell(const char *agreed, const QString &card = QString(), bool credit = false)
    {
        SettlementRequest request;
        request.handler = "小王";
        request.cardNumber = card;
        request.agreed = yuan(agreed);
        // Paid equals agreed, so no change is due.
        request.paid = yuan(agreed);
        request.billNumber = "OA20260315001";
        request.adder = request.ccName = "-";
        // A credit sale also passes "某公司" to CreditSale.
        const SettlementResult r =
            credit ? CreditSale(db(), dm().cardTypes(), "晓舟", "Admin").settle(request, "某公司")
                   : Settlement(db(), dm().cardTypes(), "晓舟", "Admin").settle(request);
        ASSERT_EQ(r.outcome, SettlementResult::Posted) << r.error.toStdString();
    }

    qint64 lineOf(qint64 productId)
    {
        // Takes the product's sold line, which assumes each product appears on one line in a test.
        return db().scalar("select ID from OutSainbin where SainbinID=?", {productId}).toLongLong();
    }

    ReturnResult giveBack(std::vector<ReturnRequest::Pick> picks, const QString &card = {},
                          const QString &bill = "OA20260315001")
    {
        // `allowedBy` is stored in Tuidan.pizhun, the role passed to Returns in wili, and the
        // cashier name in YesDenLuMi.
        ReturnRequest request;
        request.outDanHo = bill;
        request.picks = std::move(picks);
        request.cardNumber = card;
        request.allowedBy = "店长";
        return Returns(db(), "晓舟", "收银员").post(request);
    }

    QString row(const QString &sql, const QVariantList &params = {})
    {
        return db().scalar(sql, params).toString();
    }
    qint64 stockOf(qint64 id)
    {
        return db().scalar("select chensu from Sainbin where ID=?", {id}).toLongLong();
    }
    // Everything a return writes, to show that a refused one wrote nothing.
    QString books()
    {
        // Concatenates return header and line counts, income and profit row counts with their
        // totals, every stock level, total credit debt and the card balance into one comparable
        // string.
        return row("select (select count(*) from Tuidan)||'|'||(select count(*) from TuiSainbin)"
                   "||'|'||(select count(*)||'/'||total(saorufei) from saozizhongtable)"
                   "||'|'||(select count(*)||'/'||total(liyun) from yaingong)"
                   "||'|'||(select group_concat(chensu) from Sainbin)"
                   "||'|'||(select total(zigongjain) from jiandan)"
                   "||'|'||(select usfei from FEICA)");
    }

    qint64 m_cup = 0, m_pen = 0, m_ink = 0;
};

TEST_F(ReturnsTest, OneLineOfThreeWritesEveryColumn)
{
    put("690100", 1);
    put("690200", 3);
    put("690300", 2);
    sell("140"); // basket 99.99 + 37.05 + 4.70 = 141.74

    const ReturnableBill bill = Returns(db(), "晓舟", "收银员").load("OA20260315001");
    ASSERT_EQ(bill.lines.size(), 3u);
    Money sum;
    for (const ReturnableLine &l : bill.lines)
        sum += l.received;
    EXPECT_EQ(sum, yuan("140"));
    // 140 × 37.05 / 141.74 = 36.5952…
    EXPECT_EQ(bill.lines[1].received, yuan("36.60"));
    EXPECT_EQ(bill.lines[1].sold, 3);
    EXPECT_EQ(bill.lines[1].returned, 0);

    const ReturnResult r = giveBack({{lineOf(m_pen), 1}});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.tuiDanHo, "TH20260315001");
    // Refund comes to 12.20 per pen. The basket was sold for cash, so all of it is paid out and no
    // debt is lowered.
    EXPECT_EQ(r.refund, yuan("12.20"));
    EXPECT_EQ(r.cashOut, yuan("12.20"));
    EXPECT_EQ(r.debtLowered, Money());

    // tuifei and tuixian are both 12.2 and tuiqian 0. sabenjian is one pen's cost, 8.45, and CAHO
    // '-' because no card was used.
    EXPECT_EQ(row("select tuiDanHo||'|'||outDanHo||'|'||cExOutdate||'|'||tuifei||'|'||tuixian||'|'"
                  "||tuiqian||'|'||sabenjian||'|'||chensu||'|'||CAHO||'|'||wili||'|'||pizhun||'|'"
                  "||YesDenLuMi||'|'||bazu from Tuidan"),
              "TH20260315001|OA20260315001|2026-03-15 16:20:05|12.2|12.2|0|8.45|1|-|收银员|店长|"
              "晓舟|-");
    EXPECT_EQ(row("select tuiDanHo||'|'||outDanHo||'|'||(OutSainbinID=?)||'|'||(SainbinID=?)||'|'"
                  "||cName||'|'||danwei||'|'||chensu||'|'||tuifei||'|'||sabenjian from TuiSainbin",
                  {lineOf(m_pen), m_pen}),
              "TH20260315001|OA20260315001|1|1|钢笔|个|1|12.2|8.45");
    // 10 − 3 sold + 1 back leaves 8; the cup, sold and kept, leaves 9.
    EXPECT_EQ(stockOf(m_pen), 8);
    EXPECT_EQ(stockOf(m_cup), 9);
    EXPECT_EQ(row("select outDanHo||'|'||saorufei||'|'||zizufei||'|'||sztype||'|'||saoziOption||'|'"
                  "||wanlin||'|'||bazu||'|'||YesDenLuMi from saozizhongtable where jioutDanHo=?",
                  {"TH20260315001"}),
              "-|-12.2|0|50|退货退款|收银员|OA20260315001|晓舟");
    // Profit of the return is −12.2 − (−8.45) = −3.75, written with negative price, receivable and
    // cost.
    EXPECT_EQ(row("select cbiho||'|'||ximu||'|'||liyun||'|'||danjain||'|'||yujiaojain||'|'||"
                  "benjain||'|'||sidanjain||'|'||bazu||'|'||jeiDate||'|'||wili from yaingong "
                  "where outDanHo=?",
                  {"TH20260315001"}),
              "收银员|钢笔|-3.75|-12.2|-12.2|-8.45|-12.2|退货|2026-03-15 16:20:05|收银员");

    // 47 dashes separate header, lines and totals; ';' splits the columns.
    EXPECT_EQ(returnReceiptLines(r, now()),
              QStringList({"          退货单", "退货单号:TH20260315001", "原销售单:OA20260315001",
                           "批准:店长  2026-03-15 16:20", QString(47, '-'), "商品名称;数量;;退款;",
                           "钢笔;1;;12.20;", QString(47, '-'), "数量:1;退款合计:;;12.20;",
                           "退还现金;;;12.20;"}));

    // A fresh load shows the pen line's returned quantity and refunded money.
    const ReturnableBill after = Returns(db(), "晓舟", "收银员").load("OA20260315001");
    EXPECT_EQ(after.lines[1].returned, 1);
    EXPECT_EQ(after.lines[1].refunded, yuan("12.20"));
}

TEST_F(ReturnsTest, TwoReturnsOfOneLineAddUpToItsShare)
{
    put("690200", 3);
    sell("28"); // 37.05 agreed down to 28
    const qint64 line = lineOf(m_pen);

    const ReturnResult first = giveBack({{line, 1}});
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    // The pen line's share is all of 28: one of three pens gets 28 / 3 = 9.333 → 9.33.
    EXPECT_EQ(first.refund, yuan("9.33"));
    const ReturnResult second = giveBack({{line, 2}});
    ASSERT_TRUE(second.ok) << second.error.toStdString();
    EXPECT_EQ(second.tuiDanHo, "TH20260315002");
    // The last two pens get the rest, 28 − 9.33 = 18.67, so the two refunds sum to exactly 28.
    EXPECT_EQ(second.refund, yuan("18.67"));
    EXPECT_EQ(moneyOf("select sum(tuifei) from Tuidan"), yuan("28"));
    // The costs come back whole as well: 3 × 8.45.
    EXPECT_EQ(moneyOf("select sum(sabenjian) from TuiSainbin"), yuan("25.35"));
    EXPECT_EQ(stockOf(m_pen), 10);
    // Income and profit of the sale and its returns cancel out.
    EXPECT_EQ(moneyOf("select sum(saorufei) from saozizhongtable"), Money());
    EXPECT_EQ(moneyOf("select sum(liyun) from yaingong"), Money());

    const QString before = books();
    // Nothing is left to return, and the error reports 0 returnable.
    const ReturnResult third = giveBack({{line, 1}});
    EXPECT_FALSE(third.ok);
    EXPECT_TRUE(third.error.contains("可退 0")) << third.error.toStdString();
    EXPECT_EQ(books(), before);
}

TEST_F(ReturnsTest, FullReturnAfterCardDiscountGivesBackWhatWasPaid)
{
    put("690100", 1);
    put("690200", 3);
    sell("130", "880003"); // 137.04 agreed to 130, at 95 % the member pays 123.50
    // 5000 + 123.50; this card's type stays as it is because it is past the top level.
    EXPECT_EQ(moneyOf("select usfei from FEICA"), yuan("5123.50"));

    const ReturnResult part = giveBack({{lineOf(m_pen), 2}}, "880003");
    ASSERT_TRUE(part.ok) << part.error.toStdString();
    // A second return may mix lines, including one already partly returned.
    const ReturnResult rest = giveBack({{lineOf(m_cup), 1}, {lineOf(m_pen), 1}}, "880003");
    ASSERT_TRUE(rest.ok) << rest.error.toStdString();
    // Shares 90.11 and 33.39; the pens come back as 22.26 then 11.13.
    EXPECT_EQ(part.refund, yuan("22.26"));
    EXPECT_EQ(rest.refund, yuan("101.24"));
    // 90.11 for the cup plus 11.13 + 22.26 for the pens gives back all 123.50 paid.
    EXPECT_EQ(part.refund + rest.refund, yuan("123.50"));
    EXPECT_EQ(moneyOf("select usfei from FEICA"), yuan("5000"));
    // Both returns record the card number.
    EXPECT_EQ(row("select group_concat(CAHO) from Tuidan"), "880003,880003");
    EXPECT_EQ(stockOf(m_cup), 10);
    EXPECT_EQ(stockOf(m_pen), 10);
}

TEST_F(ReturnsTest, CreditSaleReturnLowersTheDebtFirst)
{
    put("690200", 2);
    // Two pens, 24.70 in all, are sold on credit, so the return first reduces the debt.
    sell("24.70", QString(), true);
    const qint64 record = db().scalar("select ID from jiandan").toLongLong();

    const ReturnResult r = giveBack({{lineOf(m_pen), 1}});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The full 12.35 goes against the debt and none is paid out.
    EXPECT_EQ(r.debtLowered, yuan("12.35"));
    EXPECT_EQ(r.cashOut, Money());
    EXPECT_EQ(moneyOf("select zigongjain from jiandan"), yuan("12.35"));
    // tuixian holds the cash part and tuiqian the part taken off the debt.
    EXPECT_EQ(row("select tuifei||'|'||tuixian||'|'||tuiqian from Tuidan"), "12.35|0|12.35");

    // Of the 12.35 still owed, 10 are repaid; taking the last pen back clears the debt and pays
    // out what was repaid beyond it.
    const RepayResult repaid = CreditAccounts(db()).repay(record, "10", now());
    ASSERT_TRUE(repaid.booked) << repaid.refusal.toStdString();
    const ReturnResult last = giveBack({{lineOf(m_pen), 1}});
    ASSERT_TRUE(last.ok) << last.error.toStdString();
    // Debt left was 12.35 − 10 = 2.35; the other 10 of the 12.35 refund is paid out in cash.
    EXPECT_EQ(last.debtLowered, yuan("2.35"));
    EXPECT_EQ(last.cashOut, yuan("10"));
    EXPECT_EQ(moneyOf("select zigongjain-yesyiyao from jiandan"), Money());

    // The drawer took the 10 repaid and gave them back; the lowered debt was never cash.
    const ShiftFigures shift = ShiftCount(db(), "晓舟").figures(now());
    EXPECT_EQ(shift.creditSales, yuan("24.70"));
    EXPECT_EQ(shift.repayments, yuan("10"));
    EXPECT_EQ(shift.refunds, yuan("10"));
    // 24.70 on credit never reached the drawer, and the 10 repaid went back out, so the drawer is
    // expected to hold 0.
    EXPECT_EQ(shift.expected(), Money());
}

TEST_F(ReturnsTest, RefusedReturnsWriteNothing)
{
    put("690200", 2);
    sell("24.70");
    put("690300", 1, "OA20260315002");
    // Bill OA20260315002 is held, not sold, so a return against it must be refused.
    const HoldResult held = HeldSales(db(), "晓舟").wagaiAddOUtSainbinsql("-", "-", false, now());
    ASSERT_EQ(held.outcome, HoldResult::Held) << held.error.toStdString();
    const qint64 line = lineOf(m_pen);
    // The snapshot is taken after the hold, so only the return attempts could change it.
    const QString before = books();

    struct Case
    {
        const char *name;
        std::vector<ReturnRequest::Pick> picks;
        QString bill;
        const char *message;
    };
    // "same line twice over" asks 1 + 2 = 3 of the 2 sold. A negative quantity gets the
    // over-return message. line + 100 is not a line of this bill.
    const Case cases[] = {
        {"over-return", {{line, 3}}, "OA20260315001", "退货数量超过可退数量"},
        {"same line twice over", {{line, 1}, {line, 2}}, "OA20260315001", "退货数量超过可退数量"},
        {"negative", {{line, -1}}, "OA20260315001", "退货数量超过可退数量"},
        {"unknown bill", {{line, 1}}, "OA20269999999", "找不到销售单"},
        {"held bill", {{line, 1}}, held.heldNumber, "挂单"},
        {"zero lines", {}, "OA20260315001", "没有要退的商品"},
        {"zero quantity", {{line, 0}}, "OA20260315001", "没有要退的商品"},
        {"line of another bill", {{line + 100, 1}}, "OA20260315001", "不在销售单上"},
    };
    for (const Case &c : cases) {
        // Every attempt also names the gold card, and even so no balance may move.
        const ReturnResult r = giveBack(c.picks, "880003", c.bill);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.message)))
            << c.name << ": " << r.error.toStdString();
        EXPECT_TRUE(r.tuiDanHo.isEmpty()) << c.name;
        EXPECT_EQ(books().toStdString(), before.toStdString()) << c.name;
    }
}

TEST_F(ReturnsTest, WindowShowsTheBillAndTakesALineBack)
{
    put("690100", 1);
    put("690200", 3);
    sell("130");
    // Every right check passes and the current user is set, so the dialog opens without refusing.
    ctx().checkRight = [](qint64) { return true; };
    ctx().currentUser = "店长";
    ReturnDialog dialog(ctx(), "OA20260315001");
    EXPECT_EQ(dialog.windowTitle(), "退货：");
    ASSERT_EQ(dialog.linesTable->rowCount(), 2);
    EXPECT_EQ(dialog.linesTable->item(1, 0)->text(), "钢笔");
    EXPECT_EQ(dialog.linesTable->item(1, 2)->text(), "3");
    // The pen line's share of 130 is 130 × 37.05 / 137.04 = 35.147 → 35.15.
    EXPECT_EQ(dialog.linesTable->item(1, 4)->text(), "35.15");
    // When PYT_RETURN_SHOT is set, the shown dialog is saved as a picture at that path.
    if (qEnvironmentVariableIsSet("PYT_RETURN_SHOT")) {
        dialog.show();
        dialog.grab().save(qEnvironmentVariable("PYT_RETURN_SHOT"));
    }
}

TEST(ShareOut, SharesAddUpToTheTotal)
{
    const auto fen = [](std::vector<qint64> v) {
        std::vector<Money> m;
        for (qint64 f : v)
            m.push_back(Money::fromFen(f));
        return m;
    };
    // 100 fen over three equal weights: the spare fen goes to the first share.
    EXPECT_EQ(shareOut(Money::fromFen(100), fen({1, 1, 1})), fen({34, 33, 33}));
    // 12350 × 9499 / 13019 = 9010.87 → 9011, and the second share takes the rest, 3339.
    EXPECT_EQ(shareOut(Money::fromFen(12350), fen({9499, 3520})), fen({9011, 3339}));
    // With all weights zero, the whole amount goes to the last share.
    EXPECT_EQ(shareOut(Money::fromFen(500), fen({0, 0})), fen({0, 500}));
    // Negative totals split the same way: −7 becomes −4 and −3.
    EXPECT_EQ(shareOut(Money::fromFen(-7), fen({1, 1})), fen({-4, -3}));
}

} // namespace
} // namespace pyt::testing
