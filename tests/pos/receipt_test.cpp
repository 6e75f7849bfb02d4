/*
 * Checks how a sale's receipt is laid out and printed. receiptLines turns the posted
 * "name;unit;quantity;price;amount" strings, a footer and the shop texts into text lines.
 * receiptLayout places each line, split at ";" into columns, at x and y positions.
 * TMyptintf::printbaoju sends those positions to the print sink as a document. The print tests
 * swap in a RecordingSink through ScopedPrintSink to see what would be printed.
 */
#include "pos/receipt.h"

#include <gtest/gtest.h>

namespace pyt::testing {
namespace {

TEST(Receipt, LinesAndPositionsOfAThreeLineSale)
{
    Tprswws footer;
    footer.wanli = "小王";
    footer.heji = "45";
    footer.huhao = "50";
    footer.bufei = "5";
    const ReceiptTexts texts{"Heyan shop", "谢谢惠顾", "5550123", "三天内退换"};
    // 5 is the item count shown in the totals: 2 + 1 + 2.
    const QStringList lines =
        receiptLines({"茶杯;个;2;10;20", "茶壶;个;1;20;20", "纸巾;包;2;2.5;5"}, footer, 5, texts,
                     QDateTime(QDate(2026, 3, 5), QTime(9, 7, 30)));
    // Item lines drop the unit column. The header shows month.day and hour:minute without zero
    // padding.
    const QStringList expected = {
        "          Heyan shop",
        "            ",
        "机号:001  售货员:小王  3.5 9:7",
        QString(47, '-'),
        "商品名称;数量;单价;小计;",
        "茶杯;2;10;20;",
        "茶壶;1;20;20;",
        "纸巾;2;2.5;5;",
        QString(47, '-'),
        "数量:5;合计:;;45;",
        "付款:现金;;;50;",
        "现金找零;;;5;",
        "  谢谢惠顾",
        "5550123",
        "三天内退换",
    };
    EXPECT_EQ(lines, expected);

    const std::vector<ReceiptText> placed = receiptLayout(lines);
    // The title has no ";": one text, upper-cased, at the left.
    EXPECT_EQ(placed.front().text, "          HEYAN SHOP");
    // The first line sits at y 0.25 and each next one 0.15 lower: the fifteenth is at 0.25 + 14 ×
    // 0.15 = 2.35.
    EXPECT_DOUBLE_EQ(placed.front().y, 0.25);
    EXPECT_NEAR(placed.back().y, 2.35, 1e-9);
    EXPECT_EQ(placed.back().text, "三天内退换");

    // The totals line is split over the four columns; text after the fourth ";" is dropped.
    std::vector<ReceiptText> totals;
    // The totals line is the tenth, at 0.25 + 9 × 0.15 = 1.6, written here as 0.1 + 10 × 0.15.
    for (const ReceiptText &t : placed)
        if (std::abs(t.y - (0.1 + 10 * 0.15)) < 1e-9)
            totals.push_back(t);
    ASSERT_EQ(totals.size(), 4u);
    const double xs[] = {0.05, 1.08, 1.45, 1.75};
    // "数量:5;合计:;;45;" gives four fields, the third empty; the empty field still gets its own text
    // at its column.
    const char *texts4[] = {"数量:5", "合计:", "", "45"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(totals[i].x, xs[i]);
        EXPECT_EQ(totals[i].text, QString::fromUtf8(texts4[i]));
    }
}

} // namespace
} // namespace pyt::testing

#include "print/mwprint_object.h"

namespace pyt::testing {
namespace {

TEST(Receipt, PrintedInNinePointsAtTheColumnPositions)
{
    auto recorder = std::make_shared<RecordingSink>();
    ScopedPrintSink printing(recorder);
    TMyptintf printer;
    // true asks for a preview, which the recorder notes against the one delivered document.
    ASSERT_TRUE(printer.printbaoju({"          shop", "茶杯;2;10;20;", "  bye"}, true));
    ASSERT_EQ(recorder->delivered.size(), 1u);
    EXPECT_TRUE(recorder->previewed.front());
    const PrintDocument &doc = recorder->last();
    std::vector<std::tuple<double, double, QString>> ops;
    for (const PrintOp &op : doc.pages.at(0).ops) {
        EXPECT_DOUBLE_EQ(op.font.pointSizeF(), 9);
        ops.emplace_back(op.rect.left(), op.rect.top(), op.text);
    }
    // Lines without ";" are upper-cased and set at the left margin. The item line is split over
    // the four column positions, and each line lies 0.15 below the one before.
    const std::vector<std::tuple<double, double, QString>> expected = {
        {0.05, 0.25, "          SHOP"},
        {0.05, 0.4, "茶杯"},
        {1.08, 0.4, "2"},
        {1.45, 0.4, "10"},
        {1.75, 0.4, "20"},
        {0.05, 0.55, "  BYE"}};
    ASSERT_EQ(ops.size(), expected.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        EXPECT_NEAR(std::get<0>(ops[i]), std::get<0>(expected[i]), 1e-6) << i;
        EXPECT_NEAR(std::get<1>(ops[i]), std::get<1>(expected[i]), 1e-6) << i;
        EXPECT_EQ(std::get<2>(ops[i]), std::get<2>(expected[i])) << i;
    }
}

TEST(Receipt, NoPrinterStillCountsAsDone)
{
    auto recorder = std::make_shared<RecordingSink>();
    recorder->hasPrinter = false;
    ScopedPrintSink printing(recorder);
    TMyptintf printer;
    // With no printer, printbaoju still returns true but delivers nothing.
    EXPECT_TRUE(printer.printbaoju({"x"}, false));
    EXPECT_TRUE(recorder->delivered.empty());
}

} // namespace
} // namespace pyt::testing
