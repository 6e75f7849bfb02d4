/*
 * Shows stock-in bills as a year, month and bill tree on the left. On the right are two grids: the
 * product lines of the selected node, and the bills under that node. Clicking a tree node reloads
 * both grids and the status panels through StockBills queries. A bill node also enables the add,
 * modify and delete actions and fills the three supplier boxes from the bill's header. Picking a
 * bill in the lower grid narrows the lines grid to that bill, and clicking a line shows its
 * picture. Line edits run through TAddnewForm1 and end with a backup and a grid refresh; printing,
 * export and labels reuse the lines grid's current query and parameters.
 */
#include "stock/stock_bill_page.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "labels/label_print_window.h"
#include "labels/label_template_window.h"
#include "labels/price_labels.h"
#include "maint/export_window.h"
#include "print/table_print_form.h"
#include "stock/stock_bills.h"
#include "stock/stock_history_window.h"
#include "stock/stockin_window.h"
#include "stock/supplier_return_dialog.h"
#include "ui/backup_ui.h"
#include "ui/data_grid.h"
#include "ui/date_tree.h"
#include "ui/msg.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace pyt {

StockBillPage::StockBillPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TabSheet11"));
    auto *newButton = new QPushButton(QStringLiteral("新建入库单"), this);
    newButton->setObjectName(QStringLiteral("SpeedButton10"));
    CheckBox1 = new QCheckBox(QStringLiteral("所有进货"), this);
    CheckBox1->setChecked(true);
    jinTreeView1 = new DateTree(this);
    jinTreeView1->setBillsOnDemand(true);
    jpgpathImage5 = new QLabel(this);
    jpgpathImage5->setFixedHeight(120);
    jpgpathImage5->setAlignment(Qt::AlignCenter);
    // The picture label stays hidden until a line whose image path is an existing file is clicked.
    jpgpathImage5->hide();
    auto *left = new QWidget(this);
    auto *leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    leftBox->addWidget(newButton);
    leftBox->addWidget(CheckBox1);
    leftBox->addWidget(jinTreeView1, 1);
    leftBox->addWidget(jpgpathImage5);

    gongEdit5 = new QLineEdit(this);
    gongdanHaoedit17 = new QLineEdit(this);
    feigauhaoEdit8 = new QLineEdit(this);
    auto *header = new QHBoxLayout;
    // These three boxes are copied into the add form and passed to the posting when a line is
    // changed.
    const std::pair<const char *, QLineEdit *> boxes[] = {{"供货单位：", gongEdit5},
                                                          {"供货单号：", gongdanHaoedit17},
                                                          {"汇款单号：", feigauhaoEdit8}};
    for (const auto &[caption, box] : boxes) {
        header->addWidget(new QLabel(QString::fromUtf8(caption), this));
        header->addWidget(box, 1);
    }
    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addButton = tools->addAction(QStringLiteral("添加"), this, [this] { addLines(); });
    modifyButton = tools->addAction(QStringLiteral("修改"), this, [this] { modifyLine(); });
    deleteButton = tools->addAction(QStringLiteral("删除"), this, [this] { deleteLine(); });
    tools->addAction(QStringLiteral("打印入库单"), this, [this] { printLines(); });
    tools->addAction(QStringLiteral("打印标签"), this, [this] { printLabels(); });
    tools->addAction(QStringLiteral("标签样式"), this, [this] { chooseLabelStyle(); });
    tools->addAction(QStringLiteral("导出excel"), this, [this] { exportLines(); });
    tools->addAction(QStringLiteral("退货给供应商"), this, [this] { returnToSupplier(); });
    tools->addAction(QStringLiteral("库存流水"), this, [this] { showStockHistory(); });
    // Add, modify and delete start disabled. A bill node enables all three, and a line click
    // enables modify and delete.
    for (QAction *a : {addButton, modifyButton, deleteButton})
        a->setEnabled(false);

    rudbgrid1 = new DataGrid(this);
    rudbgrid1->setObjectName(QStringLiteral("rudbgrid1"));
    jinGridEh2 = new DataGrid(this);
    jinGridEh2->setObjectName(QStringLiteral("jinGridEh2"));
    auto *lists = new QSplitter(Qt::Vertical, this);
    auto titled = [lists](const QString &title, QWidget *grid) {
        auto *w = new QWidget(lists);
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        v->addWidget(new QLabel(title, w));
        v->addWidget(grid, 1);
        lists->addWidget(w);
    };
    titled(QStringLiteral("进货清单"), rudbgrid1);
    titled(QStringLiteral("进货单"), jinGridEh2);
    lists->setSizes({400, 160});

    auto *right = new QWidget(this);
    auto *rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    rightBox->addLayout(header);
    rightBox->addWidget(tools);
    rightBox->addWidget(lists, 1);

    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 800});
    jinStatusBar1 = new QStatusBar(this);
    jinStatusBar1->setSizeGripEnabled(false);
    // Five status panels; the last has width 0 and gets stretch 1, so it fills the rest of the
    // bar. Panel 2 holds the record count and panel 3 the stock value.
    const int widths[] = {60, 60, 140, 200, 0};
    for (int width : widths) {
        m_panels << new QLabel(this);
        m_panels.back()->setMinimumWidth(width);
        jinStatusBar1->addWidget(m_panels.back(), width == 0 ? 1 : 0);
    }
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(split, 1);
    box->addWidget(jinStatusBar1);

    connect(newButton, &QPushButton::clicked, this, [this] { newBill(); });
    connect(jinTreeView1, &DateTree::nodeClicked, this, [this] { jinTreeView1Click(); });
    connect(jinGridEh2, &DataGrid::rowActivated, this, [this] { jinGridEh2CellClick(); });
    connect(rudbgrid1, &DataGrid::rowActivated, this, [this] { rudbgrid1CellClick(); });
    // The tick column is found by its field name, yesprn, so the toggle works wherever that column
    // sits.
    connect(rudbgrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex &at) {
        if (at.column() == rudbgrid1->columnOf(QStringLiteral("yesprn")))
            toggleTick(at.row());
    });
}

