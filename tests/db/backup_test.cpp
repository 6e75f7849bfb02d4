#include "common/fixture.h"
#include "maint/backup.h"

#include <QDir>
#include <QFile>

using namespace pyt;

namespace {
QDateTime at(int day, int hour)
{
    return QDateTime(QDate(2011, 3, day), QTime(hour, 30));
}

QStringList listed(const QString &folder)
{
    QFile f(folder + "feibak.txt");
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}
} // namespace

class BackupTest : public pyt::testing::HomeFixture
{
protected:
    BackupOutcome backup(const QDateTime &when)
    {
        return backupDatabase(home(), dm().databasePath(), when, &db(), dm().errorLogPath());
    }
    QString folder() const { return home() + "/datbak/"; }
};

TEST_F(BackupTest, OneCopyPerHourThatOpensWithTheKey)
{
    auto first = backup(at(15, 14));
    ASSERT_EQ(first.kind, BackupOutcome::Kind::Copied);
    EXPECT_EQ(first.backupFile, folder() + "20110315_14FIdb.bak");
    EXPECT_EQ(backup(at(15, 14)).kind, BackupOutcome::Kind::AlreadyThisHour);
    EXPECT_EQ(backup(at(15, 15)).kind, BackupOutcome::Kind::Copied);
    EXPECT_EQ(QDir(folder()).entryList({"*.bak"}).size(), 2);

    Database copy;
    ASSERT_TRUE(copy.open(first.backupFile, dm().db().key(), true));
    EXPECT_EQ(copy.scalar("select count(*) from FEICAtype").toInt(), 8);
}

TEST_F(BackupTest, FifthBackupDropsTheOldest)
{
    for (int h = 10; h < 15; ++h)
        ASSERT_EQ(backup(at(15, h)).kind, BackupOutcome::Kind::Copied);
    const QStringList names = listed(folder());
    ASSERT_EQ(names.size(), 4);
    EXPECT_EQ(names.first(), folder() + "20110315_11FIdb.bak");
    EXPECT_EQ(names.last(), folder() + "20110315_14FIdb.bak");
    EXPECT_FALSE(QFile::exists(folder() + "20110315_10FIdb.bak"));
    EXPECT_EQ(QDir(folder()).entryList({"*.bak"}).size(), 4);
}

TEST_F(BackupTest, RootNamingDatbakIsTheFolderItself)
{
    EXPECT_EQ(backupFolderFor("/shop/datbak"), "/shop/datbak/");
    EXPECT_EQ(backupFolderFor("/shop/datbak_old/"), "/shop/datbak_old/");
    EXPECT_EQ(backupFolderFor("/shop"), "/shop/datbak/");
}

TEST_F(BackupTest, NoCopyInsideATransaction)
{
    db().exec("begin");
    EXPECT_EQ(backup(at(15, 9)).kind, BackupOutcome::Kind::Failed);
    db().exec("rollback");
    EXPECT_FALSE(QFile::exists(folder() + "20110315_09FIdb.bak"));
}

TEST_F(BackupTest, MissingSourceIsWrittenToTheErrorLog)
{
    const auto out =
        backupDatabase(home(), home() + "/nothing.wqa", at(15, 8), nullptr, dm().errorLogPath());
    EXPECT_EQ(out.kind, BackupOutcome::Kind::Failed);
    EXPECT_TRUE(out.message.isEmpty());
    QFile log(dm().errorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("20110315_08FIdb.bak"));
}

TEST_F(BackupTest, UnwritableFolderGivesTheMessage)
{
    QFile blocker(home() + "/blocked");
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    // A file where the folder should be: the folder cannot be created.
    const auto out = backupDatabase(home() + "/blocked", dm().databasePath(), at(15, 7), nullptr,
                                    dm().errorLogPath());
    EXPECT_EQ(out.kind, BackupOutcome::Kind::Failed);
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("备份文件出错:")));
    EXPECT_TRUE(out.message.endsWith(QStringLiteral("或者根本就没有盘?")));
}
