/*
 * Asks for the quantity and reason of one product's write-off and hands them to WriteOffs::post.
 * The constructor reads the product's name and stock once, for display only. post validates the
 * quantity box, then posts with the current time, the shop name and the current user, and reports
 * the bill number and value. 确定 closes the dialog only when post succeeds, so a refused write-off
 * leaves the form open.
 */
#include "stock/write_off_dialog.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "stock/stock_history.h"
#include "stock/stock_moves.h"
#include "stock/write_off.h"
#include "ui/msg.h"
#include "ui/number_box.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pyt {

TbaosunForm1::TbaosunForm1(AppContext &ctx, const QString &cbiho, const QString &count,
                           QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_cbiho(cbiho.trimmed()), m_count(count)
{
    setWindowTitle(QStringLiteral("商品报损："));
    setMinimumWidth(320);
    QString name;
    qint64 stock = 0;
    // A read error is shown, but the dialog still opens with an empty name and a stock of 0; the
    // stock label is not read again later.
    try {
        const StockHistory h = StockHistories(ctx.db()).of(m_cbiho);
        name = h.cName;
        stock = h.stock;
    } catch (const DbError &e) {
        msg::error(this, QStringLiteral("错误：") + e.message());
    }
    m_stock = new QLabel(QString::number(stock), this);
    m_quantity = new QLineEdit(this);
    makeCountBox(m_quantity);
    m_reason = new QComboBox(this);
    // Editable, so a reason other than the three offered can be typed; WriteOffs refuses a blank
    // one.
    m_reason->setEditable(true);
    m_reason->addItems(WriteOffs::reasons());
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("商品编号："), new QLabel(m_cbiho, this));
    form->addRow(QStringLiteral("商品名称："), new QLabel(name, this));
    form->addRow(QStringLiteral("现有库存："), m_stock);
    form->addRow(QStringLiteral("报损数量："), m_quantity);
    form->addRow(QStringLiteral("报损原因："), m_reason);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    auto *box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (post())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_quantity->setFocus();
}

bool TbaosunForm1::post()
{
    FormCheck check(this);
    // The count must be at least 1; when FormCheck rejects the box, post just returns false.
    const std::optional<qint64> q = check.count(m_quantity, QStringLiteral("报损数量"), 1);
    if (!q)
        return false;
    const WriteOffs::Result r = WriteOffs(m_ctx.db(), m_ctx.settings.shopName, m_ctx.currentUser)
                                    .post(m_cbiho, *q, m_reason->currentText(), now(), m_count);
    if (!r.ok) {
        msg::info(this, r.error);
        return false;
    }
    // Kept for lastNumber() only after a successful post.
    m_number = r.number;
    msg::info(
        this,
        QStringLiteral("报损单 %1 已记账，报损金额 ￥%2。").arg(r.number, r.value.toString()));
    return true;
}

} // namespace pyt
