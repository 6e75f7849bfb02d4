#pragma once

#include "db/database.h"

namespace pyt::schema {

// The return bills and their rows; safe to call on every start (creates only what is missing).
void createReturnTables(Database &db);

} // namespace pyt::schema
