// Start-up after an interruption: a first run leaves a whole file or none, a key change can be
// resumed from every state it records, a foreign file is never written, and a database that
// cannot be written is named at start.

#include "app/myinifile.h"
#include "db/data_module.h"
#include "db/safe_file.h"
#include "db/schema.h"
#include "db/scramble.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pyt;
using State = TDataModule1::StartState;

namespace {

// SHA-256 of the whole file, used to show that a file was left byte for byte as it was; a file
// that cannot be opened hashes as empty data.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Reads a key of section SaJicajing in the folder's wqu.ini; a missing key reads as an empty
// string.
QString readIni(const QString &dir, const QString &key)
{
    return TMyIniFile(dir + "/wqu.ini").readString("SaJicajing", key, QString());
}

void writeIni(const QString &dir, const QString &key, const QString &value)
{
    TMyIniFile(dir + "/wqu.ini").writeString("SaJicajing", key, value);
}

// ASSERT_TRUE in a void helper only returns from the helper, so a failed open ends it without
// writing.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A started and closed shop folder with one product row, so a file with data can be told apart.
void makeShop(const QString &dir)
{
    // dm is destroyed when the helper returns, before any test reopens the folder.
    TDataModule1 dm(dir);
    ASSERT_EQ(dm.start(), State::Ready) << dm.startError().toStdString();
    // Product K1 with chensu 7 is the row productStock reads back to show that the data survived.
    dm.db().exec("insert into Sainbin (barcode, cbiho, cName, bianma, chensu) "
                 "values ('6901', 'K1', '茶杯', 'QJS', 7)");
}

qint64 productStock(TDataModule1 &dm)
{
    return dm.db().scalar("select chensu from Sainbin where cbiho='K1'").toLongLong();
}

} // namespace

TEST(FirstRun, LeftoversOfAnInterruptedFirstRunAreRemoved)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("wqdat"));
    const QString dbPath = dir.filePath("wqdat/wqdat.wqa");
    // Leftovers as an interrupted first run would leave them: a partial file at the creating path,
    // its journal, and a half copy at the rekeying path.
    writeFile(safe_file::creatingPath(dbPath), QByteArray("half a database").repeated(300));
    writeFile(safe_file::creatingPath(dbPath) + "-journal", "journal");
    writeFile(safe_file::rekeyingPath(dbPath), "half a copy");

    TDataModule1 dm(dir.path());
    ASSERT_EQ(dm.start(), State::Ready) << dm.startError().toStdString();
    // The start still counts as a first run, and only the final file remains in wqdat.
    EXPECT_TRUE(dm.createdDatabase());
    EXPECT_EQ(QDir(dir.filePath("wqdat")).entryList(QDir::Files), QStringList{"wqdat.wqa"});
    EXPECT_EQ(dm.db().scalar("select count(*) from Jibenxing where denNAME='Admin'").toInt(), 1);
}

TEST(FirstRun, OnlyAWholeFileTakesTheFinalName)
{
    QTemporaryDir dir;
    const QString dbPath = dir.filePath("wqdat.wqa");
    // Check passed to create: an empty string when Jibenxing has any row, otherwise the problem
    // text that create must return.
    const auto adminRequired = [](Database &db) {
        return db.scalar("select count(*) from Jibenxing").toInt() ? QString()
                                                                   : QStringLiteral("no admin");
    };
    const struct
    {
        const char *what;
        std::function<void(Database &)> fill;
        QString problem;
    } cases[] = {
        // Killed between the schema and the super-administrator: it never becomes final.
        {"schema without the super-administrator", [](Database &db) { schema::createTables(db); },
         "no admin"},
        {"a statement fails",
         [](Database &db) {
             schema::createTables(db);
             db.exec("insert into nowhere values (1)");
         },
         "no such table: nowhere"},
    };
    // After each failure neither the final name nor the creating path may exist.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(safe_file::create(dbPath, "k", c.fill, adminRequired), c.problem);
        EXPECT_FALSE(QFile::exists(dbPath));
        EXPECT_FALSE(QFile::exists(safe_file::creatingPath(dbPath)));
    }
    // Filling the tables and the Admin row passes the check, so create returns an empty string and
    // the file opens with key "k".
    EXPECT_EQ(safe_file::create(
                  dbPath, "k",
                  [](Database &db) {
                      schema::createTables(db);
                      db.exec(
                          "insert into Jibenxing (cbiho, cName, denNAME) values ('0001', '超级', "
                          "'Admin')");
                  },
                  adminRequired),
              "");
    EXPECT_TRUE(safe_file::opensWith(dbPath, "k"));
    EXPECT_FALSE(QFile::exists(safe_file::creatingPath(dbPath)));
}

