#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace pyt {

// Flat speed button: caption and glyph, a light edge while the mouse is over it, a sunken look
// while down. Buttons of one parent with the same non-zero group index act as a radio group.
class TNewSpeedButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Layout { GlyphLeft, GlyphTop };
    enum class Style { Section, Tool, Title, Sub };

    explicit TNewSpeedButton(const QString &caption, QWidget *parent = nullptr);

    void setGlyph(const QPixmap &glyph)
    {
        m_glyph = glyph;
        update();
    }
    void setLayout(Layout layout)
    {
        m_layout = layout;
        updateGeometry();
        update();
    }
    void setStyle(Style style)
    {
        m_style = style;
        update();
    }
    void setGroupIndex(int group) { m_group = group; }
    int groupIndex() const { return m_group; }
    void setAllowAllUp(bool allow) { m_allowAllUp = allow; }

    // Down state of the group: pressing one releases its siblings.
    void setDownInGroup(bool down);
    bool isGroupDown() const { return m_groupDown; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    QPixmap m_glyph;
    Layout m_layout = Layout::GlyphLeft;
    Style m_style = Style::Section;
    int m_group = 0;
    bool m_allowAllUp = false;
    bool m_groupDown = false;
    bool m_hover = false;
};

} // namespace pyt
