/*
 * Builds the credit tab. The left side holds a date tree of credit records with a hidden
 * repayment-history box under it; the right side holds the records grid with 还款 and 打印 above the
 * goods grid. Each time the tab is shown, the tree is rebuilt and its last bill is clicked, which
 * fills both grids. Clicking a tree node or a record row reloads the grids through CreditAccounts
 * and sets which actions are enabled. The address and receiver of the last bill found are kept in
 * m_address and m_receiver for the delivery-note statement that root and bill nodes print.
 */
#include "records/credit_page.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "print/table_print_form.h"
#include "records/delivery_note.h"
#include "ui/amount_dialog.h"
#include "ui/data_grid.h"
#include "ui/date_tree.h"
#include "ui/msg.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace pyt {

namespace {

// Puts a bold title and an optional tool widget, pushed right by a stretch, above content, which
// takes all spare height.
QWidget *titled(const QString &title, QWidget *content, QWidget *tools, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    auto *bar = new QHBoxLayout;
    auto *label = new QLabel(title, panel);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    bar->addWidget(label);
    bar->addStretch(1);
    if (tools)
        bar->addWidget(tools);
    box->addLayout(bar);
    box->addWidget(content, 1);
    return panel;
}

} // namespace

CreditPage::CreditPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TabSheet10"));
    seTreeView5 = new DateTree(this);
    seTreeView5->setObjectName(QStringLiteral("seTreeView5"));
    seTreeView5->setContextMenuPolicy(Qt::ActionsContextMenu);
    N1 = new QAction(QStringLiteral("删除"), seTreeView5);
    N1->setObjectName(QStringLiteral("N1"));
    seTreeView5->addAction(N1);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(140);
    Memo1->hide();
    auto *left = new QWidget(this);
    auto *leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    leftBox->addWidget(seTreeView5, 1);
    leftBox->addWidget(Memo1);

    NewSpeedButton3 = new QPushButton(QStringLiteral("还款"), this);
    NewSpeedButton3->setObjectName(QStringLiteral("NewSpeedButton3"));
    NewSpeedButton12 = new QPushButton(QStringLiteral("打印"), this);
    NewSpeedButton12->setObjectName(QStringLiteral("NewSpeedButton12"));
    auto *buttons = new QWidget(this);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(NewSpeedButton3);
    buttonRow->addWidget(NewSpeedButton12);

    seDBGrid1 = new DataGrid(this);
    seDBGrid1->setObjectName(QStringLiteral("seDBGrid1"));
    seDBGrid2 = new DataGrid(this);
    seDBGrid2->setObjectName(QStringLiteral("seDBGrid2"));
    auto *lists = new QSplitter(Qt::Vertical, this);
    lists->addWidget(titled(QStringLiteral("赊账单"), seDBGrid1, buttons, lists));
    lists->addWidget(titled(QStringLiteral("商品详细列表"), seDBGrid2, nullptr, lists));
    lists->setSizes({300, 260});

    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(lists);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 800});
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(split);
    enableActions(false, false);

    connect(seTreeView5, &DateTree::nodeClicked, this, [this] { seTreeView5Click(); });
    connect(seDBGrid1, &DataGrid::rowActivated, this, [this] { seDBGrid1CellClick(); });
    connect(seDBGrid2, &DataGrid::rowActivated, Memo1, &QWidget::hide);
    connect(N1, &QAction::triggered, this, [this] { deleteNode(); });
    connect(NewSpeedButton3, &QPushButton::clicked, this, [this] { repay(); });
    connect(NewSpeedButton12, &QPushButton::clicked, this, [this] { printNode(); });
}

void CreditPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    TabSheet10Show();
}

void CreditPage::enableActions(bool node, bool bill)
{
    N1->setEnabled(node);
    NewSpeedButton12->setEnabled(node);
    NewSpeedButton3->setEnabled(bill);
}

