/*
 * Builds the spreadsheet export. Each column title is split at its first '|' into an upper and a
 * lower part, and the titles are laid out over sheet rows 1 and 2 (0-based). Each row fetched from
 * the caller's RowSource is then written from firstDataRow on, and the Progress callback is asked
 * after every row whether to go on. The workbook stays in libxlsxwriter's memory until
 * workbook_close writes it, so a stop frees it instead. The free helpers propose a time-stamped
 * name, add the .xlsx ending and test whether a chosen file is held open.
 */
#include "maint/export_workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace pyt {

namespace {

// One column's title after the split. twoLevel records whether a bar was present, so "上|" still
// counts as two-level, with an empty lower part.
struct Title
{
    QString upper;
    QString lower;
    bool twoLevel = false;
};

// Only the first bar splits: "a|b|c" gives upper "a" and lower "b|c". A title without a bar is all
// upper part.
Title split(const QString &title)
{
    const qsizetype bar = title.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {title, {}, false};
    return {title.left(bar), title.mid(bar + 1), true};
}

// Only integer and floating types count as numbers. A numeric string such as "12" stays text, like
// every other type, which is later written through toString.
bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

// One barred title anywhere puts the whole sheet in the two-level layout, so data starts one row
// lower for every column. An empty list gives 2.
int WorkbookWriter::firstDataRow(const QStringList &titles)
{
    for (const QString &t : titles)
        if (t.contains(QLatin1Char('|')))
            return 3;
    return 2;
}

bool WorkbookWriter::write(const QString &path, const QString &sheetName,
                           const std::vector<ExportColumn> &columns, int rowCount,
                           const RowSource &row, const Progress &progress, QString *error)
{
    // Stores the reason only when the caller passed an error pointer. An empty reason marks a stop
    // asked for by progress.
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Converts the path to the local 8-bit file-name encoding, which the C library's file calls
    // expect.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
    if (!book)
        return fail(QStringLiteral("无法创建文件 ") + path);
    // An empty name, or any name workbook_validate_sheet_name refuses, falls back to "Sheet1".
    QByteArray sheetBytes = sheetName.toUtf8();
    if (sheetName.isEmpty() || workbook_validate_sheet_name(book, sheetBytes.constData()))
        sheetBytes = QByteArrayLiteral("Sheet1");
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetBytes.constData());

    // One shared format, centred both ways, is used for every merged or two-level title cell.
    // Single titles in a one-level sheet get no format.
    lxw_format *centred = workbook_add_format(book);
    format_set_align(centred, LXW_ALIGN_CENTER);
    format_set_align(centred, LXW_ALIGN_VERTICAL_CENTER);

    // plain keeps the unsplit titles, only for firstDataRow.
    std::vector<Title> titles;
    QStringList plain;
    for (const ExportColumn &c : columns) {
        titles.push_back(split(c.title));
        plain << c.title;
    }
    const int dataRow = firstDataRow(plain);
    const bool twoLevel = dataRow == 3;
    // Row 0 stays empty. Titles take row 1 and, with two levels, row 2 as well.
    const lxw_row_t top = 1;
    const lxw_row_t under = 2;

    // A width of 0 or less leaves libxlsxwriter's default width for that column.
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].widthPixels > 0)
            worksheet_set_column_pixels(sheet, lxw_col_t(c), lxw_col_t(c),
                                        uint32_t(columns[c].widthPixels), nullptr);
    }
    // c is advanced inside the loop: by one for a single title, past the whole run for two-level
    // titles.
    for (size_t c = 0; c < titles.size();) {
        const Title &t = titles[c];
        const QByteArray upper = t.upper.toUtf8();
        if (!t.twoLevel) {
            // In a two-level sheet a single title spans both title rows, so it lines up with its
            // barred neighbours.
            if (twoLevel)
                worksheet_merge_range(sheet, top, lxw_col_t(c), under, lxw_col_t(c),
                                      upper.constData(), centred);
            else
                worksheet_write_string(sheet, top, lxw_col_t(c), upper.constData(), nullptr);
            ++c;
            continue;
        }
        // Neighbouring two-level titles with the same upper part share one cell.
        size_t last = c;
        // Example: titles "价格|进", "价格|售", "数量". Columns 0–1 share "价格" merged across row 1, with
        // "进" and "售" under it in row 2. "数量" is merged down rows 1–2 in column 2.
        while (last + 1 < titles.size() && titles[last + 1].twoLevel &&
               titles[last + 1].upper == t.upper)
            ++last;
        // A run of one is written as a plain centred cell instead of a merge.
        if (last > c)
            worksheet_merge_range(sheet, top, lxw_col_t(c), top, lxw_col_t(last), upper.constData(),
                                  centred);
        else
            worksheet_write_string(sheet, top, lxw_col_t(c), upper.constData(), centred);
        for (size_t k = c; k <= last; ++k)
            worksheet_write_string(sheet, under, lxw_col_t(k), titles[k].lower.toUtf8().constData(),
                                   centred);
        c = last + 1;
    }

    // Each row is requested once, in order, and written at sheet row dataRow + r.
    for (int r = 0; r < rowCount; ++r) {
        const QVariantList values = row(r);
        const lxw_row_t at = lxw_row_t(dataRow + r);
        // Values past the column count are dropped. A shorter list leaves the remaining cells
        // empty.
        for (int c = 0; c < values.size() && c < int(columns.size()); ++c) {
            const QVariant &v = values.at(c);
            if (v.isNull() || !v.isValid())
                continue;
            if (isNumber(v))
                worksheet_write_number(sheet, at, lxw_col_t(c), v.toDouble(), nullptr);
            else
                worksheet_write_string(sheet, at, lxw_col_t(c), v.toString().toUtf8().constData(),
                                       nullptr);
        }
        // progress is told the count of rows written so far, so it receives 1 after the first row.
        // Stopping frees the unwritten book and returns with an empty error.
        if (progress && !progress(r + 1)) {
            lxw_workbook_free(book);
            return fail(QString());
        }
    }
    // workbook_close writes the file and releases the book. Its error code becomes the error text.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(closed)));
    return true;
}

QString proposedExportName(const QString &title, const QDateTime &when)
{
    // The two-digit year keeps the stamp to twelve digits. No file ending is added here.
    return title + QLatin1Char('_') + when.toString(QStringLiteral("yyMMddHHmmss"));
}

QString withXlsxEnding(const QString &path)
{
    // An empty path, as from a cancelled dialog, passes through unchanged. Any existing suffix is
    // kept: "report.csv" stays as it is, while "report" becomes "report.xlsx".
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QStringLiteral(".xlsx");
}

bool exportFileInUse(const QString &path)
{
    const QFileInfo info(path);
    // A file that does not exist yet is never in use, so a new name always passes.
    if (!info.exists())
        return false;
    // LibreOffice and its kin leave ".~lock.<name>#" beside a file they hold open.
    if (QFileInfo::exists(
            info.dir().filePath(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#'))))
        return true;
    QFile f(path);
    // The open also fails for a file without write permission, so a read-only file counts as in
    // use too. f closes the file when it leaves scope.
    return !f.open(QIODevice::ReadWrite);
}

} // namespace pyt