QString StockBillPage::statusText(int panel) const
{
    // A panel number out of range gives an empty string instead of indexing past the list.
    return panel >= 0 && panel < m_panels.size() ? m_panels[panel]->text() : QString();
}

void StockBillPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the page is shown, the grid columns are set again and the tree is read again.
    TabSheet11Show();
}

void StockBillPage::TabSheet11Show()
{
    rudbgrid1->setColumns(StockBills::lineColumns());
    jinGridEh2->setColumns(StockBills::billColumns());
    DateTreeNode root;
    try {
        root = StockBills(m_ctx.db()).tree();
    } catch (const DbError &) {
        // If the tree cannot be read, an empty root with this caption is shown instead, so showing
        // the page does not fail.
        root.text = QStringLiteral("商品进货单");
    }
    fillTree(root);
    // The year of the newest bill opens; with no bills the root.
    QTreeWidgetItem *at = jinTreeView1->lastBillOrRoot();
    // Climbs from the newest bill until it reaches a node at Year level or above, so a bill or
    // month node gives its year.
    while (at && DateTree::keyOf(at).level > DateTreeKey::Year)
        at = at->parent();
    jinTreeView1->collapseAll();
    jinTreeView1->rootItem()->setExpanded(true);
    // Clicking the item runs the usual node click, which loads both grids and the panels.
    jinTreeView1->clickItem(at);
}

void StockBillPage::fillTree(const DateTreeNode &root)
{
    DateTree::fill(jinTreeView1, root)->setExpanded(true);
}

void StockBillPage::setCount()
{
    m_panels[2]->setText(QStringLiteral("共有记录：") +
                         QString::number(rudbgrid1->queryModel()->totalRows()));
}

void StockBillPage::jinTreeView1Click()
{
    // Disabled first: showNode enables the actions again only for a bill node, and if it throws
    // they stay off.
    for (QAction *a : {addButton, modifyButton, deleteButton})
        a->setEnabled(false);
    try {
        showNode();
    } catch (const DbError &e) {
        // A busy or damaged database: say so, the page stays as it is.
        msg::error(this, e.message());
    }
}

