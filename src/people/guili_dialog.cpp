/*
 * Logs an employee in, either at start-up or to choose the sale screen's handling employee.
 * startupLogin and handlerLogin skip the dialog when there is no employee, fill the name box from
 * Accounts and run the dialog modally. confirm or cardLogin checks the account, and finish records
 * the outcome, shows the mode's message and closes the dialog. A file-level pointer tracks the
 * shown dialog so that a card reader can reach it through openInstance.
 */
#include "people/guili_dialog.h"

#include "people/accounts.h"
#include "ui/msg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pyt {

namespace {
// Set while a dialog is shown. Each instance clears it only if it still points at itself, so
// hiding or destroying another dialog leaves it alone.
TGuiliForm1 *g_open = nullptr;
} // namespace

TGuiliForm1::TGuiliForm1(AppContext &ctx, Mode mode, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_mode(mode)
{
    setWindowTitle(QStringLiteral("管理员登录："));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    m_name = new QComboBox(this);
    m_name->setEditable(true);
    m_name->setMinimumWidth(200);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_hint = new QLabel(QStringLiteral("初始账号为:Admin      初始密码为:4739"), this);
    m_hint->setStyleSheet(QStringLiteral("color: blue;"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("管理账号："), m_name);
    form->addRow(QStringLiteral("账号密码："), m_password);

    m_login = new QPushButton(QStringLiteral("登录"), this);
    m_login->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_login);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(10);
    layout->addLayout(form);
    layout->addWidget(m_hint);
    layout->addLayout(buttons);

    connect(m_login, &QPushButton::clicked, this, &TGuiliForm1::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TGuiliForm1::showEvent(QShowEvent *event)
{
    g_open = this;
    QDialog::showEvent(event);
}

void TGuiliForm1::hideEvent(QHideEvent *event)
{
    if (g_open == this)
        g_open = nullptr;
    QDialog::hideEvent(event);
}

TGuiliForm1::~TGuiliForm1()
{
    if (g_open == this)
        g_open = nullptr;
}

TGuiliForm1 *TGuiliForm1::openInstance()
{
    return g_open;
}

void TGuiliForm1::setNames(const QStringList &names)
{
    m_name->clear();
    m_name->addItems(names);
    if (!names.isEmpty()) {
        m_name->setCurrentIndex(0);
        // With a name already chosen, typing can start with the password.
        m_password->setFocus();
    }
}

void TGuiliForm1::setHintVisible(bool visible)
{
    m_hint->setVisible(visible);
}

bool TGuiliForm1::hintVisible() const
{
    // isHidden reflects setHintVisible even before the dialog is shown, when isVisible would still
    // be false.
    return !m_hint->isHidden();
}

void TGuiliForm1::clearPassword()
{
    m_password->clear();
}

void TGuiliForm1::confirm()
{
    Accounts accounts(m_ctx);
    const QString name = m_name->currentText();
    // The password is trimmed before the check; the name is passed exactly as typed.
    const LoginResult r = accounts.checkLogin(name, m_password->text().trimmed());
    finish(r.ok, name, r.text);
}

void TGuiliForm1::cardLogin(const QString &code)
{
    Accounts accounts(m_ctx);
    const LoginResult r = accounts.cardLogin(code);
    if (!r.ok) {
        // No employee carries that login name: carry on as if it had been typed.
        m_name->setEditText(Accounts::normaliseCardCode(code));
        // The check then uses whatever password is in the field.
        confirm();
        return;
    }
    // On success the box shows the context's current user, and that is also the name recorded as
    // logged in.
    m_name->setEditText(m_ctx.currentUser);
    m_password->clear();
    finish(true, m_ctx.currentUser, r.text);
}

void TGuiliForm1::finish(bool ok, const QString &name, const QString &text)
{
    // The password field is cleared on both outcomes. At start-up both outcomes get a message; in
    // handler mode only a failure does. accept or reject then ends exec.
    m_password->clear();
    m_succeeded = ok;
    m_loginName = ok ? name : QString();
    if (m_mode == Mode::Startup) {
        if (ok)
            msg::info(this, text + QStringLiteral("本店！"));
        else
            msg::info(this, QStringLiteral("登录失败，密码不对！！"));
    } else if (!ok) {
        msg::info(this, QStringLiteral("登录失败，密码不对或没有这个员工号！！"));
    }
    if (ok)
        accept();
    else
        reject();
}

bool startupLogin(AppContext &ctx, QWidget *parent)
{
    Accounts accounts(ctx);
    const int employees = accounts.employeeCount();
    if (employees == 0)
        return true;
    TGuiliForm1 dialog(ctx, TGuiliForm1::Mode::Startup, parent);
    dialog.setNames(accounts.loginNames());
    // The hint is shown only while there is at most one employee.
    dialog.setHintVisible(employees <= 1);
    dialog.exec();
    return dialog.succeeded();
}

QString handlerLogin(AppContext &ctx, QWidget *parent)
{
    Accounts accounts(ctx);
    if (accounts.employeeCount() == 0)
        return {};
    TGuiliForm1 dialog(ctx, TGuiliForm1::Mode::Handler, parent);
    dialog.setNames(accounts.loginNames());
    dialog.setHintVisible(true);
    dialog.exec();
    // Empty after cancel or a failed login, because finish stores the name only on success.
    return dialog.loginName();
}

} // namespace pyt
