#pragma once

#include <QString>

namespace pyt {
class Database;

namespace schema {

// The sales of each day, summed as the sale bills and sold lines are written: the sales pages
// read the totals of a year or of every sale from a few hundred day rows instead of every line.
// Kept by triggers on Outdan and OutSainbin, so every writer keeps it right; amounts are whole
// ten-thousandths of a yuan, so older figures finer than the fen still add up exactly.
inline const QString kSaleDayTotals = QStringLiteral("OutdanDayTotals");

// Money columns of the day totals are ten-thousandths of a yuan.
inline constexpr qint64 kTotalUnitsPerYuan = 10000;

// The SQL expression turning a stored amount column into whole ten-thousandths.
QString totalUnits(const QString &column);

// Indexes that the period and bill conditions of the sales pages need; skipped for tables absent.
void createSaleIndexes(Database &db);

// Creates the day totals with their triggers and fills them from the bills and lines already
// there, when Outdan and OutSainbin exist and the totals do not. Runs inside the caller's
// transaction; false when a statement failed.
bool createSaleDayTotals(Database &db);

// What the upgrade at start has to do: an index missing on a table that exists; the totals
// missing while the bills and lines exist.
bool saleIndexesMissing(Database &db);
bool saleDayTotalsMissing(Database &db);

// The upgrade step: indexes, then the totals in a transaction of their own.
void upgradeSaleRecords(Database &db);

} // namespace schema
} // namespace pyt
