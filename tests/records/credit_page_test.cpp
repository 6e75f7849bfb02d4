/*
 * Drives a shown CreditPage over two credit bills. The tests check which actions each tree level
 * enables, the records and goods grids, the repayment dialog with its refusals and its question
 * about paying more than is owed, deletion after a confirmation, and printing either a statement
 * for a bill or a landscape table for a customer. msg::Recorder captures message boxes and gives a
 * preset answer, a callback fills the amount dialog, and a RecordingSink receives printed
 * documents.
 */
#include "common/fixture.h"
#include "db/textfmt.h"
#include "print/mwprint_object.h"
#include "print/table_print_form.h"
#include "records/credit_page.h"
#include "sales_rows.h"
#include "ui/amount_dialog.h"
#include "ui/data_grid.h"
#include "ui/date_tree.h"
#include "ui/msg.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace pyt::testing {
namespace {

// 张三 owes for OA11 (two goods) in January; 李四 for OA21 in February, the newest bill.
class CreditPageTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(11, 0, 0)));
        addCredit(db(), {"张三", "OA11", "2026-01-10 10:00:00", 100});
        addCredit(db(), {"李四", "OA21", "2026-02-03 14:00:00", 80});
        // The address and receiver set here are what the page shows for a selected record and
        // prints on the statement.
        addBill(db(), {"OA11", "2026-01-10 10:00:00", 50, 100, 100, "江北五金店", "老周", 1});
        addBill(db(), {"OA21", "2026-02-03 14:00:00", 40, 80, 80, "河西小卖部", "小李", 0});
        addLine(db(), {.bill = "OA11",
                       .when = "2026-01-10 09:59:00",
                       .name = "茶杯",
                       .quantity = 2,
                       .amount = 40,
                       .type = 1});
        addLine(db(), {.bill = "OA11",
                       .when = "2026-01-10 09:59:30",
                       .name = "雨伞",
                       .quantity = 1,
                       .amount = 60,
                       .unit = "把",
                       .type = 1});
        addLine(db(), {.bill = "OA21",
                       .when = "2026-02-03 13:59:00",
                       .name = "本子",
                       .quantity = 4,
                       .amount = 80});
        // The page is built after seeding, so its first showing sees both bills and opens the
        // newest one, OA21.
        page = std::make_unique<CreditPage>(ctx());
        page->resize(1000, 600);
        page->show();
    }
    // The page is reset first, so it is destroyed before the fixture's own teardown runs.
    void TearDown() override
    {
        page.reset();
        HomeFixture::TearDown();
    }

    // Reads one column of the credit record for a bill. When no record matches, the QVariant is
    // invalid, which the deletion test relies on.
    QVariant column(const char *name, const QString &bill)
    {
        return db().scalar(QStringLiteral("select %1 from jiandan where outDanHo=?")
                               .arg(QString::fromLatin1(name)),
                           {bill});
    }
    // Types an amount into the repayment dialog and presses 确定.
    void repay(const QString &typed)
    {
        // The callback stands in for the user: it types the amount into the dialog's edit and
        // accepts it.
        page->repay([&](myinputForm1 &w) {
            w.Edit1->setText(typed);
            w.accept();
        });
    }
    // Returns null once the bill's node has left the tree.
    QTreeWidgetItem *bill(const QString &number) { return page->tree()->findBill(number); }

    std::unique_ptr<CreditPage> page;
};

