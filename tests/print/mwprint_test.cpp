/*
 * Drives TMWPrintObject, which records pages of drawing operations and hands the finished document
 * to a sink. Here the sink is a RecordingSink that also reports whether a printer is present,
 * whether delivery fails, progress and notices. Calls run Start, then drawing and font calls, then
 * Quit, which delivers. The fixture's lastOp() reads the latest operation of the last page.
 * Positions are stored in inches, whatever measure the caller writes in.
 */
#include "print/mwprint_object.h"

#include <gtest/gtest.h>

namespace pyt {
namespace {

class PagePrinter : public ::testing::Test
{
protected:
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    TMWPrintObject p{sink};

    // Needs a page with at least one operation, since it takes back() of both the pages and their
    // ops.
    const PrintOp &lastOp() const { return p.document().pages.back().ops.back(); }
};

TEST_F(PagePrinter, TextLandsAtItsTopLeftCornerInEveryUnit)
{
    ASSERT_TRUE(p.Start());
    p.SetFontInfo(QStringLiteral("宋体"), 12, true);
    p.WriteLine(1, 2, QStringLiteral("销售单"));
    EXPECT_EQ(lastOp().rect.topLeft(), QPointF(1, 2));
    EXPECT_EQ(lastOp().font.family(), QStringLiteral("宋体"));
    EXPECT_EQ(lastOp().font.pointSizeF(), 12);
    EXPECT_TRUE(lastOp().font.bold());

    p.SetMeasure(TMWPrintObject::mtMillimeters);
    // 25.4 mm and 50.8 mm are stored as 1 and 2 inches.
    p.WriteLine(25.4, 50.8, QStringLiteral("mm"));
    EXPECT_NEAR(lastOp().rect.x(), 1, 1e-9);
    EXPECT_NEAR(lastOp().rect.y(), 2, 1e-9);

    p.SetMeasure(TMWPrintObject::mtPixels);
    // The pixel scale is 600 per inch both ways: 1.5 in is 900 and 2 in is 1200.
    EXPECT_EQ(p.InchesToPixelsHorizontal(1.5), 900);
    EXPECT_EQ(p.InchesToPixelsVertical(2), 1200);
    p.PrintGraphic(p.InchesToPixelsHorizontal(1), 300, 600, 1200,
                   QImage(4, 4, QImage::Format_RGB32));
    EXPECT_EQ(lastOp().kind, PrintOp::Picture);
    // In pixels, the picture at (600, 300) sized 600 by 1200 lands at (1, 0.5) in inches, 1 wide
    // and 2 high.
    EXPECT_EQ(lastOp().rect, QRectF(1, 0.5, 1, 2));
}

TEST_F(PagePrinter, CentredAndRightTextsKeepToTheMargins)
{
    ASSERT_TRUE(p.Start());
    p.SetMargins(0.5, 0.5, 1.0, 0.3);
    const double nextY = p.WriteLineCenter(1, QStringLiteral("铺易通 销售单"));
    const QRectF centred = lastOp().rect;
    // The expectations read 1.0 as the left margin and 0.3 as the right one on an 8.3-inch page,
    // so centred text is centred on 4.5 and right-aligned text ends at 8.0.
    EXPECT_NEAR(centred.center().x(), (1.0 + 8.3 - 0.3) / 2, 1e-6);
    // WriteLineCenter returns the y just below the line it wrote.
    EXPECT_NEAR(nextY, 1 + p.GetLineHeightInches(), 1e-9);
    EXPECT_GT(p.GetLineHeightInches(), 0.1); // 10 points and its leading
    p.WriteLineRight(2, QStringLiteral("合计：12.50"));
    EXPECT_NEAR(lastOp().rect.right(), 8.3 - 0.3, 1e-6);
    EXPECT_GT(lastOp().rect.width(), 0.3);
}

TEST_F(PagePrinter, FontStackRestoresWhatWasSaved)
{
    ASSERT_TRUE(p.Start());
    p.SetFontInfo(QStringLiteral("宋体"), 9);
    EXPECT_TRUE(p.SaveCurrentFont());
    p.SetFontName(QStringLiteral("黑体"));
    p.SetFontSize(16);
    p.SetFontStyle(TMWPrintObject::fsBold);
    p.WriteLine(0, 0, QStringLiteral("大"));
    EXPECT_EQ(lastOp().font.pointSizeF(), 16);
    EXPECT_TRUE(p.RestoreCurrentFont());
    p.WriteLine(0, 1, QStringLiteral("小"));
    EXPECT_EQ(lastOp().font.family(), QStringLiteral("宋体"));
    EXPECT_EQ(lastOp().font.pointSizeF(), 9);
    EXPECT_FALSE(lastOp().font.bold());

    EXPECT_FALSE(p.RestoreCurrentFont()); // empty stack: font unchanged
    EXPECT_EQ(p.GetFontInfo().size, 9);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(p.SaveCurrentFont());
    // The one save was restored, so ten saves fill the stack and the eleventh is refused.
    EXPECT_FALSE(p.SaveCurrentFont()); // ten deep
}

TEST_F(PagePrinter, LinesBoxesAndPagesReachTheOutput)
{
    p.PaperSize = PaperKind::Note83x39;
    p.Orientation = TMWPrintObject::poLandscape;
    p.Preview = false;
    ASSERT_TRUE(p.Start());
    p.DrawLine(0.5, 1, 7.5, 1, 6);
    EXPECT_EQ(lastOp().kind, PrintOp::Line);
    EXPECT_EQ(lastOp().rect.topLeft(), QPointF(0.5, 1));
    EXPECT_EQ(lastOp().rect.bottomRight(), QPointF(7.5, 1));
    // A width of 6 comes out as 0.01, which is 6 at the 600-per-inch scale.
    EXPECT_DOUBLE_EQ(lastOp().lineWidth, 0.01);
    p.NewPage();
    p.DrawTheBox(1, 1, 2, 3, 1);
    EXPECT_EQ(lastOp().kind, PrintOp::Box);
    // Corners (1, 1) and (2, 3) give a box 1 wide and 2 high.
    EXPECT_EQ(lastOp().rect, QRectF(1, 1, 1, 2));
    p.UpdateBar(40);
    EXPECT_EQ(sink->lastProgress, 40);
    ASSERT_TRUE(p.Quit());
    ASSERT_EQ(sink->delivered.size(), 1u);
    EXPECT_FALSE(sink->previewed.back());
    // NewPage gave two pages; with this paper in landscape they measure 3.9 by 8.3.
    EXPECT_EQ(sink->last().pageCount(), 2);
    EXPECT_EQ(sink->last().pageSize(), QSizeF(3.9, 8.3));
}

TEST_F(PagePrinter, NoPrinterStopsPaperPrintingButNotThePreview)
{
    sink->hasPrinter = false;
    p.Preview = false;
    EXPECT_FALSE(p.Start());
    EXPECT_EQ(sink->notices, QStringList{QStringLiteral("打印机没有安装.")});
    p.WriteLine(1, 1, QStringLiteral("x")); // callers go on; nothing prints
    EXPECT_FALSE(p.Quit());
    EXPECT_TRUE(sink->delivered.empty());

    // A preview needs no printer: Start and Quit succeed and the delivery is marked as previewed.
    p.Preview = true;
    EXPECT_TRUE(p.Start());
    EXPECT_TRUE(p.Quit());
    EXPECT_TRUE(sink->previewed.back());
}

TEST_F(PagePrinter, FailedOutputSaysError)
{
    sink->failDelivery = true;
    ASSERT_TRUE(p.Start());
    EXPECT_FALSE(p.Quit());
    EXPECT_EQ(sink->notices.back(), QStringLiteral("错误."));
}

TEST_F(PagePrinter, PageNumbersWhenAskedFor)
{
    p.PageNumbers = true;
    // Page numbers sit 10.5 inches down, centred after the 页 prefix, and carry the total, so both
    // pages show 2.
    p.SetPageNumberInfo(10.5, QStringLiteral("页 "), TMWPrintObject::taCenter, true, {});
    ASSERT_TRUE(p.Start());
    p.NewPage();
    ASSERT_TRUE(p.Quit());
    EXPECT_TRUE(sink->last().texts(0).contains(QStringLiteral("页 1 / 2")));
    EXPECT_NEAR(sink->last().findText(1, QStringLiteral("页 2 / 2"))->rect.y(), 10.5, 1e-9);
}

} // namespace
} // namespace pyt
