/*
 * Tests the table report path. layoutTable turns a TablePrintJob (grid columns with widths,
 * formats, sums and footers, plus page header texts) and a query into a PrintDocument of pages.
 * TprintForm1 hosts the grid and renders to PDF or to a sink, and TPrintPreview shows and prints a
 * document. fitColumnWidths and fitInside do the column-width and printable-area arithmetic. The
 * fixture creates table t for each test and fills it through addRows, while job() and rows() give
 * the standard three-column job over it; the PDF checks read files back with the pdftotext tool,
 * so they need it installed.
 */
#include "common/fixture.h"
#include "print/mwprint_object.h"
#include "print/print_preview.h"
#include "print/table_print_form.h"

#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <random>

namespace pyt {
namespace {

using testing::HomeFixture;

class TablePrint : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        db().exec("create table t(id integer primary key, name text, amount numeric(12,2))");
    }
    void addRows(int n)
    {
        Transaction tr(db());
        // Inserts rows named 货品1 to 货品n, each with amount 1.5, in one transaction.
        for (int i = 1; i <= n; ++i)
            db().exec("insert into t(name, amount) values(?, ?)",
                      {QStringLiteral("货品%1").arg(i), 1.5});
        tr.commit();
    }
    TablePrintJob job()
    {
        TablePrintJob s;
        // The id column carries the footer label 小计 and the amount column is summed in 0.00 form,
        // so the footer row reads 小计 and the total.
        s.columns = {GridColumn("序号", "id", 50).footer("小计"),
                     GridColumn("商品名称", "name", 160),
                     GridColumn("金额", "amount", 90).format("0.00").sum()};
        s.headerLeft = QStringLiteral("签名：");
        s.headerRight = QStringLiteral("2024-03-05");
        return s;
    }
    TablePrintRows rows() { return {&db(), "select * from t order by id", {}}; }

    // Page texts as pdftotext reads them, whitespace collapsed.
    static QStringList pdfPages(const QString &path)
    {
        QProcess p;
        // -layout keeps a table row on one line and - sends the text to stdout; pages come back
        // separated by form feeds, and the empty piece after the last one is dropped.
        p.start("pdftotext", {"-layout", path, "-"});
        p.waitForFinished(60000);
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\f'));
        if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
            pages.removeLast();
        // The CJK font shares glyphs between ideographs and radicals (金/⾦, 页/⻚), and the PDF's
        // text map names the radical; read them back as the ideographs.
        for (QString &page : pages)
            page = page.normalized(QString::NormalizationForm_KC)
                       .replace(QChar(0x2EDA), QChar(0x9875))
                       .simplified();
        return pages;
    }
};

TEST_F(TablePrint, LongTableRepeatsTitleRowAndCountsPagesInThePdf)
{
    // Fill two and a half pages.
    addRows(400);
    // A first layout counts how many rows fit on page 0, then two and a half pages' worth are
    // kept: with 40 per page that is 100 rows and three pages.
    const PrintDocument probe = layoutTable(job(), rows());
    int perPage = 0;
    for (const QString &t : probe.texts(0))
        perPage += t.startsWith(QStringLiteral("货品")) ? 1 : 0;
    ASSERT_GT(perPage, 10);
    db().exec("delete from t where id>?", {perPage * 5 / 2});
    ASSERT_EQ(layoutTable(job(), rows()).pageCount(), 3);

    // An environment variable can send the PDF to a path outside the temporary home.
    const QString pdf = qEnvironmentVariable("PUYITONG_KEEP_PDF", home() + "/table.pdf");
    ASSERT_TRUE(TprintForm1::renderPdf(job(), rows(), pdf));
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pages[i].contains(QStringLiteral("序号 商品名称 金额")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("签名:"))); // NFKC: the full-width colon
        // Each page repeats the header, the title row and its own count out of three.
        EXPECT_TRUE(pages[i].contains(QStringLiteral("第 %1 页 共 3 页").arg(i + 1)));
    }
    const int n = perPage * 5 / 2;
    // Only the last page has the footer, with n × 1.5 to two decimals, such as 150.00 for 100
    // rows.
    EXPECT_TRUE(pages[2].contains(QStringLiteral("小计 %1").arg(QString::number(n * 1.5, 'f', 2))))
        << pages[2].right(300).toStdString();
    EXPECT_FALSE(pages[1].contains(QStringLiteral("小计")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("货品1 ")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("货品%1 ").arg(n)));
}

