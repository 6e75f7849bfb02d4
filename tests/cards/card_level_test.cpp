#include "common/fixture.h"
#include "db/textfmt.h"
#include "people/card_level.h"
#include "pos/sale_basket.h"
#include "pos/settlement.h"

namespace pyt::testing {
namespace {

// The seeded card types: turnover 10/100/500/1000 (ctype 0-3), points 100/100/500/1000 (4-7).
class CardLevelTest : public HomeFixture
{
protected:
    int levelOf(bool turnover, const char *stored, int own)
    {
        Tfeitype card;
        card.xiaotype = turnover;
        card.Oldctype = own;
        card.Oldusfei = turnover ? yuan(stored) : Money();
        card.Oldjinfen = turnover ? 0 : QString::fromLatin1(stored).toInt();
        const Tfeitype *level = cardLevel(dm().cardTypes(), card);
        return level ? level->ctype : -1;
    }

    void addCard(const QString &number, int type, double turnover, int points)
    {
        db().exec("insert into FEICA (CAHO,catype,cName,usfei,jinfen) values (?,?,'会员',?,?)",
                  {number, type, turnover, points});
    }

    SettlementResult sell(const QString &code, const char *agreed, const char *paid,
                          const QString &card)
    {
        SaleBasket basket(db());
        const CodeLookup found = basket.lookup(code);
        EXPECT_EQ(found.status, CodeLookup::Found);
        basket.addProduct(found.product, 1, false, "OA20260001", "小王");
        SettlementRequest request;
        request.handler = "小王";
        request.cardNumber = card;
        request.agreed = yuan(agreed);
        request.paid = yuan(paid);
        request.billNumber = "OA20260001";
        return Settlement(db(), dm().cardTypes(), "晓舟", "Admin").settle(request);
    }

    QString cardRow(const QString &number)
    {
        return db()
            .scalar("select catype||'|'||usfei||'|'||jinfen||'|'||cisu from FEICA where CAHO=?",
                    {number})
            .toString();
    }
};

TEST_F(CardLevelTest, LevelReachedByStoredTotals)
{
    struct Case
    {
        bool turnover;
        const char *stored;
        int own;   // the card's type now
        int level; // -1: no type reached
    };
    const Case cases[] = {
        {true, "0", 0, -1},
        {true, "9.99", 0, -1},
        {true, "10", 0, 0},
        {true, "499", 0, 1},
        {true, "500", 0, 2},
        {true, "999", 1, 2},
        {true, "20000", 0, 3},
        // A points card is measured against the points types only: 99 points reach none, not
        // the turnover types that ask for a single point.
        {false, "99", 4, -1},
        {false, "100", 4, 4},
        {false, "499", 4, 4},
        {false, "500", 4, 6},
        {false, "5000", 6, 7},
        // Never down: a card issued above what its totals reach keeps its type, and so does a
        // copper points card whose threshold equals the plain one's.
        {true, "600", 3, 3},
        {false, "150", 5, 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(levelOf(c.turnover, c.stored, c.own), c.level)
            << (c.turnover ? "turnover " : "points ") << c.stored << " from " << c.own;
}

TEST_F(CardLevelTest, ACardIsCreditedWithWhatTheMemberPaid)
{
    // Gold card (rate 95): 200 agreed, 190 due, 200 handed over.
    addCard("900001", 3, 1500, 10);
    addProduct("692001", "M1", "电饭煲", 200, 5, 120);
    const SettlementResult r = sell("M1", "200", "200", "900001");

    ASSERT_EQ(r.outcome, SettlementResult::Posted) << r.error.toStdString();
    EXPECT_EQ(r.change, yuan("10"));
    EXPECT_EQ(cardRow("900001"), "3|1690|29|1");
}

TEST_F(CardLevelTest, ACardSteppingUpSellsAtItsNewTypesRate)
{
    // A plain turnover card whose stored turnover already passed the silver threshold.
    addCard("900002", 0, 600, 0);
    addProduct("692002", "M2", "台灯", 100, 5, 60);
    const SettlementResult r = sell("M2", "100", "100", "900002");

    ASSERT_EQ(r.outcome, SettlementResult::Posted) << r.error.toStdString();
    EXPECT_EQ(r.card.CAHOtype, "消费银卡");
    EXPECT_EQ(cardRow("900002"), "2|700|10|1");
    EXPECT_DOUBLE_EQ(db().scalar("select danjain from OutSainbin").toDouble(), 98);
    EXPECT_DOUBLE_EQ(db().scalar("select feilu from Outdan").toDouble(), 98);
}

TEST_F(CardLevelTest, ACardThatStaysOnItsLevelKeepsItsTypeAndRate)
{
    // A points copper card (rate 99) with 150 points stays where it is.
    addCard("900003", 5, 0, 150);
    addProduct("692003", "M3", "毛巾", 100, 5, 60);
    const SettlementResult r = sell("M3", "100", "99", "900003");

    ASSERT_EQ(r.outcome, SettlementResult::Posted) << r.error.toStdString();
    EXPECT_EQ(r.card.CAHOtype, "积分铜卡");
    EXPECT_EQ(cardRow("900003"), "5|99|159|1");
    EXPECT_DOUBLE_EQ(db().scalar("select danjain from OutSainbin").toDouble(), 99);
}

TEST_F(CardLevelTest, PointsCountTheSpendRoundedToWholeYuan)
{
    // Gold card (rate 95): 105.25 agreed is 99.9875, so 99.99 paid; that is 100 yuan, 10 points.
    addCard("900004", 3, 1500.5, 0);
    addProduct("692004", "M4", "水杯", 105.25, 5, 60);
    const SettlementResult r = sell("M4", "105.25", "99.99", "900004");
    ASSERT_EQ(r.outcome, SettlementResult::Posted) << r.error.toStdString();
    EXPECT_EQ(r.change, Money());
    EXPECT_EQ(cardRow("900004"), "3|1600.49|10|1");
}

} // namespace
} // namespace pyt::testing
