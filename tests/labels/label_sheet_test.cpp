// The label sheets as laid out on the page printer: places of the 28 labels of a page, the
// parts of one label, employee cards, undrawable barcodes and the shop's sticker sheet.

#include "labels/barcode_picture.h"
#include "labels/label_sheet.h"

#include <gtest/gtest.h>

namespace pyt::testing {
namespace {

// Positions are sums of decimal inches, so they are compared with a tolerance rather than exactly.
constexpr double kEps = 1e-9;

const PrintOp *textOp(const PrintDocument &doc, int page, const QString &text)
{
    return doc.findText(page, text);
}

// Keeps the page's drawing order, which the tests rely on when they index texts, pictures and
// boxes.
std::vector<const PrintOp *> opsOf(const PrintDocument &doc, int page, PrintOp::Kind kind)
{
    std::vector<const PrintOp *> out;
    for (const PrintOp &op : doc.pages[size_t(page)].ops)
        if (op.kind == kind)
            out.push_back(&op);
    return out;
}

// Each call prints to its own sink and expects exactly one delivered document, previewed first. An
// empty document is returned when nothing arrived, so later checks fail instead of reading past
// the end.
PrintDocument printBatch(const QStringList &texts, LabelSheet::Options options = {},
                         std::vector<LabelSheet::Failure> *failures = nullptr)
{
    auto sink = std::make_shared<RecordingSink>();
    LabelSheet sheet(sink);
    EXPECT_TRUE(sheet.print(texts, options));
    EXPECT_EQ(sink->delivered.size(), 1u);
    EXPECT_TRUE(sink->previewed.at(0));
    if (failures)
        *failures = sheet.failures();
    return sink->delivered.empty() ? PrintDocument{} : sink->last();
}

TEST(LabelSheetTest, TwentyEightToAPage)
{
    // Columns lie 1.7 in apart from x 0.9 and rows 1.6 in apart from y 0.1, four by seven. Index
    // 57 is 57 − 56 = 1 on the third page, so column 1, row 0.
    const struct
    {
        int index, page;
        double x, y;
    } cases[] = {
        {0, 0, 0.9, 0.1},        {3, 0, 0.9 + 1.7 * 3, 0.1},
        {4, 0, 0.9, 1.7},        {27, 0, 0.9 + 1.7 * 3, 0.1 + 1.6 * 6}, // label 28: column 3, row 6
        {28, 1, 0.9, 0.1}, // label 29: column 0, row 0 of page 2
        {57, 2, 0.9 + 1.7, 0.1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LabelSheet::pageOf(c.index), c.page) << c.index;
        EXPECT_NEAR(LabelSheet::position(c.index).x(), c.x, kEps) << c.index;
        EXPECT_NEAR(LabelSheet::position(c.index).y(), c.y, kEps) << c.index;
    }

    QStringList texts;
    for (int i = 1; i <= 29; ++i)
        texts << QStringLiteral("%1;编号：N%2;单价：%2元").arg(10000000 + i).arg(i);
    const PrintDocument doc = printBatch(texts);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.paper, paperInches(PaperKind::A4));
    EXPECT_FALSE(doc.landscape);
    const PrintOp *l28 = textOp(doc, 0, QStringLiteral("编号：N28"));
    ASSERT_NE(l28, nullptr);
    EXPECT_NEAR(l28->rect.x(), 0.9 + 1.7 * 3, kEps);
    // The first text line sits 0.12 in below the label's top, under the rule.
    EXPECT_NEAR(l28->rect.y(), 0.1 + 1.6 * 6 + 0.12, kEps);
    const PrintOp *l29 = textOp(doc, 1, QStringLiteral("编号：N29"));
    ASSERT_NE(l29, nullptr);
    EXPECT_NEAR(l29->rect.x(), 0.9, kEps);
    EXPECT_NEAR(l29->rect.y(), 0.1 + 0.12, kEps);
    EXPECT_EQ(opsOf(doc, 0, PrintOp::Picture).size(), 28u);
    EXPECT_EQ(opsOf(doc, 1, PrintOp::Picture).size(), 1u);

