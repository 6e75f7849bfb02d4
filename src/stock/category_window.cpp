/*
 * Runs the category tree dialog, and every change goes to the database through CategoryStore
 * before the tree is read again. Context menu and toolbar share three actions, and currentChanged
 * enables each one by the level of the current node. Add, delete and drop call reload after they
 * write. Reload rebuilds the tree, so node indexes change; these methods first keep the code of
 * the node to select, then select it afterwards. Any DbError raised during a write or a reload is
 * shown to the user by guarded instead of propagating.
 */
#include "stock/category_window.h"

#include "app/app_context.h"
#include "stock/add_city_dialog.h"
#include "stock/category_tree.h"
#include "stock/category_tree_widget.h"
#include "ui/msg.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace pyt {

TsantypeForm1::TsantypeForm1(AppContext &ctx, Use use, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("商品分类"));
    m_tree = new CategoryTreeWidget(this);
    // Only the manager form lets the tree report drops; in a picker, dropNode also refuses them.
    m_tree->setDropsAllowed(use == Use::Manager);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);

    m_menu = new QMenu(this);
    m_add = m_menu->addAction(QStringLiteral(" 添加"), this, &TsantypeForm1::askAdd);
    m_delete = m_menu->addAction(QStringLiteral("删除"), this, [this] { deleteCurrent(); });
    m_rename = m_menu->addAction(QStringLiteral("分类改名"), this, &TsantypeForm1::askRename);
    // A right click first makes the item under the cursor current, which updates the actions
    // before the menu appears; the position is given in viewport coordinates, hence the viewport's
    // mapping to global.
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (QTreeWidgetItem *item = m_tree->itemAt(pos))
            m_tree->setCurrentItem(item);
        m_menu->popup(m_tree->viewport()->mapToGlobal(pos));
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TsantypeForm1::currentChanged);
    connect(m_tree, &CategoryTreeWidget::nodeDropped, this, &TsantypeForm1::dropNode);

    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addActions({m_add, m_delete, m_rename});

    auto *ok = new QPushButton(QStringLiteral("确定(&Y)"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消(&N)"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    resize(360, 460);
    reload();
}

QString TsantypeForm1::selectedCaption() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? item->text(0) : QString();
}

QString TsantypeForm1::selectedCode() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

// If reading fails, the message is shown and the previous tree stays; currentChanged still runs so
// the actions match whatever is current.
void TsantypeForm1::reload()
{
    guarded([this] {
        m_tree->fill(loadCategoryTree(m_ctx.db()));
        m_tree->expandAll();
    });
    currentChanged();
}

void TsantypeForm1::selectCode(const QString &code)
{
    m_tree->selectNode(m_tree->tree().indexOfCode(code));
}

// Level 0 is the root: it may take children but cannot be deleted or renamed, and nodes at level 3
// take no children; for example, a level-2 node enables all three actions and a level-3 node
// enables only delete and rename.
void TsantypeForm1::currentChanged()
{
    const int node = m_tree->currentNode();
    const int level = node < 0 ? -1 : m_tree->tree().nodes[size_t(node)].level;
    m_add->setEnabled(level >= 0 && level < 3);
    m_delete->setEnabled(level > 0);
    m_rename->setEnabled(level > 0);
}

// Returns false after showing the DbError's message; any other exception passes through.
bool TsantypeForm1::guarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return false;
    }
}

void TsantypeForm1::askAdd()
{
    // Repeats the level rule of currentChanged, so the dialog never opens for a node that cannot
    // take a child.
    if (!m_add->isEnabled())
        return;
    TAddCity dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        addUnderCurrent(dialog.name());
}

bool TsantypeForm1::addUnderCurrent(const QString &name)
{
    const int node = m_tree->currentNode();
    // The same level limit as the action, checked again because this method is public and callable
    // without the menu.
    if (node < 0 || m_tree->tree().nodes[size_t(node)].level >= 3)
        return false;
    QString code;
    if (!guarded([&] {
            code = CategoryStore(m_ctx.db())
                       .addChild(m_tree->tree().nodes[size_t(node)].code, name.trimmed());
        }))
        return false;
    // An empty code with no error means the store gave no child, which the message reports as the
    // parent already having 999 children.
    if (code.isEmpty()) {
        msg::info(this, QStringLiteral("该分类下已有999个子分类，不能再添加！"));
        return false;
    }
    reload();
    selectCode(code);
    return true;
}

bool TsantypeForm1::deleteCurrent()
{
    const int node = m_tree->currentNode();
    if (node <= 0)
        return false;
    if (!msg::confirmDelete(this, QStringLiteral("确定要删除该城市及其下属地区吗？"),
                            msg::kWarningPlain))
        return false;
    // The parent's code is taken now, because the node and its index are gone once the tree is
    // reloaded.
    const CategoryNode &n = m_tree->tree().nodes[size_t(node)];
    const QString parentCode = m_tree->tree().nodes[size_t(n.parent)].code;
    if (!guarded([&] { CategoryStore(m_ctx.db()).removeWithDescendants(n.code); }))
        return false;
    reload();
    selectCode(parentCode);
    return true;
}

void TsantypeForm1::askRename()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item || m_tree->currentNode() <= 0)
        return;
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, QStringLiteral("重命名"), QStringLiteral("新名称"),
                              QLineEdit::Normal, item->text(0), &ok);
    if (ok)
        renameCurrent(name);
}

// Only the item caption is changed, without reload, so selection and expansion stay as they are;
// the name is stored as given, untrimmed.
bool TsantypeForm1::renameCurrent(const QString &name)
{
    QTreeWidgetItem *item = m_tree->currentItem();
    const int node = m_tree->currentNode();
    if (!item || node <= 0)
        return false;
    if (!guarded([&] {
            CategoryStore(m_ctx.db()).rename(m_tree->tree().nodes[size_t(node)].code, name);
        }))
        return false;
    item->setText(0, name);
    return true;
}

bool TsantypeForm1::dropNode(int dragged, int target)
{
    if (!m_tree->dropsAllowed())
        return false;
    // Codes outlive the reload while node indexes do not, so the target is remembered by its code.
    const QString targetCode = m_tree->tree().nodes[size_t(target)].code;
    bool moved = false;
    if (!guarded([&] { moved = CategoryStore(m_ctx.db()).drop(m_tree->tree(), dragged, target); }))
        return false;
    // When the store reports no move, the tree is left as shown.
    if (moved) {
        reload();
        selectCode(targetCode);
    }
    return moved;
}

} // namespace pyt
