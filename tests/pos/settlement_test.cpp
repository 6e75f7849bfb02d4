/*
 * Exercises the point-of-sale settlement path against a fixture database. A Settlement takes a
 * SettlementRequest (handler, optional card number, agreed and paid amounts, bill number), checks
 * it, posts the basket and announces amounts through a Tplaymp3 player whose output goes to a
 * recorder. SettleDialog is driven directly through its edits and signals, to check the amounts it
 * derives and the messages it refuses with. Each test starts from SetUp, which takes a bill number
 * and puts one product line in the basket under it, so a posting has goods and a number to use.
 * Assertions read the outcome, the words spoken and the rows in Outdan, saozizhongtable and
 * yaingong.
 */
#include "common/fixture.h"
#include "db/bill_numbers.h"
#include "db/textfmt.h"
#include "pos/sale_basket.h"
#include "pos/settle_dialog.h"
#include "pos/settlement.h"

#include "ui/msg.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace pyt::testing {
namespace {

class RecordingOutput : public SoundOutput
{
public:
    // Keeps only the last path segment with .wav removed, so a path ending in sound/元.wav is
    // recorded as 元 and spoken() reads as a line of words.
    void play(const QString &path) override { played << path.section('/', -1).remove(".wav"); }
    QStringList played;
};

class SettlementTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // The player shares the recorder through the shared_ptr, so the test still reads what was
        // played after the player has finished.
        player = std::make_unique<Tplaymp3>(home(), output);
        // This is the number shown before settling; tests compare it with the number a posting
        // returns.
        bill = BillNumbers(db()).saleNumberOnShow("...", now());
        QDir(home()).mkpath("sound");
        // An empty 元.wav is written under home()/sound before any settlement plays.
        QFile marker(home() + "/sound/元.wav");
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        addProduct("690200", "S1", "电水壶", 100, 10, 70);
        SaleBasket basket(db());
        // One line of the product goes into the basket under the bill number just taken.
        basket.addProduct(basket.lookup("690200").product, 1, false, bill, "小王");
    }

    SettlementResult settle(const char *agreed, const char *paid, const QString &card = {})
    {
        // A fresh Settlement is built for each call, so repeated calls in one test share only the
        // database, the player and the recorder.
        Settlement s(db(), dm().cardTypes(), "晓舟", "Admin");
        s.setPlayer(player.get(), true);
        SettlementRequest r;
        r.handler = "小王";
        r.cardNumber = card;
        r.agreed = yuan(agreed);
        r.paid = yuan(paid);
        r.billNumber = bill;
        const SettlementResult out = s.settle(r);
        // Waits for the queued sounds to finish, so spoken() holds the whole announcement before
        // the caller reads it.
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
    // Paying exactly the agreed 100 speaks only the paid amount, with no 应找 part, and the bill is
    // posted under a number other than the one shown.
    const SettlementResult r = settle("100", "100");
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
    // The expectations take card type 3 at 95: 100 agreed becomes 95 due, so 95 paid leaves zero
    // change, and the card is reported with its type name.
    const SettlementResult r = settle("100", "95", "88010");
    EXPECT_EQ(r.outcome, SettlementResult::Posted);
    EXPECT_TRUE(r.member);
    EXPECT_EQ(r.card.CAHOtype, "消费金卡");
    EXPECT_EQ(r.change, Money());
    // The bill books the 95 the member paid.
    EXPECT_EQ(moneyOf("select sidanjain from Outdan"), yuan("95"));
}

TEST_F(SettlementTest, RateLabelFollowsTheCardNumberTyped)
{
    db().exec(
        "insert into FEICA (CAHO,catype,cName,usfei,jinfen) values ('88011',3,'李四',2000,0)");
    SettleDialog dialog(db(), dm().cardTypes(), SettleDialog::Mode::Cash, false, yuan("100"));
    dialog.feiEdit1->setText("88011");
    // setText does not emit editingFinished, so the signal is raised by hand to make the dialog
    // look the card up.
    emit dialog.feiEdit1->editingFinished();
    EXPECT_EQ(dialog.feiLabel23->text(), "95");
    // A number with no card row puts the label back to 100.
    dialog.feiEdit1->setText("88099");
    emit dialog.feiEdit1->editingFinished();
    EXPECT_EQ(dialog.feiLabel23->text(), "100");
}

TEST_F(SettlementTest, ShortPaymentOrNothingPaidPostsNothing)
{
    // 99.99 against 100 is one fen short: the paid amount is still announced, but nothing is
    // posted.
    SettlementResult r = settle("100", "99.99");
    EXPECT_EQ(r.outcome, SettlementResult::NotEnough);
    EXPECT_EQ(spoken(), "9 十 9 点 9 9 元");
    // A zero payment has its own outcome; after both calls no bill exists and the basket keeps its
    // line.
    r = settle("100", "0");
    EXPECT_EQ(r.outcome, SettlementResult::NothingPaid);
    EXPECT_EQ(bills(), 0);
    EXPECT_FALSE(SaleBasket(db()).isEmpty());
}

