#include "common/fixture.h"
#include "db/bill_numbers.h"
#include "db/textfmt.h"
#include "pos/sale_basket.h"
#include "pos/settlement.h"
#include "pos/settle_dialog.h"

#include <QLabel>
#include <QLineEdit>

namespace pyt::testing {
namespace {

class RecordingOutput : public SoundOutput
{
public:
    void play(const QString &path) override { played << path.section('/', -1).remove(".wav"); }
    QStringList played;
};

class SettlementTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        player = std::make_unique<Tplaymp3>(home(), output);
        bill = BillNumbers(db()).saleNumberOnShow("...", now());
        QDir(home()).mkpath("sound");
        QFile marker(home() + "/sound/元.wav");
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        addProduct("690200", "S1", "电水壶", 100, 10, 70);
        SaleBasket basket(db());
        basket.addProduct(basket.lookup("690200").product, 1, false, bill, "小王");
    }

    SettlementResult settle(double agreed, double paid, const QString &card = {})
    {
        Settlement s(db(), dm().cardTypes(), "晓舟", "Admin");
        s.setPlayer(player.get(), true);
        SettlementRequest r;
        r.handler = "小王";
        r.cardNumber = card;
        r.agreed = agreed;
        r.paid = paid;
        r.billNumber = bill;
        const SettlementResult out = s.settle(r);
        player->waitUntilSilent();
        return out;
    }

    QString spoken() const { return output->played.join(' '); }
    qint64 bills() { return db().scalar("select count(*) from Outdan").toLongLong(); }

    std::shared_ptr<RecordingOutput> output = std::make_shared<RecordingOutput>();
    std::unique_ptr<Tplaymp3> player;
    QString bill;
};

TEST_F(SettlementTest, ExactPaymentSpeaksNoChange)
{
    const SettlementResult r = settle(100, 100);
    EXPECT_EQ(r.outcome, SettlementResult::Posted);
    EXPECT_EQ(spoken(), "1 百 元");
    EXPECT_EQ(bills(), 1);
    EXPECT_NE(r.billNumber, bill);
    EXPECT_EQ(r.quantity, 1);
}

TEST_F(SettlementTest, CardRateLowersWhatIsDue)
{
    db().exec(
        "insert into FEICA (CAHO,catype,cName,usfei,jinfen) values ('88010',3,'张三',2000,0)");
    const SettlementResult r = settle(100, 95, "88010");
    EXPECT_EQ(r.outcome, SettlementResult::Posted);
    EXPECT_TRUE(r.member);
    EXPECT_EQ(r.card.CAHOtype, "消费金卡");
    EXPECT_DOUBLE_EQ(r.change, 0);
    EXPECT_DOUBLE_EQ(db().scalar("select sidanjain from Outdan").toDouble(), 100);
}

TEST_F(SettlementTest, RateLabelFollowsTheCardNumberTyped)
{
    db().exec(
        "insert into FEICA (CAHO,catype,cName,usfei,jinfen) values ('88011',3,'李四',2000,0)");
    SettleDialog dialog(db(), dm().cardTypes(), SettleDialog::Mode::Cash, false, 100);
    dialog.feiEdit1->setText("88011");
    emit dialog.feiEdit1->editingFinished();
    EXPECT_EQ(dialog.feiLabel23->text(), "95");
    dialog.feiEdit1->setText("88099");
    emit dialog.feiEdit1->editingFinished();
    EXPECT_EQ(dialog.feiLabel23->text(), "100");
}

TEST_F(SettlementTest, ShortPaymentOrNothingPaidPostsNothing)
{
    SettlementResult r = settle(100, 99.99);
    EXPECT_EQ(r.outcome, SettlementResult::NotEnough);
    EXPECT_EQ(spoken(), "9 十 9 点 9 9 元");
    r = settle(100, 0);
    EXPECT_EQ(r.outcome, SettlementResult::NothingPaid);
    EXPECT_EQ(bills(), 0);
    EXPECT_FALSE(SaleBasket(db()).isEmpty());
}

TEST_F(SettlementTest, ChangeIsSpokenAfterThePaidAmount)
{
    const SettlementResult r = settle(42.5, 50);
    EXPECT_EQ(r.outcome, SettlementResult::Posted);
    EXPECT_EQ(spoken(), "5 十 元 应找 7 点 5 元");
}

TEST_F(SettlementTest, FailedPostingKeepsBillNumberAndBasket)
{
    db().exec("create trigger no_bill before insert on Outdan "
              "begin select raise(abort, 'disk full'); end");
    const SettlementResult r = settle(100, 100);
    EXPECT_EQ(r.outcome, SettlementResult::PostFailed);
    EXPECT_EQ(r.billNumber, bill);
    EXPECT_EQ(BillNumbers(db()).stored("OA"), bill);
    EXPECT_FALSE(SaleBasket(db()).isEmpty());
}

TEST_F(SettlementTest, NoHandlerStopsBeforeAnything)
{
    Settlement s(db(), dm().cardTypes(), "晓舟", "Admin");
    SettlementRequest r;
    r.agreed = r.paid = 100;
    EXPECT_EQ(s.settle(r).outcome, SettlementResult::NoHandler);
    EXPECT_EQ(bills(), 0);
}

} // namespace
} // namespace pyt::testing
