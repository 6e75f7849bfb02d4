/*
 * Lets a cashier take goods back from a settled sale. findBill loads the bill through
 * Returns::load into the table, with one count box per line, and updateRefund totals the typed
 * pieces. doReturn collects the counts, checks the right to return, posts through Returns::post,
 * prints the return receipt and reloads the bill. m_bill holds the loaded bill, and its line order
 * matches the table rows; doReturn relies on that to map each box to its outSainbinId.
 */
#include "pos/return_dialog.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "pos/receipt.h"
#include "pos/receipt_printer.h"
#include "ui/msg.h"
#include "ui/number_box.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pyt {

namespace {
// Index of the count box column, under the sixth header "退货数量".
constexpr int kReturnColumn = 5;
}

ReturnDialog::ReturnDialog(AppContext &ctx, const QString &billNumber, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("退货："));
    resize(720, 420);
    billEdit = new QLineEdit(billNumber, this);
    billEdit->setPlaceholderText(QStringLiteral("扫描或输入小票上的单号"));
    findButton = new QPushButton(QStringLiteral("查找"), this);
    cardEdit = new QLineEdit(this);
    cardEdit->setPlaceholderText(QStringLiteral("会员卡号"));
    linesTable = new QTableWidget(0, 6, this);
    linesTable->setHorizontalHeaderLabels({QStringLiteral("商品名称"), QStringLiteral("单位"),
                                           QStringLiteral("售出数量"), QStringLiteral("已退数量"),
                                           QStringLiteral("实收金额"), QStringLiteral("退货数量")});
    linesTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    linesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    refundLabel = new QLabel(this);
    returnButton = new QPushButton(QStringLiteral("退货"), this);
    auto *closeButton = new QPushButton(QStringLiteral("关闭"), this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("销售单号："), this));
    top->addWidget(billEdit, 1);
    top->addWidget(findButton);
    top->addWidget(new QLabel(QStringLiteral("会员卡："), this));
    top->addWidget(cardEdit);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(refundLabel, 1);
    bottom->addWidget(returnButton);
    bottom->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(linesTable, 1);
    layout->addLayout(bottom);

    connect(findButton, &QPushButton::clicked, this, &ReturnDialog::findBill);
    connect(billEdit, &QLineEdit::returnPressed, this, &ReturnDialog::findBill);
    connect(returnButton, &QPushButton::clicked, this, &ReturnDialog::doReturn);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    returnButton->setAutoDefault(false);
    findButton->setAutoDefault(false);
    updateRefund();
    // A number passed in, for instance from the sale page, is looked up at once.
    if (!billNumber.isEmpty())
        findBill();
}

void ReturnDialog::findBill()
{
    // Cleared first, so a failed lookup leaves an empty table and an empty bill, and doReturn then
    // stops at the missing number.
    linesTable->setRowCount(0);
    m_bill = ReturnableBill();
    try {
        m_bill =
            Returns(m_ctx.db(), m_ctx.settings.shopName, m_ctx.currentUser).load(billEdit->text());
    } catch (const DbError &e) {
        msg::error(this, e.message());
        updateRefund();
        return;
    }
    linesTable->setRowCount(int(m_bill.lines.size()));
    for (int row = 0; row < int(m_bill.lines.size()); ++row) {
        const ReturnableLine &l = m_bill.lines[size_t(row)];
        const QStringList texts = {l.cName, l.danwei, QString::number(l.sold),
                                   QString::number(l.returned), l.received.toString()};
        for (int column = 0; column < texts.size(); ++column)
            linesTable->setItem(row, column, new QTableWidgetItem(texts[column]));
        auto *box = new QLineEdit(QStringLiteral("0"), linesTable);
        makeCountBox(box);
        // A line that is already fully returned gets a disabled box that stays at 0.
        box->setEnabled(l.left() > 0);
        connect(box, &QLineEdit::textChanged, this, &ReturnDialog::updateRefund);
        linesTable->setCellWidget(row, kReturnColumn, box);
    }
    updateRefund();
}

