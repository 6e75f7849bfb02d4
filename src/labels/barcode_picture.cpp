/*
 * Turns a value into barcode modules with zint and paints them into a transparent label picture.
 * encodeBarcode refuses empty and non-ASCII values, encodes EAN-13 or Code 128 without quiet
 * zones, and copies row 0 of the symbol. BarcodePicture::draw clears the image, paints one logical
 * pixel per module, writes the value below the bars, and records the used size that usedPart crops
 * to.
 */
#include "labels/barcode_picture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <zint.h>

namespace pyt {

BarcodeModules encodeBarcode(const QString &value, Symbology symbology)
{
    BarcodeModules out;
    if (value.isEmpty()) {
        out.error = QStringLiteral("条码为空");
        return out;
    }
    // Only ASCII is passed on, so toLatin1 gives zint one byte per character.
    for (const QChar c : value) {
        if (c.unicode() > 0x7f) {
            out.error = QStringLiteral("条码只能含英文字母、数字和符号");
            return out;
        }
    }
    zint_symbol *symbol = ZBarcode_Create();
    if (!symbol) {
        out.error = QStringLiteral("条码组件无法使用");
        return out;
    }
    // zint picks the Code 128 code set per character: set C for digit pairs, A or B for letters;
    // a scanner reads the same value whichever set carries it.
    symbol->symbology = symbology == Symbology::Ean13 ? BARCODE_EANX : BARCODE_CODE128;
    symbol->output_options = BARCODE_NO_QUIET_ZONES;
    const QByteArray data = value.toLatin1();
    const int rc = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(data.data()),
                                   int(data.size()));
    // zint codes below ZINT_ERROR are warnings and still produce a symbol. Module x is bit x&7 of
    // byte x>>3; for example, module 10 is bit 2 of byte 1.
    if (rc >= ZINT_ERROR || symbol->rows < 1 || symbol->width < 1) {
        out.error = QString::fromLatin1(symbol->errtxt);
        if (out.error.isEmpty())
            out.error = QStringLiteral("条码无法生成");
    } else {
        // Row 0 holds every bar; EAN-13's guard bars differ only in height.
        for (int x = 0; x < symbol->width; ++x)
            out.modules.push_back((symbol->encoded_data[0][x >> 3] >> (x & 7)) & 1);
    }
    // The symbol is freed on both paths, after errtxt has been copied.
    ZBarcode_Delete(symbol);
    return out;
}

void BarcodePicture::clear()
{
    // The image holds scale device pixels per logical pixel, and the ratio lets painting use
    // logical pixels; scale 3 gives 690 × 315.
    m_image = QImage(kWidth * m_scale, kHeight * m_scale, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    m_image.setDevicePixelRatio(m_scale);
    m_error.clear();
    m_usedWidth = 0;
    // A zero used size makes usedPart return an empty image after a failed draw.
    m_usedHeight = 0;
}

bool BarcodePicture::draw(const QString &value, Symbology symbology, bool formatOne)
{
    clear();
    const BarcodeModules bars = encodeBarcode(value, symbology);
    if (!bars.ok()) {
        m_error = bars.error;
        return false;
    }
    const int left = formatOne ? 0 : kIndent;
    const int barsWidth = int(bars.modules.size());
    // For example, 200 modules in format two end at 215 and fit; 220 modules reach 235 and are
    // refused.
    if (left + barsWidth > kWidth) {
        m_error = QStringLiteral("条码太长，标签上放不下");
        return false;
    }
    QPainter p(&m_image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int x = 0; x < barsWidth; ++x)
        if (bars.modules[size_t(x)])
            p.drawRect(QRect(left + x, 0, 1, kBarHeight));

    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kTextPixels);
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetricsF fm(font);
    const double textWidth = fm.horizontalAdvance(value);
    double x = left;
    if (formatOne)
        x = std::max(0.0, left + (barsWidth - textWidth) / 2);
    const double top = kBarHeight + 1;
    p.drawText(QPointF(x, top + fm.ascent()), value);
    // The width covers whichever ends further right, the bars or the text; both sizes are capped
    // at the picture's size.
    m_usedWidth =
        std::min(kWidth, int(std::ceil(std::max<double>(left + barsWidth, x + textWidth))));
    m_usedHeight = std::min(kHeight, int(std::ceil(top + fm.height())));
    return true;
}

QImage BarcodePicture::usedPart() const
{
    if (m_usedWidth <= 0 || m_usedHeight <= 0)
        return {};
    // copy() counts device pixels, so the logical size is multiplied by the scale.
    QImage part = m_image.copy(0, 0, m_usedWidth * m_scale, m_usedHeight * m_scale);
    part.setDevicePixelRatio(m_scale);
    return part;
}

} // namespace pyt