TEST_F(CreditPageTest, ShowingOpensTheNewestBillWithItsGoodsAndAddress)
{
    QTreeWidgetItem *root = page->tree()->rootItem();
    ASSERT_EQ(root->text(0), QStringLiteral("赊账列表"));
    ASSERT_EQ(root->childCount(), 2);
    // OA21, dated February, is newer than OA11 from January, so it is selected first and both
    // grids show its single record and single goods line.
    EXPECT_EQ(page->tree()->currentItem(), bill("OA21"));
    EXPECT_TRUE(page->NewSpeedButton3->isEnabled());
    EXPECT_TRUE(page->NewSpeedButton12->isEnabled());
    EXPECT_TRUE(page->N1->isEnabled());
    EXPECT_EQ(page->records()->rowCountFetched(), 1);
    EXPECT_EQ(page->goods()->rowCountFetched(), 1);
    EXPECT_EQ(page->address(), QStringLiteral("河西小卖部"));

    // A customer: 删除 and 打印, no 还款; the goods of the customer's bills.
    page->tree()->clickItem(root->child(0));
    EXPECT_FALSE(page->NewSpeedButton3->isEnabled());
    EXPECT_TRUE(page->NewSpeedButton12->isEnabled());
    EXPECT_EQ(page->goods()->rowCountFetched(), 2);
    // The footer sums danjain over OA11's two goods: 40 + 60 = 100.
    EXPECT_EQ(page->goods()->footerText("danjain"), QStringLiteral("100"));
    // A record click shows its repayment history.
    page->records()->selectRow(0);
    page->seDBGrid1CellClick();
    EXPECT_FALSE(page->memo()->isHidden());
    // addCredit stored "-" as the history, and it is shown after the heading.
    EXPECT_EQ(page->memo()->toPlainText(), QStringLiteral("还款明细:\n-"));
    EXPECT_EQ(page->address(), QStringLiteral("江北五金店"));
    EXPECT_EQ(page->receiver(), QStringLiteral("老周"));
    // Clicking the root disables everything.
    page->tree()->clickItem(root);
    EXPECT_FALSE(page->N1->isEnabled());
    EXPECT_TRUE(page->memo()->isHidden());
    page->grab().save(QDir::temp().filePath(QStringLiteral("credit_page.png")));
}

TEST_F(CreditPageTest, RepaymentsThroughTheAmountDialog)
{
    // With false, every question is answered No.
    msg::Recorder shown(false);
    for (int i = 0; i < 3; ++i)
        repay(QStringLiteral("0.10"));
    EXPECT_TRUE(shown.shown().empty());
    EXPECT_EQ(db().scalar("select yesyiyao=0.3 from jiandan where outDanHo='OA21'").toInt(), 1);
    EXPECT_EQ(page->memo()->toPlainText().count(QStringLiteral("0.10       2026-03-15 11:00:00")),
              3);
    EXPECT_EQ(page->records()->value(0, "yesyiyao").toDouble(), 0.3);

    // Refused in the dialog: a message naming the field, nothing booked.
    for (const char *typed : {"0", "", "-1", "abc"}) {
        shown.clear();
        repay(QString::fromUtf8(typed));
        ASSERT_EQ(shown.shown().size(), 1u) << typed;
        EXPECT_TRUE(shown.lastText().startsWith(QStringLiteral("已交金额"))) << typed;
    }
    EXPECT_EQ(Money::fromStored(column("yesyiyao", "OA21")), Money::fromFen(30));

    // Above what is still owed (79.7): asked first; No books nothing, Yes books it.
    shown.clear();
    // 80 − 0.30 leaves 79.70 owed, so paying 80 asks first. The No answer books nothing. After
    // Yes, 30 + 8000 = 8030 fen.
    repay(QStringLiteral("80"));
    ASSERT_EQ(shown.shown().size(), 1u);
    EXPECT_EQ(shown.lastText(), QStringLiteral("还款80元超过尚欠的79.7元，确定要入账吗？"));
    EXPECT_EQ(Money::fromStored(column("yesyiyao", "OA21")), Money::fromFen(30));
    shown.setAnswer(true);
    repay(QStringLiteral("80"));
    EXPECT_EQ(Money::fromStored(column("yesyiyao", "OA21")), Money::fromFen(8030));
    // Exactly what is owed is not asked about.
    shown.clear();
    // OA11 has nothing repaid yet, so paying 100 matches what is owed exactly.
    page->tree()->clickItem(bill("OA11"));
    repay(QStringLiteral("100"));
    EXPECT_TRUE(shown.shown().empty());
    EXPECT_EQ(Money::fromStored(column("yesyiyao", "OA11")), Money::fromYuan(100));
}

