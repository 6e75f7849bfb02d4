// The windows that print labels: the stock-in page's price labels, the employee's login card,
// the label printing window and the shop label window.

#include "common/fixture.h"
#include "labels/label_print_window.h"
#include "labels/shop_label_window.h"
#include "people/jibenxing_window.h"
#include "stock/stock_bill_page.h"
#include "ui/data_grid.h"
#include "ui/msg.h"

#include <QDir>
#include <QLabel>
#include <QTest>

namespace pyt::testing {
namespace {

// Fixture for the label windows. It sends every print job to a RecordingSink for the length of
// each test, so tests can inspect what was delivered.
class LabelWindowsTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        m_sink = std::make_shared<RecordingSink>();
        // The ScopedPrintSink is kept in a member so the redirection lasts for the whole test, not
        // just for SetUp.
        m_scoped = std::make_unique<ScopedPrintSink>(m_sink);
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the sink is removed before the home fixture
        // is torn down.
        m_scoped.reset();
        HomeFixture::TearDown();
    }
    int rowOf(DataGrid *grid, qint64 id)
    {
        // This is a linear search over the rows fetched so far only. It returns -1 when no fetched
        // row has the ID.
        for (int r = 0; r < grid->rowCountFetched(); ++r)
            if (grid->value(r, QStringLiteral("ID")).toLongLong() == id)
                return r;
        return -1;
    }
    std::shared_ptr<RecordingSink> m_sink;
    std::unique_ptr<ScopedPrintSink> m_scoped;
};

TEST_F(LabelWindowsTest, TickedStockInLinesPrintTheirPriceLabels)
{
    // "three" has 3 in stock and "many" has 25. The third product is never ticked, so it must not
    // print.
    const qint64 three = addProduct("6901234567892", "WQ01", "衬衫", 59.9, 3);
    const qint64 many = addProduct("6901234567893", "WQ02", "袜子", 5, 25);
    addProduct("6901234567894", "WQ03", "帽子", 30, 2);
    ctx().settings.telephone = QStringLiteral("5550199");
    StockBillPage page(ctx());
    page.resize(1200, 800);
    page.show();
    // The page must be shown and exposed so that visualRect gives real coordinates for the mouse
    // clicks.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    DataGrid *lines = page.lines();
    const int tickColumn = lines->columnOf(QStringLiteral("yesprn"));
    ASSERT_GE(tickColumn, 0);

    // A click in the "选择" column ticks the line; a second click clears it again.
    for (qint64 id : {three, many, three, three}) {
        const int row = rowOf(lines, id);
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {},
                          lines->visualRect(lines->model()->index(row, tickColumn)).center());
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select yesprn from Sainbin where ID=?"), {three}), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select yesprn from Sainbin where ID=?"), {many}), 1);
    EXPECT_EQ(lines->cellText(rowOf(lines, three), tickColumn), QStringLiteral("√"));

    QStringList texts;
    bool formatOne = false;
    QString telephone;
    // printLabels hands the configured label window to the callback. printBatch is what delivers
    // the document to the sink.
    page.printLabels([&](TpribarcodeForm2 &w) {
        texts = w.labelTexts;
        formatOne = w.formatOne;
        telephone = w.telephone;
        EXPECT_FALSE(w.employeeCard);
        EXPECT_TRUE(w.printBatch());
    });
    // Three labels for the three shirts; 25 socks are too many to label.
    ASSERT_EQ(texts.size(), 3);
    // The model column is empty because addProduct sets no model. The price caption gets the "元"
    // suffix.
    EXPECT_EQ(texts[0], QStringLiteral("6901234567892;编号：WQ01;品名：衬衫;型号：;单位：个;"
                                       "单价：59.9元"));
    EXPECT_TRUE(formatOne);
    // The shop telephone from the settings is printed with the "电话：" prefix.
    EXPECT_EQ(telephone, QStringLiteral("电话：5550199"));
    ASSERT_EQ(m_sink->delivered.size(), 1u);
    EXPECT_NE(m_sink->last().findText(0, QStringLiteral("单价：59.9元")), nullptr);

    // The chosen template and format are used.
    ctx().labelTemplate = QStringList({"-", "-", "cName=品名", "-", "-", "-", "-", "-"});
    ctx().labelFormatOne = false;
    page.printLabels([&](TpribarcodeForm2 &w) {
        texts = w.labelTexts;
        formatOne = w.formatOne;
    });
    EXPECT_EQ(texts.value(0), QStringLiteral("6901234567892;品名：衬衫;-"));
    EXPECT_FALSE(formatOne);
}

