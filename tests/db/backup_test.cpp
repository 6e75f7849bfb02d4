/*
 * Checks the hourly backups into the datbak folder through the one-shot backupDatabase, the
 * background BackupRunner and the lower-level copyDatabase. Each test works in the fixture's fresh
 * home folder with fixed times in March 2011, so backup names such as 20110315_14FIdb.bak can be
 * predicted. listed() reads feibak.txt, the folder's list of copies, and rowsIn() opens a copy
 * with the database key to count a table's rows.
 */
#include "common/fixture.h"
#include "maint/backup.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <thread>

using namespace pyt;

namespace {
QDateTime at(int day, int hour)
{
    // Only the hour reaches the file name: at(15, 14) gives 20110315_14FIdb.bak.
    return QDateTime(QDate(2011, 3, day), QTime(hour, 30));
}

QStringList listed(const QString &folder)
{
    // The folder must end in a slash. If the list cannot be opened, the result is an empty list.
    QFile f(folder + "feibak.txt");
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

QString logText(const QString &path)
{
    QFile log(path);
    log.open(QIODevice::ReadOnly);
    return QString::fromUtf8(log.readAll());
}

qint64 rowsIn(const QString &file, const QByteArray &key, const QString &table)
{
    Database copy;
    // -1 when the copy cannot be opened, so a comparison with a real count fails.
    if (!copy.open(file, key, true))
        return -1;
    return copy.scalar("select count(*) from " + table).toLongLong();
}
} // namespace

class BackupTest : public pyt::testing::HomeFixture
{
protected:
    BackupOutcome backup(const QDateTime &when)
    {
        return backupDatabase(db(), home(), when, dm().errorLogPath());
    }
    QString folder() const { return home() + "/datbak/"; }

    // Enough rows that the copy takes many small steps.
    void fillWorkLog(int rows)
    {
        // All rows go in one transaction. The statement is reset before each bind so that it can
        // be used again.
        Transaction tx(db());
        Statement ins(db(), "insert into yaingong (cbiho,ximu,outDanHo,wili,bazu) "
                            "values ('Admin',?,?,'Admin',?)");
        for (int i = 0; i < rows; ++i) {
            ins.reset();
            ins.bindAll({QString("出售一批商品%1").arg(i), QString("OA%1").arg(i),
                         QString(40, QChar('x'))});
            ins.exec();
        }
        tx.commit();
    }
};

TEST_F(BackupTest, OneCopyPerHourThatOpensWithTheKey)
{
    auto first = backup(at(15, 14));
    ASSERT_EQ(first.kind, BackupOutcome::Kind::Copied);
    EXPECT_EQ(first.backupFile, folder() + "20110315_14FIdb.bak");
    // A second call within the same hour copies nothing. A new hour makes a second file.
    EXPECT_EQ(backup(at(15, 14)).kind, BackupOutcome::Kind::AlreadyThisHour);
    EXPECT_EQ(backup(at(15, 15)).kind, BackupOutcome::Kind::Copied);
    EXPECT_EQ(QDir(folder()).entryList({"*.bak"}).size(), 2);
    // A successful copy leaves no .part file behind.
    EXPECT_TRUE(QDir(folder()).entryList({"*.part"}).isEmpty());

    // The eight seed rows of FEICAtype show that the copy holds the seeded database.
    EXPECT_EQ(rowsIn(first.backupFile, dm().db().key(), "FEICAtype"), 8);
    Database plain;
    // Opening without a key succeeds, and only reading shows that the key is missing.
    ASSERT_TRUE(plain.open(first.backupFile, QByteArray(), true));
    EXPECT_FALSE(plain.isReadable()); // the copy is as encrypted as the file
}

TEST_F(BackupTest, FifthBackupDropsTheOldest)
{
    // Five hourly copies in a row: the list keeps the newest four, oldest first, and the 10
    // o'clock file is deleted.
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
    // A folder already named datbak is used as it stands. datbak_old is not the same name, so it
    // is also used as it stands. Any other folder gets datbak/ added.
    EXPECT_EQ(backupFolderFor("/shop/datbak"), "/shop/datbak/");
    EXPECT_EQ(backupFolderFor("/shop/datbak_old/"), "/shop/datbak_old/");
    EXPECT_EQ(backupFolderFor("/shop"), "/shop/datbak/");
}

TEST_F(BackupTest, CopyHoldsWhatWasCommittedNotAnOpenTransaction)
{
    const qint64 before = db().scalar("select count(*) from sandan").toLongLong();
    // The insert stays uncommitted on the same connection while the copy runs, so the copy must
    // show the count from before it.
    db().exec("begin");
    db().exec("insert into sandan (ZanMuName) values ('斤')");
    const auto out = backup(at(15, 9));
    db().exec("rollback");
    ASSERT_EQ(out.kind, BackupOutcome::Kind::Copied);
    EXPECT_EQ(rowsIn(out.backupFile, db().key(), "sandan"), before);
}

TEST_F(BackupTest, SalesGoOnWhileTheCopyIsMadeAndTheCopyOpens)
{
    // 3000 padded rows copied four pages per step keep the copy running while the commits below
    // are made.
    fillWorkLog(3000);
    BackupRunner runner(db());
    runner.setPagesPerStep(4);
    const auto out = runner.start(home(), at(16, 10), dm().errorLogPath());
    ASSERT_EQ(out.kind, BackupOutcome::Kind::Started);
    EXPECT_TRUE(runner.running());
    // Postings commit while the worker copies; none of them waits for it or fails.
    int committed = 0;
    for (int i = 0; i < 20; ++i) {
        Transaction tx(db());
        db().exec("insert into yaingong (cbiho,ximu,outDanHo,wili) values ('Admin','售',?,'A')",
                  {QString("OB%1").arg(i)});
        tx.commit();
        ++committed;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(committed, 20);
    // Starting again for the same hour while the first copy runs is refused as already done.
    EXPECT_EQ(runner.start(home(), at(16, 10), dm().errorLogPath()).kind,
              BackupOutcome::Kind::AlreadyThisHour);
    ASSERT_TRUE(runner.wait());
    // 3000 filled rows plus the 20 committed during the copy gives 3020, so the copy includes the
    // commits made while it ran.
    EXPECT_EQ(rowsIn(out.backupFile, db().key(), "yaingong"), 3020);
    EXPECT_EQ(listed(folder()), QStringList{out.backupFile});
}

TEST_F(BackupTest, ClosingDuringTheCopyLeavesNoHalfFile)
{
    fillWorkLog(3000);
    QString name;
    {
        BackupRunner runner(db());
        // One page per step makes the copy as slow as possible, so that leaving the scope
        // interrupts it.
        runner.setPagesPerStep(1);
        name = runner.start(home(), at(16, 11), dm().errorLogPath()).backupFile;
    } // the program closes: the worker stops and cleans up
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_FALSE(QFile::exists(name + ".part"));
    EXPECT_EQ(listed(folder()), QStringList{name}); // listed, as a failed copy is
}

TEST_F(BackupTest, DamagedSourceLeavesNoCopyUnderTheName)
{
    fillWorkLog(2000);
    const QString damaged = home() + "/damaged.wqa";
    // The damaged file is a copy of the live database with 4096 bytes in its middle overwritten,
    // so the real database stays intact.
    ASSERT_TRUE(QFile::copy(dm().databasePath(), damaged));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        f.write(QByteArray(4096, '\x5a'));
    }
    std::atomic<bool> cancel{false};
    // The job names the source, its key, the target and the error log.
    BackupJob job{damaged, db().key(), home() + "/copy.bak", dm().errorLogPath()};
    EXPECT_FALSE(copyDatabase(job, cancel));
    // Neither the final name nor the .part file is left behind.
    EXPECT_FALSE(QFile::exists(job.backupFile));
    EXPECT_FALSE(QFile::exists(job.backupFile + ".part"));
    EXPECT_TRUE(logText(dm().errorLogPath()).contains("copy.bak"));
}

TEST_F(BackupTest, MissingSourceIsWrittenToTheErrorLog)
{
    std::atomic<bool> cancel{false};
    BackupJob job{home() + "/nothing.wqa", db().key(), folder() + "x.bak", dm().errorLogPath()};
    EXPECT_FALSE(copyDatabase(job, cancel));
    EXPECT_TRUE(logText(dm().errorLogPath()).contains("x.bak"));
}

TEST_F(BackupTest, FailedCopyIsListedOnceAndTriedAgain)
{
    const QString file = home() + "/other.wqa";
    ASSERT_TRUE(QFile::copy(dm().databasePath(), file));
    Database other;
    ASSERT_TRUE(other.open(file, db().key(), true));
    BackupRunner runner(other);
    // The file is gone by the time the worker opens it: the copy fails.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_EQ(runner.start(home(), at(17, 8), dm().errorLogPath()).kind,
              BackupOutcome::Kind::Started);
    EXPECT_FALSE(runner.wait());
    const QString name = backupFileName(folder(), at(17, 8));
    EXPECT_FALSE(QFile::exists(name));

