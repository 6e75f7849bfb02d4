/*
 * Tests SalePosting::AddOUtSainbinsql, which turns the basket rows in LinSainbin into the rows of
 * a sale. It writes OutSainbin lines, an Outdan bill, a saozizhongtable income row and a yaingong
 * work log row. It also takes stock from Sainbin, updates the card's counters in FEICA and fills
 * the receipt lines. PostingTest fixes the clock so stored times can be compared as text, fills
 * the basket through SaleBasket, and builds the SaleOrder from the basket lines before posting.
 * cardLevel's choice of card type, and a failure partway through that must leave every table as it
 * was, are covered too.
 */
#include "common/fixture.h"
#include "db/textfmt.h"
#include "pos/sale_basket.h"
#include "pos/sale_posting.h"

namespace pyt::testing {
namespace {

class PostingTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // A fixed clock makes Outdan.cExOutdate comparable as plain text.
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(14, 5, 9)));
    }

    void put(const QString &code, qint64 quantity)
    {
        SaleBasket basket(db());
        const CodeLookup found = basket.lookup(code);
        ASSERT_EQ(found.status, CodeLookup::Found);
        // Each put must start a new line, so a test that puts twice uses two different codes.
        ASSERT_EQ(basket.addProduct(found.product, quantity, false, "OA20260001", "小王"),
                  SaleBasket::Added::NewLine);
    }

    // card is passed by reference because posting may update it; the failure test checks that it
    // does not on error.
    bool post(const char *agreed, Tfeitype &card, QStringList &receipt)
    {
        SalePosting posting(db(), dm().cardTypes(), "晓舟", "Admin");
        SaleOrder order;
        order.OutDanho = "OA20260001";
        order.adder = "江北路";
        order.ccName = "老李";
        // addsoft is the amount agreed. yusoft is the basket total: in the first test, 28 agreed
        // against 30.
        order.addsoft = yuan(agreed);
        for (const BasketLine &l : SaleBasket(db()).lines())
            order.yusoft += l.saofei;
        const bool ok = posting.AddOUtSainbinsql(order, receipt, card);
        // lastError is copied so a failed test can print it and the failure test can check its
        // text.
        m_error = posting.lastError();
        return ok;
    }

    Tfeitype noCard() { return Tfeitype(); }

    // The card record the settlement hands over for a known card: its type, the number, and
    // what the member paid.
    Tfeitype member(const QString &number, const char *paid)
    {
        // Dereferenced without a check, so callers pass only numbers whose card type is known. The
        // type record is copied, then given the card number and the amount paid.
        Tfeitype card = *cardLookup(db(), dm().cardTypes(), number);
        card.caho = number;
        card.usfei = yuan(paid);
        return card;
    }

    QVariant one(const char *sql) { return db().scalar(QString::fromUtf8(sql)); }
    qint64 count(const char *table)
    {
        return db()
            .scalar(QStringLiteral("select count(*) from ") + QLatin1String(table))
            .toLongLong();
    }

    QString m_error;
};

