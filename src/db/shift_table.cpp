/*
 * Creates the end-of-shift table jiaoban and an index on its jbDate column, each through
 * Database::execute with IF NOT EXISTS, so a file that already has them is left unchanged and the
 * function can run on every upgrade.
 */
#include "db/shift_table.h"

#include "db/database.h"

namespace pyt::schema {

void upgradeShiftCounts(Database &db)
{
    // Each amount column defaults to 0 and each text column to '-', so a row inserted with only a
    // few columns still reads back with every column filled.
    db.execute(QStringLiteral(R"(CREATE TABLE IF NOT EXISTS jiaoban (
    ID         INTEGER NOT NULL PRIMARY KEY,
    wanlin     varchar(16),
    startDate  DateTime,
    jbDate     DateTime,
    salesu     integer default 0,
    xianjin    Numeric(12,2) default 0,
    kajin      Numeric(12,2) default 0,
    shejin     Numeric(12,2) default 0,
    huankuan   Numeric(12,2) default 0,
    tuikuan    Numeric(12,2) default 0,
    zhichu     Numeric(12,2) default 0,
    beiyong    Numeric(12,2) default 0,
    yingyou    Numeric(12,2) default 0,
    shiyou     Numeric(12,2) default 0,
    chae       Numeric(12,2) default 0,
    mianzhi    varchar(200) default '-',
    xiabeiyong Numeric(12,2) default 0,
    YesDenLuMi varCHAR(30) default '-',
    bazu       varCHAR(254) default '-'
))"));
    // Queries that filter or sort shifts by jbDate can use this index instead of scanning the
    // table.
    db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS jiaoban_jbDate ON jiaoban (jbDate)"));
}

} // namespace pyt::schema
