#pragma once

#include "db/database.h"

namespace pyt::schema {

// Stock movements, stock counts, write-offs and returns to suppliers, with their indexes and the
// ledger item types of counts and write-offs. Safe on every start (creates only what is missing).
// When the movement table is new, every product with stock gets an opening balance row, so the
// history of an older file adds up from the day of the upgrade.
void createStockTables(Database &db);
// True when one of those tables, indexes or item types is missing.
bool stockTablesMissing(Database &db);

// Ledger item types of their own (rows of OutZanMutype, found by name): the preferred code,
// or the lowest free expense code when another item holds it.
inline constexpr int kCountGainCode = 61; // 盘盈收入
inline constexpr int kCountLossCode = 48; // 盘亏支出
inline constexpr int kWriteOffCode = 47;  // 报损支出
const char *countGainName();
const char *countLossName();
const char *writeOffName();

} // namespace pyt::schema
