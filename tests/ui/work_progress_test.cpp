/*
 * Tests WorkProgress, which wraps a QProgressDialog for long work split into named steps. Each
 * step sets the range and whether cancelling is allowed. setValue returns false once a cancel was
 * heard, and the dialog stays open after a cancel.
 */
#include "ui/work_progress.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace pyt::testing {
namespace {

// The first QPushButton under the dialog is taken as its cancel button.
QPushButton *cancelButton(const WorkProgress &w)
{
    return w.dialog()->findChild<QPushButton *>();
}

TEST(WorkProgress, CancelIsHeardOnlyWhileTheStepAllowsItAndTheWindowStays)
{
    WorkProgress w("导出为Excel文件", "正在导出Excel，请稍候......");
    // In a step that forbids cancelling, the button is disabled and both Escape and close are
    // ignored: setValue still returns true and nothing counts as cancelled. The label is the
    // overall text, a newline, then the step name.
    w.step("保存文件", 10, false);
    EXPECT_FALSE(cancelButton(w)->isEnabled());
    QTest::keyClick(w.dialog(), Qt::Key_Escape);
    w.dialog()->close();
    EXPECT_TRUE(w.setValue(10));
    EXPECT_FALSE(w.cancelled());
    EXPECT_TRUE(w.dialog()->isVisible());
    EXPECT_EQ(w.dialog()->labelText(), "正在导出Excel，请稍候......\n保存文件");
    EXPECT_EQ(w.dialog()->value(), 10);

    w.step("写入工作表", 10, true);
    ASSERT_TRUE(cancelButton(w)->isEnabled());
    cancelButton(w)->click();
    EXPECT_TRUE(w.cancelled());
    // After a cancel, setValue returns false so the work can stop.
    EXPECT_FALSE(w.setValue(3));
    EXPECT_TRUE(w.dialog()->isVisible()); // until the work has undone what it began
}

TEST(WorkProgress, EscapeAndClosingAskToStopLikeCancel)
{
    // Escape and closing the window are both checked to request a stop just as the button does.
    for (const bool byClose : {false, true}) {
        WorkProgress w("铺易通", "正在升级数据库，请稍候……");
        w.step("汇总每日销售额", 3, true);
        if (byClose)
            w.dialog()->close();
        else
            QTest::keyClick(w.dialog(), Qt::Key_Escape);
        EXPECT_TRUE(w.cancelled()) << byClose;
        EXPECT_TRUE(w.dialog()->isVisible()) << byClose;
    }
}

TEST(WorkProgress, TheBarStaysWithinItsRangeAndKeepsItsLastValue)
{
    WorkProgress w("导出为Excel文件", "正在导出Excel，请稍候......");
    w.step("读取数据", 5000, true);
    // 7000 exceeds the step's maximum of 5000, so the bar shows 5000, and setValue still returns
    // true because nothing was cancelled.
    EXPECT_TRUE(w.setValue(7000));
    EXPECT_EQ(w.dialog()->maximum(), 5000);
    EXPECT_EQ(w.dialog()->value(), 5000);
}

} // namespace
} // namespace pyt::testing
