/*
 * Shows the shift count dialog: the current shift's figures on the left, the counted cash on the
 * right, and buttons to store the count or browse earlier counts. The figures are read once when
 * the window opens and kept in m_figures, and updateCount compares every change of the count with
 * their expected cash. confirm checks the count, asks for the next shift's float through
 * askNextFloat, stores the record through ShiftCount and prints its slip. historyForm builds a
 * printable grid over the stored counts.
 */
#include "pos/shift_count_window.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "pos/receipt_printer.h"
#include "print/table_print_form.h"
#include "ui/amount_dialog.h"
#include "ui/msg.h"
#include "ui/number_box.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pyt {

namespace {

// Caption of a denomination: whole yuan as an integer, else the first three characters of Money's
// text, so 50 fen shows as 0.5 when that text has two decimals.
QString faceText(qint64 fen)
{
    return fen % 100 == 0 ? QString::number(fen / 100) : Money::fromFen(fen).toString().left(3);
}

} // namespace

ShiftCountWindow::ShiftCountWindow(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("交班结算："));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(760, 520);
    bool read = true;
    // The figures are taken once here, so sales made while the window is open are not in this
    // count.
    try {
        m_figures = ShiftCount(m_ctx.db(), m_ctx.settings.shopName).figures(now());
    } catch (const DbError &e) {
        msg::error(this, e.message());
        read = false;
    }

    // Asks for the float left for the next shift, starting from this shift's opening float;
    // cancelling gives nullopt and confirm stops.
    askNextFloat = [this]() -> std::optional<Money> {
        myinputForm1 dialog(this, QStringLiteral("下一班备用金："), MoneyRange{});
        dialog.Edit1->setText(m_figures.openingFloat.toString());
        dialog.Edit1->selectAll();
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.amount();
    };

    auto *columns = new QHBoxLayout;
    columns->addWidget(buildFigures(), 2);
    columns->addWidget(buildCount(), 3);

    confirmButton = new QPushButton(QStringLiteral("确认交班"), this);
    historyButton = new QPushButton(QStringLiteral("交班记录"), this);
    auto *closeButton = new QPushButton(QStringLiteral("关闭"), this);
    for (QPushButton *b : {confirmButton, historyButton, closeButton})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(historyButton);
    buttons->addStretch();
    buttons->addWidget(confirmButton);
    buttons->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    // Figures that could not be read are never stored as a count.
    confirmButton->setEnabled(read);
    // The window closes only when confirm stored the count.
    connect(confirmButton, &QPushButton::clicked, this, [this] {
        if (confirm())
            accept();
    });
    connect(historyButton, &QPushButton::clicked, this, [this] {
        // A null form means the history query failed and the error was already shown.
        if (auto form = historyForm())
            form->exec();
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the counted and difference labels for the starting count of zero.
    updateCount();
}

QWidget *ShiftCountWindow::buildFigures()
{
    auto *group = new QGroupBox(QStringLiteral("本班"), this);
    auto *form = new QFormLayout(group);
    const ShiftFigures &f = m_figures;
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("收银员"), m_ctx.currentUser},
        {QStringLiteral("从"), dateTimeText(f.start)},
        {QStringLiteral("到"), dateTimeText(f.end)},
        {QStringLiteral("销售笔数"), QString::number(f.sales)},
        {QStringLiteral("现金销售"), f.cashSales.toString()},
        {QStringLiteral("其中会员卡"), f.cardSales.toString()},
        {QStringLiteral("赊账销售"), f.creditSales.toString()},
        {QStringLiteral("收回赊账"), f.repayments.toString()},
        {QStringLiteral("退货退款"), f.refunds.toString()},
        {QStringLiteral("支出"), f.expenses.toString()},
        {QStringLiteral("备用金"), f.openingFloat.toString()},
        {QStringLiteral("应有现金"), f.expected().toString()},
    };
    // Each value label is kept under its caption so that figureText can look it up later.
    for (const auto &[caption, value] : rows) {
        auto *label = new QLabel(value, group);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_values[caption] = label;
        form->addRow(caption + QStringLiteral("："), label);
    }
    // The expected cash is the figure the count is checked against, so it is shown bold and
    // larger.
    QFont bold = m_values[QStringLiteral("应有现金")]->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 2);
    m_values[QStringLiteral("应有现金")]->setFont(bold);
    return group;
}

