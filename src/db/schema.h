#pragma once

#include "db/upgrade_run.h"

#include <QStringList>

namespace pyt {
class Database;

namespace schema {

// Creates every table with its indexes and seed rows in one transaction ("begin" / "Commit");
// each statement goes through Database::execute, so one that fails is skipped.
void createAll(Database &db);
// The same inside the caller's transaction.
void createTables(Database &db);
// On the server: every identity counter moves past the highest ID of its table (rows that
// were written with their ID leave it behind); the local file needs nothing.
void restartIdentities(Database &db);

// The tables every file of this program holds (the till, stock, ledger, people, numbers) that
// this file lacks; a file lacking any of them is not the program's and is never written.
QStringList missingCoreTables(Database &db);

// The upgrade list run at every start: probes each column and adds what an older file lacks,
// all in one transaction; `progress` sees each step and may stop it (nothing is then changed).
UpgradeResult runUpgrades(Database &db, const UpgradeProgress &progress = {});

// Names of the tables a new database holds, in creation order.
const char *const *tableNames(int *count);

} // namespace schema
} // namespace pyt
