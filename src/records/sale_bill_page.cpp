/*
 * Builds the sales record page: a date tree of sales on the left, a lines grid and a bills grid on
 * the right, and a header with a date range and the 查找, 打印 and 退货 buttons. Each show resets the
 * range to the current month, reloads the tree and clicks its top node. Clicking a node loads that
 * node's lines and bills, with footers from the SaleBills totals; clicking a bill row narrows the
 * lines to that bill. m_totals and m_found carry the last selection into printBills, and a find
 * result prints without totals. Database errors go to a message box and leave the page usable.
 */
#include "records/sale_bill_page.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "pos/return_dialog.h"
#include "print/table_print_form.h"
#include "ui/data_grid.h"
#include "ui/date_tree.h"
#include "ui/find_dialog.h"
#include "ui/msg.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace pyt {

SaleBillPage::SaleBillPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TabSheet9"));
    saoTreeView4 = new DateTree(this);
    saoTreeView4->setObjectName(QStringLiteral("saoTreeView4"));
    saodbgrid1 = new DataGrid(this);
    saodbgrid1->setObjectName(QStringLiteral("saodbgrid1"));
    saodbgrid2 = new DataGrid(this);
    saodbgrid2->setObjectName(QStringLiteral("saodbgrid2"));
    for (DataGrid *grid : {saodbgrid1, saodbgrid2})
        grid->setSumsByPage(true);

    m_from = new QDateTimeEdit(this);
    m_from->setObjectName(QStringLiteral("DateTimePicker1"));
    m_to = new QDateTimeEdit(this);
    m_to->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateTimeEdit *picker : {m_from, m_to}) {
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        picker->setCalendarPopup(true);
    }
    findButton = new QPushButton(QStringLiteral("查找"), this);
    printButton = new QPushButton(QStringLiteral("打印"), this);
    returnButton = new QPushButton(QStringLiteral("退货"), this);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("收入记录"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title);
    header->addSpacing(16);
    header->addWidget(new QLabel(QStringLiteral("开始时间"), this));
    header->addWidget(m_from);
    header->addWidget(new QLabel(QStringLiteral("到"), this));
    header->addWidget(m_to);
    header->addStretch(1);
    header->addWidget(findButton);
    header->addWidget(printButton);
    header->addWidget(returnButton);

    auto *lists = new QSplitter(Qt::Vertical, this);
    lists->addWidget(saodbgrid1);
    lists->addWidget(saodbgrid2);
    lists->setSizes({360, 200});
    auto *right = new QWidget(this);
    auto *rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    rightBox->addLayout(header);
    rightBox->addWidget(lists, 1);
    auto *split = new QSplitter(this);
    split->addWidget(saoTreeView4);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 780});
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(split);

    // Expanding a day loads its bills through loadBills; clicks on the tree and on bill rows drive
    // the two grids.
    connect(saoTreeView4, &DateTree::nodeClicked, this, [this] { saoTreeView4Click(); });
    connect(saoTreeView4, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { loadBills(item); });
    connect(saodbgrid2, &DataGrid::rowActivated, this, [this] { saodbgrid2CellClick(); });
    connect(findButton, &QPushButton::clicked, this, [this] { findLines(); });
    connect(printButton, &QPushButton::clicked, this, [this] { printBills(); });
    // A bill row with a null value passes an empty bill number, since a null QVariant turns into
    // an empty string.
    connect(returnButton, &QPushButton::clicked, this, [this] {
        tillReturn(*this, m_ctx, saodbgrid2->currentValue(QStringLiteral("outDanHo")).toString());
    });
}

void SaleBillPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    TabSheet9Show();
}

// Resets the range to day 1 of the current month at 00:00:00, through today at 23:59:59. For
// example, on day 15 the range covers days 1 to 15 in full.
void SaleBillPage::TabSheet9Show()
{
    const QDate today = now().date();
    m_from->setDateTime(QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)));
    m_to->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    saodbgrid1->setColumns(SaleBills::lineColumns());
    saodbgrid2->setColumns(SaleBills::billColumns());
    // If the tree query fails, the tree still gets a root carrying only the root text, so fill
    // always has a top item to expand and click.
    DateTreeNode root{DateTreeKey{}, SaleBills::rootText(), {}};
    try {
        root = SaleBills(m_ctx.db()).tree();
    } catch (const DbError &e) {
        msg::error(this, e.message());
    }
    QTreeWidgetItem *top = DateTree::fill(saoTreeView4, root);
    // The bills of a day are read when the day opens: a big shop has thousands of them.
    for (QTreeWidgetItemIterator it(saoTreeView4); *it; ++it)
        if (DateTree::keyOf(*it).level == DateTreeKey::Day)
            (*it)->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    top->setExpanded(true);
    // Selects the top node so the grids load the records of the whole tree after every show.
    saoTreeView4->clickItem(top);
}