TEST_F(PostingTest, OneLineFiguresReachEveryTable)
{
    const qint64 id = addProduct("690100", "K1", "保温杯", 10, 5, 8);
    put("690100", 3);
    Tfeitype card = noCard();
    QStringList receipt;
    ASSERT_TRUE(post("28", card, receipt)) << m_error.toStdString();

    // A receipt line is name;unit;quantity;price;amount. Here that is 3 at 10, giving 30.
    EXPECT_EQ(receipt, QStringList{"保温杯;个;3;10;30"});
    EXPECT_DOUBLE_EQ(one("select danjain from OutSainbin").toDouble(), 30);
    // The cost is 3 × 8 = 24, from the last argument of addProduct.
    EXPECT_DOUBLE_EQ(one("select sabenjian from OutSainbin").toDouble(), 24);
    EXPECT_EQ(
        one("select outDanHo||'|'||feilu||'|'||CAHO||'|'||YesDenLuMi from OutSainbin").toString(),
        "OA20260001|100|-|晓舟");
    // Stock 5 less 3 sold leaves 2.
    EXPECT_EQ(one("select chensu from Sainbin where ID=" + QByteArray::number(id)).toInt(), 2);
    // Outdan keeps cost 24, basket 30 and received 28 apart, with rate 100 and CAHO "-" when there
    // is no card.
    EXPECT_EQ(one("select sabenjian||'|'||yujiaojain||'|'||sidanjain||'|'||feilu||'|'||CAHO||'|'"
                  "||wanlin||'|'||adder||'|'||ccName||'|'||cExOutdate from Outdan")
                  .toString(),
              "24|30|28|100|-|小王|江北路|老李|2026-03-15 14:05:09");
    EXPECT_EQ(one("select outDanHo||'|'||jioutDanHo||'|'||saorufei||'|'||zizufei||'|'||sztype||'|'"
                  "||saoziOption||'|'||wanlin from saozizhongtable")
                  .toString(),
              "-|OA20260001|28|0|50|售货收入|Admin");
    // Profit is received less cost: 28 − 24 = 4. danjain holds the basket amount 30, while
    // sidanjain holds the 28 received.
    EXPECT_EQ(one("select cbiho||'|'||ximu||'|'||liyun||'|'||danjain||'|'||yujiaojain||'|'||"
                  "benjain||'|'||sidanjain||'|'||bazu||'|'||wili from yaingong")
                  .toString(),
              "小王|保温杯|4|30|30|24|28|销售商品|Admin");
    // The posted basket is emptied.
    EXPECT_EQ(count("LinSainbin"), 0);
}

TEST_F(PostingTest, ANameWithASemicolonKeepsItsLineWhole)
{
    addProduct("690109", "K9", "杯;盖;套装", 12.5, 5, 8);
    put("690109", 2);
    Tfeitype card = noCard();
    QStringList receipt;
    ASSERT_TRUE(post("25", card, receipt)) << m_error.toStdString();
    // Semicolons inside the name become full-width ones, so the line still splits into exactly
    // five fields.
    ASSERT_EQ(receipt, QStringList{"杯；盖；套装;个;2;12.5;25"});
    EXPECT_EQ(receipt.first().split(';').size(), 5);
}

TEST_F(PostingTest, TheSaleIncomeIsALedgerRowOfItsOwn)
{
    addProduct("690108", "K8", "水壶", 33.3, 5, 20);
    put("690108", 1);
    // An earlier ledger row of type 7 for the same bill already exists; posting must add its own
    // type 50 row, not change this one.
    db().exec("insert into saozizhongtable (outDanHo,jioutDanHo,saorufei,zizufei,sztype,"
              "saoziOption) values ('-','OA20260001',0,12.5,7,'进货')");
    Tfeitype card = noCard();
    QStringList receipt;
    ASSERT_TRUE(post("33.3", card, receipt)) << m_error.toStdString();
    EXPECT_EQ(one("select group_concat(sztype||':'||saorufei||':'||zizufei,',') from "
                  "(select * from saozizhongtable order by sztype)")
                  .toString(),
              "7:0:12.5,50:33.3:0");
}

TEST_F(PostingTest, TwoLinesWithoutCardAndStockGoingNegative)
{
    addProduct("690101", "K2", "饭盒", 15, 1, 9);
    addProduct("690102", "K3", "筷子", 2.5, 4, 1);
    put("690101", 1);
    put("690102", 4);
    // K2's stock drops to 0 after it is in the basket. Posting does not refuse the sale: it takes
    // the 1 anyway, as the −1 below shows.
    db().exec("update Sainbin set chensu=0 where cbiho='K2'"); // sold elsewhere meanwhile
    Tfeitype card = noCard();
    QStringList receipt;
    ASSERT_TRUE(post("25", card, receipt));

    // 15 + 4 × 2.5 = 25, the amount agreed.
    EXPECT_EQ(receipt, (QStringList{"饭盒;个;1;15;15", "筷子;个;4;2.5;10"}));
    EXPECT_EQ(one("select group_concat(danjain,',') from OutSainbin").toString(), "15,10");
    EXPECT_EQ(one("select feilu||'|'||CAHO from Outdan").toString(), "100|-");
    // With more than one line, the work log names the batch instead of a single product.
    EXPECT_EQ(one("select ximu||'|'||bazu from yaingong").toString(), "出售一批商品|出售一批商品");
    EXPECT_EQ(one("select chensu from Sainbin where cbiho='K2'").toInt(), -1);
    EXPECT_EQ(one("select chensu from Sainbin where cbiho='K3'").toInt(), 0);
}

