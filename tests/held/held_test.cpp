/*
 * Tests holding a sale basket and recalling it. HeldSales moves the basket lines from LinSainbin
 * into waidanSainbin under the shown bill number and advances the stored number; recall moves one
 * held sale back. recallSaleAtTill drives recall from the till: a single held sale comes back with
 * no window, while several open TguadanForm1, whose answer answerWindow schedules before the modal
 * loop starts. Triggers that abort inserts show that a failed hold or recall leaves both tables as
 * they were, with no transaction left open.
 */
#include "common/fixture.h"
#include "db/bill_numbers.h"
#include "db/textfmt.h"
#include "pos/held_sales.h"
#include "pos/held_sales_dialog.h"
#include "pos/sale_basket.h"
#include "ui/data_grid.h"
#include "ui/msg.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace pyt::testing {
namespace {

class HeldTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(9, 30, 0)));
        // m_bill is the number the till shows first, OA20260001 in these tests. A3 has wholesale
        // price 0.
        m_bill = BillNumbers(db()).saleNumberOnShow(QStringLiteral("..."), now());
        addProduct("690001", "A1", "茶杯", 12, 10, 5, 9);
        addProduct("690002", "A2", "茶壶", 80, 10, 40, 60);
        addProduct("690003", "A3", "茶叶", 30, 10, 20, 0); // no wholesale price
    }

    void put(const QString &code, qint64 quantity, bool wholesale = false)
    {
        SaleBasket basket(db());
        const CodeLookup found = basket.lookup(code);
        ASSERT_EQ(found.status, CodeLookup::Found);
        // The line carries m_bill. After a first hold, a test must move m_bill to the next number
        // before filling a second basket, or both sales would share one number.
        ASSERT_EQ(basket.addProduct(found.product, quantity, wholesale, m_bill, "小王"),
                  SaleBasket::Added::NewLine);
    }

    // With no arguments the hold uses a customer address and contact. The wholesale flag ends up
    // in cXiaotype of each held line.
    HoldResult hold(const QString &adder = "江北路", const QString &ccName = "老李",
                    bool wholesale = false)
    {
        return HeldSales(db(), "晓舟").wagaiAddOUtSainbinsql(adder, ccName, wholesale, now());
    }

    qint64 count(const QString &table)
    {
        return db().scalar("select count(*) from " + table).toLongLong();
    }

    // Answers the held-sales window once it is up: picks the entry at `row` and presses a button.
    void answerWindow(int row, bool take)
    {
        // A zero-delay timer fires only once the modal window's event loop is running, so
        // activeModalWidget finds the window. A failed ASSERT inside the lambda only ends the
        // lambda. take presses tiButton1 to recall; otherwise outButton3 closes the window.
        QTimer::singleShot(0, [row, take] {
            auto *w = qobject_cast<TguadanForm1 *>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            w->ListView1->setCurrentItem(w->ListView1->topLevelItem(row));
            (take ? w->tiButton1 : w->outButton3)->click();
        });
    }

    QString m_bill;
};

TEST_F(HeldTest, HoldingATwoLineBasketParksBothLinesAndMovesTheNumberOn)
{
    put("A1", 2);
    put("A2", 1);
    const HoldResult r = hold();

    ASSERT_EQ(r.outcome, HoldResult::Held) << r.error.toStdString();
    EXPECT_EQ(r.heldNumber, "OA20260001");
    // nextNumber is what the counter now stores, as the last check of this test confirms.
    EXPECT_EQ(r.nextNumber, "OA202602");
    EXPECT_EQ(count("LinSainbin"), 0);
    const auto rows = db().rows(
        "select outDanHo,IDD,SainbinID,cName,chensu,saofei,sijindanjain,adder,ccName,cXiaotype,"
        "YesDenLuMi,guadantime,wanlin from waidanSainbin order by ID");
    ASSERT_EQ(rows.size(), 2u);
    const QVariantList &cup = rows[0];
    EXPECT_EQ(cup[0].toString(), "OA20260001");
    EXPECT_EQ(rows[1][0].toString(), "OA20260001");
    // Each held line keeps IDD equal to SainbinID.
    EXPECT_EQ(cup[1], cup[2]);
    EXPECT_EQ(cup[3].toString(), "茶杯");
    EXPECT_EQ(cup[4].toInt(), 2);
    // saofei is the line total 2 × 12 = 24; sijindanjain is the unit price 12.
    EXPECT_DOUBLE_EQ(cup[5].toDouble(), 24);
    EXPECT_DOUBLE_EQ(cup[6].toDouble(), 12);
    EXPECT_EQ(cup[7].toString(), "江北路");
    EXPECT_EQ(cup[8].toString(), "老李");
    // cXiaotype 0 marks a hold made without the wholesale flag.
    EXPECT_EQ(cup[9].toInt(), 0);
    EXPECT_EQ(cup[10].toString(), "晓舟");
    EXPECT_EQ(cup[11].toString(), "2026-03-15 09:30:00");
    EXPECT_EQ(cup[12].toString(), "小王");
    EXPECT_EQ(BillNumbers(db()).stored("OA"), "OA202602");
}