// Every state a key change passes through, as a kill would leave it; each must start with the
// new key in the settings, no pending key, and the shop's data.
TEST(KeyChange, ResumesFromEveryRecordedState)
{
    enum class FileKey { Old, New };
    const struct
    {
        const char *state;
        FileKey fileKey;
        const char *stored;  // netsrmiws
        const char *pending; // bennewpass
        // True when a half-made copy lies at the rekeying path.
        bool leftoverCopy;
    } cases[] = {
        {"requested, not started", FileKey::Old, "rova628tqe", "n3wKey", false},
        {"copy half made", FileKey::Old, "rova628tqe", "n3wKey", true},
        {"file renamed, setting not written", FileKey::New, "rova628tqe", "n3wKey", false},
        {"setting written, request not dropped", FileKey::New, "n3wKey", "n3wKey", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        QTemporaryDir dir;
        makeShop(dir.path());
        const QString dbPath = dir.filePath("wqdat/wqdat.wqa");
        // The file is put into the new-key state by opening it with the old key and rekeying it in
        // place.
        if (c.fileKey == FileKey::New) {
            Database db;
            ASSERT_TRUE(db.open(dbPath, "rova628tqe", true));
            ASSERT_TRUE(db.rekey("n3wKey"));
        }
        if (c.leftoverCopy)
            QFile::copy(dbPath, safe_file::rekeyingPath(dbPath));
        // Both settings are written through scrambleStored; stored goes to netsrmiws and pending
        // to bennewpass, as the struct fields mark.
        writeIni(dir.path(), "netsrmiws", scrambleStored(c.stored));
        writeIni(dir.path(), "bennewpass", scrambleStored(c.pending));

        {
            // The inner scope destroys dm before the settings and the file are checked.
            TDataModule1 dm(dir.path());
            ASSERT_EQ(dm.start(), State::Ready) << dm.startError().toStdString();
            EXPECT_FALSE(dm.keyChangeFailed());
            EXPECT_EQ(productStock(dm), 7);
        }
        // Every state must end the same way: the new key in netsrmiws, bennewpass emptied, the
        // file opening with n3wKey and no copy left.
        EXPECT_EQ(unscrambleStored(readIni(dir.path(), "netsrmiws")), "n3wKey");
        EXPECT_EQ(readIni(dir.path(), "bennewpass"), "");
        EXPECT_TRUE(safe_file::opensWith(dbPath, "n3wKey"));
        EXPECT_FALSE(QFile::exists(safe_file::rekeyingPath(dbPath)));

        // The next start finds everything in step and changes nothing.
        const QByteArray before = fileHash(dbPath);
        TDataModule1 again(dir.path());
        ASSERT_EQ(again.start(), State::Ready);
        // Closing before hashing means the hash sees the file as this start left it.
        again.db().close();
        EXPECT_EQ(fileHash(dbPath), before);
    }
}

// With neither wrong1 nor wrong2 opening the file, the start reports Unreadable and keeps the
// file, the stored key and the pending request exactly as they were.
TEST(KeyChange, NeitherKeyOpeningTheFileKeepsTheRequest)
{
    QTemporaryDir dir;
    makeShop(dir.path());
    const QString dbPath = dir.filePath("wqdat/wqdat.wqa");
    writeIni(dir.path(), "netsrmiws", scrambleStored("wrong1"));
    const QString pending = scrambleStored("wrong2");
    writeIni(dir.path(), "bennewpass", pending);
    const QByteArray before = fileHash(dbPath);

    TDataModule1 dm(dir.path());
    EXPECT_EQ(dm.start(), State::Unreadable);
    EXPECT_TRUE(dm.keyChangeFailed());
    EXPECT_EQ(fileHash(dbPath), before);
    EXPECT_EQ(unscrambleStored(readIni(dir.path(), "netsrmiws")), "wrong1");
    EXPECT_EQ(readIni(dir.path(), "bennewpass"), pending);
}

TEST(ForeignFile, AReadableFileWithoutTheProgramsTablesIsRefusedAndNeverWritten)
{
    const struct
    {
        const char *what;
        const char *sql;
        const char *missing;
    } cases[] = {
        {"another program's tables", "create table t (x)", "FEICAtype"},
        {"everything but the card types",
         "create table FEICAtype (x); create table Jibenxing (x); create table Sainbin (x); "
         "create table LinSainbin (x); create table OutSainbin (x); create table Outdan (x); "
         "create table saozizhongtable (x); create table zibiaoDanHo (x); drop table FEICAtype",
         "FEICAtype"},
    };
    // The second case creates the other tables and then drops FEICAtype, so one missing table must
    // be enough to refuse the file.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString dbPath = dir.filePath("wqdat/wqdat.wqa");
        QDir().mkpath(dir.filePath("wqdat"));
        {
            Database other;
            ASSERT_TRUE(other.open(dbPath, "rova628tqe"));
            // Each case's statements are split on "; " and run one by one.
            for (const QString &sql : QString::fromLatin1(c.sql).split("; "))
                other.exec(sql);
        }
        // A pending key change must not touch it either.
        writeIni(dir.path(), "bennewpass", scrambleStored("n3wKey"));
        const QByteArray before = fileHash(dbPath);
        TDataModule1 dm(dir.path());
        EXPECT_EQ(dm.start(), State::Foreign);
        // The error must name the file and the missing table.
        EXPECT_TRUE(dm.startError().contains("wqdat.wqa"));
        EXPECT_TRUE(dm.startError().contains(c.missing));
        // Neither the start nor the pending key change may alter the file or leave a rekeying
        // copy.
        EXPECT_EQ(fileHash(dbPath), before);
        EXPECT_FALSE(QFile::exists(safe_file::rekeyingPath(dbPath)));
    }
}

