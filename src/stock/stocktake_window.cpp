/*
 * Runs the stocktake window: a combo of count headers picks the count, whose lines fill the table
 * with system, counted and difference figures and a totals footer. Each action builds a fresh
 * Stocktake through logic(), calls it, then reloads the list through loadCounts or the lines
 * through loadLines. The window therefore keeps no count data beyond what is shown plus m_gain and
 * m_loss. A scan adds one to a product, while a typed quantity or an edit of the counted cell
 * replaces its count, and all of these end in countProduct. The m_loading flag silences the combo
 * and cell signals while the widgets are refilled.
 */
#include "stock/stocktake_window.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "print/mwprint_object.h"
#include "print/table_print.h"
#include "stock/name_lists.h"
#include "stock/stock_history_window.h"
#include "stock/write_off_dialog.h"
#include "ui/msg.h"
#include "ui/print_output.h"
#include "ui/number_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace pyt {

namespace {

// Column indices of the line table; their order matches the header labels and the widths array in
// the constructor, and ColumnCount sizes both the table and the width loop.
enum Column { Code, Name, Unit, System, Counted, Difference, Price, Value, ColumnCount };

// A new Stocktake is built on every call from the database, the shop name and the current user, so
// nothing is cached between actions.
Stocktake logic(AppContext &ctx)
{
    return Stocktake(ctx.db(), ctx.settings.shopName, ctx.currentUser);
}

// Every cell is read-only unless editable is set, and right aligns numeric columns; loadLines
// makes only the counted cell of an open count editable.
QTableWidgetItem *cell(const QString &text, bool editable = false, bool right = false)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (right)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

// Builds the count chooser row, the entry row, the table, the footer and the button row, wires the
// signals, then loads the counts so one is shown at once with the code box focused.
TpandianForm1::TpandianForm1(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("库存盘点："));
    resize(900, 600);

