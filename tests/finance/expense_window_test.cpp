// The expense bill window: new bills in the tree, lines added and deleted with the ledger, the
// amount rule, the handler stored, the printout.

#include "common/fixture.h"
#include "db/money.h"
#include "db/textfmt.h"
#include "finance/expense_bill_window.h"
#include "print/mwprint_object.h"
#include "ui/data_grid.h"
#include "ui/date_tree.h"
#include "ui/msg.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

namespace pyt::testing {
namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 9));

class ExpenseWindowTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        setFixedNow(kNow);
        // Gives the handler combo a 王五 entry for fill to select.
        db().exec("insert into Jibenxing (cbiho,cName,denNAME) values ('E01','王五','wangwu')");
    }
    static QStringList path(const QTreeWidgetItem *item)
    {
        QStringList out;
        // Walks up to the root, prepending, so the list starts with the root text.
        for (; item; item = item->parent())
            out.prepend(item->text(0));
        return out;
    }
    void fill(TziauwanForm1 &w, const QString &item, const QString &amount,
              const QString &remark = "三月")
    {
        w.Edit1->setText("店面");
        // findText gives -1 for an unknown item, which clears the selection instead of choosing
        // one.
        w.ComboBox1->setCurrentIndex(w.ComboBox1->findText(item));
        w.Edit2->setText(amount);
        w.ComboBox2->setCurrentIndex(w.ComboBox2->findText("王五"));
        w.bazuEdit3->setText(remark);
    }
    Money ledgerAmount(const QString &bill)
    {
        return Money::fromStored(
            db().scalar("select zizufei from saozizhongtable where jioutDanHo=?", {bill}));
    }
};

TEST_F(ExpenseWindowTest, NewBillTwiceGivesOneNodeUnderTodayAndWritesNothing)
{
    TziauwanForm1 w(ctx());
    EXPECT_EQ(w.windowTitle(), "支出管理：");
    EXPECT_EQ(path(w.TreeView1->currentItem()), QStringList{"支出单列表"});
    EXPECT_FALSE(w.addAction->isEnabled());
    EXPECT_EQ(w.ComboBox1->currentText(), "工资支出");
    EXPECT_EQ(w.Edit2->text(), "0");
    EXPECT_EQ(w.DateTimePicker1->date(), kNow.date());

    // Called twice, yet only one unsaved node appears, and zibiaoDanHo stays empty until a line is
    // added.
    w.newBill();
    w.newBill();
    const QStringList expected = {"支出单列表", "2024", "3 月", "5 日", "ZI2024030500001"};
    EXPECT_EQ(path(w.TreeView1->currentItem()), expected);
    EXPECT_EQ(w.TreeView1->rootItem()->childCount(), 1);
    EXPECT_EQ(w.TreeView1->currentItem()->parent()->childCount(), 1);
    EXPECT_TRUE(w.addAction->isEnabled());
    EXPECT_EQ(w.FlatduDBGrid1->rowCountFetched(), 0);
    EXPECT_EQ(db().scalar("select count(*) from zibiaoDanHo where DanHo like 'ZI%'").toInt(), 0);
}

