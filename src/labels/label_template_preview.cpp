/*
 * Draws a 240 × 190 white picture of a template: the captions of up to the first seven lines, one
 * per 15-pixel row, then a sample barcode in the format's symbology, then the price caption.
 * Captions of one character or less, such as "-", are skipped and take no row.
 */
#include "labels/label_template_preview.h"

#include "labels/barcode_picture.h"
#include "labels/label_template.h"

#include <QPainter>

namespace pyt {

QImage labelTemplatePreview(const QStringList &lines, bool formatOne, bool editing)
{
    QImage image(240, 190, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::black);
    int n = 0;
    for (int i = 0; i < 7 && i < lines.size(); ++i) {
        const QString caption = label_lines::caption(lines[i]);
        if (caption.size() <= 1)
            continue;
        p.drawText(QRect(5, 5 + 15 * n, 230, 15), Qt::AlignLeft | Qt::AlignVCenter,
                   caption + QStringLiteral("："));
        ++n;
    }
    // The sample is drawn in Code 128 for format one; format two shows it as EAN-13.
    BarcodePicture sample;
    const Symbology symbology = formatOne ? Symbology::Code128C : Symbology::Ean13;
    if (sample.draw(kSampleBarcode, symbology, formatOne)) {
        // With n caption rows the bars start at y 5 + 15n, e.g. y 50 for three rows; format two
        // outside the editor starts at x 15, and for format two the picture is moved left by
        // BarcodePicture::kIndent.
        const int barsAt = editing || formatOne ? 5 : 15;
        const int pictureAt = barsAt - (formatOne ? 0 : BarcodePicture::kIndent);
        p.drawImage(QPoint(pictureAt, 5 + 15 * n), sample.usedPart());
    }
    // The price row sits 35 pixels below where the barcode starts, e.g. y 85 with three caption
    // rows.
    if (lines.size() >= 8) {
        const QString price = label_lines::caption(lines[7]);
        if (price.size() > 1)
            p.drawText(QRect(5, 40 + 15 * n, 230, 15), Qt::AlignLeft | Qt::AlignVCenter,
                       price + QStringLiteral("："));
    }
    return image;
}

} // namespace pyt
