// The page "订货": the order tree, new orders, lines checked before writing, the linked partner
// lists, the text copied for the supplier and taking an order into stock.

#include "common/fixture.h"
#include "db/bill_numbers.h"
#include "db/textfmt.h"
#include "stock/order_arrival_dialog.h"
#include "stock/order_page.h"
#include "ui/data_grid.h"
#include "ui/msg.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace pyt::testing {
namespace {

// Fixed clock for every test. New order numbers take its day, as in the "DI" numbers checked
// below, and the page's date pickers start on it.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 9));

// Each test starts from the home fixture database with one category and two partners added, plus a
// shown OrderPage built on it.
class OrderPageTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        // The base fixture must be set up first, because the inserts and the page both use its
        // database.
        HomeFixture::SetUp();
        setFixedNow(kNow);
        db().exec("insert into Saincatype (bianma, cName) values ('QJS001', '文具')");
        db().exec("insert into Wandaiwei (cbiho,cName,cNainName,cTilew) values "
                  "('A01','禾砚电脑公司','张三','5550123'), ('A02','晓舟文具','李四','5550456')");
        page = std::make_unique<OrderPage>(ctx());
        // Showing the page fills the partner lists from the two rows just inserted, so the combos
        // start on the first partner.
        page->TabSheet12Show();
    }
    void TearDown() override
    {
        // The page was built from ctx(), so it is destroyed before the fixture tears that context
        // down.
        page.reset();
        HomeFixture::TearDown();
    }
    // Returns the captions of the root's direct children (the order numbers) in tree order, or an
    // empty list when there is no root.
    QStringList orderNodes() const
    {
        QStringList out;
        QTreeWidgetItem *root = page->rootItem();
        for (int i = 0; root && i < root->childCount(); ++i)
            out << root->child(i)->text(0);
        return out;
    }
    void chooseCategory()
    {
        // Answers the category browser with the category inserted in SetUp, as caption and code.
        page->browseCategory([] { return std::pair<QString, QString>{"文具", "QJS001"}; });
    }
    // Types a line into the boxes and presses "添加".
    void add(const QString &name, const QString &price, const QString &quantity)
    {
        page->Edit1->setText(name);
        page->didanjianEdit2->setText(price);
        page->Edit6->setText(quantity);
        page->addLine();
    }
    void clickNode(const QString &caption)
    {
        // Exactly one match is required, so a caption shared by two nodes fails the test instead
        // of clicking the wrong node.
        const auto found = page->tree()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        page->tree()->setCurrentItem(found.front());
        page->diTreeView6Click();
    }
    void clickLine(int row)
    {
        page->lines()->selectRow(row);
        // The cell-click handler copies the selected row back into the edit boxes.
        page->dinDBGrid1CellClick();
    }
    int count(const QString &table)
    {
        // The argument is appended verbatim, so callers may add a where clause after the table
        // name.
        return db().scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }
    // An order DI20240305001 of 3 × 10.00 and 2 × 5.50, shown in the page.
    void exampleOrder()
    {
        page->newOrder();
        // A category must be chosen before addLine writes anything.
        chooseCategory();
        add("红笔", "10", "3");
        add("A4纸", "5.50", "2");
    }

    // Recreated in every SetUp and released in TearDown.
    std::unique_ptr<OrderPage> page;
};

