#pragma once

#include "db/database.h"
#include "db/grid_column.h"
#include "db/money.h"
#include "stock/catalogue.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pyt {

// How much the list proposes to order.
enum class RestockMode {
    UpToUpperLimit = 0, // fill the stock up to the product's upper limit
    DaysOfSales = 1,    // enough for twice the warning days at the last 30 days' pace
};

// One product to order: the batches of one product code taken together, figures from its latest
// batch (name, category, limits, purchase price) and from the stock-in bills (supplier).
struct RestockLine
{
    qint64 productId = 0; // the latest batch's row
    QString code;         // cbiho
    QString name;
    QString categoryCode; // bianma
    QString category;     // the category's name
    QString unit;         // purchase unit, else the retail unit
    qint64 stock = 0;     // over all batches
    qint64 lowerLimit = 0;
    qint64 upperLimit = 0;
    qint64 sold = 0; // in the last 30 days, returns taken off
    // Days the stock lasts at that pace, in tenths of a day, rounded down; none without sales.
    std::optional<qint64> daysLeftTenths;
    qint64 quantity = 0; // to order: the suggestion, then what the owner typed
    QString supplier;    // of the latest stock-in bill that names one; empty when none does
    Money lastPrice;     // purchase price of the latest batch

    QString daysLeftText() const;
};

// A purchase order the list wrote.
struct RestockOrder
{
    QString number;
    QString supplier;
    int lines = 0;
    Money total;
};

// The restocking list: what runs short, how much to order and from whom; the lower limits and
// the purchase orders made from it.
class Restocking
{
public:
    explicit Restocking(Database &db) : m_db(db) {}

    static constexpr int kSalesDays = 30;
    static constexpr int kDefaultWarningDays = 7;
    static constexpr const char *kNoSupplier = "（无供货单位）";

    // The products at or below their lower limit, or whose stock lasts fewer than `warningDays`
    // days at the pace of the 30 days up to and including `today`; one aggregate statement.
    // Ordered by supplier (none last), then code.
    std::vector<RestockLine> lines(const QDate &today, int warningDays, RestockMode mode);

    // Never less than what lifts the stock above the lower limit.
    static qint64 suggestedQuantity(const RestockLine &line, int warningDays, RestockMode mode);

    // Sets the lower limit of every batch of these product codes, in one transaction; returns
    // the rows changed.
    int setLowerLimit(const QStringList &codes, qint64 limit);

    // One purchase order per supplier, lines in the given order, under the order page's own
    // numbers drawn in the same transaction; all or nothing. Throws OrderRefused (a line
    // without supplier, a quantity below 1, a total too large) before writing, DbError.
    std::vector<RestockOrder> makeOrders(const std::vector<RestockLine> &lines, const QString &user,
                                         const QDateTime &when);

    // The lines as shown, for the table print and the workbook export (a temporary table).
    BoundQuery stage(const std::vector<RestockLine> &lines);
    static GridColumns printColumns();

private:
    Database &m_db;
};

} // namespace pyt
