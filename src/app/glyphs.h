#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace pyt::glyphs {

// Pictograms of the program's buttons, drawn in `color` on a transparent square. The key is the
// button's caption; an unknown key gives a plain dot.
QPixmap glyph(const QString &key, int size, const QColor &color);
// The pictogram in white on a rounded coloured tile (the management page's buttons).
QPixmap tile(const QString &key, int size, const QColor &background);
// The program's own icon: a small shop front.
QIcon programIcon();

} // namespace pyt::glyphs