TEST_F(PostingTest, AMemberBooksWhatHePaidAndTheLinesTheirDiscountedAmounts)
{
    // Gold card, rate 95: 200 agreed, 190 paid. The books show the 190 that changed hands.
    db().exec(
        "insert into FEICA (CAHO,catype,cName,usfei,jinfen) values ('88001',3,'张三',1500,0)");
    addProduct("690103", "K4", "电饭煲", 100, 5, 60);
    put("690103", 2);
    Tfeitype card = member("88001", "190");
    QStringList receipt;
    ASSERT_TRUE(post("200", card, receipt)) << m_error.toStdString();

    // 200 at rate 95 is 190, and that is the line's stored amount; the cost is 2 × 60 = 120.
    EXPECT_EQ(one("select danjain||'|'||feilu||'|'||sabenjian from OutSainbin").toString(),
              "190|95|120");
    EXPECT_EQ(
        one("select sabenjian||'|'||yujiaojain||'|'||sidanjain||'|'||feilu from Outdan").toString(),
        "120|200|190|95");
    EXPECT_EQ(one("select saorufei||'|'||zizufei from saozizhongtable").toString(), "190|0");
    // Profit 190 − 120 = 70, with the basket's 200 kept in yujiaojain.
    EXPECT_EQ(one("select liyun||'|'||danjain||'|'||yujiaojain||'|'||benjain||'|'||sidanjain "
                  "from yaingong")
                  .toString(),
              "70|190|200|120|190");
    // The receipt keeps the list price 100 but shows the 190 paid as the amount.
    EXPECT_EQ(receipt, QStringList{"电饭煲;个;2;100;190"});
    // Already at the top level: the card counts the sale and keeps its type.
    EXPECT_EQ(one("select cisu||'|'||usfei||'|'||jinfen||'|'||catype from FEICA").toString(),
              "1|1690|19|3");
}

TEST_F(PostingTest, DiscountedFiguresAreWholeFenEverywhere)
{
    // 1273.54 at 95 % is 1209.863: every table, the receipt and the card keep 1209.86.
    db().exec(
        "insert into FEICA (CAHO,catype,cName,usfei,jinfen) values ('88005',3,'钱七',2000.05,0)");
    // Two at 636.77 make 1273.54; the cost is 2 × 500.5 = 1001.
    addProduct("690107", "K8", "冰箱", 636.77, 5, 500.5);
    put("690107", 2);
    Tfeitype card = member("88005", "1209.86");
    QStringList receipt;
    ASSERT_TRUE(post("1273.54", card, receipt)) << m_error.toStdString();

    EXPECT_EQ(receipt, QStringList{"冰箱;个;2;636.77;1209.86"});
    // The profit is 1209.86 − 1001 = 208.86. The card's turnover is 2000.05 + 1209.86 = 3209.91.
    const struct
    {
        const char *sql, *amount;
    } stored[] = {
        {"select danjain from OutSainbin", "1209.86"},
        {"select sabenjian from OutSainbin", "1001"},
        {"select sidanjain from Outdan", "1209.86"},
        {"select saorufei from saozizhongtable", "1209.86"},
        {"select danjain from yaingong", "1209.86"},
        {"select sidanjain from yaingong", "1209.86"},
        {"select liyun from yaingong", "208.86"},
        {"select usfei from FEICA", "3209.91"},
    };
    for (const auto &c : stored) {
        // The stored real is the fen value itself, not a figure that only rounds to it.
        EXPECT_EQ(one(c.sql).toDouble(), yuan(c.amount).toSql().toDouble()) << c.sql;
        EXPECT_EQ(moneyOf(c.sql), yuan(c.amount)) << c.sql;
    }
    // 1209.86 spent is 1210 whole yuan: 121 points.
    EXPECT_EQ(one("select jinfen from FEICA").toInt(), 121);
}

