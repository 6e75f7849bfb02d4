#include "db/page_indexes.h"

#include "db/database.h"

#include <QString>

namespace pyt::schema {
namespace {

struct PageIndex
{
    const char *name;
    const char *table;
    const char *columns;
};

const PageIndex kPageIndexes[] = {
    {"Sainbin_bianma", "Sainbin", "bianma"},
    // The stock-in time, then the entry order the lines are listed in, with the figures the
    // purchase page sums over a period.
    {"Sainbin_cinputdate", "Sainbin", "cinputdate, ID, chensu, cinpujian, cinputsu, zhoncinpu"},
    // Type and date, with the bill and amounts the ledger's trees and footers read.
    // The sold lines of a period with the code, category and figures the sales charts sum, so
    // a year of lines is read from the index alone.
    {"OutSainbin_dateFigures", "OutSainbin",
     "cExOutdate, cbiho, bianma, chensu, danjain, sabenjian"},
    {"saozizhongtable_sztypeDate", "saozizhongtable",
     "sztype, cExOutdate, jioutDanHo, saorufei, zizufei"},
    // Each product code's stock and lower limit over its batches, for the restocking list.
    {"Sainbin_cbihoStock", "Sainbin", "cbiho, chensu, chenxai"},
};

// True when the table and every column of the index are there (or, with `planned`, are about
// to be added).
bool columnsExist(Database &db, const PageIndex &i, const PlannedColumn &planned = {})
{
    const QString table = QString::fromLatin1(i.table);
    for (QString column : QString::fromLatin1(i.columns).split(QLatin1Char(','))) {
        column = column.trimmed();
        if (!db.columnExists(table, column) && !(planned && planned(table, column)))
            return false;
    }
    return true;
}

} // namespace

void createPageIndexes(Database &db)
{
    for (const PageIndex &i : kPageIndexes)
        if (columnsExist(db, i))
            db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                           .arg(QString::fromLatin1(i.name), QString::fromLatin1(i.table),
                                QString::fromLatin1(i.columns)));
}

bool pageIndexesMissing(Database &db, const PlannedColumn &planned)
{
    for (const PageIndex &i : kPageIndexes) {
        if (!columnsExist(db, i, planned))
            continue;
        if (!db.hasSchemaObject(QStringLiteral("index"), QString::fromLatin1(i.name)))
            return true;
    }
    return false;
}

} // namespace pyt::schema
