#pragma once

#include "labels/label_text.h"

#include <QImage>
#include <QString>

#include <vector>

namespace pyt {

// The bars of a symbol, one entry per module (true = dark), without quiet zones.
struct BarcodeModules
{
    std::vector<bool> modules;
    QString error; // why the value cannot be drawn; empty when it can
    bool ok() const { return error.isEmpty() && !modules.empty(); }
};
BarcodeModules encodeBarcode(const QString &value, Symbology symbology);

// The barcode picture of a label: 230 × 105 pixels, bars one pixel per module and 30 pixels
// high at the left edge (format one) or 15 pixels in (format two), the value under them,
// centred (format one) or at the left (format two). The background stays transparent so a
// picture never hides a neighbour's lines.
class BarcodePicture
{
public:
    static constexpr int kWidth = 230;
    static constexpr int kHeight = 105;
    static constexpr int kBarHeight = 30;
    static constexpr int kIndent = 15;
    static constexpr int kTextPixels = 8;

    // `scale` image pixels per picture pixel, so the bars stay sharp on paper.
    explicit BarcodePicture(int scale = 1) : m_scale(scale) {}

    // Clears the picture and draws the value; false (picture left empty) when it cannot be
    // drawn or does not fit the picture, with the reason in error().
    bool draw(const QString &value, Symbology symbology, bool formatOne);
    // The drawn picture, device pixel ratio = scale (logical size 230 × 105).
    const QImage &image() const { return m_image; }
    // The part that holds the symbol and its text, from the top-left corner.
    QImage usedPart() const;
    QString error() const { return m_error; }
    int usedWidth() const { return m_usedWidth; }
    int usedHeight() const { return m_usedHeight; }

private:
    void clear();

    int m_scale;
    QImage m_image;
    QString m_error;
    int m_usedWidth = 0;
    int m_usedHeight = 0;
};

} // namespace pyt