    // Once the file is back, the same hour may be started again, because the failed copy did not
    // count as this hour's backup. The list still names the file only once.
    ASSERT_TRUE(QFile::copy(dm().databasePath(), file));
    ASSERT_EQ(runner.start(home(), at(17, 8), dm().errorLogPath()).kind,
              BackupOutcome::Kind::Started);
    EXPECT_TRUE(runner.wait());
    EXPECT_TRUE(QFile::exists(name));
    EXPECT_EQ(listed(folder()), QStringList{name});
}

TEST_F(BackupTest, UnreadableListGivesTheMessageThroughTheNotice)
{
    // A directory created where the list file belongs makes the list unusable.
    ASSERT_TRUE(QDir().mkpath(folder() + "feibak.txt")); // a folder where the list should be
    BackupRunner runner(db());
    QString noticed;
    runner.setNotice([&noticed](const QString &text) { noticed = text; });
    ASSERT_EQ(runner.start(home(), at(18, 9), dm().errorLogPath()).kind,
              BackupOutcome::Kind::Started);
    EXPECT_FALSE(runner.wait());
    // The notice text starts with the error prefix and the path of this hour's backup file, and
    // the runner keeps the same text as its message.
    EXPECT_TRUE(noticed.startsWith(QStringLiteral("备份文件出错:") + folder() + "20110318_09"));
    EXPECT_EQ(runner.message(), noticed);
    EXPECT_FALSE(QFile::exists(folder() + "20110318_09FIdb.bak"));
}

TEST_F(BackupTest, UnwritableFolderGivesTheMessage)
{
    QFile blocker(home() + "/blocked");
    // An empty file created at the path where the backup folder would go.
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    // A file where the folder should be: the folder cannot be created.
    const auto out = backupDatabase(db(), home() + "/blocked", at(15, 7), dm().errorLogPath());
    EXPECT_EQ(out.kind, BackupOutcome::Kind::Failed);
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("备份文件出错:")));
    EXPECT_TRUE(out.message.endsWith(QStringLiteral("或者根本就没有盘?")));
}
