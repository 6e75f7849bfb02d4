/*
 * Lets the user pick a product from the in-stock catalogue. The grid starts with every in-stock
 * product, and clicking a category node in the tree narrows it by that node's code. The category
 * tree is loaded from the database on the first showing, not in the constructor. The OK button or
 * a double-click on the grid accepts the dialog, after which the caller reads selectedCode() from
 * the grid's current row.
 */
#include "stock/product_picker_dialog.h"

#include "app/app_context.h"
#include "stock/catalogue.h"
#include "stock/category_tree_widget.h"
#include "ui/data_grid.h"
#include "ui/msg.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace pyt {

TgetsaobinForm1::TgetsaobinForm1(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("选择商品"));
    m_tree = new CategoryTreeWidget(this);
    m_grid = new DataGrid(this);
    m_grid->setFooterVisible(false);
    m_grid->setColumns({GridColumn(QStringLiteral("商品编号"), QStringLiteral("cbiho"), 110),
                        GridColumn(QStringLiteral("商品名称"), QStringLiteral("cName"), 200),
                        GridColumn(QStringLiteral("商品型号"), QStringLiteral("cxinho"), 100),
                        GridColumn(QStringLiteral("存货数量"), QStringLiteral("chensu"), 70),
                        GridColumn(QStringLiteral("进货价"), QStringLiteral("cinpujian"), 70),
                        GridColumn(QStringLiteral("零售价"), QStringLiteral("danjain"), 70)});
    const BoundQuery all = Catalogue::inStock();
    // The grid is filled at construction with all products in stock, before any node is clicked.
    m_grid->setQuery(ctx.db(), all.sql, all.params);
    connect(m_tree, &QTreeWidget::itemClicked, this, &TgetsaobinForm1::nodeClicked);

    auto *split = new QSplitter(this);
    split->addWidget(m_tree);
    split->addWidget(m_grid);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 620});

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click on the grid accepts the dialog at once.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    resize(840, 520);
}

void TgetsaobinForm1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The tree is built only once. The flag is set before loading, so a failed load is reported
    // once and not retried on later showings.
    if (m_treeBuilt)
        return;
    m_treeBuilt = true;
    try {
        m_tree->fill(loadCategoryTree(m_ctx.db()));
    } catch (const DbError &e) {
        msg::error(this, e.message());
    }
}

QString TgetsaobinForm1::selectedCode() const
{
    // With no current row the code is empty, instead of falling back to the first row.
    return m_grid->currentRow() < 0 ? QString()
                                    : m_grid->currentValue(QStringLiteral("cbiho")).toString();
}

void TgetsaobinForm1::nodeClicked(QTreeWidgetItem *item)
{
    // A click on a node whose caption matches the last clicked caption does nothing, so the grid
    // is not queried again.
    if (!item || (m_clickedOnce && item->text(0) == m_lastCaption))
        return;
    m_clickedOnce = true;
    m_lastCaption = item->text(0);
    const int index = m_tree->nodeOf(item);
    const CategoryNode &node = m_tree->tree().nodes[size_t(index)];
    BoundQuery query;
    // A level-1 node with children and a level-2 node list everything under their code, and a
    // level-3 node lists its exact code. Any other node, such as a childless level-1 node, leaves
    // the grid unchanged, though its caption is still remembered.
    if (node.level == 1 && !node.children.empty())
        query = Catalogue::inStockUnder(node.code);
    else if (node.level == 2)
        query = Catalogue::inStockUnder(node.code);
    else if (node.level == 3)
        query = Catalogue::inStockExactly(node.code);
    else
        return;
    // A wait cursor is shown while the new query loads.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_grid->setQuery(m_ctx.db(), query.sql, query.params);
    QGuiApplication::restoreOverrideCursor();
}

} // namespace pyt
