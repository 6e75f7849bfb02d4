/*
 * Drives the stock-in window TAddnewForm1 and the StockBillPage that opens it as a user would:
 * typing into boxes, leaving them, and pressing Tab, Escape and the buttons. msg::Recorder catches
 * every message box, so a test can read its caption and text and choose the answer to a question.
 * The tests check that lines reach the database and the till, and that wrong figures or missing
 * fields are named while nothing is written. They also check that database errors are shown while
 * the page stays usable, and that typed or changed lines are not closed away without asking.
 */
#include "common/fixture.h"
#include "db/bill_numbers.h"
#include "db/textfmt.h"
#include "pos/sale_basket.h"
#include "stock/stock_bill_page.h"
#include "stock/stockin_window.h"
#include "ui/data_grid.h"
#include "ui/date_tree.h"
#include "ui/msg.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>

namespace pyt::testing {
namespace {

class StockInWindowTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // A fixed clock, so that new bill numbers come out as those of one day.
        setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    }
    double billAmount(const QString &bill)
    {
        // The bill's code-7 entry amount, read as a double.
        return db()
            .scalar("select zizufei from saozizhongtable where sztype=7 and jioutDanHo=?", {bill})
            .toDouble();
    }
    // Types one line into an open window and presses "添加".
    static bool enterLine(TAddnewForm1 &w, const QString &name, const QString &barcode,
                          const QString &quantity, const QString &price)
    {
        w.Edit2->setText(name);
        w.barEdit17->setText(barcode);
        w.sujiEdit5->setText(quantity);
        w.Edit6->setText(price);
        // Leaving the purchase price box is what proposes the member, highest and VIP prices from
        // it.
        w.purchasePriceLeft();
        // Edit8 is the selling price that the till later uses; the first test finds danjain 30
        // there.
        w.Edit8->setText("30");
        // addLine refuses a line without a category, so one is chosen before adding.
        w.chooseCategoryNode(0);
        return w.addLine();
    }
};

