/*
 * Lays out the inventory page: the category tree and a grid side by side in a splitter, with the
 * find bar above the grid and a status line below. Each time the page is shown, the columns and
 * the tree are set up again. A click on a tree item loads that category's rows into the grid, and
 * the find box loads rows by name with suggestions while typing. Export, 报损 and 库存流水 work on
 * whatever the grid holds: export reuses the grid's query, and the other two use the product code
 * of the selected row.
 */
#include "stock/inventory_page.h"

#include "app/app_context.h"
#include "maint/export_window.h"
#include "stock/category_tree.h"
#include "stock/category_tree_widget.h"
#include "stock/inventory.h"
#include "stock/stock_bills.h"
#include "stock/stock_history_window.h"
#include "stock/write_off_dialog.h"
#include "ui/data_grid.h"
#include "ui/msg.h"
#include "ui/suggest_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

namespace pyt {

InventoryPage::InventoryPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TabSheet4"));
    kucenTreeView2 = new CategoryTreeWidget(this);
    jinCheckBox4 = new QCheckBox(QStringLiteral("显示全部"), this);
    kufindEdit1 = new QLineEdit(this);
    kufindEdit1->setPlaceholderText(QStringLiteral("输入商品名称"));
    auto *find = new QPushButton(QStringLiteral("查找"), this);
    auto *exportButton = new QPushButton(QStringLiteral("导出excel"), this);
    auto *writeOffButton = new QPushButton(QStringLiteral("报损"), this);
    auto *historyButton = new QPushButton(QStringLiteral("库存流水"), this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(jinCheckBox4);
    bar->addWidget(kufindEdit1, 1);
    bar->addWidget(find);
    bar->addWidget(exportButton);
    bar->addWidget(writeOffButton);
    bar->addWidget(historyButton);
    auto *right = new QWidget(this);
    auto *rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    rightBox->addLayout(bar);
    rightBox->addWidget(DBGridEh1, 1);
    auto *split = new QSplitter(this);
    split->addWidget(kucenTreeView2);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 800});
    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_panel = new QLabel(this);
    status->addWidget(m_panel, 1);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(split, 1);
    box->addWidget(status);

    ListBox2 = new SuggestList(kufindEdit1);
    // Suggestions are asked of Catalogue at each change of text, limited to stock as the search
    // is, and each is shown with its barcode.
    ListBox2->setProvider([this](const QString &typed) {
        std::vector<SuggestList::Entry> out;
        for (const NameSuggestion &s : Catalogue(m_ctx.db()).suggestNames(typed, true))
            out.emplace_back(s.name, s.barcode);
        return out;
    });
    connect(ListBox2, &SuggestList::picked, this, [this] { kufindEdit1->setFocus(); });
    // Enter while the suggestion list is visible is left to the list; only with the list hidden
    // does it start a search.
    connect(kufindEdit1, &QLineEdit::returnPressed, this, [this] {
        if (!ListBox2->isVisible())
            findByName();
    });
    connect(find, &QPushButton::clicked, this, &InventoryPage::findByName);
    connect(exportButton, &QPushButton::clicked, this, &InventoryPage::exportRows);
    connect(writeOffButton, &QPushButton::clicked, this, [this] { openForSelected(false); });
    connect(historyButton, &QPushButton::clicked, this, [this] { openForSelected(true); });
    connect(kucenTreeView2, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { kucenTreeView2Click(item); });
}

QString InventoryPage::statusText() const
{
    return m_panel->text();
}

// Runs the setup on every show, so categories changed in other windows appear when the page comes
// back.
void InventoryPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    TabSheet4Show();
}

void InventoryPage::TabSheet4Show()
{
    DBGridEh1->setColumns(Inventory::columns());
    kucenTreeView2->fill(loadCategoryTree(m_ctx.db()));
    // Collapses everything and then opens only the root, which is also made current; with no
    // top-level item, nothing is selected.
    kucenTreeView2->collapseAll();
    if (QTreeWidgetItem *root =
            kucenTreeView2->topLevelItemCount() ? kucenTreeView2->topLevelItem(0) : nullptr) {
        root->setExpanded(true);
        kucenTreeView2->setCurrentItem(root);
    }
}

void InventoryPage::kucenTreeView2Click(QTreeWidgetItem *item)
{
    // A click on an item whose caption equals the last one loaded does nothing, so a change to
    // 显示全部 takes effect only on the next click on a different caption.
    if (!item || item->text(0) == m_lastCaption)
        return;
    const int node = kucenTreeView2->nodeOf(item);
    if (node < 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_lastCaption = item->text(0);
    const CategoryNode &n = kucenTreeView2->tree().nodes[size_t(node)];
    m_panel->setText(n.code);
    // Node 0 counts as the root and lists the whole table, not a prefix match.
    const BoundQuery q = Inventory::byCategory(n.code, node == 0, jinCheckBox4->isChecked());
    DBGridEh1->setQuery(m_ctx.db(), q.sql, q.params);
    QApplication::restoreOverrideCursor();
}

void InventoryPage::findByName()
{
    const BoundQuery q = Inventory::byName(m_ctx.db(), kufindEdit1->text());
    DBGridEh1->setQuery(m_ctx.db(), q.sql, q.params);
    ListBox2->hide();
}

void InventoryPage::exportRows()
{
    // Nothing is exported before the grid has a query; after that, the export runs the grid's own
    // SQL and parameters, so it matches the rows shown.
    QueryModel *model = DBGridEh1->queryModel();
    if (!model)
        return;
    TExcelForm1 f(this);
    f.setRows(m_ctx.db(), webShopColumns(), model->sql(), model->params());
    f.exec();
}

void InventoryPage::openForSelected(bool history)
{
    // The product is identified by the selected row's cbiho, with blanks trimmed; an empty value,
    // including when no row is selected, only shows the hint.
    const QString code = DBGridEh1->currentValue(QStringLiteral("cbiho")).toString().trimmed();
    if (code.isEmpty()) {
        msg::info(this, QStringLiteral("请先选中一种商品。"));
        return;
    }
    if (history) {
        TliushuiForm1(m_ctx, code, this).exec();
        return;
    }
    // Only an accepted write-off refreshes the grid, since the history window changes nothing.
    if (TbaosunForm1(m_ctx, code, {}, this).exec() == QDialog::Accepted)
        DBGridEh1->refresh();
}

} // namespace pyt