void SaleBillPage::loadBills(QTreeWidgetItem *day)
{
    // Bills load once per day. A null item, an item that already has children, or an item that is
    // not a day is left alone.
    if (!day || day->childCount() > 0 || DateTree::keyOf(day).level != DateTreeKey::Day)
        return;
    try {
        for (const DateTreeNode &bill : SaleBills(m_ctx.db()).billsOfDay(DateTree::keyOf(day)))
            DateTree::addNode(day, bill);
    } catch (const DbError &e) {
        msg::error(this, e.message());
    }
    // After loading, a day with no bills loses its expand arrow.
    day->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void SaleBillPage::showLineSums(const SaleTotals &t)
{
    saodbgrid1->setFooterText(QStringLiteral("cinpujian"), t.linePurchase.roundedText());
    saodbgrid1->setFooterText(QStringLiteral("chensu"), QString::number(t.lineQuantity));
    saodbgrid1->setFooterText(QStringLiteral("sabenjian"), t.lineCost.roundedText());
    saodbgrid1->setFooterText(QStringLiteral("danjain"), t.lineAmount.roundedText());
    saodbgrid1->setFooterText(QStringLiteral("danwei"), QString());
}

void SaleBillPage::showBillSums(const SaleTotals &t)
{
    saodbgrid2->setFooterText(QStringLiteral("sabenjian"), t.cost.roundedText());
    saodbgrid2->setFooterText(QStringLiteral("yujiaojain"), t.receivable.roundedText());
    saodbgrid2->setFooterText(QStringLiteral("sidanjain"), t.received.roundedText());
}

// If the totals query fails, the totals stay at their defaults, but both grids are still loaded
// with the node's queries.
void SaleBillPage::saoTreeView4Click()
{
    QTreeWidgetItem *item = saoTreeView4->currentItem();
    if (!item)
        return;
    const DateTreeKey key = DateTree::keyOf(item);
    SaleTotals totals;
    try {
        totals = SaleBills(m_ctx.db()).totals(key);
    } catch (const DbError &e) {
        msg::error(this, e.message());
    }
    m_totals = totals;
    // A new selection clears m_found, so 打印 includes the totals again.
    m_found = false;
    const SaleFooterTexts texts = saleFooterTexts(key.level, totals);
    const RecordQuery lines = SaleBills::lines(key);
    saodbgrid1->setQuery(m_ctx.db(), lines.sql, lines.params);
    showLineSums(totals);
    saodbgrid1->setFooterText(QStringLiteral("candi"), texts.received);
    saodbgrid1->setFooterText(QStringLiteral("cExOutdate"), texts.linesProfit);
    const RecordQuery bills = SaleBills::bills(key);
    saodbgrid2->setQuery(m_ctx.db(), bills.sql, bills.params);
    showBillSums(totals);
    saodbgrid2->setFooterText(QStringLiteral("cExOutdate"), texts.billsProfit);
}

// A row without an outDanHo value does nothing. Unlike a tree click, a totals error returns before
// the lines grid changes. The bills grid keeps showing its node's bills.
void SaleBillPage::saodbgrid2CellClick()
{
    const QVariant bill = saodbgrid2->currentValue(QStringLiteral("outDanHo"));
    if (bill.isNull())
        return;
    SaleTotals totals;
    try {
        totals = SaleBills(m_ctx.db()).billTotals(bill.toString());
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return;
    }
    m_totals = totals;
    m_found = false;
    // A bill-level key that carries only the bill number selects that bill's lines.
    DateTreeKey key;
    key.level = DateTreeKey::Bill;
    key.bill = bill.toString();
    const RecordQuery lines = SaleBills::lines(key);
    saodbgrid1->setQuery(m_ctx.db(), lines.sql, lines.params);
    showLineSums(totals);
    const SaleFooterTexts texts = billRowFooterTexts(totals);
    saodbgrid1->setFooterText(QStringLiteral("candi"), texts.received);
    saodbgrid1->setFooterText(QStringLiteral("cExOutdate"), texts.linesProfit);
}

void SaleBillPage::findLines()
{
    // A cancelled find dialog returns nothing, and the grids stay as they were.
    if (const auto request = askFind(SaleBills::findFields(), this))
        showFound(*request);
}

void SaleBillPage::showFound(const FindRequest &request)
{
    const auto found = SaleBills::findLines(request.field, request.text);
    // When findLines gives no query, the grid is left unchanged.
    if (!found)
        return;
    SaleTotals totals;
    try {
        totals = SaleBills(m_ctx.db()).lineTotals(*found);
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return;
    }
    // m_found is set only after the totals succeed. The candi and cExOutdate footers are blanked
    // for a found set.
    m_found = true;
    saodbgrid1->setQuery(m_ctx.db(), found->sql, found->params);
    showLineSums(totals);
    saodbgrid1->setFooterText(QStringLiteral("candi"), QString());
    saodbgrid1->setFooterText(QStringLiteral("cExOutdate"), QString());
}

// Needs a selected tree node and a loaded lines grid. It prints exactly the query that grid shows,
// so a find result prints as found.
void SaleBillPage::printBills(const std::function<void(TprintForm1 &)> &prepare)
{
    if (!saoTreeView4->currentItem()) {
        msg::info(this, QStringLiteral("先选择单号！！"));
        return;
    }
    QueryModel *model = saodbgrid1->queryModel();
    if (!model)
        return;
    TprintForm1 f(this);
    f.setColumns(
        SaleBills::printColumns(m_found ? std::nullopt : std::optional<SaleTotals>(m_totals)));
    f.setQuery(m_ctx.db(), model->sql(), model->params());
    f.setLandscape(true);
    f.setPageHeader(QStringLiteral("签名："), m_ctx.settings.shopName + QStringLiteral("销售单"),
                    dateText(now().date()));
    // 14 pixels on the screen the print is measured against.
    f.setPageHeaderFont(10.5, true);
    // prepare receives the fully set-up form in place of the modal exec.
    if (prepare)
        prepare(f);
    else
        f.exec();
}

} // namespace pyt