    // Exactly one page full leaves no empty page behind.
    texts.removeLast();
    EXPECT_EQ(printBatch(texts).pageCount(), 1);
}

TEST(LabelSheetTest, OneLabelFromTopToBottom)
{
    const PrintDocument doc =
        printBatch({QStringLiteral("6901234567892;编号：a12;品名：T恤;单价：25元")},
                   {true, false, QStringLiteral("电话：5550123")});
    const double x = 0.9, y = 0.1;
    // A 43-dash rule at 6 pt opens and closes each label.
    const QString rule(43, QLatin1Char('-'));
    const auto texts = opsOf(doc, 0, PrintOp::Text);
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0]->text, rule);
    EXPECT_NEAR(texts[0]->rect.y(), y, kEps);
    EXPECT_DOUBLE_EQ(texts[0]->font.pointSizeF(), 6);
    // Lines above the barcode, upper case, 0.12 in apart.
    EXPECT_EQ(texts[1]->text, QStringLiteral("编号：A12"));
    EXPECT_NEAR(texts[1]->rect.y(), y + 0.12, kEps);
    EXPECT_EQ(texts[2]->text, QStringLiteral("品名：T恤"));
    EXPECT_NEAR(texts[2]->rect.y(), y + 0.24, kEps);
    // The barcode picture starts 0.15 in below the second line, at the label's left edge.
    const double p = y + 0.24 + 0.15;
    const auto pictures = opsOf(doc, 0, PrintOp::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_NEAR(pictures[0]->rect.x(), x, kEps);
    EXPECT_NEAR(pictures[0]->rect.y(), p, kEps);
    // One picture pixel is 1/100 in: the EAN-13's 95 modules take 0.95 in.
    EXPECT_GE(pictures[0]->rect.width(), 0.95 - kEps);
    EXPECT_LE(pictures[0]->rect.width(), BarcodePicture::kWidth / 100.0);
    EXPECT_LE(pictures[0]->rect.height(), BarcodePicture::kHeight / 100.0);
    EXPECT_EQ(texts[3]->text, QStringLiteral("单价：25元"));
    // The price is printed 0.375 in below the picture top, in 8 pt bold.
    EXPECT_NEAR(texts[3]->rect.y(), p + 0.375, kEps);
    EXPECT_DOUBLE_EQ(texts[3]->font.pointSizeF(), 8);
    EXPECT_TRUE(texts[3]->font.bold());
    // The telephone line is at b + 0.65 = p + 0.55, in 5 pt regular.
    const double b = p - 0.1;
    EXPECT_EQ(texts[4]->text, QStringLiteral("电话：5550123"));
    EXPECT_NEAR(texts[4]->rect.y(), b + 0.65, kEps);
    EXPECT_DOUBLE_EQ(texts[4]->font.pointSizeF(), 5);
    EXPECT_FALSE(texts[4]->font.bold());
    // Eight boxes of 0.12 in, each 0.16 in from the previous one, start at p + 0.65; the closing
    // rule sits 0.15 in below their top.
    const double t = b + 0.75;
    const auto boxes = opsOf(doc, 0, PrintOp::Box);
    ASSERT_EQ(boxes.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(boxes[size_t(i)]->rect.left(), x + 0.16 * i, kEps);
        EXPECT_NEAR(boxes[size_t(i)]->rect.top(), t, kEps);
        EXPECT_NEAR(boxes[size_t(i)]->rect.right(), x + 0.16 * i + 0.12, kEps);
        EXPECT_NEAR(boxes[size_t(i)]->rect.bottom(), t + 0.12, kEps);
    }
    EXPECT_EQ(texts[5]->text, rule);
    EXPECT_NEAR(texts[5]->rect.y(), t + 0.15, kEps);
}

TEST(LabelSheetTest, DashPriceMovesTheTelephoneUp)
{
    LabelSheet::Options options{true, false, QStringLiteral("电话：1")};
    const PrintDocument priced =
        printBatch({QStringLiteral("12345678;品名：袜;单价：3元")}, options);
    // A "-" in the price place prints nothing, lifts the telephone by 0.17 in and leaves no bold
    // text.
    const PrintDocument dashed = printBatch({QStringLiteral("12345678;品名：袜;-")}, options);
    const PrintOp *a = textOp(priced, 0, QStringLiteral("电话：1"));
    const PrintOp *b = textOp(dashed, 0, QStringLiteral("电话：1"));
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(a->rect.y() - b->rect.y(), 0.17, kEps);
    EXPECT_EQ(textOp(dashed, 0, QStringLiteral("-")), nullptr);
    for (const PrintOp *op : opsOf(dashed, 0, PrintOp::Text))
        EXPECT_FALSE(op->font.bold()) << op->text.toStdString();
}

TEST(LabelSheetTest, EmployeeCard)
{
    const PrintDocument doc =
        printBatch({QStringLiteral("ADMIN;编号：0001;部门：总部;电话：01234;姓名：超级管理员")},
                   {true, true, {}});
    QStringList texts = doc.texts(0);
    const QString rule(43, QLatin1Char('-'));
    EXPECT_EQ(texts, QStringList({rule, QStringLiteral("编号：0001"), QStringLiteral("部门：总部"),
                                  QStringLiteral("电话：01234"), QStringLiteral("姓名：超级管理员"),
                                  rule}));
    EXPECT_TRUE(doc.findText(0, QStringLiteral("姓名：超级管理员"))->font.bold());
    EXPECT_TRUE(opsOf(doc, 0, PrintOp::Box).empty());
    EXPECT_EQ(opsOf(doc, 0, PrintOp::Picture).size(), 1u);
}