// The three inserted rows belong to two orders. The tree lists each number once, in ascending
// order, and makes the last one current, yet the grid stays empty and the line buttons stay
// disabled until a node is clicked.
TEST_F(OrderPageTest, ShowingBuildsTheTreeAndLeavesTheListForTheFirstClick)
{
    db().exec("insert into jinSainbin (cName,barcode,cbiho,bianma,DanHo) values "
              "('a','-','-','QJS','DI20240105002'), ('b','-','-','QJS','DI20240105001'), "
              "('c','-','-','QJS','DI20240105002')");
    page->TabSheet12Show();
    EXPECT_EQ(page->rootItem()->text(0), "订单列表");
    EXPECT_EQ(orderNodes(), (QStringList{"DI20240105001", "DI20240105002"}));
    EXPECT_EQ(page->tree()->currentItem()->text(0), "DI20240105002");
    EXPECT_EQ(page->lines()->rowCountFetched(), 0);
    for (QPushButton *b : {page->addButton, page->modifyButton, page->deleteButton})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(page->stockInAction->isEnabled());
    // Defaults of a freshly shown page: unit, operator, both dates on the fixed day, quantity 1
    // and price 0.
    EXPECT_EQ(page->Edit14->currentText(), "个");
    EXPECT_EQ(page->Edit3->text(), "Admin");
    EXPECT_EQ(page->DateTimePicker5->date(), kNow.date());
    EXPECT_EQ(page->DateTimePicker6->date(), kNow.date());
    EXPECT_EQ(page->Edit6->text(), "1");
    EXPECT_EQ(page->didanjianEdit2->text(), "0");
    EXPECT_EQ(page->copyButton->toolTip(), "复制到剪切板，以便粘贴发到QQ上联系");

    // The root shows every line but still refuses new ones. An order node shows only its own two
    // rows and enables adding, taking into stock and deleting the order.
    clickNode("订单列表");
    EXPECT_EQ(page->lines()->rowCountFetched(), 3);
    EXPECT_FALSE(page->addButton->isEnabled());
    clickLine(0);
    EXPECT_EQ(page->rootItem()->text(0), "订单列表"); // the root keeps its caption
    clickNode("DI20240105002");
    EXPECT_EQ(page->lines()->rowCountFetched(), 2);
    EXPECT_TRUE(page->addButton->isEnabled());
    EXPECT_TRUE(page->stockInAction->isEnabled());
    EXPECT_TRUE(page->deleteOrderAction->isEnabled());
}

// newOrder only proposes a number: asking twice gives the same one, adds a single node and stores
// nothing. The counter moves when the first line is written, and the next proposal is then one
// higher.
TEST_F(OrderPageTest, NewOrderTwiceSelectsTheSameNodeAndTheFirstLineDrawsTheNumber)
{
    msg::Recorder boxes;
    EXPECT_EQ(page->newOrder(), "DI20240305001");
    EXPECT_EQ(page->newOrder(), "DI20240305001");
    EXPECT_EQ(orderNodes(), QStringList{"DI20240305001"});
    EXPECT_EQ(page->tree()->currentItem()->text(0), "DI20240305001");
    EXPECT_TRUE(page->addButton->isEnabled());
    EXPECT_EQ(BillNumbers(db()).stored("DI"), "");

    // Without a category the line is refused with a message before any row is written.
    add("红笔", "10", "3");
    EXPECT_EQ(boxes.lastText(), "请设置好商品分类!");
    EXPECT_EQ(count("jinSainbin"), 0);
    chooseCategory();
    EXPECT_EQ(page->captypeComboBox1->currentText(), "文具");
    add("红笔", "10", "3");
    EXPECT_EQ(BillNumbers(db()).stored("DI"), "DI20240305001");
    EXPECT_EQ(page->lines()->rowCountFetched(), 1);
    // The footer total is 3 × 10 = ￥30.00.
    EXPECT_EQ(page->lines()->footerText("zhoncinpu"), "￥30.00");
    EXPECT_EQ(page->newOrder(), "DI20240305002");
    EXPECT_EQ(orderNodes(), (QStringList{"DI20240305001", "DI20240305002"}));
    // The new order's node becomes current and shows no lines.
    EXPECT_EQ(page->lines()->rowCountFetched(), 0);
}

// Every refusal shows a message box with the same caption and happens before a number is drawn, so
// the counter stays empty.
TEST_F(OrderPageTest, BadNumbersAndMissingOrdersAreToldBeforeAnythingIsWritten)
{
    msg::Recorder boxes;
    clickNode("订单列表");
    // With the root selected, no order number is known.
    add("红笔", "10", "3");
    EXPECT_EQ(boxes.lastText(), "先选择单号！！");
    page->newOrder();
    chooseCategory();
    struct Case
    {
        QString price, quantity, message;
    };
    // The last case fails on the total: 9999999 × 999999999 is beyond what the line total may
    // hold.
    const Case cases[] = {
        {"abc", "3", "单价必须是数字。"},           {"", "3", "单价必须是数字。"},
        {"10", "x", "订购数量必须是整数。"},        {"10", "0", "订购数量不能小于1。"},
        {"10", "-2", "订购数量不能小于1。"},        {"10", "1.5", "订购数量必须是整数。"},
        {"9999999", "999999999", "总价格太大了。"},
    };
    for (const Case &c : cases) {
        boxes.clear();
        add("红笔", c.price, c.quantity);
        EXPECT_EQ(boxes.lastText(), c.message)
            << c.price.toStdString() << " × " << c.quantity.toStdString();
        EXPECT_EQ(boxes.lastCaption(), "提示：");
    }
    EXPECT_EQ(count("jinSainbin"), 0);
    EXPECT_EQ(BillNumbers(db()).stored("DI"), "");
}

