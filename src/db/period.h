#pragma once

#include <QString>
#include <QVariantList>

namespace pyt {

class Database;

// A condition with its bound values, to join into a where clause.
struct SqlCondition
{
    QString sql;
    QVariantList params;
};

enum class PeriodKind { Year, Month, Day };

// The rows of one calendar year, month or day by a stored date-time column, as an index on the
// column can answer it: a range on the stored text, "col>='2026-03-01' and col<'2026-04-01'",
// plus the rows whose date is stored as a number (strftime reads it as a Julian day). Gives
// the same rows as strftime('%Y' / '%Y%m' / '%Y-%m-%d', col)=... on dates stored as numbers
// and as texts that start with the padded date (with or without a time, "T", fractions, "Z").
// Texts strftime reads otherwise (a time alone, "now", a zone offset across midnight, a lower
// case "t") or cannot read (an unpadded day) are the only ones that may differ.
// Without `numbers` (no row of the column holds a number) the condition is the range alone,
// which the planner answers from an index whatever other index competes.
SqlCondition periodCondition(const QString &column, PeriodKind kind, int year, int month = 1,
                             int day = 1, bool numbers = true);

// True when a date column holds a date stored as a number among the rows `where` selects
// (an index seek where the column leads one after the where's equalities).
bool holdsNumberDates(Database &db, const QString &table, const QString &column,
                      const QString &where = {}, const QVariantList &params = {});

// Codes that start with `prefix` (a category with everything below it), as a range an index
// on the column can answer; letters and wildcard characters match only themselves.
SqlCondition prefixCondition(const QString &column, const QString &prefix);

} // namespace pyt
