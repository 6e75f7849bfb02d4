/*
 * Lays out a database query as a ruled table on recorded print pages. layoutTable first reads
 * every row into cell texts and figure flags. It then measures what each column needs and lets
 * fitColumnWidths share the page width. Next it places the page header and title row, adds rows
 * page by page (repeating header and title on each new page) and the footer row. Page numbers are
 * written last, once the count is known. Text is measured with the font scaled to 1200 pixels an
 * inch and divided back, so all sizes are in inches.
 */
#include "print/table_print.h"

#include "db/money.h"
#include "db/textfmt.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <numeric>

namespace pyt {

namespace {

constexpr double kMeasureDpi = 1200;
constexpr double kScreenDpi = 96;     // column widths are given in screen pixels
constexpr double kMargin = 10 / 25.4; // 10 mm round the table
constexpr int kDefaultColumnPixels = 64;

struct Layout
{
    QFont font;
    QFont bold;
    double lineHeight = 0; // inches
    double rowHeight = 0;
    double ascentPad = 0;
    std::vector<double> x;     // left edge of each column, inches
    std::vector<double> width; // inches
    double top = 0, bottom = 0, left = 0, right = 0;
    double pageWidth = 0;
};

QFont measuring(const QFont &font)
{
    QFont f(font);
    // Points to pixels at the measuring resolution: 9 pt becomes round(9×1200/72) = 150 pixels.
    f.setPixelSize(qRound(font.pointSizeF() * kMeasureDpi / 72.0));
    return f;
}

double textWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(measuring(font)).horizontalAdvance(text) / kMeasureDpi;
}

// Breaks a text into the lines it takes within `width`: at word boundaries where it can,
// anywhere inside a word (or between ideographs) where it must.
QStringList wrapped(const QFont &font, QString text, double width)
{
    // Newlines become spaces so the text is laid out as one paragraph.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(text, measuring(font));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Width in measuring pixels, at least 1 so a zero or negative room still yields lines.
        line.setLineWidth(std::max(1.0, width * kMeasureDpi));
        QString part = text.mid(line.textStart(), line.textLength());
        // A line broken at a space keeps that space; trimming it keeps right and centred text
        // aligned to its real width.
        while (part.endsWith(QLatin1Char(' ')))
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    // An empty text still gives one empty line, so the row keeps a line's height.
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

enum class Align { Left, Center, Right };

constexpr double kPad = 0.04;           // inches between a cell's text and its lines
constexpr double kSmallestShrink = 0.7; // a code is shrunk at most to this share of its size

// A cell's text as printed: the font it takes and its lines.
struct CellLines
{
    QFont font;
    QStringList lines;
};

// Codes and figures are shrunk a little rather than broken; text wraps. Nothing is cut.
CellLines cellLines(const QFont &font, const QString &text, double width, bool keepWhole)
{
    // Example at 9 pt with natural 1.2 in and room 1.0 in: a code passes 1.2×0.7 = 0.84 ≤ 1.0. It
    // stays on one line at 9×1.0/1.2×0.99 ≈ 7.43 pt, the 0.99 leaving slack for rounding in the
    // measured width. A name, or a code that would need less than 70%, is wrapped at full size.
    const double room = width - 2 * kPad;
    const double natural = textWidth(font, text);
    if (text.isEmpty() || natural <= room)
        return {font, {text}};
    if (keepWhole && natural * kSmallestShrink <= room) {
        QFont smaller(font);
        smaller.setPointSizeF(font.pointSizeF() * room / natural * 0.99);
        return {smaller, {text}};
    }
    return {font, wrapped(font, text, room)};
}

void drawLines(PrintPage &page, const Layout &l, const CellLines &cell, double x, double w,
               double y, Align align)
{
    for (qsizetype i = 0; i < cell.lines.size(); ++i) {
        const QString &shown = cell.lines[i];
        // An empty line draws nothing, but i still advances so the lines after it keep their
        // places.
        if (shown.isEmpty())
            continue;
        const double tw = textWidth(cell.font, shown);
        double at = x + kPad;
        if (align == Align::Right)
            at = x + w - kPad - tw;
        else if (align == Align::Center)
            at = x + (w - tw) / 2;
        PrintOp op;
        op.kind = PrintOp::Text;
        // ascentPad puts the first line at the middle of the row's extra height; line i sits i
        // line heights lower.
        op.rect = QRectF(at, y + l.ascentPad + double(i) * l.lineHeight, tw, l.lineHeight);
        op.text = shown;
        op.font = cell.font;
        page.ops.push_back(std::move(op));
    }
}

// One line of the page header or footer across the page.
void pageText(PrintPage &page, const Layout &l, const QFont &font, const QString &text, double y,
              Align align)
{
    if (!text.isEmpty())
        drawLines(page, l, {font, {text}}, l.left, l.right - l.left, y, align);
}

void rowBox(PrintPage &page, const Layout &l, double y, double height)
{
    for (size_t c = 0; c < l.width.size(); ++c) {
        PrintOp op;
        op.kind = PrintOp::Box;
        op.rect = QRectF(l.x[c], y, l.width[c], height);
        // Neighbouring cells share their edges, so the boxes together draw the grid rules.
        op.lineWidth = 1.0 / 300;
        page.ops.push_back(std::move(op));
    }
}

bool isNumber(const QVariant &v)
{
    const int t = v.typeId();
    // Only these types count as figures, which are right-aligned.
    return t == QMetaType::Double || t == QMetaType::LongLong || t == QMetaType::Int;
}

// Codes, dates, bill numbers and figures are written without ideographs; names and remarks
// are the texts that may wrap.
bool codeLike(const QString &text)
{
    // Any character from U+2E80 upward, where the CJK blocks begin, makes the text wrappable.
    return std::none_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() >= 0x2E80; });
}