TEST_F(ExpenseWindowTest, LinesPostToTheLedgerAndBadAmountsWriteNothing)
{
    TziauwanForm1 w(ctx());
    w.newBill();
    const QString bill = "ZI2024030500001";
    msg::Recorder shown;
    const struct
    {
        const char *typed, *message;
    } refused[] = {{"0", "支出金额必须大于0。"},
                   {"", "支出金额必须是数字。"},
                   {"12.345", "支出金额最多只能有两位小数。"}};
    for (const auto &c : refused) {
        // Each refused amount shows its own message and writes nothing, as the counts after the
        // loop check.
        fill(w, "房租支出", QString::fromUtf8(c.typed));
        w.addLine();
        EXPECT_EQ(shown.lastText(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(db().scalar("select count(*) from OutZanMu").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from saozizhongtable").toInt(), 0);

    fill(w, "房租支出", "1500");
    w.addLine();
    EXPECT_EQ(shown.lastText(), "加入成功！！！");
    EXPECT_EQ(shown.lastCaption(), "提示：");
    // Enter in the remark adds the next line.
    fill(w, "其它支出", "99.99", "O'Brien & 李 \"25%\"");
    // Return in the remark field adds the line just as addLine does.
    QTest::keyClick(w.bazuEdit3, Qt::Key_Return);
    ASSERT_EQ(w.FlatduDBGrid1->rowCountFetched(), 2);
    // 1500 + 99.99 shown with the currency sign.
    EXPECT_EQ(w.FlatduDBGrid1->footerText("zizu"), "￥1599.99");
    EXPECT_EQ(w.FlatduDBGrid1->footerText("ID"), "小计");
    EXPECT_EQ(ledgerAmount(bill), Money::fromFen(159999));
    // The entry keeps type 3 from the first line's item 房租支出.
    EXPECT_EQ(db().scalar("select sztype from saozizhongtable").toInt(), 3);
    EXPECT_EQ(db().scalar("select group_concat(jinsao) from OutZanMu").toString(), "王五,王五");
    EXPECT_EQ(db().scalar("select bazu from OutZanMu where zutype=9").toString(),
              "O'Brien & 李 \"25%\"");
    // The drawn number is the one the tree showed for the new bill.
    EXPECT_EQ(db().scalar("select DanHo from zibiaoDanHo where DanHo like 'ZI%'").toString(), bill);

    // A failing posting shows why and leaves neither the line nor the ledger changed.
    db().exec("create trigger no_update before update on saozizhongtable "
              "begin select raise(abort, '账本已锁'); end");
    fill(w, "电费支出", "10");
    w.addLine();
    EXPECT_TRUE(shown.lastText().startsWith("加入失败！！！"));
    EXPECT_TRUE(shown.lastText().contains("账本已锁"));
    EXPECT_EQ(db().scalar("select count(*) from OutZanMu").toInt(), 2);
    EXPECT_EQ(ledgerAmount(bill), Money::fromFen(159999));
    db().exec("drop trigger no_update");

    // Deleting a line asks, then takes its amount back out.
    w.FlatduDBGrid1->selectRow(1);
    // Activating the row selects the line and enables deleteAction.
    emit w.FlatduDBGrid1->rowActivated(1);
    EXPECT_TRUE(w.deleteAction->isEnabled());
    w.deleteLine();
    // The question is shown first; the checks that follow show the delete then went through.
    EXPECT_EQ(shown.lastText(), msg::kDeleteQuestion);
    EXPECT_EQ(shown.lastCaption(), "警告:");
    EXPECT_FALSE(w.deleteAction->isEnabled());
    EXPECT_EQ(w.FlatduDBGrid1->rowCountFetched(), 1);
    EXPECT_EQ(ledgerAmount(bill), Money::fromYuan(1500));
}

TEST_F(ExpenseWindowTest, ReopenedBillSitsUnderItsLatestLineAndPrintsAsShown)
{
    {
        TziauwanForm1 w(ctx());
        w.newBill();
        msg::Recorder shown;
        // Lines dated February 28 and March 1; the window closes at the end of this scope.
        w.DateTimePicker1->setDate(QDate(2024, 2, 28));
        fill(w, "房租支出", "1200.5");
        w.addLine();
        w.DateTimePicker1->setDate(QDate(2024, 3, 1));
        fill(w, "电费支出", "88");
        w.addLine();
    }
    TziauwanForm1 w(ctx());
    // Reopened, the window selects the bill under its latest line date, March 1.
    const QStringList expected = {"支出单列表", "2024", "3 月", "1 日", "ZI2024030500001"};
    EXPECT_EQ(path(w.TreeView1->currentItem()), expected);
    EXPECT_EQ(w.FlatduDBGrid1->rowCountFetched(), 2);
    EXPECT_TRUE(w.addAction->isEnabled());

    // The month lists the lines dated in it, not the whole bill; the year lists both.
    QTreeWidgetItem *year = w.TreeView1->rootItem()->child(0);
    ASSERT_EQ(year->childCount(), 1);
    // Clicking the month node lists only lines dated in March and disables adding, since no bill
    // is selected.
    w.TreeView1->clickItem(year->child(0));
    EXPECT_FALSE(w.addAction->isEnabled());
    EXPECT_EQ(w.FlatduDBGrid1->rowCountFetched(), 1);
    w.TreeView1->clickItem(year);
    EXPECT_EQ(w.FlatduDBGrid1->rowCountFetched(), 2);

    auto recorder = std::make_shared<RecordingSink>();
    ScopedPrintSink printing(recorder);
    w.printLines();
    ASSERT_EQ(recorder->delivered.size(), 1u);
    EXPECT_TRUE(recorder->previewed.back());
    const QStringList texts = recorder->last().texts(0);
    // The printout shows amounts with two decimals and the total 1200.50 + 88.00 = 1288.50.
    for (const char *t : {"序号", "支出金额", "小计", "￥1200.50", "￥88.00", "￥1288.50"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;

    // A failing delivery makes printLines report that no printer is installed.
    recorder->failDelivery = true;
    msg::Recorder shown;
    w.printLines();
    EXPECT_EQ(shown.lastText(), "您没有安装打印机！如何打印？");
}

} // namespace
} // namespace pyt::testing