TEST_F(SettlementTest, ChangeIsSpokenAfterThePaidAmount)
{
    // With 42.5 agreed and 50 paid, the 50 is announced first, then 应找 and the 7.5 change.
    const SettlementResult r = settle("42.5", "50");
    EXPECT_EQ(r.outcome, SettlementResult::Posted);
    EXPECT_EQ(spoken(), "5 十 元 应找 7 点 5 元");
}

TEST_F(SettlementTest, FailedPostingKeepsBillNumberAndBasket)
{
    // The trigger aborts every insert into Outdan, so posting fails after the amounts pass their
    // checks.
    db().exec("create trigger no_bill before insert on Outdan "
              "begin select raise(abort, 'disk full'); end");
    const SettlementResult r = settle("100", "100");
    EXPECT_EQ(r.outcome, SettlementResult::PostFailed);
    EXPECT_EQ(r.billNumber, bill);
    // The number stored under OA still equals the shown one.
    EXPECT_EQ(BillNumbers(db()).stored("OA"), bill);
    EXPECT_FALSE(SaleBasket(db()).isEmpty());
}

TEST_F(SettlementTest, NoHandlerStopsBeforeAnything)
{
    // No handler and no player: settle refuses before posting anything.
    Settlement s(db(), dm().cardTypes(), "晓舟", "Admin");
    SettlementRequest r;
    r.agreed = r.paid = yuan("100");
    EXPECT_EQ(s.settle(r).outcome, SettlementResult::NoHandler);
    EXPECT_EQ(bills(), 0);
}

TEST_F(SettlementTest, AGoldCardPaysTheAmountDueToTheFen)
{
    // 99.99 at 95 % is 94.9905: 94.99 is due, and 94.99 is enough.
    db().exec(
        "insert into FEICA (CAHO,catype,cName,usfei,jinfen) values ('88012',3,'周八',2000,0)");
    // One fen under the 94.99 due is refused; exactly 94.99 posts, and the same amount reaches all
    // three tables.
    EXPECT_EQ(settle("99.99", "94.98", "88012").outcome, SettlementResult::NotEnough);
    const SettlementResult r = settle("99.99", "94.99", "88012");
    ASSERT_EQ(r.outcome, SettlementResult::Posted) << r.error.toStdString();
    EXPECT_EQ(r.due, yuan("94.99"));
    EXPECT_EQ(r.change, Money());
    EXPECT_EQ(moneyOf("select sidanjain from Outdan"), yuan("94.99"));
    EXPECT_EQ(moneyOf("select saorufei from saozizhongtable"), yuan("94.99"));
    EXPECT_EQ(moneyOf("select sidanjain from yaingong"), yuan("94.99"));
}

TEST_F(SettlementTest, TheDialogShowsWhatIsDueAfterTheCardAndTheChangeOnIt)
{
    db().exec(
        "insert into FEICA (CAHO,catype,cName,usfei,jinfen) values ('88013',3,'吴九',2000,0)");
    SettleDialog dialog(db(), dm().cardTypes(), SettleDialog::Mode::Cash, false, yuan("99.99"));
    // Before a card is entered the due amount equals the agreed 99.99.
    EXPECT_EQ(dialog.yinhuEdit1->text(), "99.99");
    EXPECT_EQ(dialog.dueEdit->text(), "99.99");
    dialog.feiEdit1->setText("88013");
    emit dialog.feiEdit1->editingFinished();
    EXPECT_EQ(dialog.dueEdit->text(), "94.99");
    dialog.inputEdit2->setText("100");
    // textEdited is raised by hand because setText does not emit it; 100 paid against 94.99 due
    // shows 5.01 change.
    emit dialog.inputEdit2->textEdited("100");
    EXPECT_EQ(dialog.buEdit3->text(), "5.01");
    dialog.inputEdit2->setText("94.99");
    emit dialog.inputEdit2->textEdited("94.99");
    EXPECT_EQ(dialog.buEdit3->text(), "0");
    // Accepting with 94.99 paid and zero change closes the dialog, and paid() reports 94.99.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.paid(), yuan("94.99"));
}

