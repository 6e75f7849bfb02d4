/*
 * Runs the purchase-order page: a tree of order numbers on the left, the selected order's lines in
 * a grid, and a form whose boxes are read into an OrderLine for adding or changing lines. Every
 * database action goes through a fresh PurchaseOrders built by orders() from the shared context,
 * and each failure is shown to the user instead of being passed on. Showing the page reloads
 * everything. A tree click loads the grid and enables the line buttons only for an order node, and
 * a grid click copies that row back into the form. The three partner lists are filled in step from
 * one partner vector, so a single index links them.
 */
#include "stock/order_page.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "stock/category_window.h"
#include "stock/name_lists.h"
#include "stock/order_arrival_dialog.h"
#include "ui/data_grid.h"
#include "ui/msg.h"
#include "ui/number_box.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pyt {

namespace {

// Messages shown by the page; kOrderRemark is the remark offered in the stock-in dialog when the
// order line carries none.
const QString kChooseOrder = QStringLiteral("先选择单号！！");
const QString kChooseCategory = QStringLiteral("请设置好商品分类!");
const QString kAskDeleteAfterStockIn = QStringLiteral("已成功加到仓库中了，是否删除该项？");
const QString kStockInFailed = QStringLiteral("入库失败：");
const QString kOrderRemark = QStringLiteral("定货单");

// Turns a caught exception into the text shown to the user: the message of a DbError or
// OrderRefused, otherwise what() read as UTF-8.
QString reasonOf(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->message();
    if (const auto *refused = dynamic_cast<const OrderRefused *>(&e))
        return refused->message();
    return QString::fromUtf8(e.what());
}

// NoInsert keeps typed text out of the list, so each partner list holds exactly one entry per
// partner and the indexes stay aligned for choosePartner.
QComboBox *editableCombo(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// Dates are picked from a popup calendar and shown as year-month-day, though the box still holds a
// full date-time.
QDateTimeEdit *datePicker(QWidget *parent)
{
    auto *box = new QDateTimeEdit(parent);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return box;
}

} // namespace

OrderPage::OrderPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TabSheet12"));

