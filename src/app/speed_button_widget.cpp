/*
 * Draws and sizes the flat speed button declared in the header. The constructor sets the caption,
 * a hand cursor and no keyboard focus, and enter and leave events switch a hover flag and repaint.
 * setDownInGroup releases same-group siblings before pressing this one, so each non-zero group
 * among one parent's direct children has one button down. sizeHint and paintEvent measure the
 * glyph the same way, so the hinted size fits what is drawn. paintEvent picks fill, edge and text
 * colours from the style and the down, hover and enabled states, then places the glyph left of the
 * caption or above it.
 */
#include "app/speed_button_widget.h"

#include <QPainter>
#include <QPainterPath>

namespace pyt {

TNewSpeedButton::TNewSpeedButton(const QString &caption, QWidget *parent) : QAbstractButton(parent)
{
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    // With no focus policy the button never takes keyboard focus, so clicking it leaves focus
    // where it was.
    setFocusPolicy(Qt::NoFocus);
}

void TNewSpeedButton::setDownInGroup(bool down)
{
    // Only pressing clears siblings. A release, group 0 or a button without a parent changes just
    // this button, and only the parent's direct children count as siblings.
    if (down && m_group != 0 && parentWidget()) {
        const auto siblings =
            parentWidget()->findChildren<TNewSpeedButton *>(QString(), Qt::FindDirectChildrenOnly);
        for (TNewSpeedButton *b : siblings) {
            // Only siblings that are actually down are cleared and repainted.
            if (b != this && b->m_group == m_group && b->m_groupDown) {
                b->m_groupDown = false;
                b->update();
            }
        }
    }
    m_groupDown = down;
    update();
}

QSize TNewSpeedButton::sizeHint() const
{
    const QFontMetrics fm(font());
    const int textWidth = fm.horizontalAdvance(text());
    // The glyph is measured in logical pixels: a pixmap 48 wide at ratio 2 counts as 24, the size
    // paintEvent draws.
    const int g = m_glyph.isNull() ? 0 : int(m_glyph.width() / m_glyph.devicePixelRatio());
    if (m_layout == Layout::GlyphTop)
        return {std::max(textWidth + 8, g + 8), g + fm.height() + 14};
    // With the glyph on the left, a caption 40 wide, a 16-pixel glyph and a line height of 14 give
    // 40+20+22 by max(14, 16)+10, that is 82 by 26.
    return {textWidth + (g ? g + 4 : 0) + 22, std::max(fm.height(), g) + 10};
}

void TNewSpeedButton::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void TNewSpeedButton::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

void TNewSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel edge on whole pixels rather than across two.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A button that is down in its group looks pressed even while no mouse button holds it.
    const bool down = m_groupDown || isDown();
    const bool enabled = isEnabled();

    QColor fill = Qt::transparent;
    QColor edge = Qt::transparent;
    QColor textColor;
    // Fill and edge start transparent, so each style paints a background only when down or
    // hovered. Title uses translucent white over whatever lies behind it.
    switch (m_style) {
    case Style::Title:
        textColor = Qt::white;
        if (enabled && (m_hover || down)) {
            fill = down ? QColor(255, 255, 255, 70) : QColor(255, 255, 255, 40);
            edge = QColor(255, 255, 255, 90);
        }
        break;
    case Style::Section:
        textColor = down ? QColor(0x14, 0x4f, 0x8a) : QColor(0x26, 0x32, 0x3f);
        if (down) {
            fill = Qt::white;
            edge = QColor(0xb8, 0xc8, 0xd8);
        } else if (m_hover && enabled) {
            fill = QColor(0xe4, 0xef, 0xfa);
            edge = QColor(0xa9, 0xc6, 0xe4);
        }
        break;
    case Style::Sub:
        textColor = down ? Qt::white : QColor(0x26, 0x32, 0x3f);
        if (down) {
            fill = QColor(0x2b, 0x78, 0xc2);
            edge = QColor(0x1f, 0x5e, 0x9c);
        } else if (m_hover && enabled) {
            fill = QColor(0xe4, 0xef, 0xfa);
            edge = QColor(0xa9, 0xc6, 0xe4);
        }
        break;
    case Style::Tool:
        textColor = QColor(0x26, 0x32, 0x3f);
        if (down && enabled) {
            fill = QColor(0xd6, 0xe6, 0xf6);
            edge = QColor(0x8d, 0xb2, 0xd8);
        } else if (m_hover && enabled) {
            fill = QColor(0xec, 0xf4, 0xfc);
            edge = QColor(0xa9, 0xc6, 0xe4);
        }
        break;
    }
    // A disabled button always gets grey text, but Section and Sub still paint their down fill
    // while disabled.
    if (!enabled)
        textColor = QColor(0xa0, 0xa6, 0xad);

    // An edge with zero alpha means no outline at all, so no pen is set.
    p.setPen(edge.alpha() ? QPen(edge, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, 4, 4);
    if (down && m_style == Style::Section) {
        // A sunken line under the chosen section.
        p.setPen(QPen(QColor(0x2b, 0x78, 0xc2), 3));
        p.drawLine(QPointF(r.left() + 6, r.bottom() - 1), QPointF(r.right() - 6, r.bottom() - 1));
    }

    QPixmap glyph = m_glyph;
    // A disabled glyph is redrawn at 35% opacity into a transparent copy with the same device
    // pixel ratio, so it keeps its logical size.
    if (!enabled && !glyph.isNull()) {
        QPixmap faded(glyph.size());
        faded.setDevicePixelRatio(glyph.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter fp(&faded);
        fp.setOpacity(0.35);
        fp.drawPixmap(0, 0, glyph);
        glyph = faded;
    }
    const QSizeF gs = glyph.isNull() ? QSizeF() : QSizeF(glyph.size()) / glyph.devicePixelRatio();
    const QFontMetrics fm(font());
    p.setPen(textColor);
    // Only Tool buttons move their content one pixel right and down while pressed.
    const int shift = (down && m_style == Style::Tool) ? 1 : 0;
    if (m_layout == Layout::GlyphTop) {
        // Long captions wrap under the glyph rather than being cut off.
        const QRectF textBox(3 + shift, 0, width() - 6, height());
        // This measures the wrapped caption inside the 3-pixel inset box, so the text rectangle
        // below is as tall as its wrapped lines.
        const QRectF needed =
            fm.boundingRect(textBox.toRect(), Qt::TextWordWrap | Qt::AlignHCenter, text());
        // A fixed top keeps the glyphs of one row level whether the caption wraps or not.
        const qreal top = 5;
        if (!glyph.isNull())
            p.drawPixmap(QPointF((width() - gs.width()) / 2.0 + shift, top + shift), glyph);
        p.drawText(QRectF(3 + shift, top + gs.height() + 3 + shift, width() - 6, needed.height()),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
    } else {
        // The glyph, a 5-pixel gap and the caption are centred as one block, and the caption
        // starts left-aligned where the glyph ends.
        const qreal total = gs.width() + (glyph.isNull() ? 0 : 5) + fm.horizontalAdvance(text());
        qreal x = (width() - total) / 2.0;
        if (!glyph.isNull()) {
            p.drawPixmap(QPointF(x, (height() - gs.height()) / 2.0), glyph);
            x += gs.width() + 5;
        }
        p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
}

} // namespace pyt