    m_counts = new QComboBox(this);
    m_counts->setMinimumWidth(320);
    auto *newButton = new QPushButton(QStringLiteral("新建盘点单"), this);
    m_discard = new QPushButton(QStringLiteral("作废盘点单"), this);
    m_state = new QLabel(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("盘点单："), this));
    top->addWidget(m_counts);
    top->addWidget(newButton);
    top->addWidget(m_discard);
    top->addWidget(m_state, 1);

    m_code = new QLineEdit(this);
    m_code->setPlaceholderText(QStringLiteral("扫描或输入条形码、商品编号"));
    m_quantity = new QLineEdit(this);
    m_quantity->setMaximumWidth(90);
    makeCountBox(m_quantity);
    auto *typed = new QPushButton(QStringLiteral("录入数量"), this);
    auto *entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("条形码/编号："), this));
    entry->addWidget(m_code, 1);
    entry->addWidget(new QLabel(QStringLiteral("实盘数量："), this));
    entry->addWidget(m_quantity);
    entry->addWidget(typed);

    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                                        QStringLiteral("单位"), QStringLiteral("系统数量"),
                                        QStringLiteral("实盘数量"), QStringLiteral("差异"),
                                        QStringLiteral("进货单价"), QStringLiteral("差异金额")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    const int widths[] = {100, 200, 50, 80, 80, 70, 80, 100};
    for (int c = 0; c < ColumnCount; ++c)
        m_table->setColumnWidth(c, widths[c]);
    m_footer = new QLabel(this);
    m_footer->setStyleSheet(QStringLiteral("background: #ffffc0; padding: 3px;"));

    m_withSystem = new QCheckBox(QStringLiteral("打印系统数量"), this);
    auto *sheet = new QPushButton(QStringLiteral("打印盘点表"), this);
    auto *report = new QPushButton(QStringLiteral("打印差异表"), this);
    auto *off = new QPushButton(QStringLiteral("报损"), this);
    auto *remove = new QPushButton(QStringLiteral("删除"), this);
    auto *history = new QPushButton(QStringLiteral("库存流水"), this);
    m_post = new QPushButton(QStringLiteral("盘点过账"), this);
    auto *close = new QPushButton(QStringLiteral("退出"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sheet);
    buttons->addWidget(m_withSystem);
    buttons->addWidget(report);
    buttons->addSpacing(12);
    buttons->addWidget(off);
    buttons->addWidget(remove);
    buttons->addWidget(history);
    buttons->addStretch();
    buttons->addWidget(m_post);
    buttons->addWidget(close);

    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addLayout(entry);
    box->addWidget(m_table, 1);
    box->addWidget(m_footer);
    box->addLayout(buttons);

    connect(newButton, &QPushButton::clicked, this, [this] { chooseScopeAndOpen(); });
    connect(m_discard, &QPushButton::clicked, this, &TpandianForm1::discardCount);
    // loadCounts clears and refills the combo, which changes the index several times; the flag
    // keeps each of those changes from reloading the lines, and loadCounts reloads once at its
    // end.
    connect(m_counts, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            loadLines();
    });
    // Enter in the code box counts one more when the quantity box is empty, otherwise it sets the
    // typed quantity, so a scanner and a keyboard share the same box.
    connect(m_code, &QLineEdit::returnPressed, this, [this] {
        if (m_quantity->text().trimmed().isEmpty())
            scan(m_code->text());
        else
            enterTyped(m_code->text(), m_quantity->text());
    });
    connect(m_quantity, &QLineEdit::returnPressed, this,
            [this] { enterTyped(m_code->text(), m_quantity->text()); });
    connect(typed, &QPushButton::clicked, this,
            [this] { enterTyped(m_code->text(), m_quantity->text()); });
    // cellChanged also fires while loadLines fills the table; lineEdited ignores those through
    // m_loading and reacts only to the counted column.
    connect(m_table, &QTableWidget::cellChanged, this, &TpandianForm1::lineEdited);
    connect(sheet, &QPushButton::clicked, this, &TpandianForm1::printSheet);
    connect(report, &QPushButton::clicked, this, &TpandianForm1::printReport);
    connect(off, &QPushButton::clicked, this, &TpandianForm1::writeOff);
    connect(remove, &QPushButton::clicked, this, &TpandianForm1::removeLine);
    connect(history, &QPushButton::clicked, this, &TpandianForm1::showHistory);
    connect(m_post, &QPushButton::clicked, this, &TpandianForm1::postCount);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Enter belongs to the code and quantity boxes (every scan ends with it), never to a button.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    loadCounts();
    m_code->setFocus();
}

// The count number is the item data, not the shown text; it is empty when the combo has no items.
QString TpandianForm1::currentNumber() const
{
    return m_counts->currentData().toString();
}

// Refills the combo and selects select when given, otherwise the first unposted count in the order
// counts() returns; for headers A posted, B open, C open it picks B, and with select C it picks C.
void TpandianForm1::loadCounts(const QString &select)
{
    m_loading = true;
    m_counts->clear();
    int chosen = -1;
    try {
        const std::vector<CountHeader> all = logic(m_ctx).counts();
        for (const CountHeader &h : all) {
            m_counts->addItem(
                QStringLiteral("%1  %2  %3")
                    .arg(h.number, Stocktake::scopeText(h),
                         h.posted ? QStringLiteral("已过账") : QStringLiteral("未过账")),
                h.number);
            // The newest open count is the one being counted, also after a restart.
            if ((select.isEmpty() && chosen < 0 && !h.posted) || h.number == select)
                chosen = m_counts->count() - 1;
        }
    } catch (const DbError &e) {
        // After a database error the combo keeps whatever was added so far and the lines are still
        // loaded below.
        msg::error(this, QStringLiteral("错误：") + e.message());
    }
    // A select number that is not in the list falls back to the first item; an empty list gives
    // index -1, so currentNumber is empty and loadLines shows that there is no count.
    m_counts->setCurrentIndex(chosen >= 0 ? chosen : (m_counts->count() ? 0 : -1));
    m_loading = false;
    loadLines();
}