    Edit1 = new QLineEdit(this);
    // Price starts at 0 and quantity at 1, the lowest quantity that stepQuantity allows.
    didanjianEdit2 = new QLineEdit(QStringLiteral("0"), this);
    makeMoneyBox(didanjianEdit2);
    Edit6 = new QLineEdit(QStringLiteral("1"), this);
    makeCountBox(Edit6);
    auto *up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    auto *down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {up, down})
        b->setFixedSize(18, 12);
    // The arrow buttons step the quantity by one.
    connect(up, &QToolButton::clicked, this, [this] { stepQuantity(1); });
    connect(down, &QToolButton::clicked, this, [this] { stepQuantity(-1); });
    DateTimePicker5 = datePicker(this);
    DateTimePicker6 = datePicker(this);
    lianxireEdit4 = editableCombo(this);
    Edit5 = editableCombo(this);
    // The operator box is read-only: it is filled from the signed-in user or from a clicked line,
    // and readLine stores it as wanlin.
    Edit3 = new QLineEdit(this);
    Edit3->setReadOnly(true);
    captypeComboBox1 = new QComboBox(this);
    auto *browse = new QPushButton(QStringLiteral("浏览..."), this);
    Edit14 = editableCombo(this);
    Edit15 = editableCombo(this);
    auto *partnersButton = new QPushButton(QStringLiteral(".."), this);
    partnersButton->setFixedWidth(28);

    auto *fields = new QGridLayout;
    auto caption = [this](const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // Packs widgets into one row in which labels and buttons keep their natural width and every
    // other widget takes the extra space.
    auto row = [this](std::initializer_list<QWidget *> widgets) {
        auto *h = new QHBoxLayout;
        h->setSpacing(2);
        for (QWidget *w : widgets)
            h->addWidget(w, qobject_cast<QLabel *>(w) || qobject_cast<QToolButton *>(w) ||
                                    qobject_cast<QPushButton *>(w)
                                ? 0
                                : 1);
        return h;
    };
    auto *arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(up);
    arrows->addWidget(down);
    auto *quantity = new QHBoxLayout;
    quantity->setSpacing(1);
    quantity->addWidget(Edit6, 1);
    quantity->addLayout(arrows);

    fields->addWidget(caption("商品名称："), 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(caption("单价："), 0, 2);
    fields->addLayout(row({didanjianEdit2, new QLabel(QStringLiteral("元"), this)}), 0, 3);
    fields->addWidget(caption("订购数量："), 0, 4);
    fields->addLayout(quantity, 0, 5);
    fields->addWidget(caption("定购日期："), 1, 0);
    fields->addWidget(DateTimePicker5, 1, 1);
    fields->addWidget(caption("完成日期："), 1, 2);
    fields->addWidget(DateTimePicker6, 1, 3);
    fields->addWidget(caption("操作员："), 1, 4);
    fields->addWidget(Edit3, 1, 5);
    fields->addWidget(caption("联系人："), 2, 0);
    fields->addWidget(lianxireEdit4, 2, 1);
    fields->addWidget(caption("联系人电话："), 2, 2);
    fields->addWidget(Edit5, 2, 3);
    fields->addWidget(caption("商品分类："), 2, 4);
    fields->addLayout(row({captypeComboBox1, browse}), 2, 5);
    fields->addWidget(caption("进货单位："), 3, 0);
    fields->addWidget(Edit14, 3, 1);
    fields->addWidget(caption("供货单位："), 3, 2);
    fields->addLayout(row({Edit15, partnersButton}), 3, 3);
    // Only the edit columns stretch, so the captions in columns 0, 2 and 4 stay at their natural
    // width.
    for (int c : {1, 3, 5})
        fields->setColumnStretch(c, 1);

    newButton = new QPushButton(QStringLiteral("新建订单"), this);
    addButton = new QPushButton(QStringLiteral("添加"), this);
    modifyButton = new QPushButton(QStringLiteral("修改"), this);
    deleteButton = new QPushButton(QStringLiteral("删除"), this);
    copyButton = new QPushButton(QStringLiteral("复制到剪切板"), this);
    copyButton->setToolTip(QStringLiteral("复制到剪切板，以便粘贴发到QQ上联系"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {newButton, addButton, modifyButton, deleteButton, copyButton})
        buttons->addWidget(b);
    buttons->addStretch();

    diTreeView6 = new QTreeWidget(this);
    diTreeView6->setObjectName(QStringLiteral("diTreeView6"));
    diTreeView6->setHeaderHidden(true);
    diTreeView6->setEditTriggers(QAbstractItemView::NoEditTriggers);
    diTreeView6->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tree menu acts on the current order; its actions are switched by setOrderButtons, so
    // they are off while the root or nothing is selected.
    auto *treeMenu = new QMenu(this);
    stockInAction =
        treeMenu->addAction(QStringLiteral("商品入库"), this, [this] { convertOrder(); });
    deleteOrderAction =
        treeMenu->addAction(QStringLiteral("删除"), this, [this] { deleteOrder(); });

    dinDBGrid1 = new DataGrid(this);
    dinDBGrid1->setObjectName(QStringLiteral("dinDBGrid1"));
    dinDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *gridMenu = new QMenu(this);
    copyAction =
        gridMenu->addAction(QStringLiteral("复制到剪切板"), this, [this] { copyToClipboard(); });

    auto *right = new QWidget(this);
    auto *rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    rightBox->addLayout(fields);
    rightBox->addLayout(buttons);
    rightBox->addWidget(dinDBGrid1, 1);
    auto *split = new QSplitter(this);
    split->addWidget(diTreeView6);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({180, 820});
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(split);

    // This call must come after the menu actions exist, because it switches them too; the page
    // starts with no order selected.
    setOrderButtons(false);
    connect(newButton, &QPushButton::clicked, this, [this] { newOrder(); });
    connect(addButton, &QPushButton::clicked, this, &OrderPage::addLine);
    connect(modifyButton, &QPushButton::clicked, this, &OrderPage::modifyLine);
    connect(deleteButton, &QPushButton::clicked, this, &OrderPage::deleteLine);
    connect(copyButton, &QPushButton::clicked, this, &OrderPage::copyToClipboard);
    connect(browse, &QPushButton::clicked, this, [this] { browseCategory(); });
    connect(partnersButton, &QPushButton::clicked, this, &OrderPage::openPartners);
    connect(diTreeView6, &QTreeWidget::itemClicked, this, [this] { diTreeView6Click(); });
    connect(diTreeView6, &QWidget::customContextMenuRequested, this,
            [this, treeMenu](const QPoint &pos) {
                // The menu acts on the order under the mouse, never on another one.
                if (QTreeWidgetItem *item = diTreeView6->itemAt(pos)) {
                    // The clicked order is selected and loaded first, which also gives the menu
                    // actions their enabled state for that order.
                    diTreeView6->setCurrentItem(item);
                    diTreeView6Click();
                }
                // A right-click on empty space still opens the menu, with the actions as the last
                // selection left them.
                treeMenu->popup(diTreeView6->viewport()->mapToGlobal(pos));
            });
    connect(dinDBGrid1, &QWidget::customContextMenuRequested, this,
            [this, gridMenu](const QPoint &pos) {
                gridMenu->popup(dinDBGrid1->viewport()->mapToGlobal(pos));
            });
    connect(dinDBGrid1, &DataGrid::rowActivated, this, [this] { dinDBGrid1CellClick(); });
    // Choosing in any of the three partner lists moves the other two to the same partner.
    for (QComboBox *list : {Edit15, lianxireEdit4, Edit5})
        connect(list, &QComboBox::activated, this, &OrderPage::choosePartner);
}

PurchaseOrders OrderPage::orders() const
{
    // A new PurchaseOrders is made on every call, so the shop name and user are read from the
    // context each time.
    return PurchaseOrders(m_ctx.db(), m_ctx.settings.shopName, m_ctx.currentUser);
}

QTreeWidgetItem *OrderPage::rootItem() const
{
    // The tree's single top-level item is the root, and the order numbers hang beneath it.
    return diTreeView6->topLevelItemCount() ? diTreeView6->topLevelItem(0) : nullptr;
}

void OrderPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every showing of the page reloads it, so returning to the tab picks up orders that were
    // changed elsewhere.
    TabSheet12Show();
}

void OrderPage::TabSheet12Show()
{
    // The grid is emptied here and is filled again only by a tree click.
    dinDBGrid1->setColumns(PurchaseOrders::lineColumns());
    if (QueryModel *model = dinDBGrid1->queryModel())
        model->clear();
    DateTimePicker5->setDateTime(now());
    DateTimePicker6->setDateTime(now());
    Edit14->clear();
    try {
        // Units are reloaded on every show, which is why the list is cleared first: otherwise
        // entries would repeat.
        Edit14->addItems(UnitStore(m_ctx.db()).names());
    } catch (const DbError &) {
        // An unreadable list stays empty; the unit can still be typed.
    }
    // With no stored unit, 个 is offered as typed text.
    if (Edit14->count())
        Edit14->setCurrentIndex(0);
    else
        Edit14->setEditText(QStringLiteral("个"));
    // Who writes a new order: the signed-in user until a line is clicked.
    if (Edit3->text().isEmpty())
        Edit3->setText(m_ctx.currentUser);
    buildTree();
    loadPartners();
}

void OrderPage::buildTree()
{
    // The line buttons go off because no order is loaded after the rebuild.
    setOrderButtons(false);
    QStringList numbers;
    try {
        numbers = orders().orderNumbers();
    } catch (const DbError &) {
        // The tree then shows only its root.
    }
    // The tree is cleared even when reading failed, so an old list never stays on screen.
    diTreeView6->clear();
    auto *root = new QTreeWidgetItem(diTreeView6, {QString::fromUtf8(PurchaseOrders::kRootText)});
    for (const QString &number : numbers)
        new QTreeWidgetItem(root, {number});
    root->setExpanded(true);
    // The last number, which is the highest in the text order of orderNumbers, becomes current;
    // with no orders the root does. Setting the current item does not emit itemClicked, so the
    // grid stays empty until the user clicks.
    QTreeWidgetItem *last = root->childCount() ? root->child(root->childCount() - 1) : root;
    last->setExpanded(true);
    diTreeView6->setCurrentItem(last);
}

void OrderPage::showOrder(const QString &number)
{
    // An order the tree does not know, such as one just written by another page, triggers a full
    // reload before the second look-up; if the order is still missing, nothing is selected.
    if (!orderNode(number))
        TabSheet12Show();
    if (QTreeWidgetItem *node = orderNode(number)) {
        diTreeView6->setCurrentItem(node);
        diTreeView6Click();
    }
}

void OrderPage::setOrderButtons(bool on)
{
    // Add, modify and delete need an order node, while the new-order and copy buttons stay usable.
    for (QPushButton *b : {addButton, modifyButton, deleteButton})
        b->setEnabled(on);
    stockInAction->setEnabled(on);
    deleteOrderAction->setEnabled(on);
}

QTreeWidgetItem *OrderPage::orderNode(const QString &number) const
{
    QTreeWidgetItem *root = rootItem();
    // Only direct children of the root are searched; with no root the loop does not run and
    // nullptr is returned.
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->text(0) == number)
            return root->child(i);
    return nullptr;
}

