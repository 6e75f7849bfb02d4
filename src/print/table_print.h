#pragma once

#include "db/database.h"
#include "db/grid_column.h"
#include "print/page_record.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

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

// What one column needs to show its values whole, in inches.
struct ColumnNeed
{
    double set = 0;         // the width the column has on screen; 0 when it has none
    double natural = 0;     // its widest title, value or footer on one line
    double narrowest = 0;   // text: the narrowest it may be wrapped into
    bool keepWhole = false; // codes, dates, bill numbers and figures: never wrapped while room
};

// The printed width of each column within `room`: set widths kept, codes and figures widened to
// show whole, free width shared by the columns without a set width in proportion to their
// natural width; when the page is too narrow, text columns give way first (down to their
// narrowest), then all columns shrink together.
std::vector<double> fitColumnWidths(const std::vector<ColumnNeed> &columns, double room);

// Lays out the table; `progress` receives the number of rows laid out so far.
PrintDocument layoutTable(const TablePrintJob &job, const TablePrintRows &rows,
                          const std::function<void(int)> &progress = {});

} // namespace pyt
