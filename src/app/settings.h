#pragma once

#include <QString>

namespace pyt {

// The shop texts and switches the main window keeps in memory; other code reads these,
// not the file.
struct AppSettings
{
    QString shopName = QStringLiteral("晓舟");
    int usageType = 0;
    bool autoBackup = true;
    bool printReceipt = false;
    bool soundOn = true;
    int restockThreshold = 0;
    QString receiptTitle = QStringLiteral("禾砚公司售货单");
    QString greeting = QStringLiteral("谢谢惠顾\u3000欢迎下次光临");
    QString companyName = QStringLiteral("禾砚电脑公司");
    QString telephone = QStringLiteral("5550123");
    QString companyAddress = QStringLiteral("江北县新街（邮政所后面）");
    QString notice = QStringLiteral("如果质量问题凭此小票三天内退换");
    QString codePrefix = QStringLiteral("WQ");
    int receiptPaper = 0;     // 0 the A4 page, 58 or 80 a narrow ESC/POS printer
    QString receiptPrinter;   // /dev/usb/lp0, host:9100 or cups:queue
    bool drawerOnCash = true; // 现金结账时打开钱箱
    int restockDays = 7;      // 补货: stock lasting fewer days than this is listed
    int restockMode = 0;      // 补货: 0 up to the upper limit, 1 twice the days' sales
};

// The restocking list's days and suggestion rule, kept in [feare] beside the other settings.
void saveRestockSettings(const QString &iniPath, int days, int mode);

// Reads the loader's keys, in the loader's order, each with its default.
AppSettings loadSettings(const QString &iniPath);

// Where the program keeps its files: --home DIR, else the executable's folder when writable,
// else the per-user data folder. Always ends without a separator.
QString resolveProgramFolder(const QStringList &arguments, const QString &executableDir);

// File names inside the program folder.
QString iniPathIn(const QString &programDir);

} // namespace pyt
