/*
 * Lists products that need restocking, grouped by supplier in a tree. The user can edit order
 * quantities, tick lines, set lower limits, and turn the ticked lines into orders, or print or
 * export the list. reload asks Restocking for the lines for the chosen day count and mode, then
 * reapplies quantities typed earlier, which m_typed keeps by product code. Each child row stores
 * its index into m_lines under kLineRole, and quantityEdited, updateTotals and tickedLines reach
 * the line through it. m_filling tells quantityEdited to ignore the itemChanged signals the code
 * causes itself while writing to the tree.
 */
#include "stock/restock_window.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "maint/export_window.h"
#include "print/table_print_form.h"
#include "stock/purchase_orders.h"
#include "ui/msg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace pyt {

namespace {

// Group rows also keep their supplier key under plain Qt::UserRole, which groupOf and updateTotals
// read back.
constexpr int kLineRole = Qt::UserRole + 1; // index into the window's lines; -1 on a group row

// Only the quantity column is edited, in a box that takes whole numbers only.
class QuantityDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Returning nullptr means no editor opens, so every column except Quantity is read-only on
    // product rows.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // Supplier rows have no parent and no quantity.
        if (index.column() != TbuhuoForm1::Quantity || !index.parent().isValid())
            return nullptr;
        auto *box = new QSpinBox(parent);
        // A quantity of 0 is allowed. The upper bound fits an int, which setEditorData relies on
        // when it reads the cell with toInt.
        box->setRange(0, 999'999'999);
        box->setFrame(false);
        box->setAlignment(Qt::AlignRight);
        (void)option;
        return box;
    }
    // Figures to the right, the quantity on yellow: drawn here instead of stored on each of
    // the many rows a big shop lists.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // Group rows have no parent, so they keep the default left alignment and no yellow
        // background.
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.parent().isValid())
            return;
        if (index.column() >= TbuhuoForm1::Stock)
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        if (index.column() == TbuhuoForm1::Quantity)
            option->backgroundBrush = QColor(0xff, 0xfb, 0xe0);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The editor starts from the cell's shown text, because the quantity is stored only as
        // display text.
        static_cast<QSpinBox *>(editor)->setValue(index.data(Qt::DisplayRole).toInt());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        auto *box = static_cast<QSpinBox *>(editor);
        // Commits text typed in the box but not yet parsed, so a number typed just before focus
        // leaves is not lost.
        box->interpretText();
        // Writing the cell emits itemChanged, which quantityEdited turns into a new line quantity,
        // amount and totals.
        model->setData(index, QString::number(box->value()), Qt::DisplayRole);
    }
};

// For supplier "A" with 3 lines, the caption is "A", a wide space, then "（3 种，￥" followed by the
// total's text and "）".
QString groupCaption(const QString &supplier, int count, Money total)
{
    return QStringLiteral("%1　（%2 种，￥%3）").arg(supplier).arg(count).arg(total.toString());
}

QString amountText(const RestockLine &l)
{
    // times yields nothing when price × quantity does not fit a money value; the cell is then left
    // blank rather than showing a wrong figure.
    const auto amount = l.lastPrice.times(l.quantity);
    return amount ? amount->toString() : QString();
}

} // namespace

