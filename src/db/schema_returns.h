#pragma once

#include "db/database.h"

namespace pyt::schema {

// The return bills and their rows; safe to call on every start (creates only what is missing).
void createReturnTables(Database &db);
// True when a return table or one of their indexes is missing.
bool returnTablesMissing(Database &db);

} // namespace pyt::schema