void OrderPage::diTreeView6Click()
{
    setOrderButtons(false);
    QTreeWidgetItem *item = diTreeView6->currentItem();
    if (!item)
        return;
    // A node with a parent is an order. The root lists the lines of every order, and only an order
    // enables the line buttons and menu actions.
    const bool order = item->parent() != nullptr;
    const BoundQuery q =
        order ? PurchaseOrders::linesOf(item->text(0)) : PurchaseOrders::allLines();
    // The buttons stay off while the query runs and are enabled only after it.
    dinDBGrid1->setQuery(m_ctx.db(), q.sql, q.params);
    setOrderButtons(order);
}

void OrderPage::dinDBGrid1CellClick()
{
    const QVariantMap line = dinDBGrid1->currentRecord();
    // With no current row the map is empty and the form is left as it is.
    if (line.isEmpty())
        return;
    auto text = [&line](const char *field) {
        return line.value(QString::fromLatin1(field)).toString();
    };
    Edit1->setText(text("cName"));
    // The stored price is read through Money and shown in short form, not as the raw column value.
    didanjianEdit2->setText(
        Money::fromStored(line.value(QStringLiteral("cinpujian"))).toShortString());
    Edit6->setText(text("cinputsu"));
    lianxireEdit4->setEditText(text("cxinho"));
    Edit5->setEditText(text("cbiho"));
    // A date that does not parse leaves the picker at its previous value instead of clearing it.
    for (const auto &[picker, field] :
         {std::pair{DateTimePicker5, "cinputdate"}, std::pair{DateTimePicker6, "cExOutdate"}}) {
        const QDateTime when = parseDateTime(text(field));
        if (when.isValid())
            picker->setDateTime(when);
    }
    // The operator becomes the line's author and replaces the signed-in user until newOrder resets
    // it.
    Edit3->setText(text("wanlin"));
    Edit14->setEditText(text("danwei"));
    Edit15->setEditText(text("candi"));
    // Only an order node takes the line's number; the root keeps its caption.
    QTreeWidgetItem *node = diTreeView6->currentItem();
    if (node && node->parent())
        node->setText(0, text("DanHo"));
}

