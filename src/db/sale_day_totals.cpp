/*
 * Keeps a table of per-day totals, named by kSaleDayTotals, over the rows of Outdan and
 * OutSainbin, grouped by the day of each row's cExOutdate. Figure and Source describe which stored
 * column feeds which total column. change() builds trigger bodies, fillSql() the one-time
 * backfill, and createSaleDayTotals() runs table creation, backfill and triggers in that order.
 * upgradeSaleRecords() adds the indexes and wraps the creation in a transaction, doing nothing
 * further when the table already exists. Money figures are stored as integers scaled by
 * kTotalUnitsPerYuan.
 */
#include "db/sale_day_totals.h"

#include "db/database.h"

#include <QStringList>

namespace pyt::schema {

namespace {

struct SaleIndex
{
    const char *name;
    const char *table;
    const char *column;
};

// createSaleIndexes() builds these with IF NOT EXISTS; saleIndexesMissing() checks only those
// whose table exists.
const SaleIndex kSaleIndexes[] = {
    {"OutSainbin_cExOutdate", "OutSainbin", "cExOutdate"},
    {"OutSainbin_outDanHo", "OutSainbin", "outDanHo"},
    {"Outdan_cExOutdate", "Outdan", "cExOutdate"},
};

// One summed figure: the totals column and the stored column it adds up.
struct Figure
{
    const char *total;
    const char *source;
    // True: rounded to whole units through totalUnits(); false: cast to integer, which truncates,
    // so 2.7 adds 2.
    bool money;
};

constexpr Figure kBillFigures[] = {
    {"billCost", "sabenjian", true},
    {"billReceivable", "yujiaojain", true},
    {"billReceived", "sidanjain", true},
};

constexpr Figure kLineFigures[] = {
    {"linePurchase", "cinpujian", true},
    {"lineQuantity", "chensu", false},
    {"lineCost", "sabenjian", true},
    {"lineAmount", "danjain", true},
};

struct Source
{
    // count names the column that counts the rows; figures points at figureCount entries.
    const char *table;
    const char *count;
    const Figure *figures;
    int figureCount;
};

const Source kSources[] = {
    {"Outdan", "billCount", kBillFigures, int(std::size(kBillFigures))},
    {"OutSainbin", "lineCount", kLineFigures, int(std::size(kLineFigures))},
};

// A null or unreadable date gives the day '' instead of being dropped, so each row's addition and
// later removal hit the same day row.
QString dayOf(const QString &row)
{
    return QStringLiteral("coalesce(strftime('%Y-%m-%d', %1.cExOutdate), '')").arg(row);
}

// row is "new", "old" or a table name, used as the qualifier of the column.
QString figureOf(const Figure &f, const QString &row)
{
    const QString column = row + QLatin1Char('.') + QString::fromLatin1(f.source);
    return f.money ? totalUnits(column)
                   : QStringLiteral("cast(coalesce(%1, 0) as integer)").arg(column);
}

// The statements that add a row's figures to its day (sign "+") or take them off ("-").
QString change(const Source &s, const QString &row, const QString &sign)
{
    // Builds the statements that add one row's figures to its day or take them off; the insert
    // must come before the update so the update always finds a day row, created with all totals at
    // their default 0.
    const QString day = dayOf(row);
    QStringList sets;
    sets << QStringLiteral("%1=%1%2 1").arg(QString::fromLatin1(s.count), sign);
    for (int i = 0; i < s.figureCount; ++i)
        sets << QStringLiteral("%1=%1%2 %3")
                    .arg(QString::fromLatin1(s.figures[i].total), sign,
                         figureOf(s.figures[i], row));
    // Example for Outdan with "+": "billCount=billCount+ 1, billCost=billCost+ <units of
    // new.sabenjian>, …". Each statement ends in "; ", which the trigger text needs before END.
    QString sql = QStringLiteral("INSERT OR IGNORE INTO %1 (saleDay) VALUES (%2); "
                                 "UPDATE %1 SET %3 WHERE saleDay=%2; ")
                      .arg(kSaleDayTotals, day, sets.join(QStringLiteral(", ")));
    // After a removal, a day whose bill and line counts both reach 0 is deleted, so empty days do
    // not linger.
    if (sign == QLatin1String("-"))
        sql += QStringLiteral("DELETE FROM %1 WHERE saleDay=%2 AND billCount=0 AND lineCount=0; ")
                   .arg(kSaleDayTotals, day);
    return sql;
}

QStringList triggers(const Source &s)
{
    const QString table = QString::fromLatin1(s.table);
    QStringList watched{QStringLiteral("cExOutdate")};
    for (int i = 0; i < s.figureCount; ++i)
        watched << QString::fromLatin1(s.figures[i].source);
    // Drops come first so running this again replaces the triggers. The update trigger fires only
    // when the date or a summed column changes; it takes the old row off before adding the new
    // one, which also moves a row between days when its date changes.
    const QString prefix = table + QStringLiteral("_dayTotals");
    return {
        QStringLiteral("DROP TRIGGER IF EXISTS %1_insert").arg(prefix),
        QStringLiteral("DROP TRIGGER IF EXISTS %1_delete").arg(prefix),
        QStringLiteral("DROP TRIGGER IF EXISTS %1_update").arg(prefix),
        QStringLiteral("CREATE TRIGGER %1_insert AFTER INSERT ON %2 BEGIN %3END")
            .arg(prefix, table, change(s, QStringLiteral("new"), QStringLiteral("+"))),
        QStringLiteral("CREATE TRIGGER %1_delete AFTER DELETE ON %2 BEGIN %3END")
            .arg(prefix, table, change(s, QStringLiteral("old"), QStringLiteral("-"))),
        QStringLiteral("CREATE TRIGGER %1_update AFTER UPDATE OF %2 ON %3 BEGIN %4%5END")
            .arg(prefix, watched.join(QLatin1Char(',')), table,
                 change(s, QStringLiteral("old"), QStringLiteral("-")),
                 change(s, QStringLiteral("new"), QStringLiteral("+"))),
    };
}

// Adds the day sums of the rows already there, through a keyed scratch table so that each
// day is looked up, not searched for.
QStringList fillSql(const Source &s)
{
    // Sums per row through the same figureOf() the triggers use, so each row adds exactly what a
    // later removal subtracts and the totals can return to 0.
    const QString table = QString::fromLatin1(s.table);
    QStringList columns{QString::fromLatin1(s.count)};
    QStringList sums{QStringLiteral("count(*)")};
    for (int i = 0; i < s.figureCount; ++i) {
        columns << QString::fromLatin1(s.figures[i].total);
        sums << QStringLiteral("coalesce(sum(%1), 0)").arg(figureOf(s.figures[i], table));
    }
    QStringList sets;
    for (const QString &c : columns)
        sets << QStringLiteral("%1=(SELECT %1 FROM temp.saleDayFill f WHERE f.saleDay=%2.saleDay)")
                    .arg(c, kSaleDayTotals);
    // The temporary table has the day as its primary key, so each correlated subquery in the
    // update is a key lookup. It is dropped at the end so the next source can create it again; the
    // second source reuses day rows the first inserted, and each update sets only its own columns.
    return {
        QStringLiteral("CREATE TEMP TABLE saleDayFill (saleDay TEXT PRIMARY KEY, %1)")
            .arg(columns.join(QStringLiteral(" INTEGER, ")) + QStringLiteral(" INTEGER")),
        QStringLiteral("INSERT INTO temp.saleDayFill SELECT %1, %2 FROM %3 GROUP BY 1")
            .arg(dayOf(table), sums.join(QStringLiteral(", ")), table),
        QStringLiteral("INSERT OR IGNORE INTO %1 (saleDay) SELECT saleDay FROM temp.saleDayFill")
            .arg(kSaleDayTotals),
        QStringLiteral("UPDATE %1 SET %2 WHERE saleDay IN (SELECT saleDay FROM temp.saleDayFill)")
            .arg(kSaleDayTotals, sets.join(QStringLiteral(", "))),
        QStringLiteral("DROP TABLE temp.saleDayFill"),
    };
}

bool tableExists(Database &db, const QString &table)
{
    return db.columnExists(table, QStringLiteral("*"));
}

} // namespace

// A null value counts as 0, and each value is rounded on its own before any summing.
QString totalUnits(const QString &column)
{
    return QStringLiteral("cast(round(coalesce(%1, 0)*%2) as integer)")
        .arg(column)
        .arg(kTotalUnitsPerYuan);
}

void createSaleIndexes(Database &db)
{
    for (const SaleIndex &i : kSaleIndexes)
        db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                       .arg(QString::fromLatin1(i.name), QString::fromLatin1(i.table),
                            QString::fromLatin1(i.column)));
}

