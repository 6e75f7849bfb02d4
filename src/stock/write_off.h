#pragma once

#include "db/database.h"
#include "db/money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace pyt {

// 报损: goods that leave the stock broken, expired or lost. The stock comes off the product's
// rows by the spread rule and the value at those rows' purchase prices is a ledger expense.
class WriteOffs
{
public:
    WriteOffs(Database &db, QString shopLogin, QString user)
        : m_db(db), m_shopLogin(std::move(shopLogin)), m_user(std::move(user))
    {
    }

    static QStringList reasons(); // 损坏, 过期, 丢失

    struct Result
    {
        bool ok = false;
        QString error;
        QString number; // BS + date + three digits
        Money value;
    };
    // Writes off `quantity` of the product; refused when it exceeds the stock. `count` names the
    // stock count it was made from, if any.
    Result post(const QString &cbiho, qint64 quantity, const QString &reason, const QDateTime &when,
                const QString &count = {});

    int ledgerCode();

private:
    Database &m_db;
    QString m_shopLogin;
    QString m_user;
};

} // namespace pyt