TEST_F(TablePrint, EmptyDataSetPrintsTitleRowAndFooter)
{
    const PrintDocument doc = layoutTable(job(), rows());
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = doc.texts(0);
    for (const char *t : {"序号", "商品名称", "金额", "小计", "0.00", "签名："})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    // In the document itself the page count keeps its padding; only the PDF reading collapses
    // whitespace.
    EXPECT_TRUE(texts.contains(QStringLiteral("第   1   页       共   1   页 ")));
    // Title row above the footer row, both in 宋体 9 points.
    const PrintOp *title = doc.findText(0, QStringLiteral("序号"));
    const PrintOp *footer = doc.findText(0, QStringLiteral("小计"));
    EXPECT_LT(title->rect.y(), footer->rect.y());
    EXPECT_EQ(footer->font.family(), QStringLiteral("宋体"));
    EXPECT_EQ(footer->font.pointSizeF(), 9);
}

TEST_F(TablePrint, LandscapeAndWideTablesFitThePaper)
{
    TablePrintJob s = job();
    s.landscape = true;
    // Twelve added 120-wide columns on landscape paper: the page is 11.7 by 8.3, and no operation
    // reaches past the 0.3 right margin.
    for (int i = 0; i < 12; ++i)
        s.columns.push_back(GridColumn(QStringLiteral("列%1").arg(i), "name", 120));
    addRows(3);
    const PrintDocument doc = layoutTable(s, rows());
    EXPECT_EQ(doc.pageSize(), QSizeF(11.7, 8.3));
    double right = 0;
    for (const PrintOp &op : doc.pages[0].ops)
        right = std::max(right, op.rect.right());
    EXPECT_LE(right, 11.7 - 0.3);
}

TEST(FitColumnWidths, SetWidthsStayCodesShowWholeAndFreeWidthGoesByContent)
{
    const auto near = [](const std::vector<double> &got, const std::vector<double> &want) {
        if (got.size() != want.size())
            return false;
        for (size_t i = 0; i < got.size(); ++i)
            if (std::abs(got[i] - want[i]) > 1e-9)
                return false;
        return true;
    };
    const struct
    {
        const char *what;
        std::vector<ColumnNeed> needs;
        double room;
        std::vector<double> widths;
    } cases[] = {
        // Free 4 in: the unset columns take it 1 : 3 by their natural width.
        {"free width shared by content",
         {{1.0, 0.5, 0.3, false}, {0, 1.0, 0.3, false}, {0, 3.0, 0.3, false}},
         9.0,
         {1.0, 2.0, 6.0}},
        // A bill number wider than its set width shows whole while the page has room.
        {"bill number widened", {{0.8, 1.25, 0.3, true}, {1.5, 2.0, 0.3, false}}, 7.0, {1.25, 1.5}},
        // Too wide: the text columns give way by what they can spare, the code keeps its width.
        {"text gives way first",
         {{0, 1.25, 0.3, true}, {0, 4.0, 0.5, false}, {0, 2.0, 0.5, false}},
         4.25,
         {1.25, 1.9, 1.1}},
        // Even the narrowest is too wide: everything shrinks together.
        {"all shrink", {{0, 2.0, 0.3, true}, {0, 4.0, 1.0, false}}, 1.5, {1.0, 0.5}},
        {"set widths that fit stay",
         {{1.0, 0.2, 0.3, true}, {2.0, 0.4, 0.3, false}},
         8.0,
         {1.0, 2.0}},
    };
    // In the first case, 9 less the set 1.0 and the natural 1.0 and 3.0 leaves 4, shared 1 : 3 to
    // give 2 and 6. In the third, 4.25 less the code's 1.25 leaves 3.0 for text that wants 6.0,
    // and the 3.0 cut is taken 3.5 : 1.5 from what each can spare above 0.5, giving 1.9 and 1.1.
    // In the fourth, the code's 2.0 and the text's floor of 1.0 make 3.0, halved to fit 1.5.
    for (const auto &c : cases) {
        const std::vector<double> got = fitColumnWidths(c.needs, c.room);
        EXPECT_TRUE(near(got, c.widths)) << c.what;
        double total = 0;
        for (double w : got)
            total += w;
        // Whatever the case, the widths together never exceed the room.
        EXPECT_LE(total, c.room + 1e-9) << c.what;
    }
}

