/*
 * Tests the sale-bill page end to end, with its date tree, its bills grid, its lines grid,
 * printing and find. Each test builds a fresh page on the fixture's database and drives it the way
 * a user would: it shows the page, clicks tree items or a bill row, or answers the find dialog. It
 * then reads back row counts, cell texts and footer texts. Because the clock is fixed, the default
 * header range and the printed date are predictable. A message recorder and a callback given to
 * printBills let the tests inspect dialogs and print jobs without opening windows.
 */
#include "common/fixture.h"
#include "db/textfmt.h"
#include "print/table_print_form.h"
#include "records/sale_bill_page.h"
#include "sales_rows.h"
#include "ui/data_grid.h"
#include "ui/date_tree.h"
#include "ui/find_dialog.h"
#include "ui/msg.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace pyt::testing {
namespace {

class SaleBillPageTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // Fixing now at 2026-03-15 11:00 makes the header range run from 2026-03-01 00:00 to
        // 2026-03-15 23:59:59, and makes the print header date 2026-03-15.
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(11, 0, 0)));
    }

    // Two bills on 2026-01-05 with three lines between them. Together they give the totals the
    // tests expect: received 7.5+28=35.5, receivable 8+30=38, bill cost 3.333+20=23.333, line
    // quantity 3+2+1=6, and profit 35.5-23.333=12.167.
    void fill()
    {
        addBill(db(), {"OA2", "2026-01-05 09:00:00", 3.333, 8, 7.5});
        addBill(db(), {"OA3", "2026-01-05 15:30:00", 20, 30, 28, "江北五金店", "老周", 1});
        addLine(db(), {"OA2", "2026-01-05 08:58:00", "铅笔", 1.111, 3, 3.333, 8});
        // The barcode holds a quote and a percent sign, so that the find test can show these
        // characters are matched literally and are not taken as SQL syntax or wildcards.
        addLine(db(), {.bill = "OA3",
                       .when = "2026-01-05 15:29:00",
                       .name = "雨伞",
                       .purchase = 6,
                       .quantity = 2,
                       .cost = 12,
                       .amount = 18,
                       .barcode = "69'%01"});
        addLine(db(), {"OA3", "2026-01-05 15:29:30", "雨衣", 8, 1, 8, 12});
    }

    // root → 2026 → 1 月 → 5 日
    QTreeWidgetItem *fifth(SaleBillPage &page)
    {
        // This follows the first child at each level, so it reaches 2026-01-05 only because fill()
        // puts every bill in one year, one month and one day.
        return page.tree()->rootItem()->child(0)->child(0)->child(0);
    }
};