TEST_F(StockInWindowTest, ALineEnteredOnANewBillIsSoldAtTheTill)
{
    db().exec("insert into zibiaoDanHo (DanHo) values ('SA20240304007')"); // yesterday's last
    msg::Recorder boxes;
    StockBillPage page(ctx());
    page.resize(1000, 600);
    page.show();
    // The stored number is from the day before, so the first bill of this day is 001.
    const QString bill = page.newBill();
    EXPECT_EQ(bill, "SA20240305001");
    EXPECT_EQ(page.tree()->currentKey().level, DateTreeKey::Bill);
    EXPECT_EQ(page.tree()->currentItem()->parent()->text(0), "3 月");
    EXPECT_TRUE(page.addButton->isEnabled());
    EXPECT_EQ(page.newBill(), bill); // nothing stored yet: the same number again
    page.gongEdit5->setText("甲厂");

    // addLines opens the stock-in window on the page's new bill and hands it to the callback.
    page.addLines([&](TAddnewForm1 &w) {
        w.show();
        EXPECT_EQ(w.windowTitle(), "商品入库：");
        EXPECT_EQ(w.bindanLabel23->text(), bill);
        EXPECT_EQ(w.Edit1->text(), "WQ010001");
        ASSERT_TRUE(enterLine(w, "胶水", "6901234567892", "5", "10"));
        // A successful add moves the code box on to the next number, ready for the next line.
        EXPECT_EQ(w.Edit1->text(), "WQ010002");
        // The member and VIP prices stay for the next line; only the highest is proposed again.
        EXPECT_EQ(w.lowEdit5->text(), "12");
        EXPECT_EQ(w.bifajianEdit5->text(), "11");
        // After a price of 10, the boxes held 12 and 11 (×1.2 and ×1.1); a price of 100 changes
        // only the highest, to 100 × 1.6 = 160.
        w.Edit6->setText("100");
        w.purchasePriceLeft();
        EXPECT_EQ(w.lowEdit5->text(), "12");
        EXPECT_EQ(w.gaoEdit15->text(), "160");
        ASSERT_TRUE(enterLine(w, "剪刀", "6901234567908", "2", "4"));
        w.close();
    });
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText().toStdString();
    EXPECT_EQ(BillNumbers(db()).stored("SA"), bill);
    // 5 × 10 + 2 × 4 = 58 on one entry, which also takes the supplier typed into gongEdit5.
    EXPECT_DOUBLE_EQ(billAmount(bill), 58);
    EXPECT_EQ(page.lines()->rowCountFetched(), 2);
    EXPECT_EQ(page.statusText(2), "共有记录：2");
    EXPECT_EQ(db().scalar("select gongdan from saozizhongtable where jioutDanHo=?", {bill}),
              "甲厂");

    // The till finds the first line by its barcode, with its stock of 5 and the selling price of
    // 30 from Edit8.
    const CodeLookup found = SaleBasket(db()).lookup("6901234567892");
    ASSERT_EQ(found.status, CodeLookup::Found);
    EXPECT_EQ(found.product.cName, "胶水");
    EXPECT_EQ(found.product.chensu, 5);
    EXPECT_EQ(found.product.danjain, yuan("30"));

    // Changing the first line's price from 10 to 12 adds 5 × 2 to the bill.
    page.TabSheet11Show();
    page.tree()->clickItem(page.tree()->findBill(bill));
    page.lines()->selectRow(0);
    // In modify mode the code box is disabled and addwBitBtn1 saves the change in place, so no
    // third Sainbin row appears.
    page.modifyLine([](TAddnewForm1 &w) {
        EXPECT_EQ(w.windowTitle(), "修改：");
        EXPECT_FALSE(w.Edit1->isEnabled());
        w.Edit6->setText("12");
        w.addwBitBtn1->click();
    });
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText().toStdString();
    // 58 + 5 × 2 = 68.
    EXPECT_DOUBLE_EQ(billAmount(bill), 68);
    EXPECT_EQ(db().scalar("select count(*) from Sainbin").toInt(), 2);
    // A picture of the page is saved to the temp folder; nothing is checked on it.
    page.grab().save(QDir::temp().filePath("stock_bill_page.png"));
}

TEST_F(StockInWindowTest, AddRefusesALineWithoutCodeOrCategory)
{
    const struct
    {
        QString code;
        bool category;
        QString message;
    } cases[] = {
        {"  ", true, "加入失败!!商品编号必填!"},
        {"WQ1", false, "请设置好商品分类!"},
    };
    // The first case has a code of spaces only, which counts as empty; the second has a code but
    // no category. Each is refused with its own message, and no row is written.
    for (const auto &c : cases) {
        msg::Recorder boxes;
        TAddnewForm1 w(ctx());
        w.openToAdd("SA20240305001");
        w.show();
        w.Edit1->setText(c.code);
        if (c.category)
            w.chooseCategoryNode(0);
        EXPECT_FALSE(w.addLine());
        EXPECT_EQ(boxes.lastText(), c.message);
        EXPECT_EQ(db().scalar("select count(*) from Sainbin").toInt(), 0);
    }
}

