/*
 * Reads the shop's settings from the INI file into an AppSettings, writes the restocking choices
 * back, and decides which folder holds the program's data. Every value falls back to what a
 * default-constructed AppSettings carries when the file lacks it or it does not parse.
 */
#include "app/settings.h"

#include "app/myinifile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace pyt {

AppSettings loadSettings(const QString &iniPath)
{
    // d only supplies the defaults; s is the one filled from the file.
    AppSettings d;
    AppSettings s;
    // This object writes the file when it is released, so loading settings creates a missing file.
    TMyIniFile ini(iniPath);
    const QString feare = QStringLiteral("feare");
    s.shopName = ini.readString(feare, QStringLiteral("cName"), d.shopName);
    s.usageType = ini.readInteger(feare, QStringLiteral("zahodan"), d.usageType);
    s.autoBackup = ini.readBool(QStringLiteral("sysini"), QStringLiteral("autobak"), d.autoBackup);
    s.printReceipt = ini.readBool(feare, QStringLiteral("yesprint"), d.printReceipt);
    s.soundOn = ini.readBool(feare, QStringLiteral("adioata"), d.soundOn);
    s.restockThreshold = ini.readInteger(feare, QStringLiteral("wsan"), d.restockThreshold);
    s.receiptTitle = ini.readString(feare, QStringLiteral("xiaobiao1"), d.receiptTitle);
    s.greeting = ini.readString(feare, QStringLiteral("xiaobiao2"), d.greeting);
    s.companyName = ini.readString(feare, QStringLiteral("GongINCName"), d.companyName);
    s.telephone = ini.readString(feare, QStringLiteral("xiaobiao3"), d.telephone);
    s.companyAddress = ini.readString(feare, QStringLiteral("GongINCAdd"), d.companyAddress);
    s.notice = ini.readString(feare, QStringLiteral("xiaobiao4"), d.notice);
    s.codePrefix =
        ini.readString(QStringLiteral("sajicajing"), QStringLiteral("bendiama"), d.codePrefix);
    s.receiptPaper = ini.readInteger(feare, QStringLiteral("xiaopiaoji"), d.receiptPaper);
    s.receiptPrinter = ini.readString(feare, QStringLiteral("xiaopiaodizhi"), d.receiptPrinter);
    s.drawerOnCash = ini.readBool(feare, QStringLiteral("kaiqianxiang"), d.drawerOnCash);
    const int days = ini.readInteger(feare, QStringLiteral("buhuotianshu"), d.restockDays);
    // Out-of-range values are not clamped: 400 days gives the default, not 365.
    s.restockDays = (days >= 1 && days <= 365) ? days : d.restockDays;
    const int mode = ini.readInteger(feare, QStringLiteral("buhuofangshi"), d.restockMode);
    // Only modes 0 and 1 are accepted; any other mode takes the default.
    s.restockMode = (mode == 0 || mode == 1) ? mode : d.restockMode;
    return s;
}

void saveRestockSettings(const QString &iniPath, int days, int mode)
{
    // Values are stored as given, without the range checks loadSettings applies, and the file is
    // written when ini is released.
    TMyIniFile ini(iniPath);
    ini.writeInteger(QStringLiteral("feare"), QStringLiteral("buhuotianshu"), days);
    ini.writeInteger(QStringLiteral("feare"), QStringLiteral("buhuofangshi"), mode);
}

namespace {
bool isWritableFolder(const QString &dir)
{
    if (!QFileInfo(dir).isDir())
        return false;
    // Creating a temporary file is the test: the folder must accept a new file. The probe file is
    // removed when it goes out of scope.
    QTemporaryFile probe(dir + QStringLiteral("/.write-test-XXXXXX"));
    return probe.open();
}
} // namespace

QString resolveProgramFolder(const QStringList &arguments, const QString &executableDir)
{
    // --home wins only when a value follows it. A relative value resolves against the current
    // directory, and the folder is created if it does not exist.
    const qsizetype i = arguments.indexOf(QStringLiteral("--home"));
    if (i >= 0 && i + 1 < arguments.size()) {
        const QString home = QDir(arguments.at(i + 1)).absolutePath();
        QDir().mkpath(home);
        return QDir::cleanPath(home);
    }
    // Without --home, the executable's own folder is used when it is writable; otherwise a
    // puyitong folder in the user's generic data location.
    if (isWritableFolder(executableDir))
        return QDir::cleanPath(executableDir);
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/puyitong");
    QDir().mkpath(user);
    return QDir::cleanPath(user);
}

QString iniPathIn(const QString &programDir)
{
    // The settings file always has this fixed name inside the program folder.
    return programDir + QStringLiteral("/wqu.ini");
}

} // namespace pyt
