/*
 * Checks how TPrintbinfa lays out its two forms, a wide paid note and a tall unpaid note or
 * statement. Each note is printed into a recording sink, and the tests compare text positions,
 * fonts, page counts and ruled-line counts. Both forms are also rendered to PDF files. The fixture
 * fixes the clock for each test, and print() runs the begin, lines, end sequence that every note
 * needs.
 */
#include "db/textfmt.h"
#include "print/mwprint_object.h"
#include "records/delivery_note.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace pyt::testing {
namespace {

class NoteTest : public ::testing::Test
{
protected:
    // Every date the notes print comes from this fixed clock, so the header texts below can be
    // matched exactly.
    void SetUp() override { setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(11, 0, 0))); }
    void TearDown() override { setFixedNow(QDateTime()); }

    // Builds n goods lines of five semicolon-separated fields. The index is both the name suffix
    // and the third field, and the last field is ten times it, so goods(3) ends with
    // "商品3;个;3;10;30" and page amounts add up predictably.
    static QStringList goods(int n)
    {
        QStringList lines;
        for (int i = 1; i <= n; ++i)
            lines << QStringLiteral("商品%1;个;%1;10;%2").arg(i).arg(i * 10);
        return lines;
    }

    // Lays one note out and returns what was delivered to the recording sink.
    PrintDocument print(bool paid, const QStringList &lines, int type = 1, bool statement = false)
    {
        auto sink = std::make_shared<RecordingSink>();
        // UseName, saoAddr, saoName and yinhufei reappear in the printed texts checked below;
        // cXiaotype picks the name suffix tested in CustomerTypeSuffix.
        TPrintbinfa note(m_settings, sink);
        note.UseName = "小王";
        note.saoAddr = "江北五金店";
        note.saoName = "老周";
        note.yinhufei = "12.3";
        note.cXiaotype = type;
        // A begin call must come before the lines and myPrintEnd after them. The paid form pairs
        // myPrintBegin with Printfwses; the unpaid form pairs myPrintBegineee with the statement
        // call or the plain lines call.
        if (paid) {
            note.myPrintBegin();
            note.Printfwses(lines, "OA202605");
        } else {
            note.myPrintBegineee();
            if (statement)
                note.PrintfwseseeeSe(lines, "OA202605", "零售价");
            else
                note.Printfwseseee(lines, "OA202605", "单价");
        }
        // Exactly one document must reach the sink for each note.
        EXPECT_TRUE(note.myPrintEnd());
        EXPECT_EQ(sink->delivered.size(), 1u);
        // When nothing was delivered, a default document is returned instead of calling last().
        return sink->delivered.empty() ? PrintDocument{} : sink->last();
    }

    // Compares the top-left corner of the op carrying exactly this text to within 1e-9, plus its
    // point size and boldness. ASSERT_NE returns only from this helper, so the calling test
    // carries on after a missing text.
    static void expectAt(const PrintDocument &doc, int page, const QString &text, double x,
                         double y, double points = 10, bool bold = false)
    {
        const PrintOp *op = doc.findText(page, text);
        ASSERT_NE(op, nullptr) << text.toStdString();
        EXPECT_NEAR(op->rect.x(), x, 1e-9) << text.toStdString();
        EXPECT_NEAR(op->rect.y(), y, 1e-9) << text.toStdString();
        EXPECT_DOUBLE_EQ(op->font.pointSizeF(), points) << text.toStdString();
        EXPECT_EQ(op->font.bold(), bold) << text.toStdString();
    }

    // Counts the ruled lines on one page; each comparison adds one for a Line op and zero
    // otherwise.
    static int lineCount(const PrintDocument &doc, int page)
    {
        int n = 0;
        for (const PrintOp &op : doc.pages[size_t(page)].ops)
            n += op.kind == PrintOp::Line;
        return n;
    }

    // Default settings given to every note the tests build.
    AppSettings m_settings;
};

