/*
 * A dialog for expense bills. A date tree on the left lists the bills, and a grid shows the lines
 * of whichever node is clicked. The form above the grid adds a line to the selected bill through
 * ExpenseBills. A tree click goes to showNode, which loads the grid and turns on 添加 only at bill
 * level. 新建单 asks ExpenseBills for a number, keeps it in m_proposed and shows it in the tree until
 * a line is saved under it. addLine hands the form to ExpenseBills and gets back the number the
 * bill was actually stored under.
 */
#include "finance/expense_bill_window.h"

#include "app/app_context.h"
#include "db/bill_numbers.h"
#include "db/textfmt.h"
#include "finance/expense_bills.h"
#include "finance/expense_item_window.h"
#include "print/mwprint_object.h"
#include "print/table_print.h"
#include "ui/data_grid.h"
#include "ui/date_tree.h"
#include "ui/msg.h"
#include "ui/print_output.h"
#include "ui/number_box.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace pyt {

namespace {

// Prefixes for the messages shown when an add or a delete fails. The reason, when one is known,
// follows on a new line.
const QString kAddFailed = QStringLiteral("加入失败！！！");
const QString kDeleteFailed = QStringLiteral("请选择好再删除!!");

// A DbError gives its own message. Any other exception gives its what() text, read as UTF-8.
QString reasonOf(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

// Expands the item and every ancestor above it, so the item is visible before it is clicked.
void expandTo(QTreeWidgetItem *item)
{
    for (QTreeWidgetItem *up = item; up; up = up->parent())
        up->setExpanded(true);
}

} // namespace

// ExpenseBills is built from the context's database, the current user and the shop name, and it
// does every read and write this dialog makes.
TziauwanForm1::TziauwanForm1(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx),
      m_bills(std::make_unique<ExpenseBills>(ctx.db(), ctx.currentUser, ctx.settings.shopName))
{
    setWindowTitle(QStringLiteral("支出管理："));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1100, 640);

    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    newAction = tools->addAction(QStringLiteral("新建单"), this, &TziauwanForm1::newBill);
    addAction = tools->addAction(QStringLiteral("添加"), this, &TziauwanForm1::addLine);
    deleteAction = tools->addAction(QStringLiteral("删除"), this, &TziauwanForm1::deleteLine);
    printAction = tools->addAction(QStringLiteral("打印"), this, &TziauwanForm1::printLines);
    tools->addAction(QStringLiteral("    退出    "), this, &QDialog::accept);
    // 添加 waits for a bill node to be clicked (showNode), and 删除 waits for a grid row to be
    // activated.
    addAction->setEnabled(false);
    deleteAction->setEnabled(false);