TEST_F(OrderPageTest, LinesAreChangedAndDeletedAfterTheQuestion)
{
    // The recorder answers No to every question until setAnswer(true).
    msg::Recorder boxes(false);
    exampleOrder();
    clickLine(1);
    EXPECT_EQ(page->Edit1->text(), "A4纸");
    // The stored 5.50 is shown without a trailing zero.
    EXPECT_EQ(page->didanjianEdit2->text(), "5.5");
    EXPECT_EQ(page->Edit6->text(), "2");
    EXPECT_EQ(page->Edit15->currentText(), "禾砚电脑公司");
    EXPECT_EQ(page->Edit14->currentText(), "个");
    EXPECT_EQ(page->Edit3->text(), "Admin");
    page->Edit6->setText("4");
    page->didanjianEdit2->setText("2.35");
    page->modifyLine();
    // 4 × 2.35 = 9.40, that is 940 fen; the quantity footer becomes 3 + 4 = 7.
    EXPECT_EQ(Money::fromStored(db().scalar("select zhoncinpu from jinSainbin where cName='A4纸'")),
              Money::fromFen(940));
    EXPECT_EQ(page->lines()->footerText("cinputsu"), "7");

    page->lines()->selectRow(0);
    // Answered No, the warning leaves both rows; answered Yes, the selected first row is deleted.
    page->deleteLine();
    EXPECT_EQ(boxes.lastText(), "删除后将不能恢复，真的决定要删除吗？");
    EXPECT_EQ(boxes.lastCaption(), "警告:");
    EXPECT_EQ(count("jinSainbin"), 2);
    boxes.setAnswer(true);
    page->deleteLine();
    EXPECT_EQ(count("jinSainbin"), 1);
    EXPECT_EQ(page->lines()->rowCountFetched(), 1);
}

// Deleting the order asks the same question. Yes removes all its lines and its node and disables
// taking into stock.
TEST_F(OrderPageTest, TheOrderMenuAsksBeforeDeleting)
{
    msg::Recorder boxes(false);
    exampleOrder();
    page->deleteOrder();
    EXPECT_EQ(boxes.lastText(), "删除后将不能恢复，真的决定要删除吗？");
    EXPECT_EQ(count("jinSainbin"), 2);
    EXPECT_EQ(orderNodes(), QStringList{"DI20240305001"});
    boxes.setAnswer(true);
    page->deleteOrder();
    EXPECT_EQ(count("jinSainbin"), 0);
    EXPECT_TRUE(orderNodes().isEmpty());
    EXPECT_EQ(page->lines()->rowCountFetched(), 0);
    EXPECT_FALSE(page->stockInAction->isEnabled());
}

// The supplier, contact and phone combos hold the partners in the same order, so picking an index
// in any one moves the other two to the same partner.
TEST_F(OrderPageTest, ChoosingInOneListFillsTheOtherTwo)
{
    EXPECT_EQ(page->Edit15->currentText(), "禾砚电脑公司");
    EXPECT_EQ(page->lianxireEdit4->currentText(), "张三");
    EXPECT_EQ(page->Edit5->currentText(), "5550123");
    for (QComboBox *chosen : {page->lianxireEdit4, page->Edit5, page->Edit15}) {
        const int other = chosen->currentIndex() == 0 ? 1 : 0;
        chosen->setCurrentIndex(other);
        // In Qt, setCurrentIndex alone does not emit activated, which only follows a user's
        // choice, so the test emits it itself.
        emit chosen->activated(other);
        const QStringList expected = other ? QStringList{"晓舟文具", "李四", "5550456"}
                                           : QStringList{"禾砚电脑公司", "张三", "5550123"};
        EXPECT_EQ((QStringList{page->Edit15->currentText(), page->lianxireEdit4->currentText(),
                               page->Edit5->currentText()}),
                  expected);
    }
    // ".." opens the partner window; what was added there is offered afterwards.
    page->setPartnerWindow([this](QWidget *) {
        db().exec("insert into Wandaiwei (cbiho,cName,cNainName,cTilew) values "
                  "('A03','O''Neil 商行','王五','5550789')");
    });
    // After the partner window returns, all three lists are reloaded with the new partner last,
    // its quoted name intact, and the selection back on the first partner.
    page->openPartners();
    ASSERT_EQ(page->Edit15->count(), 3);
    EXPECT_EQ(page->Edit15->itemText(2), "O'Neil 商行");
    EXPECT_EQ(page->lianxireEdit4->itemText(2), "王五");
    EXPECT_EQ(page->Edit5->itemText(2), "5550789");
    EXPECT_EQ(page->Edit15->currentIndex(), 0);
}

