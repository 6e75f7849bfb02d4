#include "common/fixture.h"
#include "maint/backup.h"
#include "ui/backup_ui.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

namespace pyt::testing {
namespace {

class BackupWindowTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // Enough rows that the copy, one page a step, lasts while the test looks at it.
        Transaction tx(db());
        Statement ins(db(), "insert into yaingong (cbiho,ximu,outDanHo,wili,bazu) "
                            "values ('Admin',?,?,'Admin',?)");
        for (int i = 0; i < 3000; ++i) {
            ins.reset();
            ins.bindAll({QString("出售一批商品%1").arg(i), QString("OA%1").arg(i),
                         QString(40, QChar('x'))});
            ins.exec();
        }
        tx.commit();
        runner().setPagesPerStep(1);
    }
    BackupRunner &runner() { return db().extension<BackupRunner>(); }
    QProgressDialog *window() { return owner.findChild<QProgressDialog *>("backupProgress"); }
    // Lets the screen's thread run until the copy is over and its window gone.
    void waitForTheEnd()
    {
        for (int i = 0; i < 600 && (runner().running() || window()); ++i)
            QTest::qWait(50);
    }
    QStringList files() const
    {
        return QDir(home() + "/datbak").entryList({"*.bak", "*.part"}, QDir::Files);
    }

    QWidget owner;
};

TEST_F(BackupWindowTest, TheCopyIsShownWhileTheTillGoesOnAndTheWindowCloses)
{
    ASSERT_TRUE(runBackupShown(ctx(), &owner));
    ASSERT_TRUE(runner().running());
    QProgressDialog *shown = window();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // A second read of the card while the copy goes on shows no second window.
    ASSERT_TRUE(runBackupShown(ctx(), &owner));
    EXPECT_EQ(owner.findChildren<QProgressDialog *>().size(), 1);

    // The bar follows the pages; a sale commits meanwhile without waiting for the copy.
    for (int i = 0; i < 40 && shown->maximum() == 0; ++i)
        QTest::qWait(50);
    EXPECT_GT(shown->maximum(), 0);
    Transaction tx(db());
    db().exec("insert into yaingong (cbiho,ximu,outDanHo,wili) values ('Admin','售','OB1','A')");
    tx.commit();

    waitForTheEnd();
    EXPECT_FALSE(runner().running());
    EXPECT_EQ(window(), nullptr);
    const QStringList made = files();
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(made.front().endsWith("FIdb.bak"));
    Database copy;
    ASSERT_TRUE(copy.open(home() + "/datbak/" + made.front(), db().key(), true));
    EXPECT_GE(copy.scalar("select count(*) from yaingong").toInt(), 3000);
}

TEST_F(BackupWindowTest, CancelStopsTheCopyAndLeavesNoFile)
{
    ASSERT_TRUE(runBackupShown(ctx(), &owner));
    QProgressDialog *shown = window();
    ASSERT_NE(shown, nullptr);
    QPushButton *cancel = shown->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    waitForTheEnd();
    EXPECT_FALSE(runner().running());
    EXPECT_EQ(window(), nullptr);
    EXPECT_TRUE(files().isEmpty());
    // The next start of the hour copies again.
    EXPECT_TRUE(runBackupShown(ctx(), &owner));
    EXPECT_TRUE(runner().wait());
    EXPECT_EQ(files().size(), 1);
}

} // namespace
} // namespace pyt::testing