TEST(CardLevel, KeepsTheHighestThresholdPassedBeforeTheFirstAboveIt)
{
    std::vector<Tfeitype> types(4);
    // The thresholds are deliberately out of order: 10, 500, 100, 1000 for types 0 to 3.
    const char *spend[] = {"10", "500", "100", "1000"};
    for (int i = 0; i < 4; ++i) {
        types[i].ctype = i;
        types[i].usfei = yuan(spend[i]);
        types[i].xiaotype = true;
    }
    Tfeitype card;
    card.xiaotype = true;
    struct Case
    {
        const char *stored;
        int level; // -1: none
    };
    // The types are walked in list order. A type at or under the spending is kept only if its
    // threshold beats the one kept, and the walk stops at the first type above. 499.99 stops at
    // 500, so type 2 at 100 is never reached and type 0 stays. At 999, type 2 at 100 is passed but
    // is lower than 500, so type 1 stays. At 5000 every type is passed and 1000 wins.
    const Case cases[] = {{"5", -1},  {"9.99", -1}, {"10", 0},  {"499.99", 0},
                          {"500", 1}, {"999", 1},   {"5000", 3}};
    for (const Case &c : cases) {
        card.Oldusfei = yuan(c.stored);
        const Tfeitype *level = cardLevel(types, card);
        EXPECT_EQ(level ? level->ctype : -1, c.level) << c.stored;
    }
}

TEST_F(PostingTest, FailingInsertLeavesNothingAndTheBasketWhole)
{
    db().exec("insert into FEICA (CAHO,catype,cName,usfei,jinfen) values ('88003',0,'赵六',600,0)");
    addProduct("690105", "K6", "毛巾", 12, 5, 6);
    addProduct("690106", "K7", "肥皂", 4, 5, 2);
    put("690105", 2);
    put("690106", 3);
    // The work log insert is made to fail, so posting breaks after the other tables may already
    // have been written.
    db().exec("create trigger no_worklog before insert on yaingong "
              "begin select raise(abort, 'disk full'); end");
    Tfeitype card = member("88003", "36");
    const Tfeitype before = card;
    QStringList receipt;
    EXPECT_FALSE(post("36", card, receipt));

    // The trigger's message reaches lastError.
    EXPECT_TRUE(m_error.contains("disk full")) << m_error.toStdString();
    for (const char *table : {"OutSainbin", "Outdan", "saozizhongtable", "yaingong"})
        EXPECT_EQ(count(table), 0) << table;
    EXPECT_EQ(count("LinSainbin"), 2);
    EXPECT_EQ(one("select sum(chensu) from Sainbin").toInt(), 10);
    // The card's counters and type in FEICA are untouched, and so is the card record passed in.
    EXPECT_EQ(one("select cisu||'|'||catype from FEICA").toString(), "0|0");
    EXPECT_EQ(card.CAHOtype, before.CAHOtype);
    EXPECT_TRUE(receipt.isEmpty());
    // No transaction is left open for the next write.
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(PostingTest, EmptyBasketPostsNothing)
{
    Tfeitype card = noCard();
    QStringList receipt;
    // An empty basket posts nothing and returns false.
    EXPECT_FALSE(post("10", card, receipt));
    EXPECT_EQ(count("Outdan"), 0);
}

} // namespace
} // namespace pyt::testing