void CreditPage::TabSheet10Show()
{
    seDBGrid1->setColumns(CreditAccounts::recordColumns());
    seDBGrid2->setColumns(CreditAccounts::goodsColumns());
    // The root shown when the tree query throws, so the tree still has its root after the error
    // message.
    DateTreeNode root{DateTreeKey{}, CreditAccounts::rootText(), {}};
    try {
        root = CreditAccounts(m_ctx.db()).tree();
    } catch (const DbError &e) {
        msg::error(this, e.message());
    }
    // Expands the root and every ancestor of the last bill, or the root when there is none, then
    // clicks it so the grids load as if the user had.
    DateTree::fill(seTreeView5, root)->setExpanded(true);
    QTreeWidgetItem *last = seTreeView5->lastBillOrRoot();
    for (QTreeWidgetItem *up = last; up; up = up->parent())
        up->setExpanded(true);
    seTreeView5->clickItem(last);
}

void CreditPage::showGoods(const RecordQuery &q)
{
    seDBGrid2->setQuery(m_ctx.db(), q.sql, q.params);
}

void CreditPage::rememberAddress(const QString &bill)
{
    // Only a bill that is found replaces the kept address and receiver; an unknown bill leaves the
    // previous pair for a later statement.
    if (const auto a = CreditAccounts(m_ctx.db()).address(bill)) {
        m_address = a->address;
        m_receiver = a->receiver;
    }
}

void CreditPage::seTreeView5Click()
{
    // Actions are turned off first, so a root click, which returns early, leaves them all off.
    enableActions(false, false);
    Memo1->hide();
    const DateTreeKey key = seTreeView5->currentKey();
    const RecordQuery records = CreditAccounts::records(key);
    seDBGrid1->setQuery(m_ctx.db(), records.sql, records.params);
    if (const auto goods = CreditAccounts::goods(key))
        showGoods(*goods);
    if (key.level == DateTreeKey::Root)
        return;
    if (key.level == DateTreeKey::Bill) {
        // The statement of this bill is made out to the bill's own address.
        try {
            // A failed address lookup is ignored; the node still opens and the previous address is
            // kept.
            rememberAddress(key.bill);
        } catch (const DbError &) {
        }
    }
    // Delete and print work on any non-root node; repayment only works on a bill node.
    enableActions(true, key.level == DateTreeKey::Bill);
}

void CreditPage::seDBGrid1CellClick()
{
    // A row without a bill value does nothing. A database error while reading the address also
    // stops here, before the history and goods change.
    const QVariant bill = seDBGrid1->currentValue(QStringLiteral("outDanHo"));
    if (bill.isNull())
        return;
    try {
        rememberAddress(bill.toString());
    } catch (const DbError &) {
        return;
    }
    const QVariant history = seDBGrid1->currentValue(QStringLiteral("bazu"));
    Memo1->setPlainText(QStringLiteral("还款明细:\n") + history.toString());
    Memo1->show();
    showGoods(CreditAccounts::billGoods(bill.toString()));
}

int CreditPage::currentRecordRow() const
{
    // Falls back to the first fetched row when no row is current, and returns -1 when the grid has
    // none.
    if (seDBGrid1->currentRow() >= 0)
        return seDBGrid1->currentRow();
    return seDBGrid1->rowCountFetched() > 0 ? 0 : -1;
}