// The paid form holds five goods rows per page and the unpaid form ten. The inserted four-field
// line is neither printed nor counted: six good lines plus it still give two paid pages, and ten
// plus it give one unpaid page.
TEST_F(NoteTest, PagesFollowTheLinesThatSplitIntoFiveFields)
{
    struct Case
    {
        bool paid;
        int lines;
        int pages;
    };
    const Case cases[] = {{true, 5, 1}, {true, 6, 2}, {false, 10, 1}, {false, 11, 2}};
    for (const Case &c : cases) {
        QStringList lines = goods(c.lines);
        lines.insert(1, "坏行;个;1;10"); // four fields: no row, no number
        const PrintDocument doc = print(c.paid, lines);
        EXPECT_EQ(doc.pageCount(), c.pages) << c.paid << " " << c.lines;
        for (int p = 0; p < doc.pageCount(); ++p)
            EXPECT_EQ(doc.findText(p, "坏行"), nullptr);
    }
}

TEST_F(NoteTest, PaidNoteFirstPage)
{
    const PrintDocument doc = print(true, goods(7));
    // The paid note lies on wide paper with 0.25 margins, so the title centre is 0.25 + 7.8 / 2 =
    // 4.15.
    EXPECT_NEAR(doc.paper.width(), 8.3, 1e-9);
    EXPECT_NEAR(doc.paper.height(), 3.9, 1e-9);

    const PrintOp *title = doc.findText(0, "禾砚电脑公司出货单");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->rect.y(), 0.1, 1e-9);
    EXPECT_NEAR(title->rect.center().x(), 0.25 + (8.3 - 0.5) / 2, 1e-6); // centred in margins
    EXPECT_EQ(title->font.pointSizeF(), 18);
    EXPECT_TRUE(title->font.bold());

    expectAt(doc, 0, "日   期：2026-03-15                           单据编号：OA202605", 0.6, 0.45);
    const PrintOp *pageNo = doc.findText(0, "第1页  共 2 页         ");
    ASSERT_NE(pageNo, nullptr);
    EXPECT_NEAR(pageNo->rect.right(), 8.3 - 0.25, 1e-6);
    expectAt(doc, 0, "购买单位：江北五金店（批发付清款）", 0.6, 0.78);
    expectAt(doc, 0, "地    址：  江北五金店", 0.6, 1.08);
    expectAt(doc, 0, "序号", 0.6, 1.38);
    expectAt(doc, 0, "商品名称", 2.1, 1.38);
    expectAt(doc, 0, "备注", 7.0, 1.38);
    expectAt(doc, 0, "商品1", 1.2, 1.68);
    // Goods rows start at 1.68 and step by 0.3, so the fifth row sits at 2.88; the sixth line
    // moves to page two.
    expectAt(doc, 0, "商品5", 1.2, 1.68 + 4 * 0.3);
    expectAt(doc, 0, "50", 6.3, 1.68 + 4 * 0.3);
    EXPECT_EQ(doc.findText(0, "商品6"), nullptr);
    expectAt(doc, 0, "合计", 0.6, 3.18);
    // The capitals spell the note's yinhufei of 12.3, not the page sum, which is why page two
    // repeats them.
    expectAt(doc, 0, "壹拾贰元叁角", 1.2, 3.18);
    expectAt(doc, 0, "实收：￥12.3元", 4.06, 3.18, 8);
    // 150 is 10 + 20 + 30 + 40 + 50, the amounts of goods 1 to 5.
    expectAt(doc, 0, "150", 6.3, 3.18); // this page's amounts
    expectAt(doc, 0, "开单人：小王", 0.6, 3.48);
    expectAt(doc, 0, "客户签名：", 6.6, 3.48);
    EXPECT_EQ(lineCount(doc, 0), 18);

    // The second page numbers its lines from the whole list and sums only itself.
    expectAt(doc, 1, "6", 0.6, 1.68);
    expectAt(doc, 1, "商品6", 1.2, 1.68);
    // Page two holds goods 6 and 7: 60 + 70 = 130.
    expectAt(doc, 1, "130", 6.3, 3.18);
    expectAt(doc, 1, "壹拾贰元叁角", 1.2, 3.18);
    EXPECT_NE(doc.findText(1, "第2页  共 2 页         "), nullptr);
}

