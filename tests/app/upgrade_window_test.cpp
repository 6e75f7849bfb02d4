/*
 * Tests the database upgrade that runs when the module starts. The fixture drops two tables from a
 * shop file and builds a fresh TDataModule1 on it. While that module starts, a zero-interval timer
 * looks for the visible progress dialog and records its label, maximum and value, and can press
 * its button. One test lets the upgrade finish and checks the recorded steps, the closed window
 * and the recreated tables. The other cancels and checks that the start fails and the file keeps
 * its old tables and data.
 */
#include "common/fixture.h"
#include "ui/work_progress.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace pyt::testing {
namespace {

// Returns the first visible top-level QProgressDialog, or null when none is showing; both tests
// use the null result to check that the window closed.
QProgressDialog *progressWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// A file of an older version: the second category table and the day totals are missing.
class UpgradeWindowTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        addProduct("690", "WQ010001", "胶水", 3.5, 4);
        db().exec("drop table Saintype");
        db().exec("drop table OutdanDayTotals");
        // The module is built only after the tables are dropped, so its start() finds an
        // out-of-date file and has to upgrade it.
        restartWatched = std::make_unique<TDataModule1>(home());
    }
    void TearDown() override
    {
        // The module is reset before the base teardown, so it is destroyed while the home it was
        // built on still exists.
        restartWatched.reset();
        HomeFixture::TearDown();
    }

    // Watches the progress window while the module starts; presses 取消 when asked to.
    TDataModule1::StartState startWatched(bool cancel)
    {
        // The timer fires only when the event loop runs, so anything recorded proves start()
        // processes events during the upgrade; the timer is local and stops when this method
        // returns.
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QProgressDialog *d = progressWindow();
            if (!d)
                return;
            labels << d->labelText();
            maximum = d->maximum();
            value = d->value();
            // Only an enabled button is clicked, so the cancel lands once the dialog can take it;
            // later ticks click again only while it stays enabled.
            if (cancel)
                if (auto *button = d->findChild<QPushButton *>(); button && button->isEnabled())
                    button->click();
        });
        timer.start();
        restartWatched->setUpgradeProgress(upgradeProgressWindow());
        return restartWatched->start();
    }

    std::unique_ptr<TDataModule1> restartWatched;
    QStringList labels;
    int maximum = -1;
    int value = -1;
};

TEST_F(UpgradeWindowTest, TheUpgradeShowsItsStepsAndClosesWhenDone)
{
    ASSERT_EQ(startWatched(false), TDataModule1::StartState::Ready);
    EXPECT_EQ(progressWindow(), nullptr);
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_TRUE(labels.contains("正在升级数据库，请稍候……\n建立表 Saintype"));
    EXPECT_TRUE(labels.contains("正在升级数据库，请稍候……\n汇总每日销售额"));
    // maximum holds the last value seen, so this checks the dialog's final range.
    EXPECT_EQ(maximum, 3); // two steps and the commit
    EXPECT_TRUE(db().columnExists("Saintype", "*"));
    EXPECT_TRUE(db().columnExists("OutdanDayTotals", "*"));
}

TEST_F(UpgradeWindowTest, CancelEndsTheStartAndLeavesTheFileUntouched)
{
    ASSERT_EQ(startWatched(true), TDataModule1::StartState::CannotOpen);
    EXPECT_TRUE(restartWatched->upgradeCancelled());
    EXPECT_EQ(restartWatched->startError(),
              "数据库升级已取消，数据库文件没有改动；下次启动时会重新升级。");
    EXPECT_EQ(progressWindow(), nullptr);
    EXPECT_FALSE(db().columnExists("Saintype", "*"));
    EXPECT_FALSE(db().columnExists("OutdanDayTotals", "*"));
    // The seeded product must still be readable after the cancel, which shows the rows were kept
    // along with the old tables.
    EXPECT_EQ(db().scalar("select cName from Sainbin").toString(), "胶水");
}

} // namespace
} // namespace pyt::testing
