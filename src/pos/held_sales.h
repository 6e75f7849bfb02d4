#pragma once

#include "db/database.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace pyt {

// One held sale as the held-sales window lists it.
struct HeldSale
{
    QString number; // the sale bill number it was held under
    QString heldAt; // "yyyy-MM-dd hh:mm:ss"
};

struct HoldResult
{
    enum Outcome { Held, EmptyBasket, Failed };
    Outcome outcome = EmptyBasket;
    QString heldNumber; // the number the lines were parked under
    QString nextNumber; // the number the sale screen shows next
    QString error;
};

struct RecallResult
{
    enum Outcome { Recalled, NothingHeld, BasketNotEmpty, Failed };
    Outcome outcome = NothingHeld;
    QString number; // the held sale's number, shown again as the bill number
    QString adder;  // customer and receiver texts of the sale screen
    QString ccName;
    bool wholesale = false;
    QString error;
};

// Parked baskets (`waidanSainbin`): a cashier holds the current sale to serve someone else and
// brings it back later under its own bill number.
class HeldSales
{
public:
    HeldSales(Database &db, QString shopName) : m_db(db), m_shopName(std::move(shopName)) {}

    // Moves the basket into the held lines in one transaction and advances the sale bill number;
    // a failure leaves the basket as it was.
    HoldResult wagaiAddOUtSainbinsql(const QString &adder, const QString &ccName, bool wholesale,
                                     const QDateTime &when);

    qint64 heldLineCount();
    // The number of the only held line, for recalling without the window; empty otherwise.
    QString singleLineNumber();
    // One entry per held sale, in table order.
    std::vector<HeldSale> heldSales();

    // Moves a held sale back into the (empty) basket and deletes it from the held lines, in one
    // transaction, so a failure leaves it held.
    RecallResult recall(const QString &number);
    // Deletes a held sale without asking (the window's "删除挂单").
    void remove(const QString &number);

    // The held lines of one sale, for the window's grid (one parameter: the number).
    static QString linesSql();

private:
    Database &m_db;
    QString m_shopName;
};

} // namespace pyt