// A row read for printing: each cell's text and whether it is a figure.
struct ReadRow
{
    QStringList texts;
    std::vector<bool> figures;
};

} // namespace

std::vector<double> fitColumnWidths(const std::vector<ColumnNeed> &columns, double room)
{
    const size_t n = columns.size();
    std::vector<double> want(n), floor(n);
    for (size_t i = 0; i < n; ++i) {
        const ColumnNeed &c = columns[i];
        // An unset column wants its natural width; a set width is kept, but a code column is
        // widened if it needs more. A code column cannot shrink below its want, and a text column
        // can go down to its narrowest.
        want[i] = c.set > 0 ? (c.keepWhole ? std::max(c.set, c.natural) : c.set) : c.natural;
        floor[i] = c.keepWhole ? want[i] : std::min(want[i], c.narrowest);
    }
    const double total = std::accumulate(want.begin(), want.end(), 0.0);
    if (total <= room) {
        double naturalUnset = 0;
        for (const ColumnNeed &c : columns)
            naturalUnset += c.set > 0 ? 0 : c.natural;
        // Spare room goes to unset columns in proportion to natural width. Example, room 7.5: A
        // (set 1.0, code, natural 1.2) wants 1.2; unset B wants 2 and unset C wants 1. The spare
        // 3.3 makes B 4.2 and C 2.1. If every width is set, the spare stays unused.
        if (naturalUnset > 0)
            for (size_t i = 0; i < n; ++i)
                if (columns[i].set <= 0)
                    want[i] += (room - total) * columns[i].natural / naturalUnset;
        return want;
    }
    double giving = 0;
    for (size_t i = 0; i < n; ++i)
        giving += want[i] - floor[i];
    const double over = total - room;
    if (giving >= over) {
        for (size_t i = 0; i < n; ++i)
            want[i] -= (want[i] - floor[i]) * over / giving;
        return want;
    }
    const double floors = std::accumulate(floor.begin(), floor.end(), 0.0);
    // Not even the floors fit, so they are all scaled alike to fill exactly the room.
    for (double &w : floor)
        w *= room / floors;
    return floor;
}