QString OrderPage::newOrder()
{
    QString number;
    try {
        // proposeNumber writes nothing; the number is taken for good only when addLine stores the
        // order's first line.
        number = orders().proposeNumber(now());
    } catch (const std::exception &e) {
        msg::error(this, reasonOf(e));
        return {};
    }
    // If the proposed number is already in the tree, that node is reused instead of adding a
    // second one.
    QTreeWidgetItem *node = orderNode(number);
    if (!node) {
        // A tree without a root is rebuilt first, so the new node has a parent.
        if (!rootItem())
            buildTree();
        node = new QTreeWidgetItem(rootItem(), {number});
        rootItem()->setExpanded(true);
    }
    diTreeView6->setCurrentItem(node);
    // A new order is written by the signed-in user, whatever line was clicked before.
    Edit3->setText(m_ctx.currentUser);
    // The new order's empty list shows at once, so its first line cannot land in another list.
    diTreeView6Click();
    return number;
}

QTreeWidgetItem *OrderPage::selectedOrder()
{
    QTreeWidgetItem *node = diTreeView6->currentItem();
    // The root and an empty selection both count as no order.
    if (!node || !node->parent()) {
        msg::info(this, kChooseOrder);
        return nullptr;
    }
    return node;
}

std::optional<OrderLine> OrderPage::readLine()
{
    FormCheck check(this);
    // Both boxes are read before check.ok() is asked; price and quantity are dereferenced only
    // after it passes.
    const auto price = check.money(didanjianEdit2, QStringLiteral("单价"));
    const auto quantity = check.count(Edit6, QStringLiteral("订购数量"), 1);
    if (!check.ok())
        return std::nullopt;
    // The same total test that PurchaseOrders applies when writing runs here, so the user is sent
    // back to the quantity box before any database call.
    if (!PurchaseOrders::lineTotal(*price, *quantity)) {
        msg::info(this, QStringLiteral("总价格太大了。"));
        Edit6->setFocus();
        return std::nullopt;
    }
    OrderLine line;
    line.cName = Edit1->text();
    line.cinpujian = *price;
    line.cinputsu = *quantity;
    // The category code is the item data set by browseCategory. With nothing selected the line
    // gets an empty bianma, which modifyLine then leaves unchanged in the table.
    line.bianma = captypeComboBox1->currentIndex() >= 0 ? captypeComboBox1->currentData().toString()
                                                        : QString();
    line.gongdan = Edit15->currentText();
    line.cxinho = lianxireEdit4->currentText();
    line.cbiho = Edit5->currentText();
    line.cinputdate = DateTimePicker5->dateTime();
    line.cExOutdate = DateTimePicker6->dateTime();
    line.wanlin = Edit3->text();
    line.danwei = Edit14->currentText();
    return line;
}