void CreditPage::repay(const std::function<void(myinputForm1 &)> &prepare)
{
    const int row = currentRecordRow();
    if (row < 0)
        return;
    const qint64 id = seDBGrid1->value(row, QStringLiteral("ID")).toLongLong();
    myinputForm1 dialog(this);
    // When prepare is given, it runs instead of exec and must leave the dialog's result set;
    // otherwise the user answers the modal dialog.
    if (prepare)
        prepare(dialog);
    else
        dialog.exec();
    if (dialog.result() != QDialog::Accepted)
        return;
    const QString typed = dialog.text();
    const QString problem = CreditAccounts::checkRepayment(typed);
    if (!problem.isEmpty()) {
        msg::info(this, problem);
        return;
    }
    CreditAccounts credit(m_ctx.db());
    try {
        const auto record = credit.record(id);
        if (!record)
            return;
        const Money amount = *Money::parse(typed);
        // An amount above what is still owed asks first: with 30 owed and 50 typed, the user must
        // confirm booking 50.
        if (amount > record->stillOwed() &&
            !msg::ask(this, QStringLiteral("还款%1元超过尚欠的%2元，确定要入账吗？")
                                .arg(amount.toShortString(), record->stillOwed().toShortString())))
            return;
        const RepayResult result = credit.repay(id, typed, now());
        if (!result.booked) {
            msg::info(this, result.refusal);
            return;
        }
        // Reloads the grid, selects the same row index again, then shows the booked record's new
        // history.
        seDBGrid1->refresh();
        seDBGrid1->selectRow(row);
        Memo1->setPlainText(QStringLiteral("还款明细:\n") + result.record.history);
        Memo1->show();
    } catch (const DbError &e) {
        msg::error(this, e.message());
    }
}

void CreditPage::deleteNode()
{
    QTreeWidgetItem *item = seTreeView5->currentItem();
    const DateTreeKey key = DateTree::keyOf(item);
    // Also returns when no item is current or delete is disabled, as after a root click.
    if (!item || key.level == DateTreeKey::Root || !N1->isEnabled())
        return;
    CreditAccounts credit(m_ctx.db());
    try {
        if (!msg::confirmDelete(this, credit.describeDeletion(key).question()))
            return;
        credit.deleteRecords(key);
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return;
    }
    // Only customer and bill items are removed from the tree; year, month and day items stay until
    // the tab is shown again.
    if (key.level == DateTreeKey::Group || key.level == DateTreeKey::Bill)
        delete item;
    if (QueryModel *model = seDBGrid1->queryModel())
        model->clear();
    enableActions(false, false);
    Memo1->hide();
}

void CreditPage::printNode(const std::function<void(TprintForm1 &)> &prepare)
{
    const DateTreeKey key = seTreeView5->currentKey();
    // Root and bill nodes print the delivery-note statement of the goods grid. Customer, year,
    // month and day nodes print the goods grid as a landscape table.
    if (key.level == DateTreeKey::Root || key.level == DateTreeKey::Bill) {
        printStatement();
        return;
    }
    QueryModel *goods = seDBGrid2->queryModel();
    if (!goods)
        return;
    TprintForm1 f(this);
    f.setColumns(CreditAccounts::goodsPrintColumns());
    // The table form is given the goods grid's own SQL and parameters.
    f.setQuery(m_ctx.db(), goods->sql(), goods->params());
    f.setLandscape(true);
    f.setPageHeader(QStringLiteral("签名："), QString(), dateText(now().date()));
    if (prepare)
        prepare(f);
    else
        f.exec();
}

void CreditPage::printStatement()
{
    QueryModel *goods = seDBGrid2->queryModel();
    // Nothing prints without a goods query that has rows; a database error while building the
    // statement also ends silently.
    if (!goods || goods->rowCount() == 0)
        return;
    CreditStatement s;
    try {
        s = CreditAccounts(m_ctx.db()).statement({goods->sql(), goods->params()});
    } catch (const DbError &) {
        return;
    }
    TPrintbinfa note(m_ctx.settings);
    note.UseName = m_ctx.currentUser;
    // The address and receiver come from the last rememberAddress call that found a bill, which
    // need not be the current node's bill.
    note.saoAddr = m_address;
    note.saoName = m_receiver;
    note.yinhufei = s.total.toShortString();
    note.cXiaotype = s.customerType;
    // The note is begun, filled with the statement lines and bill numbers, then ended, in that
    // order.
    note.myPrintBegineee();
    note.PrintfwseseeeSe(s.lines, s.billNumber, QStringLiteral("零售价"));
    note.myPrintEnd();
}

} // namespace pyt
