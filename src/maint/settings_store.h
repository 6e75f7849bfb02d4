#pragma once

#include "db/database.h"

#include <QString>
#include <vector>

namespace pyt {

// What the settings dialog shows and saves, as the texts and switches of its controls.
struct SettingsForm
{
    bool autobak = true;
    bool yesprint = false;
    bool adioata = true;
    QString wsan = QStringLiteral("0");
    QString bendiama = QStringLiteral("WQ");
    QString cName = QStringLiteral("晓舟");
    bool bendata = true;
    QString IPadd = QStringLiteral("127.0.0.1");
    QString netpass; // in the clear only while the dialog is open
    int zahodan = 0; // 0, 1 or 2
    QString zwading = QStringLiteral("50");
    QString zwagao = QStringLiteral("200");
    QString xiaobiao1 = QStringLiteral("禾砚公司售货单");
    QString xiaobiao2 = QStringLiteral("谢谢惠顾\u3000\u3000欢迎下次光临");
    QString xiaobiao3 = QStringLiteral("5550123");
    QString xiaobiao4 = QStringLiteral("如果质量问题凭此小票三天内退换");
    QString GongINCName = QStringLiteral("禾砚电脑公司");
    QString GongINCAdd = QStringLiteral("江北县新街（邮政所后面）");
};

SettingsForm readSettingsForm(const QString &iniPath);

// Checks the numbers first and writes nothing when one is not a number; returns the message
// for the user then, empty after a successful save.
QString writeSettingsForm(const QString &iniPath, const SettingsForm &form);

// The shop code keeps at most two characters.
QString cutShopCode(const QString &text);

enum class KeyChangeResult { WrongOldKey, EmptyNewKey, Pending };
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