    Edit1 = new QLineEdit(this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(false);
    ComboBox1->setMinimumWidth(130);
    itemsButton = new QToolButton(this);
    itemsButton->setText(QStringLiteral("..."));
    Edit2 = new QLineEdit(QStringLiteral("0"), this);
    makeMoneyBox(Edit2);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setEditable(false);
    ComboBox2->setMinimumWidth(130);
    handlersButton = new QToolButton(this);
    handlersButton->setText(QStringLiteral("..."));
    // Starts on the program's clock, which tests may fix.
    DateTimePicker1 = new QDateEdit(now().date(), this);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    bazuEdit3 = new QLineEdit(this);

    auto *form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(6);
    // Puts a combo box and its "..." button in one cell. The box takes all the spare width.
    auto withButton = [this](QWidget *box, QWidget *button) {
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(box, 1);
        row->addWidget(button);
        return row;
    };
    auto *amountRow = new QHBoxLayout;
    amountRow->addWidget(Edit2, 1);
    amountRow->addWidget(new QLabel(QStringLiteral("元"), this));
    form->addWidget(new QLabel(QStringLiteral("项目名称："), this), 0, 0, Qt::AlignRight);
    form->addWidget(Edit1, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("支出项目："), this), 0, 2, Qt::AlignRight);
    form->addLayout(withButton(ComboBox1, itemsButton), 0, 3);
    form->addWidget(new QLabel(QStringLiteral("支出金额："), this), 0, 4, Qt::AlignRight);
    form->addLayout(amountRow, 0, 5);
    form->addWidget(new QLabel(QStringLiteral("经手人："), this), 1, 0, Qt::AlignRight);
    form->addLayout(withButton(ComboBox2, handlersButton), 1, 1);
    form->addWidget(new QLabel(QStringLiteral("支出时间："), this), 1, 2, Qt::AlignRight);
    form->addWidget(DateTimePicker1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("备注："), this), 1, 4, Qt::AlignRight);
    form->addWidget(bazuEdit3, 1, 5);
    // Only the input columns grow, so the labels keep their width.
    for (int c : {1, 3, 5})
        form->setColumnStretch(c, 1);

    TreeView1 = new DateTree(this);
    FlatduDBGrid1 = new DataGrid(this);
    // Each column is bound to a field of the query that showNode sets. The ID column's footer
    // reads 小计, and the zizu column shows its sum there.
    FlatduDBGrid1->setColumns(
        {GridColumn(QStringLiteral("序号"), QStringLiteral("ID"), 50)
             .footer(QStringLiteral("小计")),
         GridColumn(QStringLiteral("项目名称"), QStringLiteral("ZanMuName"), 130),
         GridColumn(QStringLiteral("支出项目"), QStringLiteral("xianmu"), 90),
         GridColumn(QStringLiteral("账单号"), QStringLiteral("DanHo"), 125),
         GridColumn(QStringLiteral("支出金额"), QStringLiteral("zizu"), 90)
             .format(QStringLiteral("￥0.00"))
             .sum(),
         GridColumn(QStringLiteral("支出日期"), QStringLiteral("zuDate"), 135),
         GridColumn(QStringLiteral("加入日期"), QStringLiteral("inDate"), 135),
         GridColumn(QStringLiteral("操作人员"), QStringLiteral("wanlin"), 70),
         GridColumn(QStringLiteral("备注"), QStringLiteral("bazu"), 120)});

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(form);
    rightLayout->addWidget(FlatduDBGrid1, 1);
    auto *split = new QSplitter(this);
    split->addWidget(TreeView1);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    // The two panes add up to the 1100-pixel width the dialog is given above.
    split->setSizes({240, 860});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(split, 1);

    connect(TreeView1, &DateTree::nodeClicked, this,
            [this](const DateTreeKey &key) { showNode(key); });
    // Activating a row is what turns on 删除. showNode, addLine and deleteLine turn it off again.
    connect(FlatduDBGrid1, &DataGrid::rowActivated, this,
            [this](int) { deleteAction->setEnabled(true); });
    // The item window may add or rename types, so the combo box is refilled once it closes.
    connect(itemsButton, &QToolButton::clicked, this, [this] {
        zizuForm1(m_ctx, this).exec();
        reloadItems();
    });
    // With no employee window set, the button only reloads the list.
    connect(handlersButton, &QToolButton::clicked, this, [this] {
        if (m_openEmployees)
            m_openEmployees(this);
        reloadHandlers();
    });
    // Lets eventFilter move focus through these fields on Enter.
    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(ComboBox1),
                       static_cast<QWidget *>(DateTimePicker1), static_cast<QWidget *>(Edit2),
                       static_cast<QWidget *>(bazuEdit3)})
        w->installEventFilter(this);

    // The tree is filled first, so lastBillOrRoot has items to choose from. It is null when the
    // tree is empty, and then no node is clicked.
    rebuildTree();
    QTreeWidgetItem *start = TreeView1->lastBillOrRoot();
    reloadItems();
    reloadHandlers();
    if (start) {
        expandTo(start);
        TreeView1->clickItem(start);
    }
}