TbuhuoForm1::TbuhuoForm1(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TbuhuoForm1"));
    setWindowTitle(QStringLiteral("补货单："));
    resize(1180, 680);

    daysBox = new QSpinBox(this);
    daysBox->setObjectName(QStringLiteral("daysBox"));
    daysBox->setRange(1, 365);
    // A stored day count outside 1..365 is pulled into range before it is shown.
    daysBox->setValue(std::clamp(m_ctx.settings.restockDays, 1, 365));
    daysBox->setSuffix(QStringLiteral(" 天"));
    modeBox = new QComboBox(this);
    modeBox->setObjectName(QStringLiteral("modeBox"));
    modeBox->addItem(QStringLiteral("补到库存上限"));
    modeBox->addItem(QStringLiteral("够卖两倍天数"));
    // Any stored mode other than 1 selects the first entry.
    modeBox->setCurrentIndex(m_ctx.settings.restockMode == 1 ? 1 : 0);
    auto *refresh = new QPushButton(QStringLiteral("刷新"), this);

    lowerButton = new QPushButton(QStringLiteral("设置下限"), this);
    orderButton = new QPushButton(QStringLiteral("生成订货单"), this);
    printButton = new QPushButton(QStringLiteral("打印"), this);
    exportButton = new QPushButton(QStringLiteral("导出excel"), this);
    closeButton = new QPushButton(QStringLiteral("关闭"), this);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("可售天数少于："), this));
    bar->addWidget(daysBox);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("建议订货："), this));
    bar->addWidget(modeBox);
    bar->addWidget(refresh);
    bar->addStretch();
    for (QPushButton *b : {lowerButton, orderButton, printButton, exportButton, closeButton})
        bar->addWidget(b);

    tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("buhuoTree"));
    tree->setColumnCount(ColumnCount);
    tree->setHeaderLabels(
        {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("商品分类"),
         QStringLiteral("库存"), QStringLiteral("下限"), QStringLiteral("上限"),
         QStringLiteral("30天销量"), QStringLiteral("可售天数"), QStringLiteral("订货数量"),
         QStringLiteral("最近进价"), QStringLiteral("订货金额")});
    // One width for each of the eleven header labels, in column order.
    const int widths[ColumnCount] = {150, 190, 110, 60, 60, 60, 72, 72, 80, 80, 90};
    for (int c = 0; c < ColumnCount; ++c)
        tree->setColumnWidth(c, widths[c]);
    tree->header()->setStretchLastSection(false);
    for (int c = Stock; c < ColumnCount; ++c)
        tree->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setAlternatingRowColors(true);
    tree->setUniformRowHeights(true);
    tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
    // The tree owns the delegate.
    tree->setItemDelegate(new QuantityDelegate(tree));

    statusLabel = new QLabel(this);
    auto *box = new QVBoxLayout(this);
    box->addLayout(bar);
    box->addWidget(tree, 1);
    box->addWidget(statusLabel);

    // Refresh drops typed quantities, so every line shows its computed suggestion again.
    connect(refresh, &QPushButton::clicked, this, [this] {
        m_typed.clear();
        reload();
    });
    // A change of days or mode is saved and reloads the list; typed quantities survive it.
    connect(daysBox, &QSpinBox::valueChanged, this, &TbuhuoForm1::settingsChanged);
    connect(modeBox, &QComboBox::currentIndexChanged, this, &TbuhuoForm1::settingsChanged);
    connect(lowerButton, &QPushButton::clicked, this, [this] { setLowerLimit(); });
    connect(orderButton, &QPushButton::clicked, this, [this] { makeOrders(); });
    connect(printButton, &QPushButton::clicked, this, &TbuhuoForm1::printList);
    connect(exportButton, &QPushButton::clicked, this, &TbuhuoForm1::exportList);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(tree, &QTreeWidget::itemChanged, this, &TbuhuoForm1::quantityEdited);

    reload();
}

RestockMode TbuhuoForm1::mode() const
{
    // Index 1 is "够卖两倍天数"; every other index means up to the upper limit.
    return modeBox->currentIndex() == 1 ? RestockMode::DaysOfSales : RestockMode::UpToUpperLimit;
}

void TbuhuoForm1::settingsChanged()
{
    m_ctx.settings.restockDays = daysBox->value();
    m_ctx.settings.restockMode = modeBox->currentIndex();
    // Stored both in the shared settings and in the ini file, so the next opening starts from
    // these values.
    saveRestockSettings(m_ctx.iniPath(), daysBox->value(), modeBox->currentIndex());
    reload();
}