TEST_F(StockInWindowTest, AKnownBarcodeFillsTheLineFromItsNewestRow)
{
    // Two rows share barcode 6901; the one with code WQ010002, inserted later, is expected to fill
    // the boxes.
    addProduct("6901", "WQ010001", "旧名", 9, 1, 3);
    addProduct("6901", "WQ010002", "新名", 9, 1, 4);
    // bianma is set so the category combo can be checked, and cweige is set to null for the 规格
    // check below.
    db().exec("update Sainbin set bianma='QJS', cweige=NULL where cbiho='WQ010002'");
    msg::Recorder boxes;
    TAddnewForm1 w(ctx());
    w.openToAdd("SA20240305001");
    w.show();
    w.Edit13->setText("规格");
    w.barEdit17->setText("6901");
    w.barcodeLeft();
    EXPECT_EQ(w.Edit1->text(), "WQ010002");
    EXPECT_EQ(w.Edit2->text(), "新名");
    EXPECT_EQ(w.Edit6->text(), "4");
    EXPECT_EQ(w.sujiEdit5->text(), "1");
    EXPECT_EQ(w.Edit13->text(), "规格"); // a null 规格 column leaves the box alone
    EXPECT_EQ(w.captypeComboBox1->currentData().toString(), "QJS");

    // A name with an empty barcode: leaving the name box puts a generated barcode into barEdit17.
    w.Edit1->setText("WQ9");
    w.Edit2->setText("abc");
    w.barEdit17->clear();
    w.nameLeft();
    EXPECT_EQ(w.barEdit17->text(), "20000000000195");
}

TEST_F(StockInWindowTest, PriceWarningsNameTheOffendingBox)
{
    const struct
    {
        QString market, vip, member, message;
    } cases[] = {
        {"10", "12", "11", "VIP价不能大于市场价"},
        {"10", "9", "8", "VIP价不能大于会员价"},
        {"10", "9", "11", "会员价不能大于市场价"},
        {"10", "8", "9", ""},
    };
    // The first case fails on VIP above market, 12 > 10. The third passes both VIP checks (9 ≤ 10,
    // 9 ≤ 11) and fails only on member 11 > market 10. The last expects no message text.
    for (const auto &c : cases) {
        msg::Recorder boxes;
        TAddnewForm1 w(ctx());
        w.Edit8->setText(c.market);
        w.bifajianEdit5->setText(c.vip);
        w.lowEdit5->setText(c.member);
        w.memberPriceLeft();
        EXPECT_EQ(boxes.lastText(), c.message) << c.vip.toStdString();
    }
}

TEST_F(StockInWindowTest, DatabaseErrorsAreShownAndThePageStaysUsable)
{
    msg::Recorder boxes;
    StockBillPage page(ctx());
    page.resize(1000, 600);
    page.show();

    // A damaged stored number: "新建入库单" says so and opens nothing.
    db().exec("insert into zibiaoDanHo (DanHo) values ('SA20240305abc')");
    // newBill returns an empty number and shows the conversion error under the caption 错误：.
    EXPECT_EQ(page.newBill(), "");
    EXPECT_EQ(boxes.lastCaption(), "错误：");
    EXPECT_EQ(boxes.lastText(), "'abc' is not a valid integer value");
    db().exec("update zibiaoDanHo set DanHo='SA20240305002'");
    // Once the stored number is valid again, drawing works and gives the next number.
    EXPECT_EQ(page.newBill(), "SA20240305003");

    // Another program holds the file: a month click and a lookup say so.
    boxes.clear();
    // A zero busy timeout makes a locked database fail at once instead of waiting.
    db().exec("pragma busy_timeout=0");
    TAddnewForm1 w(ctx());
    Database other;
    ASSERT_TRUE(other.open(dm().databasePath(), "rova628tqe", true));
    // A second connection takes an exclusive lock, so reads by the page and by the window fail.
    other.exec("begin exclusive");
    page.tree()->clickItem(page.tree()->rootItem());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(), "database is locked");
    {
        w.Edit1->setText("WQ010001");
        w.codeEntered();
        w.barEdit17->setText("6901234567892");
        w.barcodeEntered();
        // The code lookup and the barcode lookup each add one box, so the total goes from one to
        // three.
        EXPECT_EQ(boxes.shown().size(), 3u);
        EXPECT_EQ(boxes.lastText(), "database is locked");
    }
    other.exec("rollback");
    boxes.clear();
    // After the lock is released, the same click shows nothing, and the status line shows a stock
    // value of 0.
    page.tree()->clickItem(page.tree()->rootItem());
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(page.statusText(3), "库存金额：0");
}