TEST_F(TablePrint, TallRowsBreakBeforeTheFooterAndNoValueIsCut)
{
    // Long names in a column without a set width wrap; the bill numbers beside them never.
    db().exec("create table b(no text, name text, amount numeric(12,2))");
    // The fixed seed gives the same names, and so the same pages, on every run.
    std::mt19937 random(17);
    QStringList names;
    {
        Transaction tr(db());
        for (int i = 1; i <= 90; ++i) {
            const int repeat = 1 + int(random() % 14);
            QString name = QStringLiteral("货品%1").arg(i);
            for (int k = 0; k < repeat; ++k)
                name += QStringLiteral("加长说明文字");
            names << name;
            db().exec("insert into b values(?,?,?)",
                      {QStringLiteral("SA2026031500%1").arg(i, 2, 10, QChar('0')), name, 12.34});
        }
        tr.commit();
    }
    TablePrintJob s;
    // The name column has no set width and may wrap; the bill numbers have a set width of 60.
    s.columns = {GridColumn("单号", "no", 60), GridColumn("商品名称", "name"),
                 GridColumn("金额", "amount", 70).format("0.00").sum()};
    const PrintDocument doc = layoutTable(s, {&db(), "select * from b order by rowid", {}});
    ASSERT_GE(doc.pageCount(), 2);
    if (qEnvironmentVariableIsSet("PUYITONG_KEEP_TALL_PDF"))
        writePdf(doc, qEnvironmentVariable("PUYITONG_KEEP_TALL_PDF"));

    bool tallRow = false;
    double rowHeight = 1e9;
    for (int page = 0; page < doc.pageCount(); ++page) {
        SCOPED_TRACE(page);
        const PrintOp *footer = nullptr;
        double lowestRow = 0;
        for (const PrintOp &op : doc.pages[size_t(page)].ops) {
            // The footer is the page count text that begins with 第.
            if (op.kind == PrintOp::Text && op.text.startsWith(QStringLiteral("第")))
                footer = &op;
            if (op.kind == PrintOp::Box) {
                lowestRow = std::max(lowestRow, op.rect.bottom());
                rowHeight = std::min(rowHeight, op.rect.height());
                // A box more than half again as tall as the smallest row seen so far marks a
                // wrapped row.
                tallRow = tallRow || op.rect.height() > rowHeight * 1.5;
            }
            if (op.kind == PrintOp::Text)
                EXPECT_FALSE(op.text.contains(QChar(0x2026))) << op.text.toStdString();
        }
        ASSERT_NE(footer, nullptr);
        // Every row box ends above the page count line.
        EXPECT_LT(lowestRow, footer->rect.top());
    }
    EXPECT_TRUE(tallRow);

    // Each bill number is printed whole on one line; each name's lines put together are the name.
    QStringList texts;
    for (int page = 0; page < doc.pageCount(); ++page)
        texts << doc.texts(page);
    // Joined with no separator, the consecutive lines of a wrapped name rebuild the whole name.
    const QString all = texts.join(QString());
    for (int i = 1; i <= 90; ++i)
        EXPECT_TRUE(texts.contains(QStringLiteral("SA2026031500%1").arg(i, 2, 10, QChar('0'))));
    for (const QString &name : names)
        EXPECT_TRUE(all.contains(name)) << name.toStdString();
    // The columns fill the page inside its margins.
    const PrintOp *amount = doc.findText(0, QStringLiteral("金额"));
    ASSERT_NE(amount, nullptr);
    // The amount header ends inside a right margin of at least 0.39 inch.
    EXPECT_LT(amount->rect.right(), doc.pageSize().width() - 0.39);
}

TEST_F(TablePrint, WindowPrintsWhatItsGridShows)
{
    addRows(3);
    auto sink = std::make_shared<RecordingSink>();
    // The form's output goes to the recording sink.
    ScopedPrintSink scoped(sink);
    TprintForm1 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("打印表格："));
    EXPECT_EQ(form.printButton->text(), QStringLiteral("打印表格"));
    EXPECT_EQ(form.previewButton->text(), QStringLiteral("打印预览"));
    EXPECT_EQ(form.exitButton->text(), QStringLiteral("退出"));
    form.setColumns(job().columns);
    form.addColumn(GridColumn("备注", "name", 80));
    QueryModel &shared = dm().sharedQuery("printQuery");
    shared.setQuery("select * from t order by id");
    form.setDataSet(&shared);
    form.setPageHeader(QStringLiteral("签名："), QString(), QStringLiteral("2024-03-05"));
    form.printGridEh1->setFooterText("name", QStringLiteral("实收：4.5"));
    // The overridden footer text is printed as given, while the amount footer stays the computed 3
    // × 1.5 = 4.50.
    EXPECT_EQ(form.printGridEh1->footerText("amount"), "4.50");

    ASSERT_TRUE(form.printPreview());
    ASSERT_EQ(sink->delivered.size(), 1u);
    EXPECT_TRUE(sink->previewed.back());
    const QStringList texts = sink->last().texts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("实收：4.5")));
    EXPECT_TRUE(texts.contains(QStringLiteral("4.50")));
    EXPECT_TRUE(texts.contains(QStringLiteral("备注")));

    sink->hasPrinter = false;
    // With no printer, printTable fails with the notice; once a printer is back it prints without
    // preview.
    EXPECT_FALSE(form.printTable());
    EXPECT_EQ(sink->notices.back(), QStringLiteral("打印机没有安装."));
    sink->hasPrinter = true;
    EXPECT_TRUE(form.printTable());
    EXPECT_FALSE(sink->previewed.back());
}

} // namespace
} // namespace pyt

