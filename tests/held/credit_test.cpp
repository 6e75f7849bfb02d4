/*
 * Tests credit sales: a basket filled through SaleBasket is settled by CreditSale, which writes
 * the rows of a cash sale plus a credit row in jiandan and a ledger row in yaingong. Each test
 * fills the basket with put, settles with settle and compares the posted columns as one '|'-joined
 * string read through row. The clock is fixed at 16:00 on 2026-03-15, so the stored date can be
 * compared exactly. Payment checks and a trigger that aborts the jiandan insert show that a
 * refused or failed sale posts nothing and leaves the basket line in LinSainbin.
 */
#include "common/fixture.h"
#include "db/textfmt.h"
#include "pos/credit_sale.h"
#include "pos/sale_basket.h"

namespace pyt::testing {
namespace {

class CreditTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(16, 0, 0)));
    }

    // Adds one new basket line under bill OA20260001 for handler 小王. Asserting NewLine means the
    // code must not already be in the basket.
    void put(const QString &code, qint64 quantity, bool wholesale = false)
    {
        SaleBasket basket(db());
        const CodeLookup found = basket.lookup(code);
        ASSERT_EQ(found.status, CodeLookup::Found);
        ASSERT_EQ(basket.addProduct(found.product, quantity, wholesale, "OA20260001", "小王"),
                  SaleBasket::Added::NewLine);
    }

    // Amounts go through yuan. Handler, bill, adder ("-") and ccName ("-") are fixed, and the card
    // is optional. 江北五金店 becomes the credit row's danNAME. 晓舟 and Admin land in its YesDenLuMi and
    // wili, as the first test shows.
    SettlementResult settle(const char *agreed, const char *paid, const QString &card = QString())
    {
        SettlementRequest request;
        request.handler = "小王";
        request.cardNumber = card;
        request.agreed = yuan(agreed);
        request.paid = yuan(paid);
        request.billNumber = "OA20260001";
        request.adder = "-";
        request.ccName = "-";
        CreditSale sale(db(), dm().cardTypes(), "晓舟", "Admin");
        return sale.settle(request, "江北五金店");
    }

    // Reads one scalar as text, so a concatenated select yields a single comparable string.
    QString row(const char *sql) { return db().scalar(QString::fromUtf8(sql)).toString(); }
};

TEST_F(CreditTest, OneLineCreditFigures)
{
    addProduct("691001", "C1", "暖瓶", 50, 10, 30);
    put("C1", 2);
    const SettlementResult r = settle("100", "100");

    ASSERT_EQ(r.outcome, SettlementResult::Posted) << r.error.toStdString();
    // Two at 50 make 100, and the credit row records the 100 agreed in zigongjain under the bill
    // number.
    EXPECT_EQ(row("select danNAME||'|'||sanNAME||'|'||su||'|'||zigongjain||'|'||wili||'|'||"
                  "jianName||'|'||outDanHo||'|'||bazu||'|'||YesDenLuMi||'|'||zaoDate "
                  "from jiandan"),
              "江北五金店|暖瓶|2|100|Admin|-|OA20260001|-|晓舟|2026-03-15 16:00:00");
    // liyun is the basket total less the agreed amount (100 − 100 = 0). sidanjain is the owed
    // amount negated (−100). The last line's name 暖瓶 becomes ximu.
    EXPECT_EQ(row("select liyun||'|'||danjain||'|'||yujiaojain||'|'||sidanjain||'|'||ximu||'|'||"
                  "bazu||'|'||cbiho||'|'||benjain from yaingong"),
              "0|40|100|-100|暖瓶|销售商品|小王|0");
    // Everything a cash sale writes is there too.
    EXPECT_EQ(row("select saorufei||'|'||sztype from saozizhongtable"), "100|50");
    EXPECT_EQ(row("select sidanjain from Outdan"), "100");
    EXPECT_EQ(row("select count(*) from OutSainbin"), "1");
    EXPECT_EQ(row("select count(*) from LinSainbin"), "0");
    EXPECT_EQ(r.billNumber, "OA20260001"); // no counter row yet: nothing to advance past
}