// Each copied line is the name padded to a fixed width, then the quantity and CRLF; copying must
// not move the grid's selection.
TEST_F(OrderPageTest, CopyPutsAlignedLinesOnTheClipboardAndKeepsTheRow)
{
    page->newOrder();
    chooseCategory();
    add("华为手机", "1000", "12");
    add("abcd", "2", "3");
    page->lines()->selectRow(1);
    // Cleared first so that leftover clipboard text cannot satisfy the check.
    QGuiApplication::clipboard()->clear();
    page->copyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "华为手机" + QString(12, ' ') + "12\r\nabcd" + QString(16, ' ') + "3\r\n");
    EXPECT_EQ(page->lines()->currentRow(), 1);
}

// The recorder starts after the example order is built and answers No. convertOrder hands the
// prefilled stock-in dialog to the callback, which checks its defaults and sets a supplier bill
// number before accepting.
TEST_F(OrderPageTest, StockInAsksAboutTheOrderAfterwards)
{
    exampleOrder();
    msg::Recorder boxes(false);
    QString shownSupplier, shownRemark, warehouse;
    QDate remittance;
    page->convertOrder([&](TdihoForm1 &d) {
        EXPECT_EQ(d.windowTitle(), "定货单入库：");
        shownSupplier = d.gongEdit1->text();
        shownRemark = d.bazuEdit2->text();
        warehouse = d.cankuComboBox1->currentText();
        remittance = d.DateTimePicker1->date();
        d.gongdanHaoEdit3->setText("G-7");
        d.accept();
    });
    EXPECT_EQ(shownSupplier, "禾砚电脑公司");
    EXPECT_EQ(shownRemark, "定货单");
    EXPECT_EQ(warehouse, "主仓库");
    EXPECT_EQ(remittance, kNow.date());
    // After writing, a single question offers to delete the order.
    EXPECT_EQ(boxes.lastText(), "已成功加到仓库中了，是否删除该项？");
    EXPECT_EQ(boxes.lastCaption(), "提示：");
    EXPECT_EQ(boxes.shown().size(), 1u); // the order menu's own question is not asked again
    // The two order lines became two products under the first stock-in number of the fixed day.
    EXPECT_EQ(count("Sainbin where DanHo='SA20240305001'"), 2);
    EXPECT_EQ(count("jinSainbin"), 2); // answered No: the order stays

    boxes.setAnswer(true);
    page->convertOrder([](TdihoForm1 &d) { d.accept(); });
    // Converting again writes a second bill, so products and expense bills double; the Yes answer
    // deletes the order's lines and its node.
    EXPECT_EQ(count("Sainbin"), 4); // converting again is a second bill
    EXPECT_EQ(count("OutZanMu"), 2);
    EXPECT_EQ(count("jinSainbin"), 0);
    EXPECT_TRUE(orderNodes().isEmpty());
}

// Rejecting the dialog, or accepting it with no supplier, leaves everything as it was and shows no
// message.
TEST_F(OrderPageTest, CancelAnEmptySupplierOrAFailureWriteNothing)
{
    exampleOrder();
    msg::Recorder boxes;
    page->convertOrder([](TdihoForm1 &d) { d.reject(); });
    page->convertOrder([](TdihoForm1 &d) {
        d.gongEdit1->clear();
        d.accept();
    });
    EXPECT_TRUE(boxes.shown().empty());

    // A stored expense sequence containing a non-digit makes the conversion fail. The error box
    // reports it, and nothing is left in the three tables, the stock-in counter or the order.
    db().exec("insert into zibiaoDanHo (DanHo) values ('ZI20240301000x7')");
    page->convertOrder([](TdihoForm1 &d) { d.accept(); });
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.lastText().startsWith("入库失败：")) << boxes.lastText().toStdString();
    EXPECT_EQ(boxes.lastCaption(), "错误：");
    for (const char *table : {"Sainbin", "saozizhongtable", "OutZanMu"})
        EXPECT_EQ(count(table), 0) << table;
    EXPECT_EQ(BillNumbers(db()).stored("SA"), "");
    EXPECT_EQ(count("jinSainbin"), 2);
}

} // namespace
} // namespace pyt::testing