TEST_F(SettlementTest, TheAgreedAmountIsTakenToTheFen)
{
    // 6.499 typed is 6.50 agreed: the bill, the ledger and the work log never see 6.499.
    SettleDialog dialog(db(), dm().cardTypes(), SettleDialog::Mode::Cash, false, yuan("100"));
    dialog.yinhuEdit1->setText("6.499");
    dialog.inputEdit2->setText("10");
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // The typed 6.499 comes back from agreed() as 6.5.
    ASSERT_EQ(dialog.agreed(), yuan("6.5"));
    const SettlementResult r = settle("6.5", "10");
    ASSERT_EQ(r.outcome, SettlementResult::Posted);
    // 10 paid against 6.5 agreed gives 3.5 change.
    EXPECT_EQ(r.change, yuan("3.5"));
    // Read back as text, so each stored value must be 6.5 itself.
    for (const char *sql : {"select sidanjain from Outdan", "select saorufei from saozizhongtable",
                            "select sidanjain from yaingong"})
        EXPECT_EQ(db().scalar(sql).toString(), "6.5") << sql;
}

TEST_F(SettlementTest, NegativeOrOversizedAmountsPostNothing)
{
    // −50 agreed with 10 paid once booked −50 income, sent goods out and gave 60 change.
    const char *cases[][2] = {{"-50", "10"}, {"50", "-10"}, {"10000000000", "10000000000"}};
    // Each pair is refused as BadAmount: a negative agreed amount, a negative paid amount, and
    // 10000000000, above the 9999999999.99 ceiling the dialog names.
    for (const auto &c : cases) {
        const SettlementResult r = settle(c[0], c[1]);
        EXPECT_EQ(r.outcome, SettlementResult::BadAmount) << c[0] << " " << c[1];
    }
    // None of the refused calls posts a bill, writes a ledger row, speaks or empties the basket.
    EXPECT_EQ(bills(), 0);
    EXPECT_EQ(db().scalar("select count(*) from saozizhongtable").toInt(), 0);
    EXPECT_EQ(spoken(), "");
    EXPECT_FALSE(SaleBasket(db()).isEmpty());
}

TEST_F(SettlementTest, TheDialogRefusesWhatIsNoAmount)
{
    struct Case
    {
        const char *agreed, *paid, *message;
    };
    const Case cases[] = {
        {"-50", "10", "成交金额不能小于0。"},
        {"100", "nan", "已交金额必须是数字。"},
        {"100", "inf", "已交金额必须是数字。"},
        {"100", "-inf", "已交金额必须是数字。"},
        {"100", "1e308", "已交金额必须是数字。"},
        {"100", "-5", "已交金额不能小于0。"},
        {"100", "10000000000.00", "已交金额不能大于9999999999.99。"},
        {"", "100", "成交金额必须是数字。"},
    };
    for (const Case &c : cases) {
        // The recorder collects the message boxes raised while it lives; a fresh dialog for each
        // case keeps earlier input from carrying over.
        msg::Recorder boxes;
        SettleDialog dialog(db(), dm().cardTypes(), SettleDialog::Mode::Cash, false, yuan("100"));
        dialog.yinhuEdit1->setText(c.agreed);
        dialog.inputEdit2->setText(c.paid);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.agreed << " " << c.paid;
        EXPECT_EQ(boxes.lastText(), QString::fromUtf8(c.message));
    }
    // Typing cannot even start a minus sign or a letter.
    SettleDialog dialog(db(), dm().cardTypes(), SettleDialog::Mode::Cash, false, yuan("100"));
    dialog.inputEdit2->clear();
    // The minus, the e and the x are dropped as they are typed, leaving 13.5.
    QTest::keyClicks(dialog.inputEdit2, "-1e3.5x");
    EXPECT_EQ(dialog.inputEdit2->text(), "13.5");
}

TEST_F(SettlementTest, AStoredRateOutsideTheRuleSellsAtFullPrice)
{
    // A rate of "nan" once sold at 0 % and handed the whole cash back; −5 paid the customer.
    db().exec(
        "insert into FEICA (CAHO,catype,cName,usfei,jinfen) values ('88014',3,'郑十',2000,0)");
    for (const char *rate : {"nan", "-5", "150"}) {
        // The type-3 rate is set to nan, then -5, then 150, and reloaded each time, because a
        // Settlement reads the card types it is handed; each one falls back to Rate::full().
        db().exec("update FEICAtype set feilu=? where ctype=3", {QString::fromLatin1(rate)});
        dm().loadCardTypes();
        Settlement s(db(), dm().cardTypes(), "晓舟", "Admin");
        EXPECT_EQ(s.cardRate("88014"), Rate::full()) << rate;
    }
    // With 150 still stored, a card sale of 100 is due in full: 100 paid, zero change, 100 booked.
    const SettlementResult r = settle("100", "100", "88014");
    ASSERT_EQ(r.outcome, SettlementResult::Posted);
    EXPECT_EQ(r.change, Money());
    EXPECT_EQ(moneyOf("select saorufei from saozizhongtable"), yuan("100"));
}

} // namespace
} // namespace pyt::testing
