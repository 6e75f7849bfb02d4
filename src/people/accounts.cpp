/*
 * Looks up employees in Jibenxing, checks logins and reports rights, recording the operator in the
 * shared AppContext. lookupAccount clears the operator name and rights first and fills them only
 * when the account is found; lookupLoginName leaves them alone. checkLogin and cardLogin both end
 * in signIn, which sets the current user and runs the loginChanged hook if one is set. A database
 * error is logged, or ignored in the list queries, and gives an empty row, 0 or an empty list.
 */
#include "people/accounts.h"

#include "db/password.h"

#include <QLocale>

namespace pyt {

namespace {

// Columns are read by name. A stored value that isNoPassword recognises becomes empty, and
// checkLogin then lets the account in without a password.
AccountRow rowFrom(Statement &st)
{
    AccountRow r;
    r.found = true;
    r.id = st.value(QStringLiteral("ID")).toLongLong();
    r.loginName = st.value(QStringLiteral("denNAME")).toString().trimmed();
    const QString stored = st.value(QStringLiteral("MIMA")).toString().trimmed();
    r.stored = isNoPassword(stored) ? QString() : stored;
    r.rights = st.value(QStringLiteral("jiexian")).toLongLong();
    return r;
}

} // namespace

AccountRow Accounts::lookupAccount(const QString &loginName)
{
    // Cleared before the query, so a missing account or a database error leaves no earlier
    // operator behind.
    m_ctx.operatorName.clear();
    m_ctx.operatorRights = 0;
    try {
        Statement st(m_ctx.db(), QStringLiteral("select * from Jibenxing where denNAME=?"));
        st.bind(1, loginName);
        if (!st.step())
            return {};
        AccountRow r = rowFrom(st);
        m_ctx.operatorName = r.loginName;
        m_ctx.operatorRights = r.rights;
        return r;
    } catch (const DbError &e) {
        m_ctx.dm.logError(QStringLiteral("FbDatams:ATinyTablepassReadPasshs ") + e.message());
        return {};
    }
}

AccountRow Accounts::lookupLoginName(const QString &code)
{
    try {
        Statement st(m_ctx.db(), QStringLiteral("select * from Jibenxing where denNAME=?"));
        // Lower-casing uses the C locale, so the result does not depend on the system locale.
        st.bind(1, QLocale::c().toLower(code));
        if (!st.step())
            return {};
        return rowFrom(st);
    } catch (const DbError &e) {
        m_ctx.dm.logError(QStringLiteral("FbDatams:ATinyTablepassReadPasshs ") + e.message());
        return {};
    }
}

LoginResult Accounts::checkLogin(const QString &loginName, const QString &typedPassword)
{
    // This text stays when the account exists but the password does not match.
    LoginResult result{false, QStringLiteral("密码不对和管理员用户名不对！")};
    const AccountRow account = lookupAccount(loginName);
    if (!account.found) {
        result.text = QStringLiteral("没有这个用户，怎么登录？");
        return result;
    }
    // An account without a password lets anyone in, as the shop has always had it.
    if (!account.stored.isEmpty() &&
        !checkEmployeePassword(m_ctx.db(), account.id, typedPassword, account.stored))
        return result;
    signIn(loginName);
    result.ok = true;
    result.text = managerText(loginName);
    return result;
}

LoginResult Accounts::cardLogin(const QString &code)
{
    const AccountRow card = lookupLoginName(normaliseCardCode(code));
    if (!card.found)
        return {false, QStringLiteral("没有这个用户，怎么登录？")};
    // This call fills the operator name and rights, which lookupLoginName does not set.
    lookupAccount(card.loginName);
    signIn(card.loginName);
    return {true, managerText(card.loginName)};
}

void Accounts::signIn(const QString &loginName)
{
    m_ctx.currentUser = loginName;
    if (m_ctx.loginChanged)
        m_ctx.loginChanged();
}

// Every row with that name is tried in turn, and the first one whose password matches gives the
// rights. The stored value is passed as read, without the isNoPassword step that rowFrom applies.
qint64 Accounts::rightsFor(const QString &name, const QString &typedPassword)
{
    try {
        std::vector<QVariantList> rows = m_ctx.db().rows(
            QStringLiteral("select ID, MIMA, jiexian from Jibenxing where denNAME=?"), {name});
        for (const QVariantList &row : rows) {
            if (checkEmployeePassword(m_ctx.db(), row[0].toLongLong(), typedPassword,
                                      row[1].toString().trimmed()))
                return row[2].toLongLong();
        }
    } catch (const DbError &e) {
        m_ctx.dm.logError(QStringLiteral("FbDatams:ATinyTablepassReadPasshs ") + e.message());
    }
    return 0;
}

qint64 Accounts::rightsForCard(const QString &code, QString *loginName)
{
    const AccountRow card = lookupLoginName(normaliseCardCode(code));
    if (loginName)
        *loginName = card.loginName;
    return card.found ? card.rights : 0;
}

int Accounts::employeeCount()
{
    try {
        return int(
            m_ctx.db().scalar(QStringLiteral("select count(*) from Jibenxing")).toLongLong());
    } catch (const DbError &) {
        return 0;
    }
}

QStringList Accounts::loginNames()
{
    QStringList names;
    try {
        Statement st(m_ctx.db(), QStringLiteral("select denNAME from Jibenxing order by ID"));
        while (st.step()) {
            const QString name = st.text(0).trimmed();
            if (!name.isEmpty() && name != QLatin1String("nmxdok"))
                names << name;
        }
    } catch (const DbError &) {
    }
    return names;
}

QString Accounts::normaliseCardCode(const QString &code)
{
    QString c = code.trimmed();
    // For example, "012345" (six characters) becomes "12345", "01234" is kept, and "0012" becomes
    // "012".
    if (c.size() % 2 == 0 && c.startsWith(QLatin1Char('0')))
        c.remove(0, 1);
    return c;
}

QString Accounts::captionFor(const QString &shopName, const QString &user)
{
    return QStringLiteral("沐禾进销存管理：V2.55   ") + shopName + QStringLiteral("  当前用户--") +
           user;
}

QString Accounts::managerText(const QString &loginName)
{
    return QStringLiteral("现在由\"") + loginName + QStringLiteral("\"来管理");
}

} // namespace pyt
