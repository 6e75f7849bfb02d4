/*
 * A modal prompt with one line of text. The constructor lays out the prompt, the editor and the
 * two buttons. ask builds a dialog on the stack, fills in the prompt and a proposed text, runs
 * exec, and returns the text only when it is accepted.
 */
#include "labels/label_add_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pyt {

TlabelAdForm1::TlabelAdForm1(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("添加："));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_prompt = new QLabel(QStringLiteral("请输入分类："), this);
    m_edit = new QLineEdit(this);
    m_edit->setMinimumWidth(240);
    auto *buttons = new QDialogButtonBox(this);
    // As the default button, "确定" accepts on Enter in the editor.
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *box = new QVBoxLayout(this);
    box->addWidget(m_prompt);
    box->addWidget(m_edit);
    box->addWidget(buttons);
}

void TlabelAdForm1::setPrompt(const QString &prompt)
{
    m_prompt->setText(prompt);
}

void TlabelAdForm1::setText(const QString &text)
{
    m_edit->setText(text);
    // The proposed text is selected, so typing replaces it.
    m_edit->selectAll();
}

QString TlabelAdForm1::text() const
{
    return m_edit->text();
}

std::optional<QString> TlabelAdForm1::ask(QWidget *parent, const QString &prompt,
                                          const QString &text)
{
    TlabelAdForm1 d(parent);
    d.setPrompt(prompt);
    d.setText(text);
    // Any result but Accepted, closing the window included, gives nothing; an accepted empty line
    // is returned as an empty string.
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return d.text();
}

} // namespace pyt