void OrderPage::addLine()
{
    QTreeWidgetItem *node = selectedOrder();
    if (!node)
        return;
    // A category must be chosen for a new line, although modifyLine does not require one.
    if (captypeComboBox1->currentText().isEmpty()) {
        msg::info(this, kChooseCategory);
        return;
    }
    const auto line = readLine();
    if (!line)
        return;
    QString number;
    try {
        // The order's first line may draw a different number from the one shown, so the node takes
        // the number actually written.
        number = orders().addLine(node->text(0), *line, now());
    } catch (const std::exception &e) {
        msg::error(this, reasonOf(e));
        return;
    }
    node->setText(0, number);
    // Reloading the order shows the new line in the grid.
    diTreeView6Click();
}

void OrderPage::modifyLine()
{
    if (!selectedOrder())
        return;
    // The line is identified by the grid's ID column; when there is no ID value, nothing happens.
    const QVariant id = dinDBGrid1->currentValue(QStringLiteral("ID"));
    if (id.isNull())
        return;
    const auto line = readLine();
    if (!line)
        return;
    try {
        orders().modifyLine(id.toLongLong(), *line);
    } catch (const std::exception &e) {
        msg::error(this, reasonOf(e));
        return;
    }
    // Refreshing rereads the query, so the current row is remembered first and selected again
    // afterwards.
    const int row = dinDBGrid1->currentRow();
    dinDBGrid1->refresh();
    dinDBGrid1->selectRow(row);
}

