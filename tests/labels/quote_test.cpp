// Computer configuration quotes: the quote window's tree, lines and footer, copy, rename and
// delete, the clipboard text and the printed form.

#include "common/fixture.h"
#include "db/textfmt.h"
#include "labels/quote_print.h"
#include "labels/quote_window.h"
#include "ui/data_grid.h"
#include "ui/msg.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTreeWidget>

namespace pyt::testing {
namespace {

// Tolerance for positions on the printed form, which are measured in inches.
constexpr double kEps = 1e-9;

// Fixture for the configuration quotes. The clock is pinned to 2026-04-02 09:30:15 so the dates
// the window stores can be checked.
class QuoteTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        setFixedNow(QDateTime(QDate(2026, 4, 2), QTime(9, 30, 15)));
    }
    void TearDown() override
    {
        // An invalid QDateTime undoes the pinned clock before the home fixture is torn down.
        setFixedNow(QDateTime());
        HomeFixture::TearDown();
    }
    // Stores one quote line directly through Quotes, without the window, dated 2026-03-01. The
    // position (JIANXIAN) decides the order of lines in the grid; the print name defaults to "配置".
    void store(const QString &quote, const QString &name, const QString &model, double price,
               double wholesale, int position, const QString &printName = QStringLiteral("配置"))
    {
        QuoteLine l;
        l.danNAME = name;
        l.xinghao = model;
        l.danjain = Money::fromDouble(price);
        l.bifajain = Money::fromDouble(wholesale);
        l.outDanHo = quote;
        l.baodin = printName;
        l.JIANXIAN = position;
        Quotes(db()).add(l, QDate(2026, 3, 1));
    }
    static void type(TdanlaobeizidanForm1 &w, const char *caption, const QString &text)
    {
        // Captions include the full-width colon, as in "单价：".
        w.field(QString::fromUtf8(caption))->setText(text);
    }
    static QStringList names(const std::vector<QuoteLine> &lines)
    {
        QStringList out;
        for (const QuoteLine &l : lines)
            out << l.danNAME;
        return out;
    }
    int count(const QString &quote)
    {
        // Counts the stored rows of one quote, by its outDanHo.
        return db()
            .scalar(QStringLiteral("select count(*) from danlaobeizidan where outDanHo=?"), {quote})
            .toInt();
    }
};

// With no quotes stored, the tree holds only the root, the root is selected and the grid is empty.
// The title and print name fields show their defaults.
TEST_F(QuoteTest, OpeningWithoutQuotesSelectsTheRoot)
{
    TdanlaobeizidanForm1 w(ctx());
    EXPECT_EQ(w.rootItem()->text(0), QStringLiteral("电脑配置单"));
    EXPECT_EQ(w.rootItem()->childCount(), 0);
    EXPECT_EQ(w.tree()->currentItem(), w.rootItem());
    EXPECT_EQ(w.grid()->rowCountFetched(), 0);
    EXPECT_EQ(w.field(QStringLiteral("标题："))->text(), QStringLiteral("禾砚计算机科技公司"));
    EXPECT_EQ(w.field(QStringLiteral("打印单名："))->text(), QStringLiteral("电脑高级配置单"));

    // "添加" at the root stores the line under the root's name, a quote of its own next time.
    type(w, "单价：", "12.5");
    w.addLine();
    EXPECT_EQ(count(QStringLiteral("电脑配置单")), 1);
    TdanlaobeizidanForm1 again(ctx());
    ASSERT_NE(again.findQuote(QStringLiteral("电脑配置单")), nullptr);
    EXPECT_EQ(again.tree()->currentItem(), again.findQuote(QStringLiteral("电脑配置单")));
}