void ReturnDialog::updateRefund()
{
    // Counts pieces only, and text that is not a number adds 0. The money shown is the bill's
    // received total, not the refund, which Returns::post works out.
    qint64 pieces = 0;
    for (int row = 0; row < linesTable->rowCount(); ++row)
        if (auto *box = qobject_cast<QLineEdit *>(linesTable->cellWidget(row, kReturnColumn)))
            pieces += box->text().toLongLong();
    refundLabel->setText(
        QStringLiteral("实收：%1    退货件数：%2").arg(m_bill.received.toYuanString()).arg(pieces));
}

QString ReturnDialog::allowedBy()
{
    // The sale screen's check: the logged-in user's right, or another account's name and password.
    if (!m_ctx.hasRight(kRightManage))
        return QString();
    // When an operator name is set it is recorded as the approver; otherwise the logged-in user
    // is.
    return m_ctx.operatorName.isEmpty() ? m_ctx.currentUser : m_ctx.operatorName;
}

void ReturnDialog::doReturn()
{
    ReturnRequest request;
    request.outDanHo = m_bill.outDanHo;
    request.cardNumber = cardEdit->text().trimmed();
    FormCheck check(this);
    for (int row = 0; row < linesTable->rowCount(); ++row) {
        auto *box = qobject_cast<QLineEdit *>(linesTable->cellWidget(row, kReturnColumn));
        if (!box)
            continue;
        // The first invalid count ends the return; zero counts are still sent, and Returns::post
        // drops them.
        const std::optional<qint64> n = check.count(box, QStringLiteral("退货数量"));
        if (!n)
            return;
        // Rows map to m_bill.lines by index, in the order findBill filled them.
        request.picks.push_back({m_bill.lines[size_t(row)].outSainbinId, *n});
    }
    if (m_bill.outDanHo.isEmpty()) {
        msg::info(this, QStringLiteral("请先输入销售单号。"));
        return;
    }
    request.allowedBy = allowedBy();
    if (request.allowedBy.isEmpty())
        return;
    const ReturnResult r =
        Returns(m_ctx.db(), m_ctx.settings.shopName, m_ctx.currentUser).post(request);
    if (!r.ok) {
        msg::warn(this, r.error);
        return;
    }
    QString text = QStringLiteral("退货单 %1：退款 %2").arg(r.tuiDanHo, r.refund.toYuanString());
    if (r.debtLowered > Money())
        text += QStringLiteral("，其中冲减欠款 %1").arg(r.debtLowered.toYuanString());
    msg::info(this, text);
    // Stored before printing, so "重打小票" has the receipt even when printing fails.
    m_ctx.lastReceipt = returnReceiptLines(r, now());
    const ReceiptPrinterSetting setting = receiptPrinterSetting(
        m_ctx.settings.receiptPaper, m_ctx.settings.receiptPrinter, m_ctx.settings.drawerOnCash);
    // The drawer opens when cash goes back to the customer, as on a cash sale.
    const QString problem = printTillReceipt(setting, m_ctx.lastReceipt, r.cashOut > Money());
    // The A4 message stands alone; a narrow-printer error is wrapped in the note that the return
    // is saved and can be printed again.
    if (!problem.isEmpty() && setting.paper == ReceiptPaper::A4)
        msg::warn(this, problem);
    else if (!problem.isEmpty())
        msg::warn(this,
                  QStringLiteral("退货单没有打印出来：%1\n退货已经保存，可以按“重打小票”再打印。")
                      .arg(problem));
    // Reloaded so the returned counts and the enabled boxes show this return.
    findBill();
}

void tillReturn(QWidget &page, AppContext &ctx, const QString &billNumber)
{
    ReturnDialog dialog(ctx, billNumber, &page);
    // Modal; the till gets no result back.
    dialog.exec();
}

} // namespace pyt