TEST_F(StockInWindowTest, FiguresBeyondTheirColumnsAreNamedAndNothingIsWritten)
{
    // A price of 99999999999999999999 once booked 2e20; a quantity of "1.2.3" said "不能空".
    const struct
    {
        const char *quantity, *price, *message;
    } cases[] = {
        {"1", "99999999999999999999", "进货单价不能大于9999999999.99。"},
        {"1", "nan", "进货单价必须是数字。"},
        {"99999999999999999999", "2", "进货数量不能大于2147483647。"},
        {"1.2.3", "2", "进货数量必须是整数。"},
        {"-3", "2", "进货数量不能小于0。"},
        {"3", "9999999999.99", "进货金额（进货数量×进货单价）不能大于9999999999.99。"},
    };
    // Each case is refused by addLine with its message and leaves both tables empty. The last case
    // has two valid figures that overflow only as a product: 3 × 9999999999.99.
    for (const auto &c : cases) {
        msg::Recorder boxes;
        TAddnewForm1 w(ctx());
        w.openToAdd("SA20240305001");
        w.show();
        w.Edit1->setText("WQ1");
        w.chooseCategoryNode(0);
        w.sujiEdit5->setText(c.quantity);
        w.Edit6->setText(c.price);
        EXPECT_FALSE(w.addLine()) << c.quantity << " × " << c.price;
        EXPECT_EQ(boxes.lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(db().scalar("select count(*) from Sainbin").toInt(), 0);
        EXPECT_EQ(db().scalar("select count(*) from saozizhongtable").toInt(), 0);
    }
    // Leaving the quantity box says what is wrong, "不能空" only when it is empty.
    msg::Recorder boxes;
    TAddnewForm1 w(ctx());
    // The same window is reused. Leaving the quantity box names what is wrong with the text typed.
    for (const auto &[typed, message] :
         {std::pair{"1.2.3", "进货数量必须是整数。"}, std::pair{"", "进货数量不能空"}}) {
        w.sujiEdit5->setText(typed);
        w.quantityLeft();
        EXPECT_EQ(boxes.lastText(), QString::fromUtf8(message));
    }
    // And cannot be typed in the first place.
    w.sujiEdit5->clear();
    // The box accepts only digits, so the dot and the letter are dropped as they are typed.
    QTest::keyClicks(w.sujiEdit5, "1.2x3");
    EXPECT_EQ(w.sujiEdit5->text(), "123");
}

// A window shown and active, so that Tab and focus changes happen as on a real screen.
class ShownStockIn
{
public:
    // Opens the window for adding and waits for it to become active. active records whether the
    // wait succeeded, and each test asserts it before pressing keys.
    explicit ShownStockIn(AppContext &ctx) : w(ctx)
    {
        w.openToAdd("SA20240305001");
        w.show();
        w.activateWindow();
        active = QTest::qWaitForWindowActive(&w);
    }
    // The widget that has the focus after each of `count` presses of Tab.
    QList<QWidget *> tabFrom(QWidget *start, int count)
    {
        start->setFocus();
        QList<QWidget *> visited;
        for (int i = 0; i < count; ++i) {
            // Each Tab is sent to whatever widget holds the focus at that moment. A box that moves
            // the focus on its own would therefore show up in the list.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget();
        }
        return visited;
    }
    TAddnewForm1 w;
    bool active = false;
};

TEST_F(StockInWindowTest, TabFollowsTheFormDownEachColumnAndANewBarcodeMovesOn)
{
    msg::Recorder boxes;
    ShownStockIn s(ctx());
    ASSERT_TRUE(s.active);
    TAddnewForm1 &w = s.w;
    // The chain as the boxes stand on screen: each box of a column below the one before it.
    const QList<QWidget *> chain = w.tabChain();
    const QList<QWidget *> expected = {
        w.Edit1,         w.Edit2,          w.barEdit17, w.Edit3,       w.Edit4,      w.Edit13,
        w.browseButton,  w.sujiEdit5,      w.Edit6,     w.Edit14,      w.edit7,      w.Edit8,
        w.bifajianEdit5, w.cankuComboBox1, w.Edit9,     w.Edit10,      w.lowEdit5,   w.gaoEdit15,
        w.jpgpathEdit5,  w.pictureButton,  w.Edit16,    w.addwBitBtn1, w.closeButton};
    // Tab skips disabled widgets, so only the enabled part of the chain is compared.
    QList<QWidget *> enabled;
    for (QWidget *c : chain)
        if (c->isEnabled())
            enabled << c;
    EXPECT_EQ(enabled, expected);
    const auto top = [&w](QWidget *c) { return c->mapTo(&w, QPoint()).y(); };
    // The first seven widgets, Edit1 to browseButton, each stand lower than the one before,
    // forming one column.
    for (int i = 1; i <= 6; ++i)
        EXPECT_LT(top(expected[i - 1]), top(expected[i])) << i;
    // sujiEdit5 stands above Edit14 and edit7 above Edit8, so the chain goes down a column before
    // it crosses over.
    EXPECT_LT(top(w.sujiEdit5), top(w.Edit14));
    EXPECT_LT(top(w.edit7), top(w.Edit8));

    // A new product: name, then an unknown barcode, and Tab goes on to the short name.
    w.Edit2->setText("新品胶带");
    w.barEdit17->setText("6900000000017");
    // Tabbing through the whole chain from Edit1 visits every following widget in order. The
    // unknown barcode neither stops the focus nor shows a box, and the typed name is kept.
    EXPECT_EQ(s.tabFrom(w.Edit1, int(expected.size()) - 1), expected.mid(1));
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText().toStdString();
    EXPECT_EQ(w.Edit2->text(), "新品胶带");
}

TEST_F(StockInWindowTest, OnlyTheUserLeavingABoxWarns)
{
    const struct
    {
        const char *quantity, *message;
    } cases[] = {
        {"", "进货数量不能空"},
        {"2.5", "进货数量必须是整数。"},
        {"99999999999", "进货数量不能大于2147483647。"},
        {"3", ""},
    };
    // Each case gets a fresh window with the quantity under test and an empty market price.
    for (const auto &c : cases) {
        msg::Recorder boxes;
        ShownStockIn s(ctx());
        ASSERT_TRUE(s.active);
        TAddnewForm1 &w = s.w;
        w.sujiEdit5->setText(QString::fromUtf8(c.quantity));
        w.Edit8->clear();
        // The program moving the focus through the boxes is not the user leaving them.
        for (QWidget *box : {(QWidget *)w.sujiEdit5, (QWidget *)w.Edit8, (QWidget *)w.Edit16})
            box->setFocus();
        EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText().toStdString();
        // One Tab from the quantity box is the user leaving it, and it shows the case's message,
        // or none for 3.
        s.tabFrom(w.sujiEdit5, 1);
        EXPECT_EQ(boxes.lastText(), QString::fromUtf8(c.message)) << c.quantity;
        // Even after a warning, the focus has moved on to the next box in the chain, the price
        // box.
        EXPECT_EQ(QApplication::focusWidget(), w.Edit6);
    }
}

TEST_F(StockInWindowTest, ATypedLineIsNotDroppedByEscapeOrUnasked)
{
    const QString question = "这件商品还没有添加，确定要关闭吗？";
    {
        // Nothing typed: Escape closes at once.
        msg::Recorder boxes;
        ShownStockIn s(ctx());
        ASSERT_TRUE(s.active);
        QTest::keyClick(s.w.Edit2, Qt::Key_Escape);
        EXPECT_FALSE(s.w.isVisible());
        EXPECT_TRUE(boxes.shown().empty());
    }
    // This recorder answers every question with no.
    msg::Recorder boxes(false);
    ShownStockIn s(ctx());
    ASSERT_TRUE(s.active);
    TAddnewForm1 &w = s.w;
    w.Edit2->setFocus();
    QTest::keyClicks(w.Edit2, "glue 5L");
    // The first Escape may only take back the name list.
    QTest::keyClick(w.Edit2, Qt::Key_Escape);
    QTest::keyClick(w.Edit2, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(boxes.shown().empty());
    // 关闭 and the close box ask; "否" keeps the window and the line. Going from an empty price
    // box to 关闭 asks only about closing.
    w.Edit6->clear();
    w.Edit6->setFocus();
    // Only one box appears, the close question; the empty price box raises no warning of its own.
    QTest::mouseClick(w.closeButton, Qt::LeftButton);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(), question);
    EXPECT_TRUE(w.isVisible());
    // The window's close box asks the same question again. That makes two boxes, and the typed
    // name is still there.
    w.close();
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Edit2->text(), "glue 5L");
    // Once the line is added there is nothing to lose.
    boxes.clear();
    // After a successful add, 关闭 closes the window without asking anything.
    ASSERT_TRUE(enterLine(w, "胶水", "6901234567892", "5", "10"));
    w.closeButton->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText().toStdString();
}

