/*
 * Ledger tab: a tree of the book on the left and its entries in a grid on the right. Each time the
 * tab is shown, the grid columns are set, the stock-value entries refreshed and the tree rebuilt.
 * The income side is then selected, and a click handler loads the chosen node's query. Each tree
 * item keeps its LedgerNodeKey as a five-value list under kKeyRole, which keyOf reads back.
 */
#include "finance/ledger_page.h"

#include "app/app_context.h"
#include "ui/data_grid.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QTreeWidget>
#include <functional>

namespace pyt {

namespace {

constexpr int kKeyRole = Qt::UserRole + 1;

QVariant packKey(const LedgerNodeKey &k)
{
    // The order of the values must match the order in which keyOf reads them.
    return QVariantList{int(k.level), k.income, k.sztype, k.year, k.month};
}

// Recursive, covering children only, because fillTree creates the root's own item.
void addNodes(QTreeWidgetItem *parent, const LedgerTreeNode &node)
{
    for (const LedgerTreeNode &child : node.children) {
        auto *item = new QTreeWidgetItem(parent, QStringList{child.text});
        item->setData(0, kKeyRole, packKey(child.key));
        addNodes(item, child);
    }
}

} // namespace

LedgerPage::LedgerPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TabSheet5"));
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(this);
    saoziTreeView3 = new QTreeWidget(split);
    saoziTreeView3->setObjectName(QStringLiteral("saoziTreeView3"));
    saoziTreeView3->setHeaderHidden(true);
    saoziTreeView3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    saozidbgrid1 = new DataGrid(split);
    saozidbgrid1->setObjectName(QStringLiteral("saozidbgrid1"));
    split->addWidget(saoziTreeView3);
    split->addWidget(saozidbgrid1);
    split->setStretchFactor(1, 1);
    split->setSizes({190, 800});
    box->addWidget(split);
    connect(saoziTreeView3, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *, int) { saoziTreeView3Click(); });
}

LedgerNodeKey LedgerPage::keyOf(const QTreeWidgetItem *item)
{
    LedgerNodeKey k;
    if (!item)
        return k;
    const QVariantList v = item->data(0, kKeyRole).toList();
    // A null item, or data that is not five values, leaves the default Root key, so such an item
    // loads the whole book.
    if (v.size() == 5) {
        k.level = LedgerNodeKey::Level(v[0].toInt());
        k.income = v[1].toBool();
        k.sztype = v[2].toInt();
        k.year = v[3].toInt();
        k.month = v[4].toInt();
    }
    return k;
}

void LedgerPage::showEvent(QShowEvent *event)
{
    // Everything is rebuilt on each showing, so ledger changes made elsewhere appear when the tab
    // is shown again.
    QWidget::showEvent(event);
    TabSheet5Show();
}

void LedgerPage::TabSheet5Show()
{
    saozidbgrid1->setColumns({
        GridColumn(QStringLiteral("单号"), QStringLiteral("jioutDanHo"), 120)
            .footer(QStringLiteral("小计")),
        GridColumn(QStringLiteral("收入"), QStringLiteral("saorufei"), 80)
            .format(QStringLiteral("￥0.00"))
            .sum(),
        GridColumn(QStringLiteral("支出"), QStringLiteral("zizufei"), 80)
            .format(QStringLiteral("￥0.00"))
            .sum(),
        GridColumn(QStringLiteral("产生时间"), QStringLiteral("cExOutdate"), 130),
        GridColumn(QStringLiteral("项目"), QStringLiteral("saoziOption"), 120),
        GridColumn(QStringLiteral("类型"), QStringLiteral("sztype"), 70)
            .text([](const QVariant &v) {
                return v.isNull() ? QString() : Ledger::typeText(int(v.toLongLong()));
            }),
        GridColumn(QStringLiteral("登录店名"), QStringLiteral("YesDenLuMi"), 80),
        GridColumn(QStringLiteral("管理员"), QStringLiteral("wanlin"), 60),
        GridColumn(QStringLiteral("发生单位"), QStringLiteral("danwei"), 70),
        GridColumn(QStringLiteral("备注"), QStringLiteral("bazu"), 100),
    });
    Ledger ledger(m_ctx.db());
    try {
        ledger.refreshStockValue();
    } catch (const DbError &e) {
        // The previous stock entries stay; the page still shows the rest of the book.
        m_ctx.dm.logError(QStringLiteral("库存收入: ") + e.message());
    }
    // If buildTree fails, a bare root is used, so the tree still shows and the grid loads the
    // root's query.
    LedgerTreeNode root;
    try {
        root = ledger.buildTree();
    } catch (const DbError &e) {
        m_ctx.dm.logError(e.message());
        root = {{}, QStringLiteral("收入和支出"), {}};
    }
    fillTree(root);
}

void LedgerPage::fillTree(const LedgerTreeNode &root)
{
    // The old items and their stored keys are removed first, so none remain after a rebuild.
    saoziTreeView3->clear();
    auto *top = new QTreeWidgetItem(saoziTreeView3, QStringList{root.text});
    top->setData(0, kKeyRole, packKey(root.key));
    addNodes(top, root);
    top->setExpanded(true);
    // The income side, which buildTree places first, is selected and fully expanded. Without
    // children, the root itself is selected.
    if (QTreeWidgetItem *income = top->childCount() ? top->child(0) : nullptr) {
        saoziTreeView3->setCurrentItem(income);
        saoziTreeView3->expandItem(income);
        std::function<void(QTreeWidgetItem *)> expandAll = [&](QTreeWidgetItem *item) {
            item->setExpanded(true);
            for (int i = 0; i < item->childCount(); ++i)
                expandAll(item->child(i));
        };
        expandAll(income);
    } else {
        saoziTreeView3->setCurrentItem(top);
    }
    // setCurrentItem does not emit itemClicked, so the grid is loaded by calling the handler
    // directly.
    saoziTreeView3Click();
}

void LedgerPage::saoziTreeView3Click()
{
    QTreeWidgetItem *item = saoziTreeView3->currentItem();
    if (!item)
        return;
    // A collapsed node with children closes every other branch and opens the path down to it. The
    // current item is then set again.
    if (!item->isExpanded() && item->childCount() > 0) {
        saoziTreeView3->collapseAll();
        for (QTreeWidgetItem *up = item; up; up = up->parent())
            up->setExpanded(true);
        saoziTreeView3->setCurrentItem(item);
    }
    // The key stored on the item picks the node's statement, parameters and footer totals.
    const LedgerNodeKey key = keyOf(item);
    const LedgerQuery q = Ledger(m_ctx.db()).nodeQuery(key);
    saozidbgrid1->setQuery(m_ctx.db(), q.sql, q.params, q.totals);
    // The balance is taken from the grid's own footer sums, so it matches the footer shown. Income
    // 500.00 and expense 120.50 give a balance of 379.50 in the item column.
    const Money balance = saozidbgrid1->footerMoney(QStringLiteral("saorufei")) -
                          saozidbgrid1->footerMoney(QStringLiteral("zizufei"));
    saozidbgrid1->setFooterText(QStringLiteral("saoziOption"), balanceText(balance));
}

} // namespace pyt