void TbuhuoForm1::reload()
{
    try {
        // Quantities typed earlier override the suggestions for products that are still listed.
        m_lines = Restocking(m_ctx.db()).lines(now().date(), daysBox->value(), mode());
        for (RestockLine &l : m_lines)
            if (const auto typed = m_typed.find(l.code); typed != m_typed.end())
                l.quantity = typed->second;
    } catch (const DbError &e) {
        // After a failure the list is empty, and the tree is still rebuilt below, so it shows
        // nothing stale.
        m_lines.clear();
        msg::error(this, e.message());
    }
    // From here to the end of the rebuild, every setText and setCheckState call emits itemChanged,
    // which quantityEdited must ignore.
    m_filling = true;
    tree->setUpdatesEnabled(false);
    tree->clear();
    // The map only finds existing groups; the order on screen follows `top`, which is the order in
    // which each supplier first appears.
    std::map<QString, QTreeWidgetItem *> groups;
    QList<QTreeWidgetItem *> top;
    const QString none = QString::fromUtf8(Restocking::kNoSupplier);
    for (int i = 0; i < int(m_lines.size()); ++i) {
        const RestockLine &l = m_lines[i];
        const QString supplier = l.supplier.isEmpty() ? none : l.supplier;
        // This is a reference to the map slot, so assigning the new group below also registers it.
        QTreeWidgetItem *&group = groups[supplier];
        if (!group) {
            group = new QTreeWidgetItem;
            group->setData(0, kLineRole, -1);
            // A blank supplier is keyed by the Restocking::kNoSupplier text, matching groupOf.
            group->setData(0, Qt::UserRole, supplier);
            QFont f = group->font(0);
            f.setBold(true);
            group->setFont(0, f);
            if (!l.supplier.isEmpty()) {
                // With auto-tristate, the group tick mirrors its lines and ticking it ticks or
                // unticks every line.
                group->setFlags(group->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
                group->setCheckState(0, Qt::Checked);
            } else {
                // The group without a supplier gets no tick box, just as its lines get none.
                group->setFlags(group->flags() & ~Qt::ItemIsUserCheckable);
                group->setToolTip(0, QStringLiteral("没有供货单位的商品不能生成订货单。"));
            }
            top << group;
        }
        auto *item = new QTreeWidgetItem(group);
        item->setData(0, kLineRole, i);
        item->setText(Code, l.code);
        item->setText(Name, l.name);
        item->setText(Category, l.category);
        item->setText(Stock, QString::number(l.stock));
        item->setText(Lower, QString::number(l.lowerLimit));
        item->setText(Upper, QString::number(l.upperLimit));
        item->setText(Sold, QString::number(l.sold));
        item->setText(DaysLeft, l.daysLeftText());
        item->setText(Quantity, QString::number(l.quantity));
        item->setText(Price, l.lastPrice.toString());
        item->setText(Amount, amountText(l));
        // Without a supplier a line cannot go into an order: it has no tick box.
        Qt::ItemFlags flags = (item->flags() | Qt::ItemIsEditable) & ~Qt::ItemIsUserCheckable;
        if (!l.supplier.isEmpty())
            flags |= Qt::ItemIsUserCheckable;
        item->setFlags(flags);
        if (!l.supplier.isEmpty())
            item->setCheckState(0, l.quantity > 0 ? Qt::Checked : Qt::Unchecked);
        // Stock at or below the lower limit is drawn in red.
        if (l.stock <= l.lowerLimit)
            item->setForeground(Stock, QColor(0xc0, 0x20, 0x20));
    }
    // All groups are added in one call while updates are off, which keeps a long list from
    // repainting row by row.
    tree->addTopLevelItems(top);
    for (QTreeWidgetItem *g : top) {
        // Spanning and expanding only take effect once the items are in the tree, so they come
        // after addTopLevelItems.
        g->setFirstColumnSpanned(true);
        g->setExpanded(true);
    }
    tree->setUpdatesEnabled(true);
    m_filling = false;
    // Totals are counted after m_filling is cleared, for the tree as just built.
    updateTotals();
}

QTreeWidgetItem *TbuhuoForm1::groupOf(const QString &supplier) const
{
    // A blank supplier maps to the same key reload gives that group.
    const QString key = supplier.isEmpty() ? QString::fromUtf8(Restocking::kNoSupplier) : supplier;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == key)
            return tree->topLevelItem(i);
    return nullptr;
}

// A linear scan over every product row; the first row with that code wins.
QTreeWidgetItem *TbuhuoForm1::itemOf(const QString &code) const
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *g = tree->topLevelItem(i);
        for (int k = 0; k < g->childCount(); ++k)
            if (g->child(k)->text(Code) == code)
                return g->child(k);
    }
    return nullptr;
}

void TbuhuoForm1::quantityEdited(QTreeWidgetItem *item, int column)
{
    // Ignores the signals from the code's own writes to the tree.
    if (m_filling)
        return;
    const int i = item->data(0, kLineRole).toInt();
    // Group rows hold -1 and are skipped.
    if (i < 0 || i >= int(m_lines.size()))
        return;
    if (column == Quantity) {
        m_lines[i].quantity = item->text(Quantity).toLongLong();
        // Remembered by code, so the typed quantity outlives a reload or a settings change.
        m_typed[m_lines[i].code] = m_lines[i].quantity;
        // Setting the amount emits itemChanged again, so the flag keeps this from re-entering.
        m_filling = true;
        item->setText(Amount, amountText(m_lines[i]));
        m_filling = false;
        updateTotals();
        return;
    }
    // A supplier's tick changes each of its lines: the totals are counted once afterwards.
    if (!m_totalsPending) {
        m_totalsPending = true;
        QTimer::singleShot(0, this, [this] {
            m_totalsPending = false;
            updateTotals();
        });
    }
}