void StockBillPage::showNode()
{
    const DateTreeKey key = jinTreeView1->currentKey();
    StockBills bills(m_ctx.db());
    // The 所有进货 box is passed to every query that takes it, so the lines, the totals and a bill's
    // lines share one filter.
    const BoundQuery lines = bills.productLines(key, CheckBox1->isChecked());
    if (key.level == DateTreeKey::Bill) {
        // The value is the month's, the lines the bill's: two different sets of rows.
        m_panels[3]->setText(QStringLiteral("库存金额：") + bills.stockValue(key).toShortString());
        rudbgrid1->setQuery(m_ctx.db(), lines.sql, lines.params);
    } else {
        // Value, count and footer sums from one pass over the period.
        const StockBills::NodeTotals t = bills.nodeTotals(key, CheckBox1->isChecked());
        m_panels[3]->setText(QStringLiteral("库存金额：") + t.stockValue.toShortString());
        // The totals are given to the model as known values, so the grid's footer and row count
        // need no second pass over the period.
        QueryModel::Totals totals;
        totals.known = {{QStringLiteral("cinputsu"), t.cinputsu},
                        {QStringLiteral("zhoncinpu"), t.zhoncinpu},
                        {QStringLiteral("chensu"), t.chensu}};
        totals.rows = t.lines;
        rudbgrid1->setQuery(m_ctx.db(), lines.sql, lines.params, totals);
    }
    setCount();
    const BoundQuery rows = bills.billRows(key);
    jinGridEh2->setQuery(m_ctx.db(), rows.sql, rows.params);
    // Only a bill node enables the line actions and loads its header into the boxes.
    if (key.level != DateTreeKey::Bill)
        return;
    addButton->setEnabled(true);
    modifyButton->setEnabled(true);
    deleteButton->setEnabled(true);
    // If a bill has no header, the boxes keep their text; for a new bill, newBill has already
    // cleared them.
    if (const auto h = bills.header(key.bill)) {
        gongEdit5->setText(h->gongdan);
        gongdanHaoedit17->setText(h->gongdanHao);
        feigauhaoEdit8->setText(h->feigauhao);
    }
}

void StockBillPage::jinGridEh2CellClick()
{
    const QString bill = jinGridEh2->currentValue(QStringLiteral("jioutDanHo")).toString();
    // The selected tree node's key scopes billLines, so both a selected node and a bill number are
    // needed.
    if (!jinTreeView1->currentItem() || bill.isEmpty())
        return;
    const DateTreeKey key = jinTreeView1->currentKey();
    const BoundQuery q = StockBills(m_ctx.db()).billLines(key, bill, CheckBox1->isChecked());
    rudbgrid1->setQuery(m_ctx.db(), q.sql, q.params);
    // At the root node the count panel is left as it was.
    if (key.level != DateTreeKey::Root)
        setCount();
}

void StockBillPage::rudbgrid1CellClick()
{
    // The label is hidden first so that a line without a picture does not keep the previous one.
    jpgpathImage5->hide();
    const QVariant path = rudbgrid1->currentValue(QStringLiteral("sjpgpath"));
    if (!path.isNull() && QFileInfo(path.toString()).isFile()) {
        const QPixmap picture(path.toString());
        jpgpathImage5->setPixmap(
            picture.scaled(jpgpathImage5->width(), jpgpathImage5->height(), Qt::KeepAspectRatio));
        jpgpathImage5->show();
    }
    // A line click enables modify and delete even when the tree node is a month or year.
    modifyButton->setEnabled(true);
    deleteButton->setEnabled(true);
}

