/*
 * Draws the program's pictograms by key. drawings() maps each key to a lambda that strokes shapes
 * on the 24-unit grid, several built from helpers shared between keys. drawGlyph scales the
 * painter, sets a round-capped 1.8-unit pen and no brush, draws the key's shape or a small circle
 * for an unknown key, then restores the painter. glyph and tile render into pixmaps twice the
 * requested size with device pixel ratio 2; tile adds a gradient rounded square behind a white,
 * inset glyph. programIcon prefers the theme's icon and otherwise paints a shop front at five
 * sizes.
 */
#include "app/glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>
#include <map>

namespace pyt::glyphs {

namespace {

// Every pictogram is drawn on a 24 × 24 grid; the painter is scaled to the requested size.
using Draw = std::function<void(QPainter &)>;

// A 14 × 18 sheet with three text lines, the last one shorter.
void document(QPainter &p)
{
    p.drawRoundedRect(QRectF(5, 3, 14, 18), 1.5, 1.5);
    p.drawLine(QPointF(8, 8), QPointF(16, 8));
    p.drawLine(QPointF(8, 12), QPointF(16, 12));
    p.drawLine(QPointF(8, 16), QPointF(13, 16));
}

// Sides run from top down to 20, and a lid line sits 4 below top; "进货" passes 11 to leave room for
// the arrow above.
void box(QPainter &p, qreal top)
{
    p.drawRect(QRectF(4, top, 16, 20 - top));
    p.drawLine(QPointF(4, top + 4), QPointF(20, top + 4));
}

// Head of radius 3.5 × scale at height 8; the shoulders are two quadratic curves rising from 20 to
// 13 and meeting at cx.
void person(QPainter &p, qreal cx, qreal scale)
{
    p.drawEllipse(QPointF(cx, 8), 3.5 * scale, 3.5 * scale);
    QPainterPath body;
    body.moveTo(cx - 6.5 * scale, 20);
    body.quadTo(cx - 6.5 * scale, 13, cx, 13);
    body.quadTo(cx + 6.5 * scale, 13, cx + 6.5 * scale, 20);
    p.drawPath(body);
}

// A five-sided label, point at lower right, with a hole near the square corner.
void tag(QPainter &p)
{
    QPainterPath t;
    t.moveTo(4, 4);
    t.lineTo(12, 4);
    t.lineTo(21, 13);
    t.lineTo(13, 21);
    t.lineTo(4, 12);
    t.closeSubpath();
    p.drawPath(t);
    p.drawEllipse(QPointF(8.5, 8.5), 1.5, 1.5);
}

// Left open: a handle from (2,4), a basket outline and two wheels.
void cart(QPainter &p)
{
    QPainterPath c;
    c.moveTo(2, 4);
    c.lineTo(5, 4);
    c.lineTo(8, 15);
    c.lineTo(19, 15);
    c.lineTo(21, 7);
    c.lineTo(6, 7);
    p.drawPath(c);
    p.drawEllipse(QPointF(9, 19), 1.6, 1.6);
    p.drawEllipse(QPointF(18, 19), 1.6, 1.6);
}

// Sixteen steps of π/8 alternate radius 9.5 and 7.0; each adds two points half a step either side
// of its angle, so teeth and gaps are flat segments. Step 0 lies at angle 0 with its points at
// ±π/16.
void gear(QPainter &p)
{
    p.drawEllipse(QPointF(12, 12), 3, 3);
    QPainterPath g;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a = i * M_PI / teeth;
        const qreal r = (i % 2 == 0) ? 9.5 : 7.0;
        const QPointF pt(12 + r * std::cos(a - M_PI / teeth / 2),
                         12 + r * std::sin(a - M_PI / teeth / 2));
        const QPointF pt2(12 + r * std::cos(a + M_PI / teeth / 2),
                          12 + r * std::sin(a + M_PI / teeth / 2));
        if (i == 0)
            g.moveTo(pt);
        else
            g.lineTo(pt);
        g.lineTo(pt2);
    }
    g.closeSubpath();
    p.drawPath(g);
}

// A shaft from top to bottom with two 3-unit head strokes meeting at the bottom.
void arrowDown(QPainter &p, qreal x, qreal top, qreal bottom)
{
    p.drawLine(QPointF(x, top), QPointF(x, bottom));
    p.drawLine(QPointF(x - 3, bottom - 3), QPointF(x, bottom));
    p.drawLine(QPointF(x + 3, bottom - 3), QPointF(x, bottom));
}

const std::map<QString, Draw> &drawings()
{
    // Built on first call and searched by exact key; keys missing here fall back to the circle in
    // drawGlyph.
    static const std::map<QString, Draw> map = {
        {QStringLiteral("报价"), [](QPainter &p) { tag(p); }},
        {QStringLiteral("商品标签模板"), [](QPainter &p) { tag(p); }},
        {QStringLiteral("销售"), [](QPainter &p) { cart(p); }},
        {QStringLiteral("销售单"), [](QPainter &p) { document(p); }},
        {QStringLiteral("赊账单"),
         [](QPainter &p) {
             // The document with a small clock face at its lower right.
             document(p);
             p.drawEllipse(QPointF(17, 17), 4, 4);
             p.drawLine(QPointF(17, 15), QPointF(17, 17));
             p.drawLine(QPointF(17, 17), QPointF(18.5, 18));
         }},
        {QStringLiteral("进货"),
         [](QPainter &p) {
             box(p, 11);
             arrowDown(p, 12, 2, 10);
         }},
        {QStringLiteral("订货"),
         [](QPainter &p) {
             // A clipboard with a tick.
             p.drawRoundedRect(QRectF(5, 4, 14, 17), 1.5, 1.5);
             p.drawRect(QRectF(9, 2, 6, 4));
             p.drawLine(QPointF(8, 12), QPointF(10.5, 14.5));
             p.drawLine(QPointF(10.5, 14.5), QPointF(16, 9));
         }},
        {QStringLiteral("库存"),
         [](QPainter &p) {
             // Two boxes side by side with a third resting on them.
             p.drawRect(QRectF(3, 12, 8, 8));
             p.drawRect(QRectF(13, 12, 8, 8));
             p.drawRect(QRectF(8, 4, 8, 8));
         }},
        {QStringLiteral("收支"),
         [](QPainter &p) {
             // A circle with a Y-shaped mark crossed by two bars.
             p.drawEllipse(QPointF(12, 12), 9, 9);
             p.drawLine(QPointF(8.5, 7), QPointF(12, 11.5));
             p.drawLine(QPointF(15.5, 7), QPointF(12, 11.5));
             p.drawLine(QPointF(12, 11.5), QPointF(12, 18));
             p.drawLine(QPointF(9, 12.5), QPointF(15, 12.5));
             p.drawLine(QPointF(9, 15.5), QPointF(15, 15.5));
         }},
        {QStringLiteral("管理"), [](QPainter &p) { gear(p); }},
        {QStringLiteral("设置系统"), [](QPainter &p) { gear(p); }},
        {QStringLiteral("单位往来"),
         [](QPainter &p) {
             p.drawRect(QRectF(3, 8, 8, 13));
             p.drawRect(QRectF(13, 4, 8, 17));
             p.drawLine(QPointF(15.5, 8), QPointF(18.5, 8));
             p.drawLine(QPointF(15.5, 12), QPointF(18.5, 12));
             p.drawLine(QPointF(5.5, 12), QPointF(8.5, 12));
         }},
        {QStringLiteral("员工信息"), [](QPainter &p) { person(p, 12, 1.0); }},
        {QStringLiteral("员工工作"),
         [](QPainter &p) {
             p.drawRoundedRect(QRectF(3, 8, 18, 12), 1.5, 1.5);
             p.drawRect(QRectF(9, 4, 6, 4));
             p.drawLine(QPointF(3, 13), QPointF(21, 13));
         }},
        {QStringLiteral("支出项目"),
         [](QPainter &p) {
             for (int i = 0; i < 3; ++i) {
                 p.drawEllipse(QPointF(6, 7 + 5 * i), 1.2, 1.2);
                 p.drawLine(QPointF(10, 7 + 5 * i), QPointF(20, 7 + 5 * i));
             }
         }},
        {QStringLiteral("仓库信息"),
         [](QPainter &p) {
             QPainterPath roof;
             roof.moveTo(2, 10);
             roof.lineTo(12, 3);
             roof.lineTo(22, 10);
             p.drawPath(roof);
             p.drawRect(QRectF(5, 10, 14, 11));
             p.drawRect(QRectF(9, 14, 6, 7));
         }},
        {QStringLiteral("商品单位"),
         [](QPainter &p) {
             // Ticks every 3 units from 5 to 20; odd x ends at 11, even x at 13, so short and long
             // alternate.
             p.drawRect(QRectF(2, 8, 20, 8));
             for (int x = 5; x < 22; x += 3)
                 p.drawLine(QPointF(x, 8), QPointF(x, (x % 2) ? 11 : 13));
         }},
        {QStringLiteral("商品分类"),
         [](QPainter &p) {
             p.drawRect(QRectF(9, 2, 6, 5));
             p.drawRect(QRectF(2, 17, 6, 5));
             p.drawRect(QRectF(16, 17, 6, 5));
             p.drawLine(QPointF(12, 7), QPointF(12, 12));
             p.drawLine(QPointF(5, 12), QPointF(19, 12));
             p.drawLine(QPointF(5, 12), QPointF(5, 17));
             p.drawLine(QPointF(19, 12), QPointF(19, 17));
         }},
        {QStringLiteral("会员或客户管理"),
         [](QPainter &p) {
             p.drawRoundedRect(QRectF(2, 5, 20, 14), 2, 2);
             p.drawEllipse(QPointF(8, 11), 2, 2);
             p.drawLine(QPointF(5, 16), QPointF(11, 16));
             p.drawLine(QPointF(14, 10), QPointF(19, 10));
             p.drawLine(QPointF(14, 14), QPointF(19, 14));
         }},
        {QStringLiteral("支出管理"),
         [](QPainter &p) {
             p.drawRoundedRect(QRectF(2, 6, 19, 14), 2, 2);
             p.drawRoundedRect(QRectF(13, 10, 9, 6), 1.5, 1.5);
             p.drawLine(QPointF(4, 6), QPointF(16, 3));
         }},
        {QStringLiteral("电脑配置单"),
         [](QPainter &p) {
             p.drawRoundedRect(QRectF(2, 3, 20, 13), 1.5, 1.5);
             p.drawLine(QPointF(12, 16), QPointF(12, 20));
             p.drawLine(QPointF(7, 20.5), QPointF(17, 20.5));
         }},
        {QStringLiteral("本店标签"),
         [](QPainter &p) {
             p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
             // Bars at even x from 6 to 18; multiples of 4 reach 16, the others stop at 14.
             for (int x = 6; x <= 18; x += 2)
                 p.drawLine(QPointF(x, 7), QPointF(x, (x % 4) ? 14 : 16));
         }},
        {QStringLiteral("交班结算"),
         [](QPainter &p) {
             p.drawRoundedRect(QRectF(2, 10, 20, 10), 1.5, 1.5);
             p.drawLine(QPointF(9, 14), QPointF(15, 14));
             p.drawRect(QRectF(6, 3, 12, 7));
         }},
        {QStringLiteral("销售统计"),
         [](QPainter &p) {
             p.drawLine(QPointF(3, 21), QPointF(21, 21));
             p.drawRect(QRectF(5, 13, 3, 8));
             p.drawRect(QRectF(10.5, 9, 3, 12));
             p.drawRect(QRectF(16, 11, 3, 10));
             // A trend line over the three bars.
             p.drawPolyline(QPolygonF({QPointF(4, 9), QPointF(9, 5), QPointF(14, 7),
                                       QPointF(20, 3)}));
         }},
    };
    return map;
}

void drawGlyph(QPainter &p, const QString &key, qreal size, const QColor &color)
{
    // Saving first keeps the scale, pen and brush from reaching the caller; tile paints its
    // background before calling here.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The pen width is in grid units too, so a 48-pixel glyph gets a 3.6-pixel stroke.
    p.scale(size / 24.0, size / 24.0);
    QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const auto &map = drawings();
    if (auto it = map.find(key); it != map.end())
        it->second(p);
    else
        p.drawEllipse(QPointF(12, 12), 4, 4);
    p.restore();
}

} // namespace