void TbuhuoForm1::updateTotals()
{
    int ticked = 0;
    Money total;
    // A group's caption totals all of its lines, ticked or not. The status total counts only
    // ticked lines, and an amount that does not fit counts as zero.
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = tree->topLevelItem(g);
        Money groupTotal;
        for (int k = 0; k < group->childCount(); ++k) {
            const RestockLine &l = m_lines[group->child(k)->data(0, kLineRole).toInt()];
            const Money amount = l.lastPrice.times(l.quantity).value_or(Money());
            groupTotal += amount;
            if (group->child(k)->checkState(0) == Qt::Checked) {
                ++ticked;
                total += amount;
            }
        }
        // The caption write emits itemChanged. The previous flag is restored, so a caller that is
        // already filling stays protected.
        const bool was = m_filling;
        m_filling = true;
        group->setText(0, groupCaption(group->data(0, Qt::UserRole).toString(), group->childCount(),
                                       groupTotal));
        m_filling = was;
    }
    // The first figure counts every listed line, ticked or not.
    statusLabel->setText(QStringLiteral("共 %1 种商品要补货，已勾选 %2 种，订货金额 ￥%3")
                             .arg(m_lines.size())
                             .arg(ticked)
                             .arg(total.toString()));
}

std::vector<RestockLine> TbuhuoForm1::tickedLines() const
{
    std::vector<RestockLine> out;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = tree->topLevelItem(g);
        for (int k = 0; k < group->childCount(); ++k)
            if (group->child(k)->checkState(0) == Qt::Checked &&
                (group->child(k)->flags() & Qt::ItemIsUserCheckable))
                out.push_back(m_lines[group->child(k)->data(0, kLineRole).toInt()]);
    }
    return out;
}

// With no limit given, the user types one, prefilled with the lower limit of the last selected
// line. Group rows and duplicate codes are skipped.
void TbuhuoForm1::setLowerLimit(std::optional<qint64> limit)
{
    QStringList codes;
    qint64 current = 0;
    for (QTreeWidgetItem *item : tree->selectedItems()) {
        const int i = item->data(0, kLineRole).toInt();
        if (i < 0 || i >= int(m_lines.size()) || codes.contains(m_lines[i].code))
            continue;
        codes << m_lines[i].code;
        current = m_lines[i].lowerLimit;
    }
    if (codes.isEmpty()) {
        msg::info(this, QStringLiteral("请先选择要设置下限的商品。"));
        return;
    }
    if (!limit) {
        bool ok = false;
        const int typed =
            QInputDialog::getInt(this, QStringLiteral("设置下限"),
                                 QStringLiteral("选中的 %1 种商品的库存下限：").arg(codes.size()),
                                 int(current), 0, 999'999'999, 1, &ok);
        if (!ok)
            return;
        limit = typed;
    }
    try {
        Restocking(m_ctx.db()).setLowerLimit(codes, *limit);
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return;
    }
    // The list is rebuilt so new limits and the suggestions that depend on them show; typed
    // quantities are kept.
    reload();
}

QStringList TbuhuoForm1::makeOrders()
{
    const std::vector<RestockLine> ticked = tickedLines();
    if (ticked.empty()) {
        msg::info(this, QStringLiteral("请先勾选要订货的商品。"));
        return {};
    }
    std::vector<RestockOrder> made;
    try {
        // Lines from several suppliers can come back as several orders, one RestockOrder each.
        made = Restocking(m_ctx.db()).makeOrders(ticked, m_ctx.currentUser, now());
    } catch (const OrderRefused &e) {
        msg::info(this, e.message());
        return {};
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return {};
    }
    m_made.clear();
    QStringList text;
    for (const RestockOrder &o : made) {
        m_made << o.number;
        text << QStringLiteral("%1　%2　%3 种　￥%4")
                    .arg(o.number, o.supplier)
                    .arg(o.lines)
                    .arg(o.total.toString());
    }
    msg::info(this, QStringLiteral("已生成订货单：\n") + text.join(QLatin1Char('\n')));
    // The dialog closes only after orders were made, and the caller gets their numbers.
    accept();
    return m_made;
}

// The list as shown, typed quantities included, in a table the print and the export read.
std::optional<BoundQuery> TbuhuoForm1::stagedList()
{
    try {
        // The print and the export both read this staged table, so they show the same quantities
        // as the screen.
        return Restocking(m_ctx.db()).stage(m_lines);
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return std::nullopt;
    }
}

void TbuhuoForm1::printList()
{
    const std::optional<BoundQuery> staged = stagedList();
    if (!staged)
        return;
    const BoundQuery &q = *staged;
    TprintForm1 f(this);
    f.setColumns(Restocking::printColumns());
    // The print form runs the staged query against the same database.
    f.setQuery(m_ctx.db(), q.sql, q.params);
    f.setLandscape(true);
    f.setPageHeader(QStringLiteral("补货单"), QString(), dateText(now().date()));
    f.exec();
}

void TbuhuoForm1::exportList()
{
    const std::optional<BoundQuery> staged = stagedList();
    if (!staged)
        return;
    const BoundQuery &q = *staged;
    TExcelForm1 f(this);
    f.setRows(m_ctx.db(), Restocking::printColumns(), q.sql, q.params);
    f.exec();
}

} // namespace pyt