void OrderPage::deleteLine()
{
    if (!selectedOrder())
        return;
    const QVariant id = dinDBGrid1->currentValue(QStringLiteral("ID"));
    if (id.isNull())
        return;
    // The user is asked before deleting; only a DbError is caught here.
    if (!msg::confirmDelete(this, msg::kDeleteQuestion, msg::kWarning))
        return;
    try {
        orders().removeLine(id.toLongLong());
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return;
    }
    dinDBGrid1->refresh();
}

void OrderPage::deleteOrder(bool asked)
{
    QTreeWidgetItem *node = diTreeView6->currentItem();
    if (!node || !node->parent())
        return;
    // asked is true when the caller already has the user's answer, as convertOrder does.
    if (!asked && !msg::confirmDelete(this, msg::kDeleteQuestion, msg::kWarning))
        return;
    try {
        orders().removeOrder(node->text(0));
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return;
    }
    // The root is fetched before the node is deleted and then made current, with the buttons off
    // and the grid emptied.
    QTreeWidgetItem *root = rootItem();
    delete node;
    diTreeView6->setCurrentItem(root);
    setOrderButtons(false);
    if (QueryModel *model = dinDBGrid1->queryModel())
        model->clear();
}

void OrderPage::copyToClipboard()
{
    QueryModel *model = dinDBGrid1->queryModel();
    // Nothing is copied when the grid has no active query.
    if (!model || !model->isActive())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int row = dinDBGrid1->currentRow();
    // All rows are fetched first, so the text covers the whole list and not just the rows loaded
    // so far.
    model->fetchAll();
    std::vector<std::pair<QString, qint64>> lines;
    lines.reserve(size_t(model->rowCount()));
    for (int r = 0; r < model->rowCount(); ++r)
        lines.emplace_back(model->value(r, QStringLiteral("cName")).toString(),
                           model->value(r, QStringLiteral("cinputsu")).toLongLong());
    // Each line becomes the padded name, the quantity and CRLF, as built by
    // PurchaseOrders::clipboardText.
    QGuiApplication::clipboard()->setText(PurchaseOrders::clipboardText(lines));
    if (row >= 0)
        dinDBGrid1->selectRow(row);
    QApplication::restoreOverrideCursor();
}

