/*
 * Lays out print jobs as lists of drawing operations, all in inches, and hands the finished
 * document to a PrintSink. Start resets the document to one page and opens the sink's progress
 * window. WriteLine, DrawLine and PrintGraphic append ops to the last page after converting the
 * caller's coordinates from the current measure. NewPage and UpdateBar poll for cancellation. Quit
 * closes the progress and, unless cancelled, adds page numbers and delivers. The sink is the one
 * passed in or the process-wide default.
 */
#include "print/mwprint_object.h"

#include <QFontMetricsF>

namespace pyt {

namespace {

// A 12 pt font becomes a 200-pixel font (12 × 1200 / 72); its metrics divided by 1200 are inches.
constexpr double kMeasureDpi = 1200; // text is measured at this resolution, then kept in inches
constexpr size_t kFontStackDepth = 10;

std::shared_ptr<PrintSink> &installedSink()
{
    // One default for the whole process; it stays null until it is set or first asked for.
    static std::shared_ptr<PrintSink> sink;
    return sink;
}

QFont measuringFont(const QFont &font)
{
    QFont f(font);
    f.setPixelSize(qMax(1, qRound(font.pointSizeF() * kMeasureDpi / 72.0)));
    return f;
}

} // namespace

bool RecordingSink::deliver(const PrintDocument &doc, bool preview, int)
{
    // A failed delivery records nothing, so delivered and previewed stay the same length.
    if (failDelivery)
        return false;
    delivered.push_back(doc);
    previewed.push_back(preview);
    return true;
}

void TMWPrintObject::setDefaultSink(std::shared_ptr<PrintSink> sink)
{
    installedSink() = std::move(sink);
}

std::shared_ptr<PrintSink> TMWPrintObject::defaultSink()
{
    // Without an installed sink, a RecordingSink is made and installed, so jobs are kept in memory
    // rather than printed.
    if (!installedSink())
        installedSink() = std::make_shared<RecordingSink>();
    return installedSink();
}

// The default is taken here, so installing another default later does not change objects already
// made.
TMWPrintObject::TMWPrintObject(std::shared_ptr<PrintSink> sink)
    : m_sink(sink ? std::move(sink) : defaultSink())
{
}

TMWPrintObject::~TMWPrintObject()
{
    // When Start succeeded but Quit never ran, the progress window is closed here.
    if (m_started)
        m_sink->endProgress();
}

bool TMWPrintObject::Start()
{
    // Every job starts from one empty page, an empty font stack and no cancellation; the current
    // font, margins and measure carry over from earlier use.
    m_doc = PrintDocument{};
    m_doc.title = Title;
    m_doc.paper = paperInches(PaperSize);
    m_doc.landscape = Orientation == poLandscape;
    m_doc.pages.emplace_back();
    m_fontStack.clear();
    m_cancelled = false;
    m_started = false;
    // A preview needs no printer: it can still be saved as PDF.
    if (!Preview && !m_sink->printerInstalled()) {
        m_sink->notice(QStringLiteral("打印机没有安装."), QStringLiteral("提示："));
        return false;
    }
    m_started = true;
    m_sink->beginProgress(QStringLiteral("正在生成打印数据，请稍等....."));
    return true;
}

double TMWPrintObject::toInches(double v) const
{
    switch (m_measure) {
    case mtInches:
        return v;
    case mtMillimeters:
        return v / 25.4;
    case mtPixels:
        // With the default 600 dpi, 300 pixels is 0.5 in.
        return v / m_sink->printerDpi();
    }
    return v;
}

double TMWPrintObject::fromInches(double v) const
{
    switch (m_measure) {
    case mtInches:
        return v;
    case mtMillimeters:
        return v * 25.4;
    case mtPixels:
        return v * m_sink->printerDpi();
    }
    return v;
}

double TMWPrintObject::InchesToPixelsHorizontal(double inches) const
{
    return inches * m_sink->printerDpi();
}

double TMWPrintObject::InchesToPixelsVertical(double inches) const
{
    return inches * m_sink->printerDpi();
}

void TMWPrintObject::SetFontName(const QString &name)
{
    m_font.name = name;
}
void TMWPrintObject::SetFontSize(double points)
{
    m_font.size = points;
}
void TMWPrintObject::SetFontStyle(FontStyle style)
{
    m_font.bold = style == fsBold;
}
void TMWPrintObject::SetFontInfo(const FontInfo &info)
{
    m_font = info;
}

void TMWPrintObject::SetFontInfo(const QString &name, double points, bool bold, const QColor &color)
{
    m_font = FontInfo{name, points, bold, color};
}

bool TMWPrintObject::SaveCurrentFont()
{
    if (m_fontStack.size() >= kFontStackDepth)
        return false;
    m_fontStack.push_back(m_font);
    return true;
}

bool TMWPrintObject::RestoreCurrentFont()
{
    if (m_fontStack.empty())
        return false;
    m_font = m_fontStack.back();
    m_fontStack.pop_back();
    return true;
}

QFont TMWPrintObject::currentFont() const
{
    QFont f(m_font.name);
    // A size of zero or below falls back to 10 pt. Colour is not part of QFont, so it travels on
    // each text op instead.
    f.setPointSizeF(m_font.size > 0 ? m_font.size : 10);
    f.setBold(m_font.bold);
    return f;
}

double TMWPrintObject::GetLineHeightInches() const
{
    return QFontMetricsF(measuringFont(currentFont())).lineSpacing() / kMeasureDpi;
}

double TMWPrintObject::GetLineHeight() const
{
    return fromInches(GetLineHeightInches());
}

double TMWPrintObject::GetTextWidth(const QString &text) const
{
    return fromInches(QFontMetricsF(measuringFont(currentFont())).horizontalAdvance(text) /
                      kMeasureDpi);
}

void TMWPrintObject::SetMargins(double top, double bottom, double left, double right)
{
    // Margins are converted with the measure in force now, and a later SetMeasure does not convert
    // them again, so set the measure first.
    m_top = toInches(top);
    m_bottom = toInches(bottom);
    m_left = toInches(left);
    m_right = toInches(right);
}

void TMWPrintObject::SetDetailTopBottom(double top, double bottom)
{
    m_detailTop = toInches(top);
    m_detailBottom = toInches(bottom);
}

void TMWPrintObject::SetPageNumberInfo(double y, const QString &text, Alignment alignment,
                                       bool includeTotal, const FontInfo &font)
{
    m_pageNumberY = toInches(y);
    m_pageNumberText = text;
    m_pageNumberAlign = alignment;
    m_pageNumberTotal = includeTotal;
    m_pageNumberFont = font;
}

PrintPage &TMWPrintObject::page()
{
    // A page is added only when the document has none, so writes never reach into an empty list.
    if (m_doc.pages.empty())
        m_doc.pages.emplace_back();
    return m_doc.pages.back();
}

double TMWPrintObject::addText(double xInches, double yInches, const QString &text)
{
    const QFont font = currentFont();
    const QFontMetricsF fm(measuringFont(font));
    PrintOp op;
    op.kind = PrintOp::Text;
    // The op's box is the text's advance by the font height, in inches; the returned y uses line
    // spacing, which adds the leading.
    op.rect = QRectF(xInches, yInches, fm.horizontalAdvance(text) / kMeasureDpi,
                     fm.height() / kMeasureDpi);
    op.text = text;
    op.font = font;
    op.color = m_font.color;
    page().ops.push_back(std::move(op));
    return fromInches(yInches + fm.lineSpacing() / kMeasureDpi);
}

double TMWPrintObject::WriteLine(double x, double y, const QString &text)
{
    return addText(toInches(x), toInches(y), text);
}

double TMWPrintObject::WriteLineCenter(double y, const QString &text)
{
    // GetTextWidth answers in the current unit, so it is turned back into inches. On a page 8.5 in
    // wide with 0.25 in margins, a 2 in text starts at 0.25 + (8.5 − 0.5 − 2) / 2 = 3.25 in.
    const double width = m_doc.pageSize().width();
    const double textWidth = toInches(GetTextWidth(text));
    const double x = m_left + (width - m_left - m_right - textWidth) / 2;
    return addText(x, toInches(y), text);
}

double TMWPrintObject::WriteLineRight(double y, const QString &text)
{
    const double x = m_doc.pageSize().width() - m_right - toInches(GetTextWidth(text));
    return addText(x, toInches(y), text);
}

void TMWPrintObject::DrawLine(double topX, double topY, double bottomX, double bottomY,
                              double lineWidthPixels)
{
    PrintOp op;
    op.kind = PrintOp::Line;
    op.rect = QRectF(QPointF(toInches(topX), toInches(topY)),
                     QPointF(toInches(bottomX), toInches(bottomY)));
    // The width is given in printer pixels: 1 pixel at 600 dpi is 1/600 in.
    op.lineWidth = lineWidthPixels / m_sink->printerDpi();
    page().ops.push_back(std::move(op));
}

void TMWPrintObject::DrawTheBox(double topX, double topY, double bottomX, double bottomY,
                                double lineWidthPixels)
{
    DrawLine(topX, topY, bottomX, bottomY, lineWidthPixels);
    // The two end points of the line op become the box's opposite corners.
    page().ops.back().kind = PrintOp::Box;
}

void TMWPrintObject::PrintGraphic(double x, double y, double w, double h, const QImage &picture)
{
    if (picture.isNull())
        return;
    PrintOp op;
    op.kind = PrintOp::Picture;
    op.rect = QRectF(toInches(x), toInches(y), toInches(w), toInches(h));
    op.image = picture;
    page().ops.push_back(std::move(op));
}

void TMWPrintObject::NewPage()
{
    m_doc.pages.emplace_back();
    // Cancellation is polled only between Start and Quit, and once seen it stays set.
    if (m_started && m_sink->cancelled())
        m_cancelled = true;
}

void TMWPrintObject::UpdateBar(int n)
{
    if (!m_started)
        return;
    m_sink->progress(n);
    if (m_sink->cancelled())
        m_cancelled = true;
}

void TMWPrintObject::writePageNumbers()
{
    if (!PageNumbers || m_pageNumberText.isEmpty())
        return;
    const FontInfo saved = m_font;
    m_font = m_pageNumberFont;
    const int total = m_doc.pageCount();
    for (int i = 0; i < total; ++i) {
        QString text = m_pageNumberText + QString::number(i + 1);
        if (m_pageNumberTotal)
            text += QStringLiteral(" / ") + QString::number(total);
        const double w = toInches(GetTextWidth(text));
        const double width = m_doc.pageSize().width();
        double x = m_left;
        if (m_pageNumberAlign == taCenter)
            x = m_left + (width - m_left - m_right - w) / 2;
        else if (m_pageNumberAlign == taRight)
            x = width - m_right - w;
        // addText writes to the last page, so page i is swapped to the back for the call and
        // swapped back after; m_pageNumberY is already in inches. With the text "Page " and totals
        // on, page 3 of 5 reads "Page 3 / 5".
        std::swap(m_doc.pages[size_t(i)], m_doc.pages.back());
        addText(x, m_pageNumberY, text);
        std::swap(m_doc.pages[size_t(i)], m_doc.pages.back());
    }
    m_font = saved;
}

bool TMWPrintObject::Quit()
{
    if (!m_started)
        return false;
    // The flag is cleared first, so the destructor does not end the progress window a second time.
    m_started = false;
    m_sink->endProgress();
    // A cancel seen earlier, or reported now, drops the job without any notice.
    if (m_cancelled || m_sink->cancelled())
        return false;
    // Page numbers are stamped only on a job about to be delivered, once every page exists, so the
    // total is right.
    writePageNumbers();
    if (!Preview && !m_sink->printerInstalled()) { // the printer went away since Start
        m_sink->notice(QStringLiteral("打印机没有安装."), QStringLiteral("提示："));
        return false;
    }
    if (!m_sink->deliver(m_doc, Preview, StartPercent)) {
        m_sink->notice(QStringLiteral("错误."), QStringLiteral("错误："));
        return false;
    }
    return true;
}

} // namespace pyt
