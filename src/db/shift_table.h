#pragma once

namespace pyt {
class Database;

namespace schema {

// The end-of-shift cash counts: created when a file lacks them (new files and older ones alike).
void upgradeShiftCounts(Database &db);

} // namespace schema
} // namespace pyt
