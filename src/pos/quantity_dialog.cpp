/*
 * A small modal box that asks how many of a product to add. It shows the stock count, presets the
 * quantity to 1 and returns the entered text trimmed; turning that text into a number is left to
 * the caller.
 */
#include "pos/quantity_dialog.h"

#include "ui/number_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pyt {

QuantityDialog::QuantityDialog(qint64 available, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("输入商品数量："));
    auto *label = new QLabel(QStringLiteral("库存数：") + QString::number(available), this);
    m_edit = new QLineEdit(QStringLiteral("1"), this);
    makeCountBox(m_edit);
    QFont big = m_edit->font();
    big.setPointSize(16);
    m_edit->setFont(big);
    // Selected, so the first key typed replaces the preset 1.
    m_edit->selectAll();
    m_ok = new QPushButton(QStringLiteral("确定(&Y)"), this);
    // Being the default button, it lets Enter accept the dialog.
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&N)"), this);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
}

QString QuantityDialog::quantityText() const
{
    return m_edit->text().trimmed();
}

} // namespace pyt
