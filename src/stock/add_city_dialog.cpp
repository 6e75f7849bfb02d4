/*
 * Builds a dialog with one name field capped at 50 characters and OK and Cancel buttons, with OK
 * as the default for Enter; callers read the trimmed text through name() after it closes.
 */
#include "stock/add_city_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pyt {

TAddCity::TAddCity(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("添加类型："));
    m_edit = new QLineEdit(this);
    m_edit->setMaxLength(50);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("名称："), this));
    row->addWidget(m_edit, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    // The width is fixed at 300 while the height follows the layout's hint, so the dialog stays as
    // tall as its two rows.
    resize(300, sizeHint().height());
}

QString TAddCity::name() const
{
    return m_edit->text().trimmed();
}

} // namespace pyt