TziauwanForm1::~TziauwanForm1() = default;

void TziauwanForm1::reloadItems()
{
    // Each item type is stored with its code as item data, which addLine later reads back as
    // zutype.
    ComboBox1->clear();
    try {
        for (const auto &[name, code] : m_bills->itemTypes())
            ComboBox1->addItem(name, code);
    } catch (const DbError &) {
        // An unreadable list stays empty; adding then says why.
    }
    // Selecting the first entry keeps currentIndex at 0 or above whenever any type exists. addLine
    // refuses to save at -1.
    if (ComboBox1->count())
        ComboBox1->setCurrentIndex(0);
}

void TziauwanForm1::reloadHandlers()
{
    // A failed read leaves the list empty, and the handler is then saved as empty text.
    ComboBox2->clear();
    try {
        ComboBox2->addItems(m_bills->handlers());
    } catch (const DbError &) {
    }
    if (ComboBox2->count())
        ComboBox2->setCurrentIndex(0);
}

void TziauwanForm1::rebuildTree()
{
    // A proposed bill has no lines yet, so it is missing from the stored tree. placeBill puts it
    // under the day it was proposed.
    DateTreeNode root = m_bills->tree();
    if (!m_proposed.isEmpty())
        ExpenseBills::placeBill(root, m_proposed, m_proposedDay);
    // fill returns the root item, which is expanded so the first level shows.
    DateTree::fill(TreeView1, root)->setExpanded(true);
}

void TziauwanForm1::selectBill(const QString &bill)
{
    // Does nothing when the bill is not in the tree.
    QTreeWidgetItem *item = TreeView1->findBill(bill);
    if (!item)
        return;
    expandTo(item);
    TreeView1->clickItem(item);
    TreeView1->scrollToItem(item);
}

void TziauwanForm1::showNode(const DateTreeKey &key)
{
    // Both actions are turned off first, so any node that is not a bill leaves adding and deleting
    // off.
    addAction->setEnabled(false);
    deleteAction->setEnabled(false);
    QVariantList params;
    // linesSql fills params and returns the statement for the node's level, so the grid shows one
    // bill's lines or every line under a date node.
    const QString sql = ExpenseBills::linesSql(key, params);
    FlatduDBGrid1->setQuery(m_ctx.db(), sql, params);
    if (key.level == DateTreeKey::Bill)
        addAction->setEnabled(true);
}

QString TziauwanForm1::currentBill() const
{
    const DateTreeKey key = TreeView1->currentKey();
    // Empty for date nodes and the root, which addLine takes as having no bill to add to.
    return key.level == DateTreeKey::Bill ? key.bill : QString();
}

void TziauwanForm1::newBill()
{
    QString number;
    try {
        // When no number can be drawn, the reason is shown and the tree is left as it was.
        number = m_bills->proposeNumber(now());
    } catch (const std::exception &e) {
        msg::error(this, reasonOf(e));
        return;
    }
    // A number already in the tree is a stored bill, so it is only selected. A new number is kept
    // as the proposal, with today's date, and the tree is rebuilt to show it.
    if (!TreeView1->findBill(number)) {
        m_proposed = number;
        m_proposedDay = now().date();
        rebuildTree();
    }
    selectBill(number);
}

