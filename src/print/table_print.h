#pragma once

#include "db/database.h"
#include "db/grid_column.h"
#include "print/page_record.h"

#include <QString>
#include <QVariantList>

#include <functional>

namespace pyt {

// A list printed as a plain table: title row, rows, footer row; on every page the page header
// texts and the page footer with the page number and count.
struct TablePrintJob
{
    GridColumns columns;
    bool landscape = false;
    PaperKind paper = PaperKind::A4;
    QString headerLeft;
    QString headerCenter;
    QString headerRight;
    // The page header's font: the table's unless set; some prints want it bold and larger.
    double headerPoints = 0;
    bool headerBold = false;
    // "&[Page]" and "&[Pages]" become the page number and the page count.
    QString footerRight = QStringLiteral("第   &[Page]   页       共   &[Pages]   页 ");
    QString fontName = QStringLiteral("宋体");
    double fontPoints = 9;
    QString title = QStringLiteral("打印表格");
};

// The rows to print: a statement of the connection (the rows are read, not copied beforehand).
struct TablePrintRows
{
    Database *db = nullptr;
    QString sql;
    QVariantList params;
};

// Lays out the table; `progress` receives the number of rows laid out so far.
PrintDocument layoutTable(const TablePrintJob &job, const TablePrintRows &rows,
                          const std::function<void(int)> &progress = {});

} // namespace pyt
