#pragma once

#include "db/database.h"
#include "db/money.h"

#include <QString>
#include <optional>
#include <vector>

namespace pyt {

// One row of `FEICAtype`: what a card of this type stands for and the rate it sells at.
struct CardType
{
    qint64 ID = 0;
    QString CAHOtype;
    Money usfei;       // turnover threshold
    qint64 jinfen = 0; // points threshold
    Rate feilu;
    int ctype = 0;        // the number cards refer to in `catype`
    bool xiaotype = true; // turnover card ("消费累计卡"), else points card ("积分卡")
    QString bazu;
};

// The card types as the card-type window and the card dialog maintain them.
class CardTypes
{
public:
    explicit CardTypes(Database &db) : m_db(db) {}

    // The types by number: the card dialog's drop-down list.
    std::vector<CardType> byNumber();
    std::optional<CardType> find(qint64 id);
    // Appends a type under the next free number (0 for the first); returns that number.
    int add(const CardType &type);
    // Writes everything but the number, which the cards refer to.
    void update(qint64 id, const CardType &type);
    void remove(qint64 id);

    static QString listSql();

    // Reads the window's texts into a type; empty when all are valid, else the message to show,
    // naming the field (a turnover within the money column, whole points, a rate of 0–100).
    static QString parseFields(const QString &name, const QString &turnover, const QString &points,
                               const QString &rate, const QString &remark, bool turnoverCard,
                               CardType &out);

private:
    Database &m_db;
};

} // namespace pyt