bool TziauwanForm1::addLine()
{
    const QString bill = currentBill();
    // This also guards Enter pressed in bazuEdit3 while a date node is selected.
    if (bill.isEmpty() || !addAction->isEnabled())
        return false;
    // amountProblem returns empty text for an acceptable amount. Otherwise its message is shown
    // and the amount is selected for retyping.
    const QString problem = ExpenseBills::amountProblem(Edit2->text());
    if (!problem.isEmpty()) {
        msg::info(this, problem);
        Edit2->setFocus();
        Edit2->selectAll();
        return false;
    }
    // An index of -1 means the item list is empty, for example when reloadItems could not read it.
    if (ComboBox1->currentIndex() < 0) {
        msg::info(this, kAddFailed + QStringLiteral("\n没有支出项目可选。"));
        return false;
    }
    ExpenseLine line;
    line.ZanMuName = Edit1->text();
    line.xianmu = ComboBox1->currentText();
    line.zutype = ComboBox1->currentData().toInt();
    // The dereference relies on amountProblem having accepted this same amount just above.
    line.zizu = *Money::parse(Edit2->text().trimmed());
    line.day = DateTimePicker1->date();
    line.jinsao = ComboBox2->currentText();
    line.bazu = bazuEdit3->text();
    QString number;
    try {
        // Returns the number the line was stored under, which differs from bill when a new number
        // had to be drawn.
        number = m_bills->addLine(bill, line, now());
    } catch (const std::exception &e) {
        msg::info(this, kAddFailed + QLatin1Char('\n') + reasonOf(e));
        return false;
    }
    // Once the proposed bill holds a line it is a stored bill, so the proposal is dropped. It is
    // also dropped when the line went to another number.
    if (number == m_proposed || number != bill)
        m_proposed.clear();
    if (number != bill) {
        // The day changed since "新建单": the bill took the number drawn now.
        rebuildTree();
        // The rebuild no longer carries the stale proposal, and the bill actually written is
        // selected.
        selectBill(number);
    } else {
        // For the same bill only the grid is reloaded. 删除 goes off because the activated row may
        // no longer be the one shown.
        FlatduDBGrid1->refresh();
        deleteAction->setEnabled(false);
    }
    msg::info(this, QStringLiteral("加入成功！！！"));
    return true;
}

void TziauwanForm1::deleteLine()
{
    // With no tree node selected there are no lines to delete from.
    if (!TreeView1->currentItem())
        return;
    if (!msg::confirmDelete(this, msg::kDeleteQuestion, msg::kWarning))
        return;
    deleteAction->setEnabled(false);
    // With no current row, removed stays false and the failure message is shown.
    const int row = FlatduDBGrid1->currentRow();
    bool removed = false;
    try {
        // removeLine returns false when no line with that ID was removed.
        removed = row >= 0 &&
                  m_bills->removeLine(FlatduDBGrid1->value(row, QStringLiteral("ID")).toLongLong());
    } catch (const DbError &e) {
        msg::info(this, kDeleteFailed + QLatin1Char('\n') + e.message());
        return;
    }
    if (!removed) {
        msg::info(this, kDeleteFailed);
        return;
    }
    FlatduDBGrid1->refresh();
}

void TziauwanForm1::printLines()
{
    // The model may be absent or inactive, for example before any node was clicked. rows then
    // stays empty.
    const QueryModel *model = FlatduDBGrid1->queryModel();
    TablePrintJob job;
    job.title = QStringLiteral("支出管理");
    // The nine columns with their dates and bill numbers fit across, not down, the page.
    job.landscape = true;
    job.columns = FlatduDBGrid1->columns();
    TablePrintRows rows;
    if (model && model->isActive())
        rows = {&model->database(), model->sql(), model->params()};
    previewTable(this, job, rows);
}

bool TziauwanForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter moves focus from Edit1 to ComboBox1, DateTimePicker1, Edit2 and bazuEdit3, so the
        // date comes before the amount even though the amount is to its left on screen.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Edit1)
                ComboBox1->setFocus();
            else if (watched == ComboBox1)
                DateTimePicker1->setFocus();
            else if (watched == DateTimePicker1)
                Edit2->setFocus();
            else if (watched == Edit2)
                bazuEdit3->setFocus();
            else if (watched == bazuEdit3) {
                // Enter on the last field saves the line, and focus goes back to the first field
                // only when the save succeeds.
                if (addLine())
                    Edit1->setFocus();
            } else
                return QDialog::eventFilter(watched, event);
            // The key is consumed here, so the focused widget and the dialog do not also act on
            // it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace pyt