TEST_F(QuoteTest, AQuoteShowsItsLinesByPositionAndItsMargin)
{
    // Lines are stored out of order. The grid shows them by position: CPU (1), 主板 (2), 内存 (3).
    store("办公", "内存", "DDR2 2G", 360, 300, 3);
    store("办公", "CPU", "E8400", 1200, 1100, 1, QStringLiteral("办公电脑配置"));
    store("办公", "主板", "P45", 2000, 1800, 2);
    store("游戏", "显卡", "9600GT", 899.99, 850, 1);
    TdanlaobeizidanForm1 w(ctx());
    // The last quote is selected on opening.
    EXPECT_EQ(w.tree()->currentItem()->text(0), QStringLiteral("游戏"));
    w.select(w.findQuote(QStringLiteral("办公")));
    ASSERT_EQ(w.grid()->rowCountFetched(), 3);
    EXPECT_EQ(w.grid()->value(0, QStringLiteral("danNAME")), QStringLiteral("CPU"));
    EXPECT_EQ(w.grid()->value(2, QStringLiteral("danNAME")), QStringLiteral("内存"));
    // 3560 quoted, 3200 wholesale.
    EXPECT_EQ(w.grid()->footerText(QStringLiteral("outDanHo")), QStringLiteral("毛利：360元"));
    EXPECT_EQ(w.grid()->footerText(QStringLiteral("danNAME")), QStringLiteral("小计"));
    // The print name field shows 办公电脑配置. Only the CPU line was stored with that print name.
    EXPECT_EQ(w.field(QStringLiteral("打印单名："))->text(), QStringLiteral("办公电脑配置"));
    w.select(w.findQuote(QStringLiteral("游戏")));
    EXPECT_EQ(w.grid()->footerText(QStringLiteral("outDanHo")), QStringLiteral("毛利：49.99元"));
    // The root lists everything; the margin keeps what it showed.
    w.select(w.rootItem());
    EXPECT_EQ(w.grid()->rowCountFetched(), 4);
    EXPECT_EQ(w.grid()->footerText(QStringLiteral("outDanHo")), QStringLiteral("毛利：49.99元"));
}

TEST_F(QuoteTest, AddAndChangeFromThePanel)
{
    store("办公", "CPU", "E8400", 1200, 1100, 1);
    TdanlaobeizidanForm1 w(ctx());
    type(w, "配件名称：", "硬盘");
    type(w, "配件型号：", "500G 'SATA' 50%");
    type(w, "单价：", "399.99");
    type(w, "批发价：", "350.5");
    type(w, "排列：", "2");
    type(w, "打印单名：", "办公配置");
    // The only quote, 办公, is selected on opening, so the line goes there. It is dated with the
    // pinned day, 2026-04-02.
    w.addLine();
    const auto rows = db().rows(QStringLiteral("select danNAME, xinghao, danjain, bifajain, "
                                               "outDanHo, baodin, zaoDate, JIANXIAN from "
                                               "danlaobeizidan where danNAME=?"),
                                {QStringLiteral("硬盘")});
    ASSERT_EQ(rows.size(), 1u);
    // The model containing quotes and a percent sign is stored exactly as typed.
    EXPECT_EQ(rows[0], QVariantList({"硬盘", "500G 'SATA' 50%", 399.99, 350.5, "办公", "办公配置",
                                     "2026-04-02", 2}));
    ASSERT_EQ(w.grid()->rowCountFetched(), 2);

    // A row click fills the panel; "修改" writes it back into that row.
    w.grid()->selectRow(0);
    w.gridRowClick();
    EXPECT_EQ(w.field(QStringLiteral("配件名称："))->text(), QStringLiteral("CPU"));
    // The price of 1200 is shown without decimals.
    EXPECT_EQ(w.field(QStringLiteral("单价："))->text(), QStringLiteral("1200"));
    EXPECT_EQ(w.field(QStringLiteral("排列："))->text(), QStringLiteral("1"));
    type(w, "配件型号：", "E8500");
    type(w, "单价：", "1250.1");
    w.modifyLine();
    EXPECT_EQ(db().scalar(QStringLiteral("select xinghao from danlaobeizidan where danNAME='CPU'")),
              QStringLiteral("E8500"));
    // After the change, 1250.1 + 399.99 = 1650.09 minus 1100 + 350.5 = 1450.5 gives 199.59.
    EXPECT_EQ(Quotes(db()).margin(QStringLiteral("办公")).toShortString(),
              QStringLiteral("199.59"));

    // Figures that are no numbers are refused with a message naming the field.
    const struct
    {
        const char *caption, *text, *field;
    } wrong[] = {{"单价：", "12元", "单价"}, {"批发价：", "", "批发价"}, {"排列：", "1.5", "排列"}};
    for (const auto &c : wrong) {
        // Each case gets a fresh window so that text from an earlier case does not carry over.
        // Both add and modify must refuse the input.
        TdanlaobeizidanForm1 v(ctx());
        type(v, c.caption, QString::fromUtf8(c.text));
        msg::Recorder shown;
        const int before = count(QStringLiteral("办公"));
        v.addLine();
        v.modifyLine();
        EXPECT_EQ(count(QStringLiteral("办公")), before) << c.caption;
        ASSERT_FALSE(shown.shown().empty()) << c.caption;
        EXPECT_TRUE(shown.lastText().startsWith(QString::fromUtf8(c.field))) << c.caption;
    }

    // "删除" removes the current line without asking.
    msg::Recorder none;
    w.select(w.findQuote(QStringLiteral("办公")));
    w.grid()->selectRow(0);
    w.deleteLine();
    EXPECT_TRUE(none.shown().empty());
    EXPECT_EQ(count(QStringLiteral("办公")), 1);
}

