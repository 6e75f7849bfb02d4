#pragma once

#include "db/database.h"
#include "db/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace pyt {

// One row of `FEICA`.
struct MemberCard
{
    qint64 ID = 0;
    QString CAHO;
    int catype = 0; // the number `ctype` of the card's type
    QString cName = QStringLiteral("-");
    QString szOrga = QStringLiteral("-");
    QString szTele = QStringLiteral("-");
    QString szAddr = QStringLiteral("-");
    QString szCert = QStringLiteral("-");
    QDate riji;
    QDate ExitDenluTime;
    Money usfei; // accumulated turnover
    qint64 cisu = 0;
    Rate feilu;
    int yaofei = 0; // state, see cardStateTexts()
    QString wanID;
    qint64 jinfen = 0; // accumulated points
    int wandan = 0;    // customer kind, see customerKindTexts()
    QString bazu;
};

// "启用", "挂失", "停止使用", "作废" in code order.
const QStringList &cardStateTexts();
// "零售客户", "国家单位", "公司" in code order.
const QStringList &customerKindTexts();
// The text of a code; an unknown code shows as its number.
QString codeText(const QStringList &texts, qint64 code);

// The member cards as the card list and the card dialog keep them.
class MemberCards
{
public:
    MemberCards(Database &db, QString shopName) : m_db(db), m_shopName(std::move(shopName)) {}

    enum class Saved { Saved, Duplicate, NoNumber };

    // Refuses a number another card already has.
    Saved add(const MemberCard &card);
    // Writes the dialog's fields; the accumulated turnover and points stay what postings made
    // them.
    Saved change(const MemberCard &card);
    // The fields the card list lets the user change in place.
    static const QStringList &cellFields();
    // One cell of the card list changed in place, with the card dialog's checks: the message
    // that refuses the value, or an empty text when it was written.
    QString changeCell(qint64 id, const QString &field, const QString &text);
    std::optional<MemberCard> find(qint64 id);
    bool exists(const QString &cardNumber, qint64 exceptId = 0);
    // Errors are ignored: a card that cannot be deleted simply stays.
    void remove(qint64 id);

    static QString listSql();

private:
    Database &m_db;
    QString m_shopName;
};

} // namespace pyt