// Rebuilds the table and footer for the current count, and enables editing, posting, discarding
// and entry only when the count exists and is unposted.
void TpandianForm1::loadLines()
{
    m_loading = true;
    m_table->setRowCount(0);
    const QString number = currentNumber();
    std::optional<CountHeader> h;
    std::vector<CountLine> lines;
    try {
        if (!number.isEmpty()) {
            h = logic(m_ctx).header(number);
            lines = logic(m_ctx).lines(number);
        }
    } catch (const DbError &e) {
        msg::error(this, QStringLiteral("错误：") + e.message());
    }
    // Footer totals: system and counted quantities summed over all lines, with gain and loss kept
    // as money.
    qint64 system = 0, counted = 0;
    Money gain, loss;
    m_table->setRowCount(int(lines.size()));
    // open decides both whether the counted cells are editable and whether the entry and posting
    // controls are enabled.
    const bool open = h && !h->posted;
    for (int r = 0; r < int(lines.size()); ++r) {
        const CountLine &l = lines[r];
        m_table->setItem(r, Code, cell(l.cbiho));
        // The line id rides on the code cell so removeLine can delete by id rather than by product
        // code.
        m_table->item(r, Code)->setData(Qt::UserRole, l.id);
        m_table->setItem(r, Name, cell(l.cName));
        m_table->setItem(r, Unit, cell(l.danwei));
        m_table->setItem(r, System, cell(QString::number(l.system), false, true));
        m_table->setItem(r, Counted, cell(QString::number(l.counted), open, true));
        m_table->setItem(r, Difference, cell(QString::number(l.difference()), false, true));
        m_table->setItem(r, Price, cell(l.price.toString(), false, true));
        m_table->setItem(r, Value, cell(l.value().toString(), false, true));
        // Shortages are coloured red and surpluses green; lines with no difference keep the
        // default colour.
        if (l.difference() != 0) {
            const QColor colour = l.difference() < 0 ? QColor(0xc0, 0, 0) : QColor(0, 0x80, 0);
            m_table->item(r, Difference)->setForeground(colour);
            m_table->item(r, Value)->setForeground(colour);
        }
        system += l.system;
        counted += l.counted;
        (l.difference() > 0 ? gain : loss) += l.difference() > 0 ? l.value() : -l.value();
    }
    // A line with a positive difference adds its value to gain, and every other line adds its
    // negated value to loss; these totals are kept for printReport so its header matches the lines
    // last shown.
    m_gain = gain;
    m_loss = loss;
    m_footer->setText(QStringLiteral("合计：%1 种商品    系统数量 %2    实盘数量 %3    "
                                     "盘盈金额 ￥%4    盘亏金额 ￥%5")
                          .arg(lines.size())
                          .arg(system)
                          .arg(counted)
                          .arg(gain.toString(), loss.toString()));
    // The state label comes from the header: no count, posted with its stored time and totals, or
    // open with its start time and scope.
    if (!h)
        m_state->setText(QStringLiteral("没有盘点单，请点「新建盘点单」。"));
    else if (h->posted)
        m_state->setText(QStringLiteral("已于 %1 过账，盘盈 ￥%2，盘亏 ￥%3")
                             .arg(h->postedAt, h->gain.toString(), h->loss.toString()));
    else
        m_state->setText(
            QStringLiteral("%1 开始盘点，%2").arg(h->created, Stocktake::scopeText(*h)));
    m_post->setEnabled(open);
    m_discard->setEnabled(open);
    m_code->setEnabled(open);
    m_quantity->setEnabled(open);
    m_loading = false;
}