PrintDocument layoutTable(const TablePrintJob &job, const TablePrintRows &rows,
                          const std::function<void(int)> &progress)
{
    PrintDocument doc;
    doc.title = job.title;
    doc.paper = paperInches(job.paper);
    doc.landscape = job.landscape;
    const QSizeF size = doc.pageSize();

    Layout l;
    l.font = QFont(job.fontName);
    l.font.setPointSizeF(job.fontPoints);
    l.bold = l.font;
    l.bold.setBold(true);
    QFont headerFont = l.font;
    if (job.headerPoints > 0)
        headerFont.setPointSizeF(job.headerPoints);
    headerFont.setBold(job.headerBold);
    const QFontMetricsF fm(measuring(l.font));
    l.lineHeight = fm.height() / kMeasureDpi;
    // A row is 1.45 lines high, and the extra is split above and below the text.
    l.rowHeight = l.lineHeight * 1.45;
    l.ascentPad = (l.rowHeight - l.lineHeight) / 2;
    l.top = kMargin;
    l.bottom = size.height() - kMargin;
    l.left = kMargin;
    l.right = size.width() - kMargin;
    const size_t columnCount = job.columns.size();

    // All rows are read first: the columns are fitted to what they hold.
    std::vector<ReadRow> read;
    std::vector<qint64> sums(columnCount, 0); // whole hundredths: a long list adds up to the fen
    if (rows.db && !rows.sql.isEmpty()) {
        try {
            Statement st(*rows.db, rows.sql);
            st.bindAll(rows.params);
            std::vector<int> index;
            for (const GridColumn &c : job.columns)
                index.push_back(st.columnIndex(c.field));
            while (st.step()) {
                ReadRow row;
                for (size_t c = 0; c < columnCount; ++c) {
                    // A field the query lacks has a negative index, and its cells print the text
                    // of an empty value.
                    const QVariant v = index[c] < 0 ? QVariant() : st.value(index[c]);
                    const GridColumn &col = job.columns[c];
                    if (col.footerKind == GridColumn::Footer::Sum)
                        sums[c] += Money::fromStored(v).fen();
                    row.texts << col.cellText(v);
                    // A toText column stays left-aligned even for numbers.
                    row.figures.push_back(!col.toText && isNumber(v));
                }
                read.push_back(std::move(row));
            }
        } catch (const DbError &e) {
            qWarning().noquote() << "table print:" << e.message();
        }
    }
    bool anyFooter = false;
    QStringList footers;
    for (size_t c = 0; c < columnCount; ++c) {
        const GridColumn &col = job.columns[c];
        anyFooter = anyFooter || col.footerKind != GridColumn::Footer::None;
        // Every column gets a footer text, built from its sum in hundredths turned back to units
        // (12345 becomes 123.45). The footer row is printed only if some column has a footer.
        footers << footerCellText(col, double(sums[c]) / 100.0);
    }

    const double room = l.right - l.left;
    const double ideograph = textWidth(l.font, QStringLiteral("汉"));
    std::vector<ColumnNeed> needs(columnCount);
    for (size_t c = 0; c < columnCount; ++c) {
        ColumnNeed &need = needs[c];
        const GridColumn &col = job.columns[c];
        // Screen pixels to inches: 120 pixels gives 1.25 inches.
        need.set = col.width > 0 ? col.width / kScreenDpi : 0;
        need.keepWhole = true;
        // The bold title widens the column but does not affect keepWhole; only values and footers
        // can make a column wrappable.
        double widest = textWidth(l.bold, col.title);
        const auto take = [&](const QString &text) {
            widest = std::max(widest, textWidth(l.font, text));
            need.keepWhole = need.keepWhole && codeLike(text);
        };
        for (const ReadRow &row : read)
            take(row.texts[qsizetype(c)]);
        if (anyFooter)
            take(footers[qsizetype(c)]);
        need.natural = widest + 2 * kPad;
        // A name may wrap down to three ideographs a line; a column with nothing in it may not
        // vanish.
        need.narrowest = 3 * ideograph + 2 * kPad;
        if (read.empty() && col.width <= 0)
            need.natural = std::max(need.natural, kDefaultColumnPixels / kScreenDpi);
    }
    l.width = fitColumnWidths(needs, room);
    double x = l.left;
    for (double w : l.width) {
        // Each column's left edge is the margin plus the widths before it.
        l.x.push_back(x);
        x += w;
    }

    const double headerY = l.top;
    // The title row sits 1.6 lines below the header. The page footer sits one line above the
    // bottom margin, and rows end 0.6 lines above that.
    const double titleY = headerY + l.lineHeight * 1.6;
    const double footerY = l.bottom - l.lineHeight;
    const double lastRowBottom = footerY - l.lineHeight * 0.6;
    const double padding = l.rowHeight - l.lineHeight;

    // A row as tall as its tallest cell.
    const auto layRow = [&](const QStringList &texts, const QFont &font, bool title) {
        std::vector<CellLines> cells;
        int lines = 1;
        for (size_t c = 0; c < columnCount; ++c) {
            // Title cells are never shrunk, only wrapped.
            const bool whole = needs[c].keepWhole && !title;
            cells.push_back(cellLines(font, texts[qsizetype(c)], l.width[c], whole));
            lines = std::max(lines, int(cells.back().lines.size()));
        }
        return std::pair{cells, padding + lines * l.lineHeight};
    };

    QStringList titles;
    for (const GridColumn &c : job.columns)
        titles << c.title;
    const auto [titleCells, titleHeight] = layRow(titles, l.bold, true);

    double y = 0;
    auto startPage = [&] {
        doc.pages.emplace_back();
        PrintPage &p = doc.pages.back();
        // drawLines adds ascentPad, so subtracting it puts the header line's top at headerY.
        const double at = headerY - l.ascentPad;
        pageText(p, l, headerFont, job.headerLeft, at, Align::Left);
        pageText(p, l, headerFont, job.headerCenter, at, Align::Center);
        pageText(p, l, headerFont, job.headerRight, at, Align::Right);
        rowBox(p, l, titleY, titleHeight);
        for (size_t c = 0; c < columnCount; ++c)
            drawLines(p, l, titleCells[c], l.x[c], l.width[c], titleY, Align::Center);
        y = titleY + titleHeight;
    };
    startPage();
    const double firstRowTop = y;
    // A row taller than a whole page keeps the lines a page holds.
    const int mostLines = std::max(1, int((lastRowBottom - firstRowTop - padding) / l.lineHeight));

    const auto putRow = [&](const QStringList &texts, const std::vector<Align> &align) {
        auto [cells, height] = layRow(texts, l.font, false);
        if (height > lastRowBottom - firstRowTop) {
            for (CellLines &cell : cells)
                cell.lines = cell.lines.mid(0, mostLines);
            height = padding + mostLines * l.lineHeight;
        }
        // A new page starts only if the current one already has a row, so a row at the top of a
        // page is always placed there.
        if (y + height > lastRowBottom && y > firstRowTop)
            startPage();
        PrintPage &p = doc.pages.back();
        rowBox(p, l, y, height);
        for (size_t c = 0; c < columnCount; ++c)
            drawLines(p, l, cells[c], l.x[c], l.width[c], y, align[c]);
        y += height;
    };

    int count = 0;
    std::vector<Align> align(columnCount);
    for (const ReadRow &row : read) {
        for (size_t c = 0; c < columnCount; ++c)
            align[c] = row.figures[c] ? Align::Right : Align::Left;
        putRow(row.texts, align);
        // progress is called every 64 rows and once more at the end with the total.
        if (++count % 64 == 0 && progress)
            progress(count);
    }

    if (anyFooter) {
        for (size_t c = 0; c < columnCount; ++c)
            align[c] =
                job.columns[c].footerKind == GridColumn::Footer::Sum ? Align::Right : Align::Left;
        putRow(footers, align);
    }

    // The page count is known only now.
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        // Each page gets its own copy of the text with its numbers put in: page 2 of 5 shows 2 and
        // 5. The page footer uses the table font, not the header font.
        QString text = job.footerRight;
        text.replace(QStringLiteral("&[Pages]"), QString::number(pages));
        text.replace(QStringLiteral("&[Page]"), QString::number(i + 1));
        pageText(doc.pages[size_t(i)], l, l.font, text, footerY - l.ascentPad, Align::Right);
    }
    if (progress)
        progress(count);
    return doc;
}

} // namespace pyt
