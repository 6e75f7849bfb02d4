#pragma once

#include "app/settings.h"
#include "db/database.h"
#include "db/money.h"
#include "maint/server_probe.h"

#include <QString>
#include <vector>

namespace pyt {

// What the settings dialog shows and saves, as the texts and switches of its controls.
struct SettingsForm
{
    bool autobak = AppSettings().autoBackup;
    bool yesprint = AppSettings().printReceipt;
    bool adioata = AppSettings().soundOn;
    QString wsan = QStringLiteral("0");
    QString bendiama = AppSettings().codePrefix;
    QString cName = AppSettings().shopName;
    bool bendata = true;
    QString IPadd = QStringLiteral("127.0.0.1");
    QString netpass; // in the clear only while the dialog is open
    // The network database: port, database name and user name on the server.
    QString netport = QStringLiteral("5432");
    QString netdbname = QStringLiteral("puyitong");
    QString netuser = QStringLiteral("puyitong");
    int zahodan = 0; // 0, 1 or 2
    QString zwading = QStringLiteral("50");
    QString zwagao = QStringLiteral("200");
    QString xiaobiao1 = AppSettings().receiptTitle;
    // The dialog's own default has two ideographic spaces where the loader's has one.
    QString xiaobiao2 = QStringLiteral("谢谢惠顾\u3000\u3000欢迎下次光临");
    QString xiaobiao3 = AppSettings().telephone;
    QString xiaobiao4 = AppSettings().notice;
    QString GongINCName = AppSettings().companyName;
    QString GongINCAdd = AppSettings().companyAddress;
    int xiaopiaoji = AppSettings().receiptPaper; // 0 the A4 page, 58 or 80
    QString xiaopiaodizhi = AppSettings().receiptPrinter;
    bool kaiqianxiang = AppSettings().drawerOnCash;
};

// The markups of the price proposals are percentages of the purchase price, 0–9999.99.
inline constexpr Rate kMaxMarkup = Rate::fromHundredths(999'999);
// The restocking threshold is a whole number of items.
inline constexpr qint64 kMaxRestockThreshold = 2147483647;

// A TCP port.
inline constexpr qint64 kMinServerPort = 1;
inline constexpr qint64 kMaxServerPort = 65535;

SettingsForm readSettingsForm(const QString &iniPath);

// The server the settings name, with the password in the clear.
ServerAddress serverAddressOf(const SettingsForm &form);

// Checks the numbers and the network password first and writes nothing when one is refused;
// returns the message naming the field then, empty after a successful save.
QString writeSettingsForm(const QString &iniPath, const SettingsForm &form);

// The shop code keeps at most two characters.
QString cutShopCode(const QString &text);

// Said when a key or password holds a character the stored scramble cannot bring back.
inline const QString kKeyCharactersRefused = QStringLiteral("密码只能用英文字母、数字和符号。");

enum class KeyChangeResult { WrongOldKey, EmptyNewKey, BadCharacters, Pending };
// Stores the new key as pending; the file's key changes at the next start.
KeyChangeResult requestKeyChange(const QString &iniPath, const QString &oldKey,
                                 const QString &newKey);

struct OperationLogRow
{
    qint64 id = 0;
    QString item;
    QString when;
    QString user;
};
std::vector<OperationLogRow> operationLog(Database &db);

} // namespace pyt