void OrderPage::convertOrder(const std::function<void(TdihoForm1 &)> &prepare)
{
    QTreeWidgetItem *node = diTreeView6->currentItem();
    // The enabled check makes a direct call behave like the menu: nothing happens unless an order
    // is loaded.
    if (!node || !node->parent() || !stockInAction->isEnabled())
        return;
    // Supplier and remark come from the current grid row, or from the first row when none is
    // current.
    const int row = std::max(dinDBGrid1->currentRow(), 0);
    const QString supplier = dinDBGrid1->value(row, QStringLiteral("gongdan")).toString();
    const QVariant remark = dinDBGrid1->value(row, QStringLiteral("bazu"));
    // Lines written here carry "-", the mark of an empty remark.
    const bool noRemark = remark.isNull() || remark.toString().trimmed().isEmpty() ||
                          remark.toString().trimmed() == QStringLiteral("-");
    QStringList warehouses;
    try {
        // An unreadable warehouse list leaves the combo empty, and the dialog still opens.
        warehouses = WarehouseStore(m_ctx.db()).names();
    } catch (const DbError &) {
    }
    // A remark that is missing, blank or a lone dash is replaced by kOrderRemark.
    TdihoForm1 dialog(supplier, noRemark ? kOrderRemark : remark.toString(), warehouses,
                      now().date(), this);
    if (prepare)
        prepare(dialog);
    else
        dialog.exec();
    // The result is read instead of exec()'s return value, so a prepare callback that only calls
    // accept() or reject() is honoured.
    if (dialog.result() != QDialog::Accepted)
        return;
    std::optional<OrderConversion> done;
    try {
        // One PurchaseOrders call writes the products, stock moves, ledger entry and expense. Any
        // exception shows kStockInFailed with the reason and leaves the order in place.
        done = orders().convert(node->text(0), dialog.arrival(), m_ctx.settings.codePrefix, now());
    } catch (const std::exception &e) {
        msg::error(this, kStockInFailed + reasonOf(e));
        return;
    }
    // No conversion, as when the supplier in the dialog is blank, ends the call without a message.
    if (!done)
        return;
    // After a successful stock-in the user may delete the order; deleteOrder(true) skips its own
    // confirmation.
    if (msg::ask(this, kAskDeleteAfterStockIn, msg::kNotice))
        deleteOrder(true);
}

void OrderPage::browseCategory(
    const std::function<std::optional<std::pair<QString, QString>>()> &pick)
{
    std::optional<std::pair<QString, QString>> chosen;
    if (pick) {
        // A given pick function replaces the category window; the window's choice counts only when
        // the window is accepted with a non-empty code.
        chosen = pick();
    } else {
        TsantypeForm1 w(m_ctx, TsantypeForm1::Use::Picker, this);
        if (w.exec() == QDialog::Accepted && !w.selectedCode().isEmpty())
            chosen = std::pair{w.selectedCaption(), w.selectedCode()};
    }
    if (!chosen)
        return;
    // Each choice is appended with its code as item data and made current, so choosing the same
    // category twice adds it twice.
    captypeComboBox1->addItem(chosen->first, chosen->second);
    captypeComboBox1->setCurrentIndex(captypeComboBox1->count() - 1);
}

void OrderPage::openPartners()
{
    // Without a window set, the lists are still reloaded.
    if (m_partnerWindow)
        m_partnerWindow(this);
    loadPartners();
}

void OrderPage::loadPartners()
{
    try {
        // On failure the vector is emptied, so the lists and choosePartner agree on zero partners.
        m_partners = orders().partners();
    } catch (const DbError &) {
        m_partners.clear();
    }
    const std::pair<QComboBox *, QString OrderPartner::*> lists[] = {
        {Edit15, &OrderPartner::cName},
        {lianxireEdit4, &OrderPartner::cNainName},
        {Edit5, &OrderPartner::cTilew}};
    for (const auto &[list, field] : lists) {
        // Signals are blocked while each list is refilled, so clearing and selecting emit no
        // index-change signals.
        const QSignalBlocker quiet(list);
        list->clear();
        for (size_t i = 0; i < m_partners.size(); ++i)
            list->addItem(m_partners[i].*field, qint64(i));
        if (list->count())
            list->setCurrentIndex(0);
    }
}

void OrderPage::choosePartner(int index)
{
    // An index outside m_partners, such as -1 from an empty list, is ignored.
    if (index < 0 || size_t(index) >= m_partners.size())
        return;
    // The three lists hold the partners in the same order, so one index names one partner.
    for (QComboBox *list : {Edit15, lianxireEdit4, Edit5}) {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(index);
    }
}

void OrderPage::stepQuantity(int by)
{
    // Unreadable text counts as 1 before stepping. For example, 5 goes to 6 or 4, while 1 stepped
    // down gives 0 and is raised back to 1.
    const qint64 n = parseCount(Edit6->text()).value_or(1) + by;
    Edit6->setText(QString::number(std::max<qint64>(n, 1)));
}

} // namespace pyt