QPixmap glyph(const QString &key, int size, const QColor &color)
{
    // Twice the pixels with ratio 2 keep the logical size at size while staying sharp on dense
    // screens; drawing stays in logical units.
    QPixmap pm(size * 2, size * 2);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    drawGlyph(p, key, size, color);
    return pm;
}

QPixmap tile(const QString &key, int size, const QColor &background)
{
    QPixmap pm(size * 2, size * 2);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from a lighter shade at the top to the given colour at the bottom.
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, background.lighter(118));
    g.setColorAt(1, background);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // Corner radius is 22% of the side.
    p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.22, size * 0.22);
    // Inset 0.18 on each side plus a 0.64 glyph fills the tile exactly; a 40-unit tile gets a 25.6
    // glyph at 7.2.
    p.translate(size * 0.18, size * 0.18);
    drawGlyph(p, key, size * 0.64, Qt::white);
    return pm;
}

QIcon programIcon()
{
    // Installed, the icon theme holds the program's drawn icon, the one its menu entry shows.
    const QIcon themed = QIcon::fromTheme(QStringLiteral("puyitong"));
    // QIcon::fromTheme returns a null icon when the theme has none by that name.
    if (!themed.isNull())
        return themed;
    QIcon icon;
    // Plain pixmaps without a pixel ratio, one per size, so QIcon picks the closest size.
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 24.0, size / 24.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x6f, 0xb8));
        p.drawRoundedRect(QRectF(1, 1, 22, 22), 5, 5);
        // Awning stripes over a shop front.
        p.setBrush(QColor(0xf5, 0xa6, 0x23));
        p.drawRect(QRectF(4, 5, 16, 4));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 11, 12, 9));
        p.setBrush(QColor(0x1f, 0x6f, 0xb8));
        p.drawRect(QRectF(10, 14, 4, 6));
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace pyt::glyphs