TEST_F(StockInWindowTest, AChangedLineIsNotClosedUnasked)
{
    TSainbin hh;
    hh.cbiho = "WQ010001";
    hh.cName = "胶水";
    hh.DanHo = "SA20240305001";
    hh.cinputsu = 5;
    hh.cinpujian = yuan("10");
    hh.danjain = yuan("30");
    msg::Recorder boxes(false);
    TAddnewForm1 w(ctx());
    // The window opens on the record hh, so its boxes start from hh's values.
    w.openToModify(hh, "文具");
    w.show();
    // Untouched, Escape closes as 关闭 does.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(boxes.shown().empty());
    w.show();
    w.Edit6->setText("12");
    // Once the price has changed, Escape no longer closes the window.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    w.closeButton->click();
    EXPECT_EQ(boxes.lastText(), "修改的内容还没有保存，确定要关闭吗？");
    EXPECT_TRUE(w.isVisible());
    // With yes as the answer, the window closes, and addok is false because the change was not
    // saved.
    boxes.setAnswer(true);
    w.closeButton->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.addok);
}

TEST_F(StockInWindowTest, ANewBillIsShownSelectedWithEmptySupplierBoxes)
{
    db().exec("insert into zibiaoDanHo (DanHo) values ('SA20240120004')");
    // An older bill with its own entry; clicking its node fills the supplier boxes from that
    // entry.
    db().exec("insert into saozizhongtable (outDanHo,jioutDanHo,saorufei,zizufei,cExOutdate,"
              "saoziOption,sztype,gongdan,gongdanHao,feigauhao) values ('-','SA20240120004',0,"
              "12.5,'2024-01-20 09:00:00','进货支出',7,'乙厂','GH-7','HK-9')");
    msg::Recorder boxes;
    StockBillPage page(ctx());
    page.resize(1000, 600);
    page.show();
    page.tree()->clickItem(page.tree()->findBill("SA20240120004"));
    ASSERT_EQ(page.gongEdit5->text(), "乙厂");

    // The new bill is the day's first number. Its node is selected and visible with every parent
    // expanded, and the supplier boxes are emptied rather than keeping 乙厂.
    const QString bill = page.newBill();
    EXPECT_EQ(bill, "SA20240305001");
    QTreeWidgetItem *node = page.tree()->currentItem();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node, page.tree()->findBill(bill));
    EXPECT_TRUE(node->isSelected());
    for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        EXPECT_TRUE(up->isExpanded()) << up->text(0).toStdString();
    EXPECT_TRUE(page.tree()->visualItemRect(node).isValid());
    for (QLineEdit *e : {page.gongEdit5, page.gongdanHaoedit17, page.feigauhaoEdit8})
        EXPECT_EQ(e->text(), "");
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText().toStdString();
}

} // namespace
} // namespace pyt::testing