QWidget *ShiftCountWindow::buildCount()
{
    auto *group = new QGroupBox(QStringLiteral("实点现金"), this);
    byPieces = new QRadioButton(QStringLiteral("按面额点数"), group);
    bySum = new QRadioButton(QStringLiteral("直接输入合计"), group);
    byPieces->setChecked(true);

    // One row per denomination, in the order of kDenominations, largest first.
    piecesTable = new QTableWidget(int(kDenominations.size()), 3, group);
    piecesTable->setHorizontalHeaderLabels(
        {QStringLiteral("面额"), QStringLiteral("张数"), QStringLiteral("金额")});
    piecesTable->verticalHeader()->hide();
    // Cells are not edited directly: counts are typed into the line edits placed in column 1, and
    // column 2 shows what each count is worth.
    piecesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    piecesTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int row = 0; row < int(kDenominations.size()); ++row) {
        auto *face = new QTableWidgetItem(faceText(kDenominations[size_t(row)]));
        face->setTextAlignment(Qt::AlignCenter);
        piecesTable->setItem(row, 0, face);
        auto *edit = new QLineEdit(QStringLiteral("0"), piecesTable);
        makeCountBox(edit);
        edit->setAlignment(Qt::AlignRight);
        piecesTable->setCellWidget(row, 1, edit);
        pieceEdits[size_t(row)] = edit;
        auto *amount = new QTableWidgetItem(QStringLiteral("0.00"));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        piecesTable->setItem(row, 2, amount);
        // Every change of a count refreshes the table and the totals.
        connect(edit, &QLineEdit::textChanged, this, &ShiftCountWindow::updateCount);
    }

    sumEdit = new QLineEdit(QStringLiteral("0"), group);
    makeMoneyBox(sumEdit);
    sumEdit->setAlignment(Qt::AlignRight);
    countedLabel = new QLabel(group);
    differenceLabel = new QLabel(group);
    QFont big = differenceLabel->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() + 3);
    countedLabel->setFont(big);
    differenceLabel->setFont(big);
    noteEdit = new QLineEdit(group);
    noteEdit->setMaxLength(120);

    auto *sumRow = new QHBoxLayout;
    sumRow->addWidget(bySum);
    sumRow->addWidget(sumEdit, 1);
    auto *result = new QFormLayout;
    result->addRow(QStringLiteral("实点现金："), countedLabel);
    result->addRow(QStringLiteral("差额："), differenceLabel);
    result->addRow(QStringLiteral("备注："), noteEdit);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(byPieces);
    layout->addWidget(piecesTable, 1);
    layout->addLayout(sumRow);
    layout->addLayout(result);

    // Only the chosen way of counting is enabled; running follow once sets that state for the
    // default, counting by pieces.
    const auto follow = [this] {
        piecesTable->setEnabled(byPieces->isChecked());
        sumEdit->setEnabled(bySum->isChecked());
        updateCount();
    };
    connect(byPieces, &QRadioButton::toggled, this, follow);
    connect(sumEdit, &QLineEdit::textChanged, this, &ShiftCountWindow::updateCount);
    follow();
    return group;
}

QString ShiftCountWindow::figureText(const QString &caption) const
{
    const auto it = m_values.find(caption);
    // An unknown caption gives an empty string.
    return it == m_values.end() ? QString() : it->second->text();
}

std::optional<CashCount> ShiftCountWindow::typedCount() const
{
    CashCount cash;
    // A count by sum needs an amount that parses and is zero or more.
    if (bySum->isChecked()) {
        cash.sum = Money::parse(sumEdit->text().trimmed());
        if (!cash.sum || *cash.sum < Money())
            return std::nullopt;
        return cash;
    }
    for (size_t i = 0; i < pieceEdits.size(); ++i) {
        const QString text = pieceEdits[i]->text().trimmed();
        // An empty count field counts as zero; an unreadable or negative count makes the whole
        // count invalid.
        const std::optional<qint64> n = text.isEmpty() ? 0 : parseCount(text);
        if (!n || *n < 0)
            return std::nullopt;
        cash.pieces[i] = *n;
    }
    return cash;
}