TEST_F(NoteTest, UnpaidNoteAndStatementFirstPage)
{
    // Eleven lines on the unpaid form: ten fit on page one, in 9-point rows that start at 1.58 and
    // step by 0.28.
    const PrintDocument doc = print(false, goods(11));
    EXPECT_NEAR(doc.paper.width(), 4.2, 1e-9);
    EXPECT_NEAR(doc.paper.height(), 6.0, 1e-9);
    const PrintOp *title = doc.findText(0, "禾砚电脑公司发货单");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->font.bold());
    expectAt(doc, 0, "公 司　名：江北五金店(批发未付款)", 0.2, 0.52);
    expectAt(doc, 0, "收 货　人：老周", 0.2, 0.75);
    expectAt(doc, 0, "单号：OA202605", 2.3, 0.75);
    expectAt(doc, 0, "联系电话：5550123", 0.2, 0.98);
    expectAt(doc, 0, "日期：2026-03-15", 2.3, 0.98);
    expectAt(doc, 0, "单价", 2.7, 1.30);
    expectAt(doc, 0, "商品1", 0.28, 1.58, 9);
    expectAt(doc, 0, "商品10", 0.28, 1.58 + 9 * 0.28, 9);
    EXPECT_EQ(doc.findText(0, "100"), nullptr); // the amount field is not printed
    // 12.3 here is yinhufei again, not a sum of the printed lines.
    expectAt(doc, 0, "12.3", 2.6, 4.38);
    expectAt(doc, 0, "大写：", 0.3, 4.66);
    expectAt(doc, 0, "壹拾贰元叁角", 0.78, 4.66);
    expectAt(doc, 0, "第1页", 3.2, 4.71, 8);
    expectAt(doc, 0, "共2页", 3.6, 4.71, 8);
    expectAt(doc, 0, "地址：江北县新街（邮政所后面）", 0.2, 4.96);
    expectAt(doc, 0, "实　收：￥12.3元", 2.0, 5.16);
    expectAt(doc, 0, "经手人：小王", 3.0, 5.36, 9);
    // The unpaid page carries twenty ruled lines, against eighteen on the paid page.
    EXPECT_EQ(lineCount(doc, 0), 14 + 6);

    // The statement form with the "零售价" heading prints a page total in place of yinhufei: three
    // price fields of 10 give ￥30.
    const PrintDocument statement = print(false, goods(3), 1, true);
    expectAt(statement, 0, "零售价", 2.7, 1.30);
    expectAt(statement, 0, "￥30", 2.6, 4.38); // the page's price fields
}

TEST_F(NoteTest, CustomerTypeSuffix)
{
    struct Case
    {
        bool paid;
        int type;
        const char *text;
    };
    // Type 1 gives the wholesale suffixes seen above, 0 a retail one and 2 none. The paid form
    // uses full-width brackets and the unpaid form ASCII ones.
    const Case cases[] = {{true, 0, "购买单位：江北五金店（零售）"},
                          {true, 2, "购买单位：江北五金店"},
                          {false, 0, "公 司　名：江北五金店(零售)"},
                          {false, 2, "公 司　名：江北五金店"}};
    for (const Case &c : cases)
        EXPECT_NE(print(c.paid, goods(1), c.type).findText(0, QString::fromUtf8(c.text)), nullptr)
            << c.text;
}

TEST_F(NoteTest, BothFormsRenderToPdf)
{
    for (const bool paid : {true, false}) {
        const QString path =
            QDir::temp().filePath(paid ? "puyitong-paid-note.pdf" : "puyitong-unpaid-note.pdf");
        // The old file is removed so the size check cannot pass on the output of an earlier run.
        QFile::remove(path);
        {
            // The inner block ends the note and its PDF sink before the file is measured.
            TPrintbinfa note(m_settings, std::make_shared<PdfSink>(path));
            note.UseName = "小王";
            note.saoAddr = "江北五金店";
            note.saoName = "老周";
            note.yinhufei = "12.3";
            note.cXiaotype = 1;
            if (paid) {
                note.myPrintBegin();
                note.Printfwses(goods(3), "OA202605");
            } else {
                note.myPrintBegineee();
                note.Printfwseseee(goods(3), "OA202605", "单价");
            }
            EXPECT_TRUE(note.myPrintEnd());
        }
        // More than 1000 bytes is only a coarse sign that pages were written.
        EXPECT_GT(QFileInfo(path).size(), 1000) << paid;
    }
}

} // namespace
} // namespace pyt::testing
