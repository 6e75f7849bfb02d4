/*
 * Collects the details for taking a purchase order into stock: the supplier and remark come
 * prefilled from the caller, and the user adds a supplier bill number, a remittance number and
 * date, and a warehouse chosen from the given names. The caller runs the dialog and, once it is
 * accepted, reads every box at once through arrival().
 */
#include "stock/order_arrival_dialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pyt {

TdihoForm1::TdihoForm1(const QString &supplier, const QString &remark,
                       const QStringList &warehouses, const QDate &today, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dihoForm1"));
    setWindowTitle(QStringLiteral("定货单入库："));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    gongEdit1 = new QLineEdit(supplier, this);
    bazuEdit2 = new QLineEdit(remark, this);
    gongdanHaoEdit3 = new QLineEdit(this);
    feigauhaoEdit4 = new QLineEdit(this);
    // The remittance date starts at the caller's today and is picked from a popup calendar in
    // year-month-day form.
    DateTimePicker1 = new QDateEdit(today, this);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    cankuComboBox1 = new QComboBox(this);
    cankuComboBox1->addItems(warehouses);
    // With no warehouse names the box stays empty, and arrival() then hands back an empty
    // warehouse name.
    if (cankuComboBox1->count())
        cankuComboBox1->setCurrentIndex(0);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("供货单位："), gongEdit1);
    form->addRow(QStringLiteral("备注："), bazuEdit2);
    form->addRow(QStringLiteral("供货单号："), gongdanHaoEdit3);
    form->addRow(QStringLiteral("汇款单号："), feigauhaoEdit4);
    form->addRow(QStringLiteral("汇款时间："), DateTimePicker1);
    form->addRow(QStringLiteral("入库仓库名："), cankuComboBox1);

    okButton = new QPushButton(QStringLiteral("确定"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    // Enter in any line edit accepts the dialog through the default button.
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    auto *box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addLayout(buttons);
    resize(360, sizeHint().height());
}

OrderArrival TdihoForm1::arrival() const
{
    // The brace order must follow the field order of OrderArrival; the date comes back as a QDate,
    // not as text.
    return {gongEdit1->text(),      bazuEdit2->text(),       gongdanHaoEdit3->text(),
            feigauhaoEdit4->text(), DateTimePicker1->date(), cankuComboBox1->currentText()};
}

} // namespace pyt