void ShiftCountWindow::updateCount()
{
    // Returns until the count widgets exist.
    if (!bySum)
        return;
    for (size_t i = 0; i < pieceEdits.size(); ++i) {
        // A row whose count does not parse shows ? in its amount column.
        const std::optional<qint64> n = parseCount(pieceEdits[i]->text().trimmed());
        piecesTable->item(int(i), 2)->setText(n ? Money::fromFen(kDenominations[i] * *n).toString()
                                                : QStringLiteral("?"));
    }
    const std::optional<CashCount> cash = typedCount();
    // An invalid count shows ? for both totals and clears the colour.
    if (!cash) {
        countedLabel->setText(QStringLiteral("?"));
        differenceLabel->setText(QStringLiteral("?"));
        differenceLabel->setStyleSheet(QString());
        return;
    }
    const Money counted = cash->total();
    // Example: expected 500.00 and counted 480.00 give -20.00, shown in red as a shortage; counted
    // 520.00 gives +20.00 in green.
    const Money difference = counted - m_figures.expected();
    countedLabel->setText(counted.toString());
    if (difference < Money()) {
        differenceLabel->setText(difference.toString() + QStringLiteral("（短款）"));
        differenceLabel->setStyleSheet(QStringLiteral("color: #d00000;"));
    } else if (difference > Money()) {
        differenceLabel->setText(QStringLiteral("+") + difference.toString() +
                                 QStringLiteral("（长款）"));
        differenceLabel->setStyleSheet(QStringLiteral("color: #008000;"));
    } else {
        differenceLabel->setText(difference.toString());
        differenceLabel->setStyleSheet(QString());
    }
}

bool ShiftCountWindow::confirm()
{
    // A count whose figures could not be read is refused here as well as by the disabled button.
    if (!confirmButton->isEnabled())
        return false;
    FormCheck check(this);
    // FormCheck checks only the fields in use; when counting by pieces the loop stops checking
    // once one field fails.
    if (bySum->isChecked()) {
        check.money(sumEdit, QStringLiteral("实点现金"));
    } else {
        for (size_t i = 0; i < pieceEdits.size(); ++i)
            if (check.ok())
                check.count(pieceEdits[i], faceText(kDenominations[i]) + QStringLiteral("元张数"));
    }
    const std::optional<CashCount> cash = typedCount();
    if (!check.ok() || !cash)
        return false;
    // The next float is asked for only once the count is valid, and cancelling it stores nothing.
    const std::optional<Money> nextFloat = askNextFloat();
    if (!nextFloat)
        return false;

    ShiftRecord record;
    // The record holds the figures shown on screen, so the stored row and the slip match what the
    // cashier saw.
    record.figures = m_figures;
    record.cashier = m_ctx.currentUser;
    record.counted = cash->total();
    record.detail = cash->detail();
    record.note = noteEdit->text();
    record.nextFloat = *nextFloat;
    try {
        m_storedId = ShiftCount(m_ctx.db(), m_ctx.settings.shopName).store(record);
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return false;
    }

    // The slip is printed only after the count is stored, so a print problem is just a warning and
    // confirm still returns true.
    const ReceiptPrinterSetting setting = receiptPrinterSetting(
        m_ctx.settings.receiptPaper, m_ctx.settings.receiptPrinter, m_ctx.settings.drawerOnCash);
    const QString problem = printTillReceipt(setting, ShiftCount::slipLines(record), false);
    if (!problem.isEmpty())
        msg::warn(this, QStringLiteral("交班单没有打印出来：%1\n交班已经保存。").arg(problem));
    return true;
}

std::unique_ptr<TprintForm1> ShiftCountWindow::historyForm()
{
    auto form = std::make_unique<TprintForm1>(this);
    // Money columns are formatted with two decimals.
    const auto money = [](const char *title, const char *field, int width) {
        return GridColumn(QString::fromUtf8(title), QString::fromLatin1(field), width)
            .format(QStringLiteral("0.00"));
    };
    form->setColumns({
        GridColumn(QStringLiteral("交班时间"), QStringLiteral("jbDate"), 130),
        GridColumn(QStringLiteral("收银员"), QStringLiteral("wanlin"), 60),
        GridColumn(QStringLiteral("销售笔数"), QStringLiteral("salesu"), 60),
        money("现金销售", "xianjin", 70),
        money("赊账销售", "shejin", 70),
        money("收回赊账", "huankuan", 70),
        money("退货退款", "tuikuan", 70),
        money("支出", "zhichu", 60),
        money("备用金", "beiyong", 60),
        money("应有现金", "yingyou", 70),
        money("实点现金", "shiyou", 70),
        money("差额", "chae", 60),
        money("下一班备用金", "xiabeiyong", 85),
        GridColumn(QStringLiteral("备注"), QStringLiteral("bazu"), 100),
    });
    // A failed query shows the error and returns null, so no grid is shown.
    try {
        form->setQuery(m_ctx.db(), ShiftCount::historySql());
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return nullptr;
    }
    form->setLandscape(true);
    // The page header carries the shop name and today's date.
    form->setPageHeader(QStringLiteral("交班记录"), m_ctx.settings.shopName,
                        dateText(now().date()));
    return form;
}

void tillShiftCount(QWidget &parent, AppContext &ctx)
{
    // Runs the shift count as a modal dialog parented to the given widget.
    ShiftCountWindow window(ctx, &parent);
    window.exec();
}

} // namespace pyt
