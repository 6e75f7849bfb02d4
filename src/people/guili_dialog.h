#pragma once

#include "app/app_context.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pyt {

// The administrator login dialog, used at start-up (a failure ends the program) and for the
// sale screen's handling employee.
class TGuiliForm1 : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Startup, Handler };

    TGuiliForm1(AppContext &ctx, Mode mode, QWidget *parent = nullptr);
    ~TGuiliForm1() override;

    // The dialog open right now, for the reader's card login.
    static TGuiliForm1 *openInstance();

    void setNames(const QStringList &names);
    void setHintVisible(bool visible);
    // Fills the dialog from a scanned code and confirms it.
    void cardLogin(const QString &code);
    void clearPassword();

    QComboBox *nameBox() const { return m_name; }
    QLineEdit *passwordEdit() const { return m_password; }
    QPushButton *loginButton() const { return m_login; }
    bool hintVisible() const;

    bool succeeded() const { return m_succeeded; }
    QString loginName() const { return m_loginName; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void confirm();
    void finish(bool ok, const QString &name, const QString &text);

    AppContext &m_ctx;
    Mode m_mode;
    QComboBox *m_name;
    QLineEdit *m_password;
    QLabel *m_hint;
    QPushButton *m_login;
    bool m_succeeded = false;
    QString m_loginName;
};

// The start-up login: true when the program may go on (also when there is no employee at all).
bool startupLogin(AppContext &ctx, QWidget *parent);
// The handling employee of the sale screen: the login name, or empty.
QString handlerLogin(AppContext &ctx, QWidget *parent);

} // namespace pyt
