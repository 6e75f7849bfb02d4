/*
 * Lays out barcode labels and shop labels on A4 pages through TMWPrintObject, measured in inches.
 * LabelSheet::print starts the job, turns a page every kPerPage labels, and prints each label's
 * lines, barcode or fallback text, price, telephone and boxes. It updates the progress bar and
 * stops on cancel, collecting barcode failures for failureMessage. ShopLabelSheet fills a fixed
 * grid with one picture, and builtInShopLabel paints the default picture.
 */
#include "labels/label_sheet.h"

#include "labels/barcode_picture.h"

#include <QFont>
#include <QPainter>

namespace pyt {

namespace {

// Image pixels per picture pixel: whole printer dots for every module at 300 and 600 dpi.
constexpr int kPictureScale = 3;
// Forty-three dashes, drawn above and below each label.
const QString kRule = QString(43, QLatin1Char('-'));

// Both sheets open their job with these same settings.
void startA4(TMWPrintObject &p)
{
    p.Preview = true;
    p.StartPercent = 70;
    p.ShowPrintDialog = false;
    p.PaperSize = PaperKind::A4;
    p.Orientation = TMWPrintObject::poPortrait;
}

double inches(double pixels)
{
    // Converts a picture's logical pixels to inches.
    return pixels / kLabelPixelsPerInch;
}

} // namespace

LabelSheet::LabelSheet(std::shared_ptr<PrintSink> sink) : m_print(std::move(sink))
{
    startA4(m_print);
    m_print.Title = QStringLiteral("打印预览：");
}

QPointF LabelSheet::position(int index)
{
    // On every page the index is taken modulo kPerPage, so the slots repeat. Column c sits at
    // 0.9+1.7c inches and row r at 0.1+1.6r, so column 2 of row 1 is at (4.3, 1.7).
    const int place = index % kPerPage;
    return {0.9 + 1.7 * (place % kAcross), 0.1 + 1.6 * (place / kAcross)};
}

bool LabelSheet::print(const QStringList &texts, const Options &options)
{
    // A reused sheet reports only this run's failures.
    m_failures.clear();
    if (!m_print.Start())
        return false;
    m_print.SetMeasure(TMWPrintObject::mtInches);
    for (int i = 0; i < texts.size(); ++i) {
        // A page is turned before the first label of each later page, so no blank page follows the
        // last label.
        if (i > 0 && i % kPerPage == 0)
            m_print.NewPage();
        printLabel(i, LabelText::parse(texts[i]), options);
        // The bar shows the share done; for example, label 3 of 12 gives 25.
        m_print.UpdateBar(int(100.0 * (i + 1) / texts.size()));
        if (m_print.wasCancelled())
            break;
    }
    // Quit's result is returned after a cancel too.
    return m_print.Quit();
}

void LabelSheet::printLabel(int index, const LabelText &label, const Options &options)
{
    const QPointF at = position(index);
    const double x = at.x();
    double y = at.y();
    TMWPrintObject &p = m_print;
    p.SetFontInfo(QStringLiteral("宋体"), 6);
    p.WriteLine(x, y, kRule);
    // Each line goes 0.12 inch below the one before, in upper case.
    for (const QString &line : label.lines) {
        y += 0.12;
        p.WriteLine(x, y, line.toUpper());
    }

    const double top = y + 0.15;
    BarcodePicture picture(kPictureScale);
    const Symbology symbology = labelSymbology(label.value);
    // When drawing fails on a non-empty value, the value is printed as 8-point text where the bars
    // would start, and the failure is listed with its 1-based number. An empty value prints
    // nothing and is not listed.
    if (picture.draw(label.value, symbology, options.formatOne)) {
        const QImage used = picture.usedPart();
        // The size comes from the logical used size, so the scale only adds dots, not size.
        p.PrintGraphic(x, top, inches(picture.usedWidth()), inches(picture.usedHeight()), used);
    } else if (!label.value.isEmpty()) {
        m_failures.push_back({index + 1, label.value, picture.error()});
        p.SetFontInfo(QStringLiteral("宋体"), 8);
        p.WriteLine(x + (options.formatOne ? 0 : inches(BarcodePicture::kIndent)), top,
                    label.value);
    }

    // A label without a price moves its telephone and boxes 0.17 inch higher than a priced one;
    // the price itself sits 0.375 inch below top.
    double base = top - 0.27;
    if (label.hasPrice()) {
        p.SetFontInfo(QStringLiteral("宋体"), 8, true);
        p.WriteLine(x, top + 0.375, label.price);
        base = top - 0.1;
    }
    p.SetFontInfo(QStringLiteral("宋体"), 5);
    if (!options.telephone.isEmpty())
        p.WriteLine(x, base + 0.65, options.telephone);
    const double boxes = base + 0.75;
    // Eight boxes 0.12 inch wide and 0.16 apart, left out on employee cards.
    if (!options.employeeCard)
        for (int i = 0; i < 8; ++i)
            p.DrawTheBox(x + 0.16 * i, boxes, x + 0.16 * i + 0.12, boxes + 0.12, 1);
    p.SetFontInfo(QStringLiteral("宋体"), 6);
    p.WriteLine(x, boxes + 0.15, kRule);
}

QString LabelSheet::failureMessage() const
{
    if (m_failures.empty())
        return {};
    QString text = QStringLiteral("以下标签的条码无法画出，已改印条码文字：");
    for (const Failure &f : m_failures)
        text += QStringLiteral("\n第%1个标签（%2）：%3").arg(f.number).arg(f.value, f.reason);
    return text;
}

ShopLabelSheet::ShopLabelSheet(std::shared_ptr<PrintSink> sink) : m_print(std::move(sink))
{
    startA4(m_print);
    m_print.Title = QStringLiteral("保修标签打印");
}

QPointF ShopLabelSheet::position(int column, int row)
{
    return {0.099 + 0.896 * column, 0.25 + 0.416 * row};
}

bool ShopLabelSheet::print(const QImage &picture)
{
    if (!m_print.Start())
        return false;
    m_print.SetMeasure(TMWPrintObject::mtInches);
    // The logical size is used, so a picture with a high pixel ratio prints at its logical size.
    const QSizeF size = picture.deviceIndependentSize();
    // The same picture fills every cell, row by row.
    for (int r = 0; r < kDown; ++r)
        for (int c = 0; c < kAcross; ++c) {
            const QPointF at = position(c, r);
            m_print.PrintGraphic(at.x(), at.y(), inches(size.width()), inches(size.height()),
                                 picture);
        }
    return m_print.Quit();
}

QImage builtInShopLabel()
{
    // Four device pixels per logical pixel keep the print sharp; painting uses logical coordinates
    // through the ratio.
    constexpr int scale = 4;
    const QSize size = ShopLabelSheet::kPictureSize;
    QImage image(size * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor red(0xc8, 0x1e, 0x1e);
    p.setPen(QPen(red, 1.5));
    p.setBrush(Qt::NoBrush);
    // Inset by one pixel so the 1.5-wide pen stays inside the image.
    p.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 5, 5);
    QFont title(QStringLiteral("宋体"));
    title.setPixelSize(15);
    title.setBold(true);
    p.setFont(title);
    p.setPen(red);
    p.drawText(QRectF(0, 3, size.width(), 20), Qt::AlignCenter, QStringLiteral("本店保修"));
    p.drawLine(QPointF(10, 24), QPointF(size.width() - 10, 24));
    QFont small(QStringLiteral("宋体"));
    small.setPixelSize(10);
    p.setFont(small);
    p.drawText(QRectF(0, 26, size.width(), 13), Qt::AlignCenter, QStringLiteral("撕毁无效"));
    return image;
}

} // namespace pyt
