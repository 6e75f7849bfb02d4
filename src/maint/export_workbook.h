#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace pyt {

// One sheet column: its title ("上|下" for a two-level title) and its width in screen pixels.
struct ExportColumn
{
    QString title;
    int widthPixels = 0;
};

// Writes one worksheet in the shop's export layout: row 1 empty, titles from row 2 (two-level
// titles over rows 2 and 3, equal upper parts of neighbours merged and centred, single titles
// merged down), then one row per data row. Whole numbers and doubles become number cells,
// everything else its text; a null value leaves the cell empty.
class WorkbookWriter
{
public:
    using RowSource = std::function<QVariantList(int row)>;
    // Told after each row; returning false stops the export before anything is written.
    using Progress = std::function<bool(int rowsWritten)>;

    // The first sheet row (0-based) that holds data: 2, or 3 with two-level titles.
    static int firstDataRow(const QStringList &titles);

    // False with `error` set when the file could not be written; false with `error` empty when
    // `progress` stopped it (no file is then made).
    static bool write(const QString &path, const QString &sheetName,
                      const std::vector<ExportColumn> &columns, int rowCount, const RowSource &row,
                      const Progress &progress = {}, QString *error = nullptr);
};

// title + "_" + the moment as "yyMMddHHmmss".
QString proposedExportName(const QString &title, const QDateTime &when);
// The path with ".xlsx" added when the name has no ending.
QString withXlsxEnding(const QString &path);
// True when a spreadsheet program holds the file open (its lock file beside it) or the file
// cannot be opened for reading and writing.
bool exportFileInUse(const QString &path);

} // namespace pyt
