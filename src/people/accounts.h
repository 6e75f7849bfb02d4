#pragma once

#include "app/app_context.h"

#include <QString>
#include <QStringList>

namespace pyt {

struct LoginResult
{
    bool ok = false;
    QString text;
};

struct AccountRow
{
    bool found = false;
    qint64 id = 0;
    QString loginName; // trimmed `denNAME`
    QString stored;    // stored password form (salted hash), empty when the account has none
    qint64 rights = 0;
};

// Who may use the program: lookups over `Jibenxing`, the login check, the rights of a user and
// the card login. Passwords are compared against their stored salted hash; a clear-text value
// of an older database is hashed at its first matching login.
class Accounts
{
public:
    explicit Accounts(AppContext &ctx) : m_ctx(ctx) {}

    // Clears the operator record and, when the account exists, fills it.
    AccountRow lookupAccount(const QString &loginName);
    // The card's view: the code lower-cased; the operator record is left alone.
    AccountRow lookupLoginName(const QString &code);

    // On success the current user becomes `loginName` and the caption hook runs.
    LoginResult checkLogin(const QString &loginName, const QString &typedPassword);
    // Signs in the employee whose login name the (normalised) card code names; no password is
    // read. Not found: ok is false and the caller carries on as with a typed name.
    LoginResult cardLogin(const QString &code);

    // Rights of the user when the typed password matches exactly; 0 otherwise.
    qint64 rightsFor(const QString &name, const QString &typedPassword);
    // Rights of the employee a card code names; 0 when no employee has that login name.
    qint64 rightsForCard(const QString &code, QString *loginName = nullptr);

    int employeeCount();
    // Login names for the drop-down lists: trimmed, without empty names and "nmxdok".
    QStringList loginNames();

    // A reader code as the card login reads it: trimmed, an even-length code loses a leading 0.
    static QString normaliseCardCode(const QString &code);
    static QString captionFor(const QString &shopName, const QString &user);
    static QString managerText(const QString &loginName);

private:
    void signIn(const QString &loginName);

    AppContext &m_ctx;
};

} // namespace pyt
