/*
 * Creates the return bill table, its line table and their indexes, and reports whether any of them
 * is absent. Every statement uses IF NOT EXISTS, so createReturnTables can run again on a file
 * that already holds them, and the upgrade at start adds its step only when returnTablesMissing
 * finds a gap.
 */
#include "db/schema_returns.h"

namespace pyt::schema {

namespace {

// One row per return: what was paid back in cash and what came off a credit sale's debt.
const char kTuidanSql[] = R"(CREATE TABLE IF NOT EXISTS Tuidan (
    ID         INTEGER NOT NULL PRIMARY KEY,
    tuiDanHo   CHAR(16) NOT NULL,
    outDanHo   CHAR(16) NOT NULL,
    cExOutdate DateTime,
    tuifei     Numeric(12,2) default 0,
    tuixian    Numeric(12,2) default 0,
    tuiqian    Numeric(12,2) default 0,
    sabenjian  Numeric(12,2) default 0,
    chensu     integer default 0,
    CAHO       CHAR(30) default '-',
    wili       varCHAR(16),
    pizhun     varCHAR(16),
    YesDenLuMi varCHAR(30) default '-',
    bazu       varCHAR(254) default '-'
))";

// One row per sold line taken back, linked to the sold line by its ID.
const char kTuiSainbinSql[] = R"(CREATE TABLE IF NOT EXISTS TuiSainbin (
    ID           INTEGER NOT NULL PRIMARY KEY,
    tuiDanHo     CHAR(16) NOT NULL,
    outDanHo     CHAR(16) NOT NULL,
    OutSainbinID integer NOT NULL,
    SainbinID    integer default 0,
    cName        varCHAR(32),
    danwei       varCHAR(16),
    chensu       integer default 0,
    tuifei       Numeric(12,2) default 0,
    sabenjian    Numeric(12,2) default 0
))";

// returnTablesMissing takes the sixth space-separated word of each entry as the index name, so
// each entry must keep the form "CREATE INDEX IF NOT EXISTS <name> ON ...".
const char *const kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS Tuidan_tuiDanHo ON Tuidan (tuiDanHo)",
    "CREATE INDEX IF NOT EXISTS Tuidan_outDanHo ON Tuidan (outDanHo)",
    "CREATE INDEX IF NOT EXISTS Tuidan_cExOutdate ON Tuidan (cExOutdate)",
    "CREATE INDEX IF NOT EXISTS TuiSainbin_OutSainbinID ON TuiSainbin (OutSainbinID)",
    "CREATE INDEX IF NOT EXISTS TuiSainbin_tuiDanHo ON TuiSainbin (tuiDanHo)",
};

} // namespace

void createReturnTables(Database &db)
{
    // The tables come first because the indexes below refer to them.
    db.execute(QString::fromUtf8(kTuidanSql));
    db.execute(QString::fromUtf8(kTuiSainbinSql));
    for (const char *index : kIndexes)
        db.execute(QString::fromUtf8(index));
}

bool returnTablesMissing(Database &db)
{
    const auto present = [&db](const char *type, const QString &name) {
        return db.hasSchemaObject(QString::fromLatin1(type), name);
    };
    // A missing table answers true before any index is probed; with both tables present, a file
    // lacking only Tuidan_outDanHo answers true at the second entry.
    if (!present("table", QStringLiteral("Tuidan")) ||
        !present("table", QStringLiteral("TuiSainbin")))
        return true;
    // "CREATE INDEX IF NOT EXISTS <name> ON ..."
    for (const char *index : kIndexes)
        if (!present("index", QString::fromLatin1(index).section(QLatin1Char(' '), 5, 5)))
            return true;
    return false;
}

} // namespace pyt::schema
