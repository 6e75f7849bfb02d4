/*
 * Shows the category tree read from the database and lets the user add or rename a category
 * through a right-click menu. A double click emits chosen with the item's node index. Each menu
 * edit goes through CategoryStore and then reloads the whole tree, selecting the code it touched,
 * so items are never patched in place.
 */
#include "stock/stockin_chooser_widget.h"

#include "stock/add_city_dialog.h"
#include "stock/category_tree.h"
#include "ui/msg.h"

#include <QInputDialog>
#include <QMenu>

namespace pyt {

StockInChooserWidget::StockInChooserWidget(Database &db, QWidget *parent)
    : CategoryTreeWidget(parent), m_db(db), m_menu(new QMenu(this))
{
    // Right clicks arrive as customContextMenuRequested, which showMenu handles with the clicked
    // position.
    setContextMenuPolicy(Qt::CustomContextMenu);
    m_menu->addAction(QStringLiteral(" 添加"));
    m_menu->addAction(QStringLiteral("分类改名"));
    m_menu->addAction(QStringLiteral("删除")); // kept where users expect it; it does nothing
    connect(this, &QWidget::customContextMenuRequested, this, &StockInChooserWidget::showMenu);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { emit chosen(nodeOf(item)); });
}

void StockInChooserWidget::reload(const QString &selectCode)
{
    fill(loadCategoryTree(m_db));
    if (!selectCode.isEmpty())
        selectNode(tree().indexOfCode(selectCode));
}

void StockInChooserWidget::showMenu(const QPoint &pos)
{
    QTreeWidgetItem *item = itemAt(pos);
    if (!item)
        return;
    setCurrentItem(item);
    const int node = nodeOf(item);
    const CategoryNode n = tree().nodes[size_t(node)];
    const QList<QAction *> actions = m_menu->actions();
    // Adding is offered only on nodes below level 3, and renaming on any node except index 0.
    actions[0]->setEnabled(n.level < 3);
    actions[1]->setEnabled(node > 0);
    QAction *picked = m_menu->exec(viewport()->mapToGlobal(pos));
    try {
        if (picked == actions[0]) {
            TAddCity dialog(this);
            // addChild returns the new child's code, which reload then selects.
            if (dialog.exec() == QDialog::Accepted)
                reload(CategoryStore(m_db).addChild(n.code, dialog.name()));
        } else if (picked == actions[1]) {
            bool ok = false;
            const QString name =
                QInputDialog::getText(this, QStringLiteral("重命名"), QStringLiteral("新名称"),
                                      QLineEdit::Normal, n.caption, &ok);
            if (ok) {
                CategoryStore(m_db).rename(n.code, name);
                reload(n.code);
            }
        }
    } catch (const DbError &e) {
        // A failed add or rename leaves the tree as it was and only reports the message.
        msg::error(this, e.message());
    }
}

} // namespace pyt