TEST_F(SaleBillPageTest, EmptyShopShowsTheRootAloneAndZeroFooters)
{
    SaleBillPage page(ctx());
    page.resize(1000, 600);
    page.show();
    QTreeWidgetItem *root = page.tree()->rootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("出售单"));
    EXPECT_EQ(root->childCount(), 0);
    // With no bills, the root is still created and selected, which is why every footer reads zero
    // rather than staying blank.
    EXPECT_EQ(page.tree()->currentItem(), root);
    EXPECT_EQ(page.lines()->rowCountFetched(), 0);
    EXPECT_EQ(page.bills()->rowCountFetched(), 0);
    EXPECT_EQ(page.lines()->footerText("ID"), QStringLiteral("小计"));
    EXPECT_EQ(page.lines()->footerText("candi"), QStringLiteral("实收：0"));
    EXPECT_EQ(page.lines()->footerText("cExOutdate"), QStringLiteral("毛利：0元"));
    EXPECT_EQ(page.lines()->footerText("chensu"), QStringLiteral("0"));
    EXPECT_EQ(page.bills()->footerText("cExOutdate"), QStringLiteral("毛利：0元"));
    EXPECT_EQ(page.bills()->footerText("sidanjain"), QStringLiteral("0"));
    // The header range: the first of the month to the end of today.
    EXPECT_EQ(page.fromPicker()->dateTime(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    EXPECT_EQ(page.toPicker()->dateTime(), QDateTime(QDate(2026, 3, 15), QTime(23, 59, 59)));
}

TEST_F(SaleBillPageTest, DayAndBillRowShowTheirLinesAndFooters)
{
    fill();
    SaleBillPage page(ctx());
    page.resize(1000, 600);
    page.show();
    // Before any click the root is selected, so the lines grid covers all three lines and received
    // is 7.5+28.
    EXPECT_EQ(page.lines()->footerText("candi"), QStringLiteral("实收：35.5"));
    EXPECT_EQ(page.lines()->rowCountFetched(), 3);

    QTreeWidgetItem *day = fifth(page);
    ASSERT_EQ(day->text(0), QStringLiteral("5 日"));
    page.tree()->clickItem(day);
    // The day opened and read its two bills.
    ASSERT_EQ(day->childCount(), 2);
    EXPECT_EQ(day->child(0)->text(0), QStringLiteral("OA2"));
    EXPECT_EQ(day->child(1)->text(0), QStringLiteral("OA3"));
    EXPECT_EQ(page.lines()->rowCountFetched(), 3);
    EXPECT_EQ(page.bills()->rowCountFetched(), 2);
    // The quantity sum is 3+2+1. The line cost of 23.333 is shown as 23.33, while the lines profit
    // keeps three decimals (35.5-23.333) and the bills profit rounds the same figure to 12.17.
    EXPECT_EQ(page.lines()->footerText("chensu"), QStringLiteral("6"));
    EXPECT_EQ(page.lines()->footerText("sabenjian"), QStringLiteral("23.33"));
    EXPECT_EQ(page.lines()->footerText("candi"), QStringLiteral("实收：35.5"));
    EXPECT_EQ(page.lines()->footerText("cExOutdate"), QStringLiteral("毛利：12.167元"));
    EXPECT_EQ(page.bills()->footerText("cExOutdate"), QStringLiteral("毛利：12.17元"));
    EXPECT_EQ(page.bills()->footerText("yujiaojain"), QStringLiteral("38"));
    // Row 1 is OA3, the bill that fill() gave the extra customer fields; the test expects this
    // type text for it.
    EXPECT_EQ(page.bills()->cellText(1, page.bills()->columnOf("cXiaotype")),
              QStringLiteral("批发"));

    // A bill row: its lines and totals; the tree and the bills stay.
    page.bills()->selectRow(1);
    // Selecting the row alone does not reload the lines, so the click handler is called directly.
    // It narrows the lines to OA3: quantity 2+1=3, received 28 and profit 28-20=8.
    page.saodbgrid2CellClick();
    EXPECT_EQ(page.lines()->rowCountFetched(), 2);
    EXPECT_EQ(page.lines()->footerText("chensu"), QStringLiteral("3"));
    EXPECT_EQ(page.lines()->footerText("candi"), QStringLiteral("实收：28"));
    EXPECT_EQ(page.lines()->footerText("cExOutdate"), QStringLiteral("毛利：8元"));
    EXPECT_EQ(page.bills()->rowCountFetched(), 2);
    EXPECT_EQ(page.tree()->currentItem(), day);
    // The print form's text follows the selected bill row and shows OA3's received figure.
    EXPECT_EQ(page.saoFr2().plainText(), QStringLiteral("28"));
    // The screenshot goes to the temp folder so it can be viewed by hand; nothing asserts on it.
    page.grab().save(QDir::temp().filePath(QStringLiteral("sale_bill_page.png")));
}

TEST_F(SaleBillPageTest, AReturnShowsOnTheBillsLinesAndUnderItInTheTree)
{
    fill();
    // The return line must point at the sold line's ID so that the sold line can count how many
    // were taken back.
    const qint64 umbrella =
        db().scalar("select ID from OutSainbin where cName='雨伞'").toLongLong();
    db().exec("insert into Tuidan (tuiDanHo,outDanHo,cExOutdate,tuifei,tuixian,chensu,wili) "
              "values ('TH20260110001','OA3','2026-01-10 10:00:00',8.4,8.4,1,'小李')");
    db().exec("insert into TuiSainbin (tuiDanHo,outDanHo,OutSainbinID,cName,danwei,chensu,tuifei,"
              "sabenjian) values ('TH20260110001','OA3',?,'雨伞','把',1,8.4,6)",
              {umbrella});
    SaleBillPage page(ctx());
    page.resize(1000, 600);
    page.show();
    QTreeWidgetItem *day = fifth(page);
    page.tree()->clickItem(day);
    ASSERT_EQ(day->childCount(), 2);
    QTreeWidgetItem *bill = day->child(1);
    ASSERT_EQ(bill->childCount(), 1);
    // The return is listed under the bill it came from, not under its own date of 2026-01-10.
    EXPECT_EQ(bill->child(0)->text(0), QStringLiteral("TH20260110001 退货"));

    page.tree()->clickItem(bill);
    const int returned = page.lines()->columnOf("tuisu");
    ASSERT_GE(returned, 0);
    EXPECT_EQ(page.lines()->columns()[size_t(returned)].title, QStringLiteral("已退数量"));
    // The lines come in the order they were sold: the umbrella (15:29:00) before the raincoat
    // (15:29:30). Only the umbrella has a returned quantity.
    EXPECT_EQ(page.lines()->cellText(0, returned), QStringLiteral("1"));
    EXPECT_EQ(page.lines()->cellText(1, returned), QStringLiteral("0"));

    page.tree()->clickItem(bill->child(0));
    ASSERT_EQ(page.lines()->rowCountFetched(), 1);
    // A return node shows its quantities as negative numbers, and the footer sums them the same
    // way.
    EXPECT_EQ(page.lines()->cellText(0, page.lines()->columnOf("chensu")), QStringLiteral("-1"));
    EXPECT_EQ(page.lines()->footerText("chensu"), QStringLiteral("-1"));
    // The bills grid then holds only the sold bill the return belongs to.
    EXPECT_EQ(page.bills()->rowCountFetched(), 1);
    EXPECT_EQ(page.bills()->cellText(0, page.bills()->columnOf("outDanHo")), QStringLiteral("OA3"));
}

TEST_F(SaleBillPageTest, PrintNeedsASelectionThenPrintsTheLinesWithTheTotals)
{
    fill();
    SaleBillPage page(ctx());
    {
        // The recorder captures the message instead of showing it. Because the page has not been
        // shown or clicked yet, printBills must warn and must never call the callback.
        msg::Recorder shown;
        page.printBills([](TprintForm1 &) { ADD_FAILURE() << "no window without a selection"; });
        EXPECT_EQ(shown.lastText(), QStringLiteral("先选择单号！！"));
        EXPECT_EQ(shown.lastCaption(), QStringLiteral("提示："));
    }
    page.resize(1000, 600);
    page.show();
    page.tree()->clickItem(fifth(page));
    bool printed = false;
    // printBills hands the prepared form to this callback instead of opening a print window, so
    // the job and its rendered pages can be checked directly.
    page.printBills([&](TprintForm1 &f) {
        printed = true;
        const TablePrintJob job = f.job();
        EXPECT_TRUE(job.landscape);
        EXPECT_EQ(job.headerLeft, QStringLiteral("签名："));
        EXPECT_EQ(job.headerCenter, ctx().settings.shopName + QStringLiteral("销售单"));
        EXPECT_EQ(job.headerRight, QStringLiteral("2026-03-15"));
        EXPECT_TRUE(job.headerBold);
        ASSERT_EQ(job.columns.size(), 15u);
        EXPECT_EQ(job.columns[7].title, QStringLiteral("应收总额"));
        // Columns 7 and 8 carry the selected day's bill totals, 38 receivable and 35.5 received.
        // Column 11 carries the lines profit, 35.5-23.333.
        EXPECT_EQ(job.columns[7].footerText, QStringLiteral("38"));
        EXPECT_EQ(job.columns[8].title, QStringLiteral("实收总额"));
        EXPECT_EQ(job.columns[8].footerText, QStringLiteral("35.5"));
        EXPECT_EQ(job.columns[11].footerText, QStringLiteral("毛利：12.167元"));
        const PrintDocument doc = f.document();
        ASSERT_EQ(doc.pageCount(), 1);
        const QStringList texts = doc.texts(0);
        for (const char *text : {"铅笔", "雨伞", "雨衣", "小计", "6", "毛利：12.167元"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
        // This renders the same job and rows to a PDF in the temp folder, which checks that the
        // export path works.
        EXPECT_TRUE(TprintForm1::renderPdf(
            job, f.rows(), QDir::temp().filePath(QStringLiteral("sale_bills.pdf"))));
    });
    EXPECT_TRUE(printed);
}

TEST_F(SaleBillPageTest, FindAsksByFieldAndShowsTheLinesHoldingTheTextAsTyped)
{
    fill();
    SaleBillPage page(ctx());
    page.resize(1000, 600);
    page.show();
    QStringList offered;
    bool textBox = false;
    // findLines blocks in the modal dialog's event loop, and this zero-delay timer runs inside
    // that loop, so it can read and fill the dialog before accept() lets findLines return.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<findForm1 *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < dialog->ComboBox1->count(); ++i)
            offered << dialog->ComboBox1->itemText(i);
        dialog->ComboBox1->setCurrentText(QStringLiteral("条形码"));
        // The barcode field must switch the dialog to the text box and hide the date picker.
        textBox = dialog->Edit1->isVisible() && !dialog->DateTimePicker1->isVisible();
        // The typed text holds a quote, a percent sign and a zero. Only the umbrella's barcode
        // 69'%01 contains that exact sequence.
        dialog->Edit1->setText(QStringLiteral("'%0"));
        dialog->accept();
    });
    page.findLines();
    EXPECT_EQ(offered,
              QStringList({"商品编号", "商品名称", "商品型号", "管理员", "商品产地", "条形码"}));
    EXPECT_TRUE(textBox);
    ASSERT_EQ(page.lines()->rowCountFetched(), 1);
    EXPECT_EQ(page.lines()->value(0, "cName").toString(), QStringLiteral("雨伞"));
    // The sum covers only the found umbrella line, quantity 2. Received stays blank because no
    // tree selection's bill totals apply to found lines.
    EXPECT_EQ(page.lines()->footerText("chensu"), QStringLiteral("2"));
    EXPECT_EQ(page.lines()->footerText("candi"), QString());
    // The found lines print without any selection's bill totals.
    page.printBills([](TprintForm1 &f) {
        EXPECT_EQ(f.job().columns[7].footerText, QString());
        EXPECT_EQ(f.job().columns[8].footerText, QString());
    });
}

} // namespace
} // namespace pyt::testing