QString StockBillPage::newBill()
{
    StockBills bills(m_ctx.db());
    QString number;
    DateTreeNode root;
    try {
        // The number is drawn for now(). The tree is read again only if that number is not already
        // a node in it.
        number = bills.newBillNumber(now());
        if (!jinTreeView1->findBill(number))
            root = bills.tree();
    } catch (const DbError &e) {
        // A stored number that is not a number, or a database error: no bill is opened.
        msg::error(this, e.message());
        return {};
    }
    jinTreeView1->collapseAll();
    if (!jinTreeView1->findBill(number)) {
        // Bills drawn earlier and still without lines stay in the tree.
        std::function<void(const DateTreeNode &)> keepPending = [&](const DateTreeNode &node) {
            const DateTreeKey &k = node.key;
            if (k.level == DateTreeKey::Bill)
                StockBills::addPendingBill(root, k.bill, QDate(k.year, k.month, 1));
            for (const DateTreeNode &child : node.children)
                keepPending(child);
        };
        // With no root item the old tree has nothing to walk.
        if (jinTreeView1->rootItem())
            keepPending(jinTreeView1->nodes());
        // The new number is filed under today's date in the freshly read root.
        StockBills::addPendingBill(root, number, now().date());
        fillTree(root);
    }
    // The new bill shows: its year and month open, its node in sight and selected, and no
    // supplier of an earlier bill carried over to it.
    QTreeWidgetItem *bill = jinTreeView1->findBill(number);
    for (QTreeWidgetItem *up = bill ? bill->parent() : nullptr; up; up = up->parent())
        up->setExpanded(true);
    for (QLineEdit *e : {gongEdit5, gongdanHaoedit17, feigauhaoEdit8})
        e->clear();
    // Clicking the bill runs showNode with a bill key, which enables the line actions.
    jinTreeView1->clickItem(bill);
    if (bill)
        jinTreeView1->scrollToItem(bill);
    return number;
}

void StockBillPage::onLineAdded()
{
    // The line's own posting has recorded the bill's number.
    rudbgrid1->refresh();
    setCount();
}

void StockBillPage::addLines(const std::function<void(TAddnewForm1 &)> &prepare)
{
    // Lines are added only under a selected tree node, and that node's text is passed to
    // openToAdd.
    QTreeWidgetItem *node = jinTreeView1->currentItem();
    if (!node)
        return;
    {
        TAddnewForm1 w(m_ctx, this);
        // The header boxes go into the form. FAddEvent calls onLineAdded for each line the form
        // reports, so the grid and count follow along.
        w.Fgongdan = gongEdit5->text();
        w.FgongdanHao = gongdanHaoedit17->text();
        w.Ffeigauhao = feigauhaoEdit8->text();
        w.FAddEvent = [this](TAddnewForm1 *) { onLineAdded(); };
        w.openToAdd(node->text(0));
        if (prepare)
            prepare(w);
        else
            w.exec();
    }
    // The inner scope ends the form's life before the backup runs and the bill grid refreshes.
    // Both happen however the form was closed.
    runBackup(m_ctx, this);
    jinGridEh2->refresh();
}

void StockBillPage::modifyLine(const std::function<void(TAddnewForm1 &)> &prepare)
{
    const QVariantMap row = rudbgrid1->currentRecord();
    // Needs a current row whose ID is not null.
    if (row.isEmpty() || rudbgrid1->currentValue(QStringLiteral("ID")).isNull())
        return;
    // Stays disabled until the next line click or bill node enables it again.
    modifyButton->setEnabled(false);
    const TSainbin hh = TSainbin::fromRow(row);
    StockInLookup lookup(m_ctx.db());
    TAddnewForm1 w(m_ctx, this);
    w.openToModify(hh, lookup.categoryName(hh.bianma));
    if (prepare)
        prepare(w);
    else
        w.exec();
    // When the form was not confirmed, or its record cannot be read, nothing is written and no
    // backup runs.
    if (!w.addok)
        return;
    TSainbin hhe;
    if (!w.readRecord(hhe))
        return;
    // The changed record keeps the original bill number, so the change does not move the line to
    // another bill.
    hhe.DanHo = hh.DanHo;
    try {
        // RenSainbin gets the line's ID, its old and new records, and the current header boxes. On
        // failure the error is shown, and there is no backup or refresh.
        StockInPosting(m_ctx.db(), m_ctx.settings.shopName, m_ctx.currentUser)
            .RenSainbin(hh.ID, hh, hhe,
                        {gongEdit5->text(), gongdanHaoedit17->text(), feigauhaoEdit8->text()});
    } catch (const DbError &e) {
        msg::error(this, QStringLiteral("修改失败：") + e.message());
        return;
    }
    runBackup(m_ctx, this);
    rudbgrid1->refresh();
    jinGridEh2->refresh();
}