TEST_F(HeldTest, FailuresLeaveBasketAndHeldLinesWhereTheyWere)
{
    put("A1", 1);
    put("A2", 1);
    {
        // The trigger is dropped inside this block, so the hold right after it succeeds.
        db().exec("create trigger full before insert on waidanSainbin "
                  "begin select raise(abort, 'disk full'); end");
        EXPECT_EQ(hold().outcome, HoldResult::Failed);
        EXPECT_EQ(count("LinSainbin"), 2);
        EXPECT_EQ(count("waidanSainbin"), 0);
        // A failed hold leaves the stored number unadvanced.
        EXPECT_EQ(BillNumbers(db()).stored("OA"), "OA20260001");
        db().exec("drop trigger full");
    }
    ASSERT_EQ(hold().outcome, HoldResult::Held);
    db().exec("create trigger full before insert on LinSainbin "
              "begin select raise(abort, 'disk full'); end");
    // The recall fails at its insert into LinSainbin. The held lines stay, and no transaction is
    // left open.
    const RecallResult r = HeldSales(db(), "晓舟").recall("OA20260001");
    EXPECT_EQ(r.outcome, RecallResult::Failed);
    EXPECT_EQ(count("waidanSainbin"), 2);
    EXPECT_EQ(count("LinSainbin"), 0);
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(HeldTest, OneHeldLineIsRecalledWithoutTheWindow)
{
    put("A2", 3);
    ASSERT_EQ(hold("", "", false).outcome, HoldResult::Held);
    msg::Recorder boxes;
    // Exactly one held sale comes back directly, with no window and no box. The parent widget is
    // nullptr.
    const auto r = recallSaleAtTill(ctx(), nullptr);

    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(r->number, "OA20260001");
    EXPECT_FALSE(r->wholesale);
    EXPECT_EQ(count("waidanSainbin"), 0);
    const auto line = db().rows("select outDanHo,cName,chensu,saofei,IDD,SainbinID,wanlin "
                                "from LinSainbin");
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0][0].toString(), "OA20260001");
    EXPECT_EQ(line[0][1].toString(), "茶壶");
    EXPECT_EQ(line[0][2].toInt(), 3);
    // 3 × 80 = 240. The recalled line keeps handler 小王 in wanlin.
    EXPECT_DOUBLE_EQ(line[0][3].toDouble(), 240);
    EXPECT_EQ(line[0][4], line[0][5]);
    EXPECT_EQ(line[0][6].toString(), "小王");
}