TEST(LabelSheetTest, AnUndrawableBarcodePrintsItsTextAndTheBatchGoesOn)
{
    std::vector<LabelSheet::Failure> failures;
    const QString tooLong = QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"); // wider than the picture
    // 12条码 cannot be encoded and tooLong is wider than the picture. Only labels 1 and 4 get
    // pictures, and failures count labels from 1.
    const PrintDocument doc =
        printBatch({QStringLiteral("12345678;单价：1元"), QStringLiteral("12条码;单价：2元"),
                    tooLong + QStringLiteral(";单价：3元"), QStringLiteral("ADMIN;单价：4元")},
                   {}, &failures);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].number, 2);
    EXPECT_EQ(failures[0].value, QStringLiteral("12条码"));
    EXPECT_EQ(failures[1].number, 3);
    EXPECT_EQ(opsOf(doc, 0, PrintOp::Picture).size(), 2u);
    const PrintOp *text = textOp(doc, 0, QStringLiteral("12条码"));
    ASSERT_NE(text, nullptr);
    EXPECT_NEAR(text->rect.x(), 0.9 + 1.7, kEps);
    // An undrawable label still prints its value as text, 0.15 in below its own slot's top (label
    // 2, column 1).
    EXPECT_NEAR(text->rect.y(), 0.1 + 0.15, kEps);
    EXPECT_NE(textOp(doc, 0, tooLong), nullptr);
    EXPECT_NE(textOp(doc, 0, QStringLiteral("单价：4元")), nullptr);

    auto sink = std::make_shared<RecordingSink>();
    LabelSheet sheet(sink);
    sheet.print({QStringLiteral("12条码;-")}, {});
    // The message names the label by its 1-based number and its value.
    EXPECT_TRUE(sheet.failureMessage().contains(QStringLiteral("第1个标签（12条码）")));
}

TEST(LabelSheetTest, BarcodePictureModules)
{
    // 12345678 goes in code set C: start C, four pairs, check, stop = 79 modules.
    const BarcodeModules c = encodeBarcode(QStringLiteral("12345678"), Symbology::Code128C);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.modules.size(), 79u);
    // The eleven modules of the start C symbol.
    const std::vector<bool> startC = {1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0};
    EXPECT_EQ(std::vector<bool>(c.modules.begin(), c.modules.begin() + 11), startC);
    EXPECT_EQ(encodeBarcode(QStringLiteral("6901234567892"), Symbology::Ean13).modules.size(), 95u);
    // A wrong check digit and an empty value are both refused for EAN-13.
    EXPECT_FALSE(encodeBarcode(QStringLiteral("6901234567891"), Symbology::Ean13).ok());
    EXPECT_FALSE(encodeBarcode(QString(), Symbology::Ean13).ok());

    // Format two indents the bars by 15 pixels.
    for (bool formatOne : {true, false}) {
        BarcodePicture picture;
        ASSERT_TRUE(picture.draw(QStringLiteral("12345678"), Symbology::Code128C, formatOne));
        // The picture is 230 × 105 px, at most 2.3 × 1.05 in on the label.
        EXPECT_EQ(picture.image().size(), QSize(230, 105));
        const QImage image = picture.image();
        const int left = formatOne ? 0 : 15;
        // One module is one pixel on a transparent background. Start C begins 1, 1, 0, so pixel
        // left + 2 is the first gap.
        EXPECT_EQ(qAlpha(image.pixel(left, 10)), 255) << formatOne;   // first bar
        EXPECT_EQ(qAlpha(image.pixel(left + 2, 10)), 0) << formatOne; // its gap
    }
}

TEST(ShopLabelSheetTest, TwoHundredThirtyFourStickers)
{
    auto sink = std::make_shared<RecordingSink>();
    ShopLabelSheet sheet(sink);
    const QImage picture = builtInShopLabel();
    // At 100 px per inch the 89 × 42 px sticker prints 0.89 × 0.42 in.
    EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(89, 42));
    ASSERT_TRUE(sheet.print(picture));
    const PrintDocument &doc = sink->last();
    ASSERT_EQ(doc.pageCount(), 1);
    const auto pictures = opsOf(doc, 0, PrintOp::Picture);
    // 234 stickers are 9 columns by 26 rows, 0.896 in and 0.416 in apart. The last one, column 8
    // and row 25, still fits on A4.
    ASSERT_EQ(pictures.size(), 234u);
    EXPECT_NEAR(pictures[0]->rect.x(), 0.099, kEps);
    EXPECT_NEAR(pictures[0]->rect.y(), 0.25, kEps);
    EXPECT_NEAR(pictures[0]->rect.width(), 0.89, kEps);
    EXPECT_NEAR(pictures[0]->rect.height(), 0.42, kEps);
    const PrintOp *last = pictures.back(); // column 8, row 25
    EXPECT_NEAR(last->rect.x(), 0.099 + 0.896 * 8, kEps);
    EXPECT_NEAR(last->rect.y(), 0.25 + 0.416 * 25, kEps);
    EXPECT_LE(last->rect.bottom(), paperInches(PaperKind::A4).height());
}

} // namespace
} // namespace pyt::testing