TEST_F(QuoteTest, NewRenameDeleteAndCopy)
{
    store("办公", "CPU", "E8400", 1200, 1100, 3);
    store("办公", "主板", "P45", 2000, 1800, 2);
    TdanlaobeizidanForm1 w(ctx());
    // The answer helper sets w's asker to return the given reply.
    auto answer = [&w](const std::optional<QString> &a) {
        w.asker = [a](QWidget *, const QString &, const QString &) { return a; };
    };

    answer(QStringLiteral("家用"));
    w.newQuote();
    QTreeWidgetItem *home = w.findQuote(QStringLiteral("家用"));
    ASSERT_NE(home, nullptr);
    // The new quote exists only as a tree node until a part is added.
    EXPECT_EQ(count(QStringLiteral("家用")), 0); // nothing stored until a part is added

    // A name longer than the column is refused.
    msg::Recorder shown;
    // The name is 17 characters long and is refused. The root keeps only 办公 and 家用.
    answer(QStringLiteral("一二三四五六七八九十一二三四五六七"));
    w.newQuote();
    EXPECT_EQ(w.rootItem()->childCount(), 2);
    EXPECT_FALSE(shown.shown().empty());

    // Copy: every line of the grid, position 1, dated now, under "name(复制)".
    w.select(w.findQuote(QStringLiteral("办公")));
    w.copyQuote();
    QTreeWidgetItem *copy = w.findQuote(QStringLiteral("办公(复制)"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(w.tree()->currentItem(), copy);
    const auto copied = Quotes(db()).lines(QStringLiteral("办公(复制)"));
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(names(copied), QStringList({"主板", "CPU"}));
    for (const QuoteLine &l : copied) {
        EXPECT_EQ(l.JIANXIAN, 1);
        EXPECT_EQ(l.zaoDate, QStringLiteral("2026-04-02 09:30:15"));
        EXPECT_EQ(l.baodin, QStringLiteral("配置"));
    }
    // The prices are copied unchanged.
    EXPECT_EQ(copied[1].danjain, Money::fromYuan(1200));
    EXPECT_EQ(copied[1].bifajain, Money::fromYuan(1100));

    // Rename: same name or empty changes nothing.
    w.select(copy);
    // Renaming to the same name, or answering with an empty string, leaves the node and its rows
    // as they were.
    answer(QStringLiteral("办公(复制)"));
    w.renameQuote();
    answer(QString());
    w.renameQuote();
    EXPECT_EQ(copy->text(0), QStringLiteral("办公(复制)"));
    answer(QStringLiteral("办公二"));
    w.renameQuote();
    EXPECT_EQ(copy->text(0), QStringLiteral("办公二"));
    // A rename moves both stored rows to the new name.
    EXPECT_EQ(count(QStringLiteral("办公二")), 2);
    EXPECT_EQ(count(QStringLiteral("办公(复制)")), 0);

    // Delete from the menu: the lines go, the node stays; adding brings the quote back.
    w.deleteQuote();
    EXPECT_EQ(count(QStringLiteral("办公二")), 0);
    EXPECT_EQ(w.grid()->rowCountFetched(), 0);
    w.select(copy);
    EXPECT_EQ(w.grid()->rowCountFetched(), 0);
    w.addLine();
    EXPECT_EQ(count(QStringLiteral("办公二")), 1);

    // Copy at the root takes every line of every quote.
    w.select(w.rootItem());
    // At the root the copy takes all three stored lines, two from 办公 and one from 办公二, and stores
    // them under the root's name with "(复制)".
    w.copyQuote();
    EXPECT_EQ(count(QStringLiteral("电脑配置单(复制)")), 3);
}

TEST_F(QuoteTest, ClipboardText)
{
    // A CJK character counts as two columns. Shorter text is padded to 20 columns: 18 x's get 2
    // spaces and "é" gets 19. The ten-character text already fills 20 columns and still gets two
    // spaces.
    EXPECT_EQ(quoteColumns(QStringLiteral("品名")), 4);
    EXPECT_EQ(quotePadded(QStringLiteral("CPU")), QStringLiteral("CPU") + QString(17, ' '));
    EXPECT_EQ(quotePadded(QStringLiteral("品名")), QStringLiteral("品名") + QString(16, ' '));
    EXPECT_EQ(quotePadded(QString(18, 'x')), QString(18, 'x') + QString(2, ' '));
    EXPECT_EQ(quotePadded(QString(19, 'x')), QString(19, 'x') + QString(1, ' '));
    EXPECT_EQ(quotePadded(QStringLiteral("一二三四五六七八九十")), // 20 columns: even
              QStringLiteral("一二三四五六七八九十  "));
    EXPECT_EQ(quotePadded(QStringLiteral("é")), QStringLiteral("é") + QString(19, ' '));

    store("办公", "CPU", "E8400", 1200, 1100, 1);
    TdanlaobeizidanForm1 w(ctx());
    // The clipboard text is a header row and then one row per line: the padded name, the model and
    // CRLF.
    const QString expected = QStringLiteral("品名") + QString(16, ' ') +
                             QStringLiteral("型号\r\n") + QStringLiteral("CPU") + QString(17, ' ') +
                             QStringLiteral("E8400\r\n");
    EXPECT_EQ(w.clipboardText(), expected);
    w.copyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
}

class QuotePrintTest : public QuoteTest
{
protected:
    // Stores the given number of lines in 大单. Line i is named " 配件i " with spaces around it,
    // priced 10.5·i, with wholesale 10·i, at position i. The form is expected to print the name
    // trimmed.
    PrintDocument print(int lines)
    {
        for (int i = 1; i <= lines; ++i)
            store("大单", QStringLiteral(" 配件%1 ").arg(i), QStringLiteral("型号%1").arg(i),
                  10.5 * i, 10 * i, i);
        TdanlaobeizidanForm1 w(ctx());
        w.select(w.findQuote(QStringLiteral("大单")));
        auto sink = std::make_shared<RecordingSink>();
        // The sink is installed only around this print, so delivered holds just this document.
        ScopedPrintSink scoped(sink);
        EXPECT_TRUE(w.printQuote());
        EXPECT_EQ(sink->delivered.size(), 1u);
        // An empty document is returned when nothing was delivered, which avoids calling last() on
        // an empty list.
        return sink->delivered.empty() ? PrintDocument{} : sink->last();
    }
    static void expectAt(const PrintDocument &doc, int page, const QString &text, double x,
                         double y, double points = 12, bool bold = false)
    {
        // Checks one text's top-left corner in inches, its point size and bold flag, and that it
        // uses the 宋体 font.
        const PrintOp *op = doc.findText(page, text);
        ASSERT_NE(op, nullptr) << text.toStdString() << " page " << page;
        EXPECT_NEAR(op->rect.x(), x, kEps) << text.toStdString();
        EXPECT_NEAR(op->rect.y(), y, kEps) << text.toStdString();
        EXPECT_DOUBLE_EQ(op->font.pointSizeF(), points) << text.toStdString();
        EXPECT_EQ(op->font.bold(), bold) << text.toStdString();
        EXPECT_EQ(op->font.family(), QStringLiteral("宋体"));
    }
};

TEST_F(QuotePrintTest, OnePageForm)
{
    const PrintDocument doc = print(2);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.paper, paperInches(PaperKind::Letter));
    const PrintOp *title = doc.findText(0, QStringLiteral("禾砚计算机科技公司"));
    ASSERT_NE(title, nullptr);
    // The title is centred between the margins at 0.5 and 8.0 inches on Letter paper: (0.5 + 8.0)
    // / 2 = 4.25.
    EXPECT_NEAR(title->rect.center().x(), 4.25, 1e-6); // centred between 0.5 and 8.0
    EXPECT_NEAR(title->rect.y(), 0.6, kEps);
    EXPECT_TRUE(title->font.bold());
    EXPECT_DOUBLE_EQ(title->font.pointSizeF(), 16);
    expectAt(doc, 0, QStringLiteral("配件名称"), 0.9, 1.35, 12, true);
    expectAt(doc, 0, QStringLiteral("保修"), 6.4, 1.35, 12, true);
    // The table head sits at y 1.35, and rows start at 1.85 and go down 0.4 inch each. The total
    // row is at 9.05.
    expectAt(doc, 0, QStringLiteral("配件1"), 0.9, 1.85);
    expectAt(doc, 0, QStringLiteral("型号2"), 2.1, 2.25);
    expectAt(doc, 0, QStringLiteral("21"), 5.1, 2.25);
    expectAt(doc, 0, QStringLiteral("合计"), 0.9, 9.05);
    expectAt(doc, 0, QStringLiteral("31.5"), 5.1, 9.05);
    int lines = 0;
    for (const PrintOp &op : doc.pages[0].ops)
        if (op.kind == PrintOp::Line) {
            ++lines;
            EXPECT_NEAR(op.lineWidth, 5.0 / 600, kEps);
        }
    // The page is expected to hold 26 ruled lines, each 5/600 inch wide.
    EXPECT_EQ(lines, 1 + 5 + 20);
}

TEST_F(QuotePrintTest, NineteenLinesGoOnTwoPages)
{
    // A page holds 18 lines, so 19 lines need two pages and 37 lines need three.
    EXPECT_EQ(QuotePrint::pagesFor(18), 1);
    EXPECT_EQ(QuotePrint::pagesFor(19), 2);
    EXPECT_EQ(QuotePrint::pagesFor(37), 3);
    const PrintDocument doc = print(19);
    ASSERT_EQ(doc.pageCount(), 2);
    if (const QByteArray dir = qgetenv("PUYITONG_PRINT_DIR"); !dir.isEmpty())
        writePdf(doc, QDir(QString::fromLocal8Bit(dir)).filePath("quote-19-lines.pdf"));
    expectAt(doc, 0, QStringLiteral("配件18"), 0.9, 1.45 + 0.4 * 18);
    EXPECT_EQ(doc.findText(0, QStringLiteral("合计")), nullptr);
    EXPECT_EQ(doc.findText(0, QStringLiteral("配件19")), nullptr);
    // The second page repeats the heading and the table head, and closes with the total.
    const PrintOp *printName = doc.findText(1, QStringLiteral("配置"));
    ASSERT_NE(printName, nullptr);
    // On page two the print name "配置" is at y 0.9, under the repeated title.
    EXPECT_NEAR(printName->rect.y(), 0.9, kEps);
    EXPECT_NE(doc.findText(1, QStringLiteral("禾砚计算机科技公司")), nullptr);
    expectAt(doc, 1, QStringLiteral("型号"), 2.1, 1.35, 12, true);
    expectAt(doc, 1, QStringLiteral("配件19"), 0.9, 1.85);
    expectAt(doc, 1, QStringLiteral("合计"), 0.9, 9.05);
    // 10.5 × (1 + … + 19) = 1995
    expectAt(doc, 1, QStringLiteral("1995"), 5.1, 9.05);
    // The page-two checks end with the signature line of the form.
    EXPECT_NE(doc.findText(1, QStringLiteral("填表人        客户姓名         客户电话         定金 "
                                             "        元    年   月   日")),
              nullptr);
}

} // namespace
} // namespace pyt::testing
