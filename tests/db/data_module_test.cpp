/*
 * Checks how TDataModule1 starts on a program folder. The first start creates a keyed database
 * with its seed rows and a settings file holding the scrambled key and password. Later starts
 * leave both as they are. A pending key in bennewpass is applied once, and a database that cannot
 * be read with the stored key is left byte for byte unchanged. Each test uses its own temporary
 * folder, and fileHash compares whole files before and after a start.
 */
#include "app/myinifile.h"
#include "db/data_module.h"
#include "db/password.h"
#include "db/scramble.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pyt;
using State = TDataModule1::StartState;

namespace {

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    // The hash covers the whole file, so any change to the file shows.
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

bool opensWith(const QString &path, const QByteArray &key)
{
    Database db;
    // Opening alone does not prove the key. isReadable does.
    return db.open(path, key, true) && db.isReadable();
}

qlonglong count(Database &db, const char *sql)
{
    return db.scalar(QString::fromLatin1(sql)).toLongLong();
}

void writeIni(const QString &path, const QString &section, const QString &key, const QString &value)
{
    TMyIniFile ini(path);
    ini.writeString(section, key, value);
}

QString readIni(const QString &path, const QString &section, const QString &key)
{
    TMyIniFile ini(path);
    return ini.readString(section, key, QString());
}

} // namespace

TEST(DataModuleStart, FirstStartCreatesAKeyedSeededDatabase)
{
    QTemporaryDir dir;
    TDataModule1 dm(dir.path());
    ASSERT_EQ(dm.start(), State::Ready) << dm.startError().toStdString();
    EXPECT_TRUE(dm.createdDatabase());

    Database &db = dm.db();
    // The thirty tables, the sales day totals, the two return tables, the cash counts and the six
    // stock tables (movements, counts, write-offs, returns to suppliers).
    EXPECT_EQ(count(db, "select count(*) from sqlite_master where type='table'"), 40);
    EXPECT_EQ(count(db, "select count(*) from FEICAtype"), 8);
    EXPECT_EQ(count(db, "select count(*) from OutZanMutype"), 13);
    EXPECT_EQ(count(db, "select count(*) from canku"), 1);
    EXPECT_EQ(count(db, "select count(*) from sandan"), 11);
    EXPECT_EQ(count(db, "select count(*) from Saincatype where ID=1 and bianma='QJS'"), 1);
    EXPECT_EQ(count(db, "select count(*) from Saintype"), 1);
    EXPECT_EQ(count(db, "select count(*) from Labeldemo"), 6);
    // Eight card types; the first has xiaotype set and the fifth does not.
    EXPECT_EQ(dm.cardTypes().size(), 8u);
    EXPECT_TRUE(dm.cardTypes()[0].xiaotype);
    EXPECT_FALSE(dm.cardTypes()[4].xiaotype);

    const auto pass = db.rows("select NAME, MIMA, jiexian, JIANXIAN from PASS");
    ASSERT_EQ(pass.size(), 1u);
    EXPECT_EQ(pass[0][0].toString(), "Admin");
    EXPECT_EQ(pass[0][1].toString(), "-");
    EXPECT_EQ(pass[0][2].toLongLong(), 4194303);

    const auto admin = db.rows("select cName, MIMA, jiexian from Jibenxing where denNAME='Admin'");
    ASSERT_EQ(admin.size(), 1u);
    EXPECT_EQ(admin[0][0].toString(), QStringLiteral("超级管理员"));
    EXPECT_EQ(admin[0][2].toLongLong(), 16777088);
    // No password in the clear, but the first password still signs in.
    EXPECT_FALSE(admin[0][1].toString().contains("4739"));
    // The stored value is checked through verifyPassword, not by comparing texts.
    EXPECT_TRUE(verifyPassword("4739", admin[0][1].toString()));

    // The settings file holds exactly the two scrambled keys.
    TMyIniFile ini(dm.iniPath());
    EXPECT_EQ(ini.keys("SaJicajing"), QStringList{"netsrmiws"});
    EXPECT_EQ(ini.keys("feare"), QStringList{"netpass"});
    EXPECT_EQ(ini.sections().size(), 2);
    // The key read back here is the one the file is then opened with below.
    EXPECT_EQ(unscrambleStored(ini.readString("SaJicajing", "netsrmiws", "")), "rova628tqe");
    EXPECT_EQ(unscrambleStored(ini.readString("feare", "netpass", "")), "4739");

    // Closed first so that the file can be opened again on its own.
    dm.db().close();
    EXPECT_TRUE(opensWith(dm.databasePath(), "rova628tqe"));
    EXPECT_FALSE(opensWith(dm.databasePath(), QByteArray()));
    EXPECT_FALSE(opensWith(dm.databasePath(), "wrong"));
}

TEST(DataModuleStart, SecondStartChangesNothing)
{
    QTemporaryDir dir;
    QStringList counts1;
    {
        TDataModule1 dm(dir.path());
        ASSERT_EQ(dm.start(), State::Ready);
        // Each entry pairs a table name with its row count, so equal lists mean no table gained or
        // lost rows.
        for (const auto &row : dm.db().rows("select name from sqlite_master where type='table'"))
            counts1 << row[0].toString() + "=" +
                           dm.db().scalar("select count(*) from " + row[0].toString()).toString();
    }
    TDataModule1 dm(dir.path());
    ASSERT_EQ(dm.start(), State::Ready);
    EXPECT_FALSE(dm.createdDatabase());
    QStringList counts2;
    for (const auto &row : dm.db().rows("select name from sqlite_master where type='table'"))
        counts2 << row[0].toString() + "=" +
                       dm.db().scalar("select count(*) from " + row[0].toString()).toString();
    EXPECT_EQ(counts1, counts2);
}

