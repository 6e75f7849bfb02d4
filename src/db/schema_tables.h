#pragma once

// Internal to the schema: the CREATE TABLE and CREATE INDEX texts.

namespace pyt::schema::detail {

struct TableDef
{
    const char *name;
    const char *createSql;      // one CREATE TABLE statement
    const char *const *indexes; // CREATE INDEX statements, ending with nullptr
};

// The 30 tables in creation order.
const TableDef *tables(int *count);
// The definition of one table (case-sensitive name), or nullptr.
const TableDef *findTable(const char *name);

} // namespace pyt::schema::detail