TEST_F(CreditPageTest, DeleteAsksAndSaysWhatGoes)
{
    msg::Recorder shown(false);
    // The selection is still OA21, so the question names that bill. With No, the record and its
    // node stay.
    page->deleteNode();
    ASSERT_EQ(shown.shown().size(), 1u);
    EXPECT_EQ(shown.lastCaption(), QStringLiteral("警告"));
    EXPECT_TRUE(
        shown.lastText().startsWith(QStringLiteral("将删除赊账单“OA21”的赊账记录共1条，尚欠80元")));
    EXPECT_TRUE(shown.lastText().endsWith(QStringLiteral("删除后将不能恢复，真的决定要删除吗？")));
    EXPECT_TRUE(column("ID", "OA21").isValid()) << "No keeps the record";
    EXPECT_NE(bill("OA21"), nullptr);

    shown.setAnswer(true);
    page->deleteNode();
    EXPECT_FALSE(column("ID", "OA21").isValid());
    EXPECT_EQ(bill("OA21"), nullptr) << "a bill node goes";
    EXPECT_EQ(page->records()->rowCountFetched(), 0);
    // Sale bills and goods lines keep their seeded counts of 2 and 3.
    EXPECT_EQ(db().scalar("select count(*) from Outdan").toInt(), 2);
    EXPECT_EQ(db().scalar("select count(*) from OutSainbin").toInt(), 3);

    // A year node stays until the page is shown again.
    QTreeWidgetItem *year = page->tree()->rootItem()->child(0)->child(0);
    ASSERT_EQ(year->text(0), QStringLiteral("2026"));
    page->tree()->clickItem(year);
    page->deleteNode();
    EXPECT_EQ(db().scalar("select count(*) from jiandan").toInt(), 0);
    EXPECT_EQ(page->tree()->rootItem()->child(0)->child(0), year);
}

TEST_F(CreditPageTest, PrintsTheStatementOfABillAndTheTableOfACustomer)
{
    // The sink gets delivered documents only while the scoped sink is active.
    auto sink = std::make_shared<RecordingSink>();
    {
        ScopedPrintSink scoped(sink);
        page->tree()->clickItem(bill("OA11"));
        page->printNode();
    }
    ASSERT_EQ(sink->delivered.size(), 1u);
    const PrintDocument &doc = sink->last();
    const QStringList texts = doc.texts(0);
    // The statement must show the bill number, the address with its suffix, the receiver, the
    // price heading, both goods, a price of 40, the total ￥100 and the user Admin.
    for (const QString &text :
         {QStringLiteral("单号：OA11"), QStringLiteral("公 司　名：江北五金店(批发未付款)"),
          QStringLiteral("收 货　人：老周"), QStringLiteral("零售价"), QStringLiteral("茶杯"),
          QStringLiteral("雨伞"), QStringLiteral("40"), QStringLiteral("￥100"),
          QStringLiteral("实　收：￥100元"), QStringLiteral("经手人：Admin")})
        EXPECT_TRUE(texts.contains(text)) << text.toStdString();
    EXPECT_TRUE(writePdf(doc, QDir::temp().filePath(QStringLiteral("credit_statement.pdf"))));

    page->tree()->clickItem(page->tree()->rootItem()->child(0));
    bool table = false;
    // A customer node prints a table instead. The callback inspects the form's job, and the flag
    // proves that this path ran.
    page->printNode([&](TprintForm1 &f) {
        table = true;
        const TablePrintJob job = f.job();
        EXPECT_TRUE(job.landscape);
        EXPECT_EQ(job.headerLeft, QStringLiteral("签名："));
        EXPECT_EQ(job.headerRight, QStringLiteral("2026-03-15"));
        ASSERT_EQ(job.columns.size(), 11u);
        EXPECT_EQ(job.columns[6].title, QStringLiteral("VIP价"));
        EXPECT_EQ(job.columns[0].width, 43);
        EXPECT_EQ(f.document().texts(0).count(QStringLiteral("茶杯")), 1);
    });
    EXPECT_TRUE(table);
}

} // namespace
} // namespace pyt::testing
