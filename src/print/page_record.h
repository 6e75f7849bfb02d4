#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

namespace pyt {

// One drawing operation of a printed page. Positions are inches from the paper's top-left corner.
struct PrintOp
{
    enum Kind { Text, Line, Box, Picture };
    Kind kind = Text;
    // Text: top-left corner and measured size; Line: from topLeft() to bottomRight();
    // Box: the outline; Picture: where the picture is stretched to.
    QRectF rect;
    QString text;
    QFont font; // point size as printed
    QColor color = Qt::black;
    double lineWidth = 0; // inches; 0: the thinnest line of the device
    QImage image;
};

struct PrintPage
{
    std::vector<PrintOp> ops;
};

// Paper sizes of the program: A4 and Letter, and the two delivery-note forms.
enum class PaperKind { A4, Letter, Note83x39, Note42x60 };
QSizeF paperInches(PaperKind paper); // portrait width × height

// The recorded pages of one print job; rendered the same way to a printer, a preview or PDF.
struct PrintDocument
{
    QString title;
    QSizeF paper = paperInches(PaperKind::A4); // portrait, inches
    bool landscape = false;
    std::vector<PrintPage> pages;

    QSizeF pageSize() const; // as oriented
    int pageCount() const { return int(pages.size()); }
    // The texts of a page in drawing order (tests, page numbers).
    QStringList texts(int page) const;
    // The first text operation on a page whose text equals `text`; nullptr if none.
    const PrintOp *findText(int page, const QString &text) const;
};

// Draws one page on a painter whose device is the page (1 inch = the device's logical dpi).
void renderPage(QPainter &painter, const PrintDocument &doc, int page);
// Where a page's drawing lands, in inches, so it keeps inside `printable` (paper less the
// printer's margins): moved in from the edges and shrunk only as far as needed.
QRectF fitInside(const QRectF &drawn, const QRectF &printable);
// The rectangle, in inches, that a page's drawing covers.
QRectF drawnArea(const PrintPage &page);
// A page as an image at the given resolution, white background.
QImage renderPageImage(const PrintDocument &doc, int page, double dpi);
// Writes all pages to a PDF file; false when the file cannot be written.
bool writePdf(const PrintDocument &doc, const QString &path);

} // namespace pyt