TEST_F(CreditTest, SeveralLinesAreNamedAfterTheLastOne)
{
    addProduct("691002", "C2", "茶壶", 80, 10, 40);
    addProduct("691003", "C3", "茶盘", 30, 10, 10);
    addProduct("691004", "C4", "茶杯", 12, 10, 5);
    put("C2", 1);
    put("C3", 1);
    put("C4", 4);
    const SettlementResult r = settle("150", "150");

    ASSERT_EQ(r.outcome, SettlementResult::Posted) << r.error.toStdString();
    // su adds the quantities of all lines (1 + 1 + 4 = 6). sanNAME takes the last line's name 茶杯
    // and marks it as one of several.
    EXPECT_EQ(row("select sanNAME||'|'||su||'|'||zigongjain from jiandan"), "售茶杯等|6|150");
    // Basket total 80 + 30 + 4×12 = 158 against 150 agreed gives liyun 8.
    EXPECT_EQ(row("select liyun||'|'||danjain||'|'||yujiaojain||'|'||sidanjain||'|'||ximu||'|'||"
                  "bazu from yaingong"),
              "8|158|158|-150|出售一批商品|出售一批商品");
}

TEST_F(CreditTest, AWholesaleLineCountsItsWholesalePrice)
{
    addProduct("691005", "C5", "纸箱", 8, 100, 5, 6);
    put("C5", 10, true);
    // Ten C5 at wholesale 6 make the 60 agreed. The ledger figure is checked to show the line is
    // counted at its wholesale price rather than the retail 8.
    ASSERT_EQ(settle("60", "60").outcome, SettlementResult::Posted);
    EXPECT_EQ(row("select danjain from yaingong"), "10");
}

TEST_F(CreditTest, ThePaymentChecksOfTheTillStillApply)
{
    addProduct("691006", "C6", "水桶", 20, 10, 12);
    put("C6", 1);
    // Nothing paid and a shortfall of 0.01 are both refused before anything is posted, so no
    // credit row exists and the basket line stays.
    EXPECT_EQ(settle("20", "0").outcome, SettlementResult::NothingPaid);
    EXPECT_EQ(settle("20", "19.99").outcome, SettlementResult::NotEnough);
    EXPECT_EQ(row("select count(*) from jiandan"), "0");
    EXPECT_EQ(row("select count(*) from LinSainbin"), "1");
}

TEST_F(CreditTest, AFailingCreditRecordRollsTheWholeSaleBack)
{
    addProduct("691007", "C7", "拖把", 25, 10, 15);
    put("C7", 1);
    // The trigger aborts any insert into jiandan. Every other posted table ends empty too, so the
    // whole sale is written in one transaction.
    db().exec("create trigger full before insert on jiandan "
              "begin select raise(abort, 'disk full'); end");
    EXPECT_EQ(settle("25", "25").outcome, SettlementResult::PostFailed);
    for (const char *table : {"OutSainbin", "Outdan", "saozizhongtable", "yaingong", "jiandan"})
        EXPECT_EQ(row((std::string("select count(*) from ") + table).c_str()), "0") << table;
    EXPECT_EQ(row("select count(*) from LinSainbin"), "1");
}

TEST_F(CreditTest, AMemberOwesWhatHisCardMakesOfTheAgreedAmount)
{
    // Silver card, rate 98: 100 agreed is 98 owed; the credit, the ledger and the work log say 98.
    db().exec("insert into FEICA (CAHO,catype,cName,usfei,jinfen) values ('8801',2,'孙一',600,0)");
    addProduct("691008", "C8", "铁锅", 50, 10, 30);
    put("C8", 2);
    const SettlementResult r = settle("100", "98", "8801");
    ASSERT_EQ(r.outcome, SettlementResult::Posted) << r.error.toStdString();
    EXPECT_EQ(row("select zigongjain from jiandan"), "98");
    // liyun 2 is 100 − 98; the ledger still records the 100 basket total in yujiaojain.
    EXPECT_EQ(row("select liyun||'|'||yujiaojain||'|'||sidanjain from yaingong"), "2|100|-98");
    EXPECT_EQ(row("select saorufei from saozizhongtable"), "98");
    EXPECT_EQ(row("select sidanjain from Outdan"), "98");
}

} // namespace
} // namespace pyt::testing