// Refuses while any count is still open, then asks for a scope in a modal dialog filled with
// categories and warehouse names; cancelling or a load error opens nothing.
void TpandianForm1::chooseScopeAndOpen()
{
    try {
        if (const std::optional<CountHeader> open = logic(m_ctx).openCount()) {
            msg::info(
                this,
                QStringLiteral("盘点单 %1 还没有过账，请先把它过账或作废。").arg(open->number));
            return;
        }
    } catch (const DbError &e) {
        msg::error(this, QStringLiteral("错误：") + e.message());
        return;
    }
    QDialog ask(this);
    ask.setWindowTitle(QStringLiteral("新建盘点单"));
    auto *shop = new QRadioButton(QStringLiteral("全店"), &ask);
    auto *byCategory = new QRadioButton(QStringLiteral("按商品分类（含下级分类）"), &ask);
    auto *byWarehouse = new QRadioButton(QStringLiteral("按仓库"), &ask);
    shop->setChecked(true);
    auto *categories = new QComboBox(&ask);
    auto *warehouses = new QComboBox(&ask);
    try {
        // Each category shows as its code, a space and its name, with the code kept as item data
        // for the new count.
        for (const auto &[code, name] : logic(m_ctx).categories())
            categories->addItem(code + QLatin1Char(' ') + name, code);
        warehouses->addItems(WarehouseStore(m_ctx.db()).names());
    } catch (const DbError &e) {
        msg::error(this, QStringLiteral("错误：") + e.message());
        return;
    }
    auto *form = new QFormLayout;
    form->addRow(shop);
    form->addRow(byCategory, categories);
    form->addRow(byWarehouse, warehouses);
    auto *ok = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
    ok->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    ok->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    auto *v = new QVBoxLayout(&ask);
    v->addLayout(form);
    v->addWidget(ok);
    connect(ok, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(ok, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    if (ask.exec() != QDialog::Accepted)
        return;
    if (byCategory->isChecked()) {
        // section from field 1 to the end keeps everything after the first space, so a text of 01
        // Fresh fruit gives the name Fresh fruit.
        const QString text = categories->currentText();
        newCount(CountScope::Category, categories->currentData().toString(),
                 text.section(QLatin1Char(' '), 1));
    } else if (byWarehouse->isChecked()) {
        // A warehouse count passes no code, only the chosen warehouse name.
        newCount(CountScope::Warehouse, {}, warehouses->currentText());
    } else {
        newCount(CountScope::Shop, {}, QStringLiteral("全店"));
    }
}

// Opens the count and reloads the list selecting its number, so the new count becomes current;
// returns false when a category count has no category, another count is still open, or the
// database fails.
bool TpandianForm1::newCount(CountScope scope, const QString &code, const QString &name)
{
    if (scope == CountScope::Category && code.isEmpty()) {
        msg::info(this, QStringLiteral("请选择商品分类。"));
        return false;
    }
    try {
        const CountHeader h = logic(m_ctx).open(scope, code, name, now());
        loadCounts(h.number);
        m_code->setFocus();
        return true;
    } catch (const CountStillOpen &e) {
        msg::info(this, e.message());
        return false;
    } catch (const DbError &e) {
        msg::error(this, QStringLiteral("错误：") + e.message());
        return false;
    }
}

// Records quantity for product on the current count: add true adds to what was counted, false
// replaces it. A product outside an open count's scope is counted only after the user agrees.
bool TpandianForm1::countProduct(const CountProduct &product, qint64 quantity, bool add)
{
    const QString number = currentNumber();
    if (number.isEmpty()) {
        msg::info(this, QStringLiteral("请先新建盘点单。"));
        return false;
    }
    try {
        Stocktake take = logic(m_ctx);
        const std::optional<CountHeader> h = take.header(number);
        if (h && !h->posted && !take.inScope(*h, product.cbiho) &&
            !msg::ask(this, QStringLiteral("%1（%2）不在这次盘点的范围（%3）内，还要盘点它吗？")
                                .arg(product.cName, product.cbiho, Stocktake::scopeText(*h))))
            return false;
        // The result distinguishes a counted line, a posted count and a missing count; only a
        // counted line goes on to reload the table.
        switch (take.count(number, product, quantity, add)) {
        case Stocktake::Counted::Counted:
            break;
        case Stocktake::Counted::Closed:
            msg::info(this, QStringLiteral("这张盘点单已经过账了，不能再盘点。"));
            return false;
        case Stocktake::Counted::NoCount:
            msg::info(this, QStringLiteral("没有这张盘点单。"));
            return false;
        }
    } catch (const DbError &e) {
        msg::error(this, QStringLiteral("错误：") + e.message());
        return false;
    }
    loadLines();
    // After the reload the product's row is selected; the loop runs over all rows, so with
    // repeated codes the last match stays selected.
    for (int r = 0; r < m_table->rowCount(); ++r)
        if (m_table->item(r, Code)->text() == product.cbiho)
            m_table->selectRow(r);
    return true;
}

// A scan looks the code up, clears the box for the next scan and counts one more of the product.
void TpandianForm1::scan(const QString &code)
{
    std::optional<CountProduct> p;
    try {
        p = logic(m_ctx).find(code);
    } catch (const DbError &e) {
        msg::error(this, QStringLiteral("错误：") + e.message());
        return;
    }
    // The code box is cleared even when the product is not found, so a failed scan leaves the box
    // ready for the next one.
    m_code->clear();
    m_code->setFocus();
    if (!p) {
        msg::info(this, QStringLiteral("没有这个商品：") + code.trimmed());
        return;
    }
    countProduct(*p, 1, true);
}

// The quantity is written into the quantity box first so FormCheck validates it there, whichever
// caller supplied it; only a successful count clears both boxes.
void TpandianForm1::enterTyped(const QString &code, const QString &quantity)
{
    m_quantity->setText(quantity);
    FormCheck check(this);
    const std::optional<qint64> q = check.count(m_quantity, QStringLiteral("实盘数量"), 0);
    if (!q)
        return;
    std::optional<CountProduct> p;
    try {
        p = logic(m_ctx).find(code);
    } catch (const DbError &e) {
        msg::error(this, QStringLiteral("错误：") + e.message());
        return;
    }
    // An unknown code leaves both boxes filled so the entry can be corrected.
    if (!p) {
        msg::info(this, QStringLiteral("没有这个商品：") + code.trimmed());
        m_code->setFocus();
        return;
    }
    if (countProduct(*p, *q, false)) {
        m_code->clear();
        m_quantity->clear();
        m_code->setFocus();
    }
}

// Handles an edit of a counted cell: text that is not an integer from 0 to 999,999,999 is refused
// and the table reloaded, which puts back the stored count.
void TpandianForm1::lineEdited(int row, int column)
{
    if (m_loading || column != Counted)
        return;
    const QString text = m_table->item(row, column)->text().trimmed();
    bool ok = false;
    const qint64 q = text.toLongLong(&ok);
    if (!ok || q < 0 || q > 999'999'999) {
        msg::info(this, QStringLiteral("实盘数量必须是0或正整数。"));
        loadLines();
        return;
    }
    const QString code = m_table->item(row, Code)->text();
    // The product is rebuilt from the row's code, name and unit, with its other fields left empty.
    CountProduct p{
        code, {}, m_table->item(row, Name)->text(), m_table->item(row, Unit)->text(), {}};
    // The list is rebuilt after the count: not inside the signal of the cell being edited.
    QTimer::singleShot(0, this, [this, p, q] { countProduct(p, q, false); });
}

// Code of the current row, or empty when no row is current.
QString TpandianForm1::selectedCode() const
{
    const int row = m_table->currentRow();
    return row >= 0 && m_table->item(row, Code) ? m_table->item(row, Code)->text() : QString();
}

// After confirmation, deletes the current line by the id stored on its code cell; removeLine
// reports false for a posted count.
void TpandianForm1::removeLine()
{
    const int row = m_table->currentRow();
    if (row < 0)
        return;
    if (!msg::confirmDelete(this))
        return;
    try {
        if (!logic(m_ctx).removeLine(currentNumber(),
                                     m_table->item(row, Code)->data(Qt::UserRole).toLongLong()))
            msg::info(this, QStringLiteral("已过账的盘点单不能删除商品。"));
    } catch (const DbError &e) {
        msg::error(this, QStringLiteral("错误：") + e.message());
    }
    loadLines();
}

// After confirmation, discards the current count; the list is reloaded with no selection, so the
// first unposted count, if any, becomes current.
void TpandianForm1::discardCount()
{
    const QString number = currentNumber();
    if (number.isEmpty() ||
        !msg::confirmDelete(
            this, QStringLiteral("作废盘点单 %1 和它已盘点的商品吗？库存不会改变。").arg(number)))
        return;
    try {
        if (!logic(m_ctx).discard(number))
            msg::info(this, QStringLiteral("已过账的盘点单不能作废。"));
    } catch (const DbError &e) {
        msg::error(this, QStringLiteral("错误：") + e.message());
    }
    loadCounts();
}

// post reports failure in its result instead of throwing, so no catch is used; after success the
// list reselects the same count, which then shows as posted and read-only.
bool TpandianForm1::postCount()
{
    const QString number = currentNumber();
    if (number.isEmpty())
        return false;
    if (!msg::ask(this, QStringLiteral("过账后库存将改为实盘数量，盘盈盘亏记入收支账，"
                                       "盘点单不能再修改。现在过账吗？")))
        return false;
    const Stocktake::Posted posted = logic(m_ctx).post(number, now());
    if (!posted.ok) {
        msg::error(this, QStringLiteral("错误：") + posted.error);
        return false;
    }
    msg::info(this, QStringLiteral("盘点单 %1 已过账：盘盈 ￥%2，盘亏 ￥%3。")
                        .arg(number, posted.gain.toString(), posted.loss.toString()));
    loadCounts(number);
    return true;
}

// Prints the sheet for the current count; the checkbox decides whether sheetColumns includes
// system quantities, and the print code runs the sheet query on the database.
void TpandianForm1::printSheet()
{
    const QString number = currentNumber();
    std::optional<CountHeader> h;
    try {
        h = number.isEmpty() ? std::nullopt : logic(m_ctx).header(number);
    } catch (const DbError &e) {
        msg::error(this, QStringLiteral("错误：") + e.message());
        return;
    }
    if (!h) {
        msg::info(this, QStringLiteral("请先新建盘点单。"));
        return;
    }
    TablePrintJob job;
    job.title = QStringLiteral("盘点表");
    job.columns = Stocktake::sheetColumns(m_withSystem->isChecked());
    job.headerLeft = QStringLiteral("盘点单号：") + h->number;
    job.headerCenter = QStringLiteral("盘点表");
    job.headerRight = Stocktake::scopeText(*h);
    job.headerBold = true;
    const BoundQuery q = logic(m_ctx).sheetQuery(*h);
    const TablePrintRows rows{&m_ctx.db(), q.sql, q.params};
    previewTable(this, job, rows);
}

// The header totals are m_gain and m_loss from the last loadLines, not read again from the
// database.
void TpandianForm1::printReport()
{
    const QString number = currentNumber();
    if (number.isEmpty()) {
        msg::info(this, QStringLiteral("请先新建盘点单。"));
        return;
    }
    TablePrintJob job;
    job.title = QStringLiteral("盘点差异表");
    job.columns = Stocktake::reportColumns();
    job.headerLeft = QStringLiteral("盘点单号：") + number;
    job.headerCenter = QStringLiteral("盘点差异表");
    job.headerRight =
        QStringLiteral("盘盈金额 ￥%1    盘亏金额 ￥%2").arg(m_gain.toString(), m_loss.toString());
    job.headerBold = true;
    const BoundQuery q = Stocktake::reportQuery(number);
    const TablePrintRows rows{&m_ctx.db(), q.sql, q.params};
    previewTable(this, job, rows);
}

// Opens TbaosunForm1 for the selected product and the current count, then reloads the lines once
// it closes.
void TpandianForm1::writeOff()
{
    const QString code = selectedCode();
    if (code.isEmpty()) {
        msg::info(this, QStringLiteral("请先选中要报损的商品。"));
        return;
    }
    TbaosunForm1 w(m_ctx, code, currentNumber(), this);
    w.exec();
    loadLines();
}

// Opens TliushuiForm1 for the selected product; nothing is reloaded afterwards.
void TpandianForm1::showHistory()
{
    const QString code = selectedCode();
    if (code.isEmpty()) {
        msg::info(this, QStringLiteral("请先选中一种商品。"));
        return;
    }
    TliushuiForm1 w(m_ctx, code, this);
    w.exec();
}

} // namespace pyt