namespace pyt {
namespace {

TEST_F(TablePrint, PreviewPagesZoomsAndSavesPdf)
{
    addRows(100);
    const PrintDocument doc = layoutTable(job(), rows());
    ASSERT_EQ(doc.pageCount(), 3);
    int printed = 0;
    // The print callback counts its calls and reports success.
    TPrintPreview preview(
        doc, [&](const PrintDocument &) { return ++printed > 0; }, 70);
    preview.resize(700, 600);
    EXPECT_EQ(preview.zoomPercent(), 70);
    EXPECT_EQ(preview.pageLabel->text(), "1 / 3");
    // Asking for page 5 of 3 shows the last page.
    preview.showPage(5);
    EXPECT_EQ(preview.pageLabel->text(), "3 / 3");
    // With the window at 700 by 600, 150 is held at 100 and 10 at 60.
    preview.setZoom(150);
    EXPECT_EQ(preview.zoomPercent(), 100);
    preview.setZoom(10);
    EXPECT_EQ(preview.zoomPercent(), 60);
    preview.printButton->click();
    EXPECT_EQ(printed, 1);
    const QString pdf = home() + "/preview.pdf";
    ASSERT_TRUE(preview.saveAsPdf(pdf));
    EXPECT_EQ(pdfPages(pdf).size(), 3);
    // Saving into a folder that does not exist fails.
    EXPECT_FALSE(preview.saveAsPdf(home() + "/no/such/folder/x.pdf"));
    preview.showPage(0);
    // An environment variable can keep the screenshot elsewhere.
    preview.grab().save(qEnvironmentVariable("PUYITONG_KEEP_PREVIEW", home() + "/preview.png"));
}

TEST_F(TablePrint, ReturnPrintsFromThePreviewWhichClosesOnlyWhenThePrintWentOut)
{
    addRows(3);
    const PrintDocument doc = layoutTable(job(), rows());
    for (const bool printerTakesIt : {false, true}) {
        SCOPED_TRACE(printerTakesIt);
        int printed = 0;
        TPrintPreview preview(
            doc, [&](const PrintDocument &) { return ++printed, printerTakesIt; }, 70);
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        preview.activateWindow();
        QTest::keyClick(&preview, Qt::Key_Return);
        EXPECT_EQ(printed, 1);
        // Return prints once; the preview closes as accepted only if the print went out, and
        // otherwise stays open.
        EXPECT_EQ(preview.isVisible(), !printerTakesIt);
        EXPECT_EQ(preview.result(), printerTakesIt ? int(QDialog::Accepted) : 0);
    }
}

TEST(PrintableArea, PagesMoveInsideThePrintersMarginsAndShrinkOnlyWhenTheyMust)
{
    // The printable area of a 3 by 5 page with 0.17 margins on each side.
    const QRectF printable(0.17, 0.17, 3.0 - 0.34, 5.0 - 0.34);
    const struct
    {
        const char *what;
        QRectF drawn;
        QRectF expected;
    } cases[] = {
        {"inside already", {0.5, 0.5, 2.0, 3.0}, {0.5, 0.5, 2.0, 3.0}},
        {"receipt at 1.3 mm", {0.05, 0.05, 2.0, 3.0}, {0.17, 0.17, 2.0, 3.0}},
        {"full width", {0.0, 0.2, 3.0, 1.0}, {0.17, 0.2, 2.66, 2.66 / 3.0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A rect already inside is kept; one at 0.05 moves to 0.17 at the same size; the
        // full-width 3.0 is scaled by 2.66 / 3 both ways, so its height of 1.0 becomes about 0.887
        // while its top at 0.2, already inside, stays.
        const QRectF got = fitInside(c.drawn, printable);
        EXPECT_NEAR(got.left(), c.expected.left(), 1e-9);
        EXPECT_NEAR(got.top(), c.expected.top(), 1e-9);
        EXPECT_NEAR(got.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(got.height(), c.expected.height(), 1e-9);
        EXPECT_TRUE(printable.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(got));
    }
}

} // namespace
} // namespace pyt