void StockBillPage::deleteLine()
{
    const QVariant id = rudbgrid1->currentValue(QStringLiteral("ID"));
    if (id.isNull())
        return;
    // Confirmation is asked only when the line has a purchase price; a line with a null cinpujian
    // is deleted without asking.
    if (!rudbgrid1->currentValue(QStringLiteral("cinpujian")).isNull() &&
        !msg::confirmDelete(this, msg::kDeleteQuestion, msg::kWarning))
        return;
    deleteButton->setEnabled(false);
    StockBills(m_ctx.db()).deleteLine(id.toLongLong());
    rudbgrid1->refresh();
    jinGridEh2->refresh();
    setCount();
}

void StockBillPage::printLines()
{
    QueryModel *model = rudbgrid1->queryModel();
    if (!model)
        return;
    TprintForm1 f(this);
    f.setColumns(StockBills::printColumns());
    // The print uses the grid model's own SQL and parameters, so it covers the same rows as the
    // screen.
    f.setQuery(m_ctx.db(), model->sql(), model->params());
    f.setLandscape(true);
    f.setPageHeader(QStringLiteral("签名："), QString(), dateText(now().date()));
    f.exec();
}

void StockBillPage::exportLines()
{
    QueryModel *model = rudbgrid1->queryModel();
    if (!model)
        return;
    TExcelForm1 f(this);
    // Exports the grid's current rows with the webShopColumns layout.
    f.setRows(m_ctx.db(), webShopColumns(), model->sql(), model->params());
    f.exec();
}

void StockBillPage::toggleTick(int row)
{
    const QVariant id = rudbgrid1->value(row, QStringLiteral("ID"));
    if (id.isNull())
        return;
    try {
        // Only a row with an ID can be ticked. The row is selected again by position after the
        // refresh.
        PriceLabels(m_ctx.db()).toggleTick(id.toLongLong());
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return;
    }
    rudbgrid1->refresh();
    rudbgrid1->selectRow(row);
}

void StockBillPage::printLabels(const std::function<void(TpribarcodeForm2 &)> &prepare)
{
    QueryModel *model = rudbgrid1->queryModel();
    // Needs an active query. Label texts come from the grid's query with the context's label
    // template, and a database error stops the print before the window opens.
    if (!model || !model->isActive())
        return;
    TpribarcodeForm2 w(this);
    try {
        w.labelTexts =
            PriceLabels(m_ctx.db()).texts(model->sql(), model->params(), m_ctx.labelTemplate);
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return;
    }
    w.telephone = QStringLiteral("电话：") + m_ctx.settings.telephone;
    w.formatOne = m_ctx.labelFormatOne;
    if (prepare)
        prepare(w);
    else
        w.exec();
}

void StockBillPage::chooseLabelStyle()
{
    TlabedemoForm1(m_ctx, TlabedemoForm1::Mode::Choose, this).exec();
}

void StockBillPage::returnToSupplier()
{
    // The bill of the selected line, else the selected bill.
    QString bill = rudbgrid1->currentValue(QStringLiteral("DanHo")).toString().trimmed();
    if (bill.isEmpty())
        bill = jinGridEh2->currentValue(QStringLiteral("jioutDanHo")).toString().trimmed();
    if (bill.isEmpty()) {
        msg::info(this, QStringLiteral("请先选中一张入库单。"));
        return;
    }
    // The lines grid is refreshed only when the return dialog is accepted.
    if (TtuigongForm1(m_ctx, bill, this).exec() == QDialog::Accepted)
        rudbgrid1->refresh();
}

void StockBillPage::showStockHistory()
{
    // History needs a product code from the selected line; an empty code shows a hint instead.
    const QString code = rudbgrid1->currentValue(QStringLiteral("cbiho")).toString().trimmed();
    if (code.isEmpty()) {
        msg::info(this, QStringLiteral("请先选中一种商品。"));
        return;
    }
    TliushuiForm1(m_ctx, code, this).exec();
}

} // namespace pyt
