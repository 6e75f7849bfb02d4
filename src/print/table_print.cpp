#include "print/table_print.h"

#include "db/money.h"
#include "db/textfmt.h"

#include <QDebug>
#include <QFontMetricsF>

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
    f.setPixelSize(qRound(font.pointSizeF() * kMeasureDpi / 72.0));
    return f;
}

double textWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(measuring(font)).horizontalAdvance(text) / kMeasureDpi;
}

QString fitted(const QFont &font, const QString &text, double width)
{
    return QFontMetricsF(measuring(font)).elidedText(text, Qt::ElideRight, width * kMeasureDpi);
}

enum class Align { Left, Center, Right };

void cellText(PrintPage &page, const Layout &l, const QFont &font, const QString &text, double x,
              double w, double y, Align align)
{
    if (text.isEmpty())
        return;
    const double pad = 0.04;
    const QString shown = fitted(font, text, w - 2 * pad);
    const double tw = textWidth(font, shown);
    double at = x + pad;
    if (align == Align::Right)
        at = x + w - pad - tw;
    else if (align == Align::Center)
        at = x + (w - tw) / 2;
    PrintOp op;
    op.kind = PrintOp::Text;
    op.rect = QRectF(at, y + l.ascentPad, tw, l.lineHeight);
    op.text = shown;
    op.font = font;
    page.ops.push_back(std::move(op));
}

void rowBox(PrintPage &page, const Layout &l, double y)
{
    for (size_t c = 0; c < l.width.size(); ++c) {
        PrintOp op;
        op.kind = PrintOp::Box;
        op.rect = QRectF(l.x[c], y, l.width[c], l.rowHeight);
        op.lineWidth = 1.0 / 300;
        page.ops.push_back(std::move(op));
    }
}

bool isNumber(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::Double || t == QMetaType::LongLong || t == QMetaType::Int;
}

} // namespace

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
    l.rowHeight = l.lineHeight * 1.45;
    l.ascentPad = (l.rowHeight - l.lineHeight) / 2;
    l.top = kMargin;
    l.bottom = size.height() - kMargin;
    l.left = kMargin;
    l.right = size.width() - kMargin;

    // Column widths as on screen, shrunk together when the table is wider than the paper.
    double total = 0;
    for (const GridColumn &c : job.columns) {
        l.width.push_back((c.width > 0 ? c.width : kDefaultColumnPixels) / kScreenDpi);
        total += l.width.back();
    }
    const double room = l.right - l.left;
    const double scale = total > room ? room / total : 1.0;
    double x = l.left;
    for (double &w : l.width) {
        w *= scale;
        l.x.push_back(x);
        x += w;
    }

    const double headerY = l.top;
    const double titleY = headerY + l.lineHeight * 1.6;
    const double footerY = l.bottom - l.lineHeight;
    const double lastRowBottom = footerY - l.lineHeight * 0.6;

    double y = 0;
    auto startPage = [&] {
        doc.pages.emplace_back();
        PrintPage &p = doc.pages.back();
        cellText(p, l, headerFont, job.headerLeft, l.left, room, headerY - l.ascentPad,
                 Align::Left);
        cellText(p, l, headerFont, job.headerCenter, l.left, room, headerY - l.ascentPad,
                 Align::Center);
        cellText(p, l, headerFont, job.headerRight, l.left, room, headerY - l.ascentPad,
                 Align::Right);
        rowBox(p, l, titleY);
        for (size_t c = 0; c < job.columns.size(); ++c)
            cellText(p, l, l.bold, job.columns[c].title, l.x[c], l.width[c], titleY, Align::Center);
        y = titleY + l.rowHeight;
    };
    startPage();

    // Sums kept in whole hundredths: a long list of amounts adds up to the fen.
    std::vector<qint64> sums(job.columns.size(), 0);
    int count = 0;
    if (rows.db && !rows.sql.isEmpty()) {
        try {
            Statement st(*rows.db, rows.sql);
            st.bindAll(rows.params);
            std::vector<int> index;
            for (const GridColumn &c : job.columns)
                index.push_back(st.columnIndex(c.field));
            while (st.step()) {
                if (y + l.rowHeight > lastRowBottom)
                    startPage();
                PrintPage &p = doc.pages.back();
                rowBox(p, l, y);
                for (size_t c = 0; c < job.columns.size(); ++c) {
                    const QVariant v = index[c] < 0 ? QVariant() : st.value(index[c]);
                    const GridColumn &col = job.columns[c];
                    if (col.footerKind == GridColumn::Footer::Sum)
                        sums[c] += Money::fromStored(v).fen();
                    const bool right = !col.toText && isNumber(v);
                    cellText(p, l, l.font, col.cellText(v), l.x[c], l.width[c], y,
                             right ? Align::Right : Align::Left);
                }
                y += l.rowHeight;
                if (++count % 64 == 0 && progress)
                    progress(count);
            }
        } catch (const DbError &e) {
            qWarning().noquote() << "table print:" << e.message();
        }
    }

    bool anyFooter = false;
    for (const GridColumn &c : job.columns)
        anyFooter = anyFooter || c.footerKind != GridColumn::Footer::None;
    if (anyFooter) {
        if (y + l.rowHeight > lastRowBottom)
            startPage();
        PrintPage &p = doc.pages.back();
        rowBox(p, l, y);
        for (size_t c = 0; c < job.columns.size(); ++c) {
            const GridColumn &col = job.columns[c];
            cellText(p, l, l.font, footerCellText(col, double(sums[c]) / 100.0), l.x[c], l.width[c],
                     y, col.footerKind == GridColumn::Footer::Sum ? Align::Right : Align::Left);
        }
    }

    // The page count is known only now.
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        QString text = job.footerRight;
        text.replace(QStringLiteral("&[Pages]"), QString::number(pages));
        text.replace(QStringLiteral("&[Page]"), QString::number(i + 1));
        cellText(doc.pages[size_t(i)], l, l.font, text, l.left, room, footerY - l.ascentPad,
                 Align::Right);
    }
    if (progress)
        progress(count);
    return doc;
}

} // namespace pyt
