/*
 * Builds the 管理 page: a framed white panel holding a grid of fixed-size tool buttons, one per
 * caption in captions(), with the label beneath the grid. Each button's object name is its
 * caption, which is how button() finds it again. A click hands the caption to the open callback
 * given at construction. A caption the registry has no tool for gets a disabled button with a
 * tooltip instead.
 */
#include "app/management_page.h"

#include "app/glyphs.h"
#include "app/speed_button_widget.h"
#include "ui/registry.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pyt {

namespace {
// The tiles take these colours in turn by button index and start over when the list runs out, so
// the seventh caption reuses the first colour.
const QColor kTileColours[] = {QColor(0x2b, 0x78, 0xc2), QColor(0x2e, 0x9d, 0x6a),
                               QColor(0xe0, 0x8a, 0x1e), QColor(0x8a, 0x5c, 0xc7),
                               QColor(0xd0, 0x4f, 0x4f), QColor(0x1f, 0x9a, 0xa8)};
} // namespace

const QStringList &ManagementPage::captions()
{
    // A function-local static, built once on the first call; its order is the grid order, so
    // inserting a caption moves every later tile.
    static const QStringList list = {
        QStringLiteral("单位往来"),     QStringLiteral("员工信息"),
        QStringLiteral("商品标签模板"), QStringLiteral("支出项目"),
        QStringLiteral("仓库信息"),     QStringLiteral("商品单位"),
        QStringLiteral("商品分类"),     QStringLiteral("会员或客户管理"),
        QStringLiteral("支出管理"),     QStringLiteral("电脑配置单"),
        QStringLiteral("员工工作"),     QStringLiteral("设置系统"),
        QStringLiteral("本店标签"),     QStringLiteral("交班结算"),
        QStringLiteral("销售统计")};
    return list;
}

ManagementPage::ManagementPage(const Registry &registry, std::function<void(const QString &)> open,
                               QWidget *parent)
    : QWidget(parent)
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("toolPanel"));
    panel->setStyleSheet(QStringLiteral(
        "#toolPanel { background: white; border: 1px solid #d5dde6; border-radius: 6px; }"));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(12);
    // Seven per row: the 15 captions fill rows 0 and 1, and the fifteenth (i = 14) sits alone at
    // row 2, column 0.
    const int perRow = 7;
    int i = 0;
    for (const QString &caption : captions()) {
        auto *b = new TNewSpeedButton(caption, panel);
        // button() searches by this name, so captions must stay unique for it to return the right
        // button.
        b->setObjectName(caption);
        b->setStyle(TNewSpeedButton::Style::Tool);
        b->setLayout(TNewSpeedButton::Layout::GlyphTop);
        b->setGlyph(glyphs::tile(caption, 28, kTileColours[i % std::size(kTileColours)]));
        b->setFixedSize(65, 73);
        const bool available = registry.hasTool(caption);
        b->setEnabled(available);
        if (!available)
            b->setToolTip(QStringLiteral("此功能尚未安装"));
        // The callback and caption are captured by value, so each button keeps working after the
        // constructor's arguments are gone.
        connect(b, &QAbstractButton::clicked, this, [open, caption] { open(caption); });
        grid->addWidget(b, i / perRow, i % perRow);
        ++i;
    }
    auto *label = new QLabel(QStringLiteral("常用工具"), panel);
    label->setStyleSheet(QStringLiteral("color: #5a6775; border: none;"));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(24, 20, 24, 14);
    panelLayout->addLayout(grid);
    panelLayout->addSpacing(6);
    panelLayout->addWidget(label, 0, Qt::AlignLeft);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addWidget(panel, 0, Qt::AlignLeft | Qt::AlignTop);
    outer->addStretch();
}

TNewSpeedButton *ManagementPage::button(const QString &caption) const
{
    // Searches all descendants by object name and returns null for a caption not in captions().
    return findChild<TNewSpeedButton *>(caption);
}

} // namespace pyt
