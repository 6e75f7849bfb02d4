#pragma once

#include <QString>

#include <functional>

namespace pyt {
class Database;

namespace schema {

// Indexes the stock-in, category and ledger pages and the sales charts need on a big shop: the
// category code, the stock-in time, the sold lines' time with their figures and the ledger's
// type and date. Extra indexes change nothing an older program
// reads; an index on a table or column the file lacks is skipped.
void createPageIndexes(Database &db);

// Whether the upgrade under way adds a column (table, column) before the indexes are made.
using PlannedColumn = std::function<bool(const QString &, const QString &)>;

// True when one of those indexes is missing while its table and columns exist or are planned.
bool pageIndexesMissing(Database &db, const PlannedColumn &planned = {});

} // namespace schema
} // namespace pyt