TEST_F(LabelWindowsTest, TheLabelWindowPrintsAsSoonAsItIsShown)
{
    TpribarcodeForm2 w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("打印预览："));
    // The second text's value, "12条码", cannot be drawn as a barcode. The labels still print, and
    // the one with the price 2元 is found in the output.
    w.labelTexts = {QStringLiteral("12345678;单价：1元"), QStringLiteral("12条码;单价：2元")};
    msg::Recorder shown;
    EXPECT_EQ(w.exec(), QDialog::Accepted);
    ASSERT_EQ(m_sink->delivered.size(), 1u);
    EXPECT_NE(m_sink->last().findText(0, QStringLiteral("单价：2元")), nullptr);
    // The label whose barcode could not be drawn is named.
    EXPECT_TRUE(shown.lastText().contains(QStringLiteral("第2个标签（12条码）")));
}

TEST_F(LabelWindowsTest, EmployeeLoginCard)
{
    db().exec(QStringLiteral("update Jibenxing set cbiho=?, cBumei=?, cTilew=?, cName=? "
                             "where denNAME='Admin'"),
              {QStringLiteral("0001"), QStringLiteral("总部"), QStringLiteral("01234"),
               QStringLiteral("超级管理员")});
    TJibenxingForm1 w(ctx());
    int row = -1;
    // The loop keeps the last row whose login name is "Admin".
    for (int r = 0; r < w.grid()->rowCountFetched(); ++r)
        if (w.grid()->value(r, QStringLiteral("denNAME")) == QStringLiteral("Admin"))
            row = r;
    ASSERT_GE(row, 0);
    w.selectRow(row);
    QStringList texts;
    bool card = false;
    w.printCard([&](TpribarcodeForm2 &p) {
        texts = p.labelTexts;
        card = p.employeeCard;
        p.printBatch();
    });
    // The card text upper-cases the login name, then lists number, department, telephone and name.
    EXPECT_EQ(texts, QStringList{QStringLiteral(
                         "ADMIN;编号：0001;部门：总部;电话：01234;姓名：超级管理员")});
    EXPECT_TRUE(card);
    ASSERT_EQ(m_sink->delivered.size(), 1u);
    // A card page is checked to contain no Box ops at all.
    for (const PrintOp &op : m_sink->last().pages[0].ops)
        EXPECT_NE(op.kind, PrintOp::Box);
}

TEST_F(LabelWindowsTest, ShopLabelWindow)
{
    TlbaixiaoForm2 w(ctx());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("保修标签打印"));
    // The built-in picture is 89×42, the size that every loaded picture must match.
    EXPECT_EQ(w.picture().deviceIndependentSize().toSize(), QSize(89, 42));

    msg::Recorder shown;
    const QString wrong = QDir(home()).filePath(QStringLiteral("big.bmp"));
    // An image one pixel too wide is refused with a message that gives the required size.
    QImage(90, 42, QImage::Format_RGB32).save(wrong);
    EXPECT_FALSE(w.loadPicture(wrong));
    EXPECT_EQ(shown.lastText(), QStringLiteral("图形大小应该是：长：89 宽：42\n图片大小不合适！"));
    EXPECT_EQ(shown.lastCaption(), QStringLiteral("提示："));

    QImage red(89, 42, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString right = QDir(home()).filePath(QStringLiteral("red.bmp"));
    red.save(right);
    // chooseFile replaces the file dialog. Loading the picture does not copy it into image/wq.bmp.
    w.chooseFile = [&](QWidget *) { return right; };
    w.loadClicked();
    EXPECT_EQ(w.picture().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_FALSE(QFileInfo::exists(QDir(home()).filePath(QStringLiteral("image/wq.bmp"))));

    ASSERT_TRUE(w.printSheet());
    const PrintDocument &doc = m_sink->last();
    int pictures = 0;
    for (const PrintOp &op : doc.pages[0].ops)
        pictures += op.kind == PrintOp::Picture && op.image.pixelColor(5, 5) == QColor(Qt::red);
    // The sheet is checked to hold 234 copies of the loaded picture.
    EXPECT_EQ(pictures, 234);
    // The PDF is written only when PUYITONG_PRINT_DIR is set, and it is never checked.
    if (const QByteArray dir = qgetenv("PUYITONG_PRINT_DIR"); !dir.isEmpty()) {
        TlbaixiaoForm2 builtIn(ctx());
        builtIn.printSheet();
        writePdf(m_sink->last(), QDir(QString::fromLocal8Bit(dir)).filePath("shop-labels.pdf"));
    }

    // The shop's own picture file is used when it is there.
    QDir(home()).mkpath(QStringLiteral("image"));
    QImage blue(89, 42, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    blue.save(QDir(home()).filePath(QStringLiteral("image/wq.bmp")));
    TlbaixiaoForm2 again(ctx());
    EXPECT_EQ(again.picture().pixelColor(5, 5), QColor(Qt::blue));
}

} // namespace
} // namespace pyt::testing
