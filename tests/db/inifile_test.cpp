/*
 * Checks TMyIniFile and the settings read through it. Files are written as UTF-16 with a
 * little-endian byte order mark. Section and key names match whatever their case, and reading a
 * missing key writes nothing. A file in a single-byte encoding gives defaults and is rewritten as
 * UTF-16. The last test checks how resolveProgramFolder picks the program folder.
 */
#include "app/myinifile.h"
#include "app/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pyt;

namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

TEST(MyIniFile, WritesUtf16WithBomAndReadsBackTyped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("wqu.ini");
    {
        // The writer is closed at the end of this block before the bytes and values are read back.
        TMyIniFile ini(path);
        ini.writeString("feare", "cName", QStringLiteral("晓舟　小店"));
        ini.writeInteger("feare", "zahodan", 2);
        ini.writeBool("sysini", "autobak", false);
        ini.writeFloat("feare", "zwading", 12.5);
        ini.writeDate("feare", "day", QDate(2011, 5, 1));
    }
    const QByteArray bytes = readAll(path);
    ASSERT_GE(bytes.size(), 2);
    // FF FE is the little-endian UTF-16 byte order mark.
    EXPECT_EQ(uchar(bytes[0]), 0xFF);
    EXPECT_EQ(uchar(bytes[1]), 0xFE);

    TMyIniFile ini(path);
    // Upper-case section and key names still find what was written in lower case.
    EXPECT_EQ(ini.readString("FEARE", "CNAME", ""), QStringLiteral("晓舟　小店"));
    EXPECT_EQ(ini.readInteger("feare", "zahodan", 0), 2);
    EXPECT_FALSE(ini.readBool("sysini", "autobak", true));
    EXPECT_DOUBLE_EQ(ini.readFloat("feare", "zwading", 0), 12.5);
    EXPECT_EQ(ini.readDate("feare", "day", QDate()), QDate(2011, 5, 1));
}

TEST(MyIniFile, SectionNamesMatchWhateverTheCase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("wqu.ini");
    {
        TMyIniFile ini(path);
        ini.writeString("SaJicajing", "netsrmiws", "AB");
        ini.writeString("sajicajing", "bendiama", "XY");
    }
    TMyIniFile ini(path);
    // The two spellings of the section end up as one section.
    EXPECT_EQ(ini.sections().size(), 1);
    EXPECT_EQ(ini.readString("sajicajing", "netsrmiws", ""), "AB");
    EXPECT_EQ(ini.readString("SaJicajing", "bendiama", ""), "XY");
}

TEST(MyIniFile, ReadingAMissingKeyNeverAddsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("wqu.ini");
    {
        TMyIniFile ini(path);
        EXPECT_EQ(ini.readString("feare", "cName", "default"), "default");
        EXPECT_EQ(ini.readInteger("feare", "wsan", 7), 7);
    }
    TMyIniFile ini(path);
    // Reads of missing keys with defaults leave the file without any section.
    EXPECT_TRUE(ini.sections().isEmpty());
}

TEST(MyIniFile, AnsiFileYieldsDefaultsAndIsRewrittenAsUtf16)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("wqu.ini");
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // A plain 8-bit file with CRLF line ends: its shop name and its 2 are not used, and the
        // defaults come back instead.
        f.write("[feare]\r\ncName=Other shop\r\nzahodan=2\r\n");
    }
    {
        const AppSettings s = loadSettings(path);
        EXPECT_EQ(s.shopName, QStringLiteral("晓舟"));
        EXPECT_EQ(s.usageType, 0);
    }
    const QByteArray bytes = readAll(path);
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(uchar(bytes[0]), 0xFF);
    EXPECT_EQ(uchar(bytes[1]), 0xFE);
}

TEST(MyIniFile, NonNumericIntegerFallsBackToDefault)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("wqu.ini");
    {
        TMyIniFile ini(path);
        ini.writeString("feare", "wsan", "abc");
    }
    TMyIniFile ini(path);
    // "abc" is not a number, so the default 3 comes back.
    EXPECT_EQ(ini.readInteger("feare", "wsan", 3), 3);
}

TEST(ProgramFolder, HomeArgumentWinsOverTheExecutableFolder)
{
    QTemporaryDir dir;
    const QString home = dir.filePath("shop");
    // --home is used even though the executable folder given does not exist. Without the option,
    // the executable folder is used.
    EXPECT_EQ(resolveProgramFolder({"puyitong", "--home", home}, "/nonexistent"), home);
    EXPECT_EQ(resolveProgramFolder({"puyitong"}, dir.path()), dir.path());
    EXPECT_NE(resolveProgramFolder({"puyitong"}, "/proc"), QStringLiteral("/proc"));
}
