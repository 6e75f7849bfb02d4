/*
 * Implements the modal money-entry dialog and askAmount. The caption labels one money box. accept
 * closes the dialog only when FormCheck passes the amount within the dialog's range. askAmount
 * runs the dialog and returns the trimmed text with its parsed amount. Messages name the field by
 * the caption without its trailing colons.
 */
#include "ui/amount_dialog.h"

#include "ui/number_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pyt {

myinputForm1::myinputForm1(QWidget *parent, const QString &caption, MoneyRange range)
    : QDialog(parent), m_range(range)
{
    setObjectName(QStringLiteral("myinputForm1"));
    setWindowTitle(QStringLiteral("输入："));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    Label1 = new QLabel(caption, this);
    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(160);
    makeMoneyBox(Edit1);
    // The starting "0" is selected, so the first key typed replaces it.
    Edit1->selectAll();

    auto *row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(Edit1, 1);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(12);
    layout->addLayout(row);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &myinputForm1::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->setFocus();
}

QString myinputForm1::fieldName() const
{
    QString name = Label1->text().trimmed();
    // Strips any run of full-width or ASCII colons; for example "已交金额：" becomes "已交金额".
    while (name.endsWith(QStringLiteral("：")) || name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name;
}

QString myinputForm1::text() const
{
    return Edit1->text().trimmed();
}

std::optional<Money> myinputForm1::amount() const
{
    // Runs checkMoneyText with the dialog's range again, so invalid text gives no value even when
    // read without 确定.
    if (!checkMoneyText(Edit1->text(), fieldName(), m_range).isEmpty())
        return std::nullopt;
    return Money::parse(Edit1->text());
}

void myinputForm1::accept()
{
    FormCheck check(this);
    if (!check.money(Edit1, fieldName(), m_range))
        return;
    QDialog::accept();
}

std::optional<TypedAmount> askAmount(QWidget *parent, const QString &caption)
{
    myinputForm1 dialog(parent, caption);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The amount is read again after exec; one that fails the check gives nothing, as a cancel
    // does.
    const auto amount = dialog.amount();
    if (!amount)
        return std::nullopt;
    return TypedAmount{dialog.text(), *amount};
}

} // namespace pyt