TEST_F(HeldTest, TwoHeldSalesAreChosenInTheWindow)
{
    put("A1", 1);
    put("A2", 2);
    const HoldResult first = hold("一号客户", "甲");
    ASSERT_EQ(first.outcome, HoldResult::Held);
    // The second basket takes the next number, so its lines are held apart from the first sale.
    m_bill = first.nextNumber;
    setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(9, 45, 0)));
    put("A3", 4);
    ASSERT_EQ(hold("二号客户", "乙").outcome, HoldResult::Held);

    {
        TguadanForm1 window(ctx());
        ASSERT_EQ(window.ListView1->topLevelItemCount(), 2);
        EXPECT_EQ(window.ListView1->topLevelItem(0)->text(0), "挂单--OA20260001");
        EXPECT_EQ(window.ListView1->topLevelItem(0)->text(1), "2026-03-15 09:30:00");
        EXPECT_EQ(window.ListView1->topLevelItem(1)->text(0), "挂单--OA202602");
        // The grid first shows the lines of the first entry: 1 × 12 + 2 × 80 = 172.
        EXPECT_EQ(window.guaDBGrid1->rowCountFetched(), 2);
        EXPECT_EQ(window.guaDBGrid1->footerText("saofei"), "￥172.00");
        EXPECT_TRUE(window.tiButton1->isEnabled());
    }

    msg::Recorder boxes;
    answerWindow(1, true);
    const auto r = recallSaleAtTill(ctx(), nullptr);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->number, "OA202602");
    EXPECT_EQ(r->adder, "二号客户");
    EXPECT_EQ(r->ccName, "乙");
    // Only the second sale's single line came back. The first sale's two lines are still held.
    EXPECT_EQ(db().scalar("select group_concat(cName) from LinSainbin").toString(), "茶叶");
    EXPECT_EQ(count("waidanSainbin"), 2);

    // The other sale is still held; with the basket full it cannot come back.
    answerWindow(0, true);
    // The basket is not empty, so recall is refused with a box and nothing moves.
    EXPECT_FALSE(recallSaleAtTill(ctx(), nullptr).has_value());
    EXPECT_EQ(boxes.lastText(), "现在还有单没有处理!!");
    EXPECT_EQ(boxes.lastCaption(), "提示：");
    EXPECT_EQ(count("waidanSainbin"), 2);
    EXPECT_EQ(count("LinSainbin"), 1);

    // Closing the window with "退出返回" recalls nothing.
    db().exec("delete from LinSainbin");
    answerWindow(0, false);
    EXPECT_FALSE(recallSaleAtTill(ctx(), nullptr).has_value());
    EXPECT_EQ(count("LinSainbin"), 0);
}

TEST_F(HeldTest, NothingHeldSaysSo)
{
    msg::Recorder boxes;
    EXPECT_FALSE(recallSaleAtTill(ctx(), nullptr).has_value());
    EXPECT_EQ(boxes.lastText(), "没有单了，提什么呀！！");
    EXPECT_EQ(boxes.lastCaption(), "提示：");
}

TEST_F(HeldTest, DeletingInTheWindowRemovesEveryLineOfThatSale)
{
    put("A1", 1);
    put("A2", 1);
    ASSERT_EQ(hold().outcome, HoldResult::Held);
    TguadanForm1 window(ctx());
    // Deleting removes both lines of the only held sale. The emptied list leaves both the recall
    // and delete buttons disabled.
    window.delButton2->click();
    EXPECT_EQ(count("waidanSainbin"), 0);
    EXPECT_EQ(window.ListView1->topLevelItemCount(), 0);
    EXPECT_FALSE(window.tiButton1->isEnabled());
    EXPECT_FALSE(window.delButton2->isEnabled());
}

TEST_F(HeldTest, AWholesaleSaleComesBackWholesaleWhateverItsLastLineCosts)
{
    put("A1", 2, true);
    put("A3", 1, true); // no wholesale price: held at 0
    ASSERT_EQ(hold("批发部", "老周", true).outcome, HoldResult::Held);
    const RecallResult r = HeldSales(db(), "晓舟").recall("OA20260001");

    ASSERT_EQ(r.outcome, RecallResult::Recalled);
    EXPECT_TRUE(r.wholesale);
    // Both lines come back wholesale (cXiaotype 1) with their held wholesale prices 9 and 0, and
    // r.wholesale is set even though the last line's price is 0.
    EXPECT_EQ(db().scalar("select group_concat(cXiaotype) from LinSainbin").toString(), "1,1");
    EXPECT_EQ(db().scalar("select group_concat(bifajian) from LinSainbin").toString(), "9,0");
}

} // namespace
} // namespace pyt::testing