bool saleIndexesMissing(Database &db)
{
    for (const SaleIndex &i : kSaleIndexes) {
        if (!tableExists(db, QString::fromLatin1(i.table)))
            continue;
        if (!db.hasSchemaObject(QStringLiteral("index"), QString::fromLatin1(i.name)))
            return true;
    }
    return false;
}

bool saleDayTotalsMissing(Database &db)
{
    // True only when both source tables exist and the totals table does not.
    return !tableExists(db, kSaleDayTotals) && tableExists(db, QStringLiteral("Outdan")) &&
           tableExists(db, QStringLiteral("OutSainbin"));
}

bool createSaleDayTotals(Database &db)
{
    // True also means nothing to do: the table exists already, or a source table is missing.
    if (tableExists(db, kSaleDayTotals) || !tableExists(db, QStringLiteral("Outdan")) ||
        !tableExists(db, QStringLiteral("OutSainbin")))
        return true;
    QStringList statements;
    statements << QStringLiteral("CREATE TABLE %1 (saleDay TEXT NOT NULL PRIMARY KEY, "
                                 "billCount INTEGER NOT NULL DEFAULT 0, "
                                 "billCost INTEGER NOT NULL DEFAULT 0, "
                                 "billReceivable INTEGER NOT NULL DEFAULT 0, "
                                 "billReceived INTEGER NOT NULL DEFAULT 0, "
                                 "lineCount INTEGER NOT NULL DEFAULT 0, "
                                 "linePurchase INTEGER NOT NULL DEFAULT 0, "
                                 "lineQuantity INTEGER NOT NULL DEFAULT 0, "
                                 "lineCost INTEGER NOT NULL DEFAULT 0, "
                                 "lineAmount INTEGER NOT NULL DEFAULT 0)")
                      .arg(kSaleDayTotals);
    // The server gets the table; its triggers are still the local file's only.
    if (db.isServer())
        return db.execute(statements.first());
    // Backfill then triggers, after the create statement; the first failing statement returns
    // false and leaves the rollback to the caller.
    for (const Source &s : kSources)
        statements << fillSql(s);
    for (const Source &s : kSources)
        statements << triggers(s);
    for (const QString &sql : statements)
        if (!db.execute(sql))
            return false;
    return true;
}

void upgradeSaleRecords(Database &db)
{
    // Indexes are built before and outside the transaction, so they remain even if the totals
    // creation rolls back.
    createSaleIndexes(db);
    if (tableExists(db, kSaleDayTotals))
        return;
    // Table, backfill and triggers share one transaction, so a failure leaves none of them.
    if (!db.execute(QStringLiteral("begin")))
        return;
    // A failed commit is rolled back as well.
    if (!createSaleDayTotals(db) || !db.execute(QStringLiteral("commit")))
        db.execute(QStringLiteral("rollback"));
}

} // namespace pyt::schema
