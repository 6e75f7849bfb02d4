#pragma once

#include "db/money.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

namespace pyt {
class Database;

// What passed through the till drawer between the last count and now.
struct ShiftFigures
{
    QDateTime start;    // the last count, or the start of the day of the first sale
    QDateTime end;      // now
    qint64 sales = 0;   // sale bills, cash and credit
    Money cashSales;    // received on sales that were not on credit (card-rate sales included)
    Money cardSales;    // of those, sold at a member card's rate
    Money creditSales;  // sales on credit: owed, not in the drawer
    Money repayments;   // credit repaid in cash
    Money refunds;      // paid back on returns
    Money expenses;     // expense bills paid out of the drawer
    Money openingFloat; // left in the drawer by the last count

    Money expected() const { return openingFloat + cashSales + repayments - refunds - expenses; }
};

// The banknotes and coins of the drawer, in fen, largest first.
inline constexpr std::array<qint64, 8> kDenominations = {10000, 5000, 2000, 1000, 500, 100, 50, 10};

// The counted cash: a count per denomination, or one sum typed instead.
struct CashCount
{
    std::array<qint64, 8> pieces{};
    std::optional<Money> sum;

    Money total() const;
    // "100×3 50×1 …" for the denominations counted, or "-" for a typed sum.
    QString detail() const;
};

// One stored count.
struct ShiftRecord
{
    ShiftFigures figures;
    QString cashier;
    Money counted;
    QString detail;
    QString note;
    Money nextFloat;
};

class ShiftCount
{
public:
    ShiftCount(Database &db, QString shopName);

    // The figures of the shift running now.
    ShiftFigures figures(const QDateTime &now) const;

    // Stores the count; returns its ID. The figures are stored as they were shown.
    qint64 store(const ShiftRecord &record);

    // The history of counts, newest first, with the grid's column names.
    static QString historySql();

    // The shift slip: lines as the receipt prints them ("text;;;amount;").
    static QStringList slipLines(const ShiftRecord &record);

private:
    Money refundsPaid(const QString &from, const QString &to) const;

    Database &m_db;
    QString m_shop;
};

} // namespace pyt