TEST(DataModuleStart, PendingKeyIsAppliedOnce)
{
    QTemporaryDir dir;
    QString dbPath;
    {
        TDataModule1 dm(dir.path());
        ASSERT_EQ(dm.start(), State::Ready);
        dbPath = dm.databasePath();
    }
    const QString ini = dir.filePath("wqu.ini");
    // A pending key is written scrambled, the same way the program stores keys.
    writeIni(ini, "SaJicajing", "bennewpass", scrambleStored("n3wKey"));
    {
        TDataModule1 dm(dir.path());
        ASSERT_EQ(dm.start(), State::Ready);
        EXPECT_FALSE(dm.keyChangeFailed());
    }
    EXPECT_TRUE(opensWith(dbPath, "n3wKey"));
    EXPECT_FALSE(opensWith(dbPath, "rova628tqe"));
    // After the change the stored key is the new one and the pending entry is cleared, so the
    // change is not made a second time.
    EXPECT_EQ(unscrambleStored(readIni(ini, "SaJicajing", "netsrmiws")), "n3wKey");
    EXPECT_EQ(readIni(ini, "SaJicajing", "bennewpass"), "");

    // A third start must not touch the file at all, which an identical hash shows.
    const QByteArray before = fileHash(dbPath);
    TDataModule1 again(dir.path());
    ASSERT_EQ(again.start(), State::Ready);
    again.db().close();
    EXPECT_EQ(fileHash(dbPath), before);
}

TEST(DataModuleStart, RefusedKeyChangesKeepTheFileAndTheSettingInStep)
{
    // An empty pending key (the scramble of "") must not leave the file unencrypted.
    QTemporaryDir dir;
    {
        TDataModule1 dm(dir.path());
        ASSERT_EQ(dm.start(), State::Ready);
    }
    const QString ini = dir.filePath("wqu.ini");
    writeIni(ini, "SaJicajing", "bennewpass", scrambleStored(""));
    TDataModule1 dm(dir.path());
    ASSERT_EQ(dm.start(), State::Ready);
    // The change is refused and reported, yet the pending entry is still cleared while the file
    // and the stored key keep the old key.
    EXPECT_TRUE(dm.keyChangeFailed());
    dm.db().close();
    EXPECT_TRUE(opensWith(dm.databasePath(), "rova628tqe"));
    EXPECT_EQ(unscrambleStored(readIni(ini, "SaJicajing", "netsrmiws")), "rova628tqe");
    EXPECT_EQ(readIni(ini, "SaJicajing", "bennewpass"), "");
}

TEST(DataModuleStart, FailedRekeyLeavesTheOldKey)
{
    // The stored key no longer matches the file: the change cannot be made and nothing moves.
    QTemporaryDir dir;
    QString dbPath;
    {
        TDataModule1 dm(dir.path());
        ASSERT_EQ(dm.start(), State::Ready);
        dbPath = dm.databasePath();
    }
    const QString ini = dir.filePath("wqu.ini");
    // The stored key is made wrong while a change is pending: the start fails as unreadable and
    // neither the file nor the stored key moves.
    writeIni(ini, "SaJicajing", "netsrmiws", scrambleStored("notTheKey"));
    writeIni(ini, "SaJicajing", "bennewpass", scrambleStored("other"));
    const QByteArray before = fileHash(dbPath);
    TDataModule1 dm(dir.path());
    EXPECT_EQ(dm.start(), State::Unreadable);
    EXPECT_TRUE(dm.keyChangeFailed());
    EXPECT_EQ(unscrambleStored(readIni(ini, "SaJicajing", "netsrmiws")), "notTheKey");
    EXPECT_EQ(fileHash(dbPath), before);
    EXPECT_TRUE(opensWith(dbPath, "rova628tqe"));
}

TEST(DataModuleStart, UnreadableFilesAreNeverTouched)
{
    const struct
    {
        const char *what;
        QByteArray content; // empty: a real database with another key
    } cases[] = {
        {"foreign", QByteArray("this is not a database file at all\n").repeated(200)},
        {"other key", QByteArray()},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString dbPath = dir.filePath("wqdat/wqdat.wqa");
        QDir().mkpath(dir.filePath("wqdat"));
        // The "other key" case makes a real database with its own key and a table, and the foreign
        // case writes plain text.
        if (c.content.isEmpty()) {
            Database other;
            ASSERT_TRUE(other.open(dbPath, "somebody else"));
            other.exec("create table t (x)");
        } else {
            QFile f(dbPath);
            f.open(QIODevice::WriteOnly);
            f.write(c.content);
        }
        const QByteArray before = fileHash(dbPath);
        TDataModule1 dm(dir.path());
        EXPECT_EQ(dm.start(), State::Unreadable) << c.what;
        // The start error names the database file.
        EXPECT_TRUE(dm.startError().contains("wqdat.wqa")) << c.what;
        EXPECT_EQ(fileHash(dbPath), before) << c.what;
    }
}
