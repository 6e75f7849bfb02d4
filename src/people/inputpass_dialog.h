#pragma once

#include "app/app_context.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace pyt {

// The user name and password dialog of the rights check.
class TinputpassForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TinputpassForm1(AppContext &ctx, QWidget *parent = nullptr);
    ~TinputpassForm1() override;

    static TinputpassForm1 *openInstance();

    // Fills the name from a scanned code and confirms with that employee's rights.
    void cardLogin(const QString &code);
    void clearPassword();

    QComboBox *nameBox() const { return m_name; }
    QLineEdit *passwordEdit() const { return m_password; }
    QPushButton *okButton() const { return m_ok; }

    // Rights of the confirmed user (0 when the password does not match).
    qint64 confirmedRights();
    QString confirmedName() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    AppContext &m_ctx;
    QComboBox *m_name;
    QLineEdit *m_password;
    QPushButton *m_ok;
    std::optional<qint64> m_cardRights;
};

// The rights check: asks every time; on success the name becomes the sale screen's handler.
bool rightsCheck(AppContext &ctx, qint64 right, QWidget *parent);

} // namespace pyt