TEST(WriteProblem, AFullDatabaseIsNamedAndNothingStays)
{
    QTemporaryDir dir;
    TDataModule1 dm(dir.path());
    ASSERT_EQ(dm.start(), State::Ready);
    EXPECT_EQ(dm.writeProblem(), "");
    EXPECT_EQ(dm.db().writeProblem(), "");
    // No table named pyt_write_probe may remain after the start.
    EXPECT_EQ(
        dm.db().scalar("select count(*) from sqlite_master where name='pyt_write_probe'").toInt(),
        0);
    const qint64 pages = dm.db().scalar("pragma page_count").toLongLong();
    // Capping max_page_count at the current page count makes any write that needs a new page fail,
    // so writeProblem must report the database as full and leave no transaction open.
    dm.db().exec(QStringLiteral("pragma max_page_count=%1").arg(pages));
    EXPECT_EQ(dm.db().writeProblem(), "database or disk is full");
    EXPECT_FALSE(dm.db().inTransaction());
}

TEST(WriteProblem, ADatabaseLockedByAnotherProgramIsSaidAtStart)
{
    QTemporaryDir dir;
    makeShop(dir.path());
    Database other;
    ASSERT_TRUE(other.open(dir.filePath("wqdat/wqdat.wqa"), "rova628tqe", true));
    // begin immediate takes the write lock on the other connection, so this start can read but not
    // write; it must still reach Ready and name the lock.
    other.exec("begin immediate");
    TDataModule1 dm(dir.path());
    ASSERT_EQ(dm.start(), State::Ready) << dm.startError().toStdString();
    EXPECT_EQ(dm.writeProblem(), "database is locked");
    EXPECT_EQ(productStock(dm), 7);
    // Rolling back releases the lock before the temporary folder is removed.
    other.exec("rollback");
}

TEST(DamagedTable, AnUnreadableEmployeeOrCardTypeTableStopsTheStart)
{
    // Each table is damaged in turn in a fresh shop; each must stop the start as Unreadable with
    // the table's name in the error.
    for (const char *table : {"Jibenxing", "FEICAtype"}) {
        SCOPED_TRACE(table);
        QTemporaryDir dir;
        makeShop(dir.path());
        {
            Database other;
            ASSERT_TRUE(other.open(dir.filePath("wqdat/wqdat.wqa"), "rova628tqe"));
            // The table's first page points past the end of the file: every read fails.
            other.exec("pragma writable_schema=on");
            other.exec("update sqlite_master set rootpage=99999 where name=?", {table});
        }
        TDataModule1 dm(dir.path());
        EXPECT_EQ(dm.start(), State::Unreadable);
        EXPECT_TRUE(dm.startError().contains(table)) << dm.startError().toStdString();
    }
}
