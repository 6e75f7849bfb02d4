/*
 * Asks for a user name and password each time an action needs a right. rightsCheck runs the dialog
 * modally and takes the confirmed user's rights either from a scanned card or from the typed
 * password. On success it passes the name to the context's handler callback. A file-level pointer
 * tracks the shown instance so a card reader can reach it through openInstance.
 */
#include "people/inputpass_dialog.h"

#include "people/accounts.h"
#include "people/rights.h"
#include "ui/msg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pyt {

namespace {
TinputpassForm1 *g_open = nullptr;
} // namespace

TinputpassForm1::TinputpassForm1(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("输入用户名和密码："));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    m_name = new QComboBox(this);
    m_name->setEditable(true);
    m_name->setMinimumWidth(200);
    // The names are loaded once, when the dialog is built. The focus set on the password below
    // takes effect when the dialog appears.
    m_name->addItems(Accounts(ctx).loginNames());
    if (m_name->count() > 0)
        m_name->setCurrentIndex(0);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户名："), m_name);
    form->addRow(QStringLiteral("密码："), m_password);

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(10);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_password->setFocus();
}

TinputpassForm1::~TinputpassForm1()
{
    if (g_open == this)
        g_open = nullptr;
}

TinputpassForm1 *TinputpassForm1::openInstance()
{
    return g_open;
}

void TinputpassForm1::showEvent(QShowEvent *event)
{
    g_open = this;
    QDialog::showEvent(event);
}

void TinputpassForm1::hideEvent(QHideEvent *event)
{
    if (g_open == this)
        g_open = nullptr;
    QDialog::hideEvent(event);
}

void TinputpassForm1::clearPassword()
{
    m_password->clear();
}

void TinputpassForm1::cardLogin(const QString &code)
{
    QString name;
    const qint64 rights = Accounts(m_ctx).rightsForCard(code, &name);
    // When no employee owns the card, the normalised code is shown as the name.
    m_name->setEditText(name.isEmpty() ? Accounts::normaliseCardCode(code) : name);
    m_password->clear();
    // Remembering these rights makes confirmedRights use them instead of checking the password.
    m_cardRights = rights;
    accept();
}

QString TinputpassForm1::confirmedName() const
{
    return m_name->currentText();
}

qint64 TinputpassForm1::confirmedRights()
{
    if (m_cardRights)
        return *m_cardRights;
    // The password is compared exactly as typed, untrimmed.
    return Accounts(m_ctx).rightsFor(m_name->currentText(), m_password->text());
}

bool rightsCheck(AppContext &ctx, qint64 right, QWidget *parent)
{
    TinputpassForm1 dialog(ctx, parent);
    // Cancelling, or accepting with an empty name, fails without the no-rights message.
    if (dialog.exec() != QDialog::Accepted || dialog.confirmedName().isEmpty())
        return false;
    const qint64 rights = dialog.confirmedRights();
    // The password is cleared as soon as the rights have been read.
    dialog.clearPassword();
    if (grantsRight(rights, right)) {
        // The callback is optional; without one the check still succeeds.
        if (ctx.handlerChosen)
            ctx.handlerChosen(dialog.confirmedName());
        return true;
    }
    msg::info(parent, QStringLiteral("您没有这个权限操作！！"));
    return false;
}

} // namespace pyt
