/*
 * Records print pages as lists of inch-based drawing operations and replays them onto any paint
 * device. renderPage converts inches to device pixels with the device's logical dpi. The same
 * record therefore draws on a printer, on an image for the preview (renderPageImage) or into a PDF
 * (writePdf). fitInside and drawnArea work in the same inch coordinates to keep a page's drawing
 * inside a printer's printable area.
 */
#include "print/page_record.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace pyt {

// Portrait sizes in inches; a value outside the switch falls back to A4.
QSizeF paperInches(PaperKind paper)
{
    switch (paper) {
    case PaperKind::A4:
        return {8.3, 11.7};
    case PaperKind::Letter:
        return {8.5, 11.0};
    case PaperKind::Note83x39:
        return {8.3, 3.9};
    case PaperKind::Note42x60:
        return {4.2, 6.0};
    }
    return {8.3, 11.7};
}

QSizeF PrintDocument::pageSize() const
{
    // transposed swaps the sides: A4 8.3×11.7 becomes 11.7×8.3.
    return landscape ? paper.transposed() : paper;
}

QStringList PrintDocument::texts(int page) const
{
    QStringList out;
    if (page < 0 || page >= pageCount())
        return out;
    for (const PrintOp &op : pages[size_t(page)].ops)
        if (op.kind == PrintOp::Text)
            out << op.text;
    return out;
}

const PrintOp *PrintDocument::findText(int page, const QString &text) const
{
    if (page < 0 || page >= pageCount())
        return nullptr;
    for (const PrintOp &op : pages[size_t(page)].ops)
        if (op.kind == PrintOp::Text && op.text == text)
            return &op;
    return nullptr;
}

QRectF fitInside(const QRectF &drawn, const QRectF &printable)
{
    // An empty drawing, or one already inside, stays as it is. Otherwise the scale is capped at 1
    // so the drawing never grows, and the shrunken rectangle is clamped into printable. Example:
    // drawn (0,0) 8×10 and printable (0.2,0.2) 7.9×10.5 give scale 0.9875 and size 7.9×9.875. Left
    // and top are both clamped to 0.2.
    if (drawn.isEmpty() || printable.contains(drawn))
        return drawn;
    const double scale =
        qMin(1.0, qMin(printable.width() / drawn.width(), printable.height() / drawn.height()));
    const QSizeF size = drawn.size() * scale;
    const double left = qBound(printable.left(), drawn.left(), printable.right() - size.width());
    const double top = qBound(printable.top(), drawn.top(), printable.bottom() - size.height());
    return QRectF(QPointF(left, top), size);
}

QRectF drawnArea(const PrintPage &page)
{
    QRectF area;
    for (const PrintOp &op : page.ops)
        area = area.united(op.rect.normalized().adjusted(0, 0, 1e-6, 1e-6));
    return area;
}

void renderPage(QPainter &painter, const PrintDocument &doc, int page)
{
    if (page < 0 || page >= doc.pageCount())
        return;
    QPaintDevice *device = painter.device();
    const double dx = device->logicalDpiX();
    const double dy = device->logicalDpiY();
    // Inches times logical dpi give device pixels: at 96 dpi, (1,2) maps to (96,192).
    auto at = [&](QPointF p) { return QPointF(p.x() * dx, p.y() * dy); };
    auto area = [&](const QRectF &r) { return QRectF(at(r.topLeft()), at(r.bottomRight())); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PrintOp &op : doc.pages[size_t(page)].ops) {
        switch (op.kind) {
        case PrintOp::Text: {
            painter.setFont(op.font);
            painter.setPen(op.color);
            const QFontMetricsF fm(op.font, device);
            // op.rect holds the text's top-left, but drawText takes the baseline, so the ascent
            // measured on this device is added.
            painter.drawText(at(op.rect.topLeft()) + QPointF(0, fm.ascent()), op.text);
            break;
        }
        case PrintOp::Line:
        case PrintOp::Box: {
            QPen pen(op.color);
            // A width of 0 stays 0, which QPen draws as a cosmetic one-pixel line.
            pen.setWidthF(op.lineWidth * dx);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            if (op.kind == PrintOp::Line)
                painter.drawLine(at(op.rect.topLeft()), at(op.rect.bottomRight()));
            else
                painter.drawRect(area(op.rect));
            break;
        }
        case PrintOp::Picture:
            painter.drawImage(area(op.rect), op.image);
            break;
        }
    }
    painter.restore();
}

QImage renderPageImage(const PrintDocument &doc, int page, double dpi)
{
    const QSizeF size = doc.pageSize();
    // At least 1×1 pixel; A4 portrait at 96 dpi gives 797×1123.
    QImage image(qMax(1, qRound(size.width() * dpi)), qMax(1, qRound(size.height() * dpi)),
                 QImage::Format_RGB32);
    // 96 dpi gives 3780 dots per metre, so the image reports roughly the requested dpi, which
    // renderPage uses to scale inches.
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderPage(painter, doc, page);
    return image;
}

bool writePdf(const PrintDocument &doc, const QString &path)
{
    {
        // An unwritable path returns false here. The scope closes the file before QPdfWriter opens
        // the same path.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            return false;
    }
    QPdfWriter writer(path);
    // At 1200 dpi, one inch maps to 1200 units. Zero margins put the painter's origin at the paper
    // corner the ops are measured from.
    writer.setResolution(1200);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("铺易通"));
    writer.setPageLayout(QPageLayout(
        QPageSize(doc.paper, QPageSize::Inch, QString(), QPageSize::ExactMatch),
        doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    // An empty document still yields one blank page.
    const int pages = qMax(1, doc.pageCount());
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        renderPage(painter, doc, i);
    }
    return painter.end();
}

} // namespace pyt
