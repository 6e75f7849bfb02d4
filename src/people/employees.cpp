/*
 * Reads and writes the Jibenxing employee table for the employee window. all loads every row
 * ordered by ID, and find scans that list, so each lookup reads the whole table. add and modify
 * bind the Employee fields positionally and store a password only as its hash, or "-" when none is
 * given. The static helpers supply the query texts, the login-name rule and the column widths that
 * the window's edits are limited to.
 */
#include "people/employees.h"

#include "db/password.h"
#include "db/textfmt.h"
#include "people/rights.h"

namespace pyt {

namespace {

// An invalid QDate becomes a null QVariant, so cDate is written as NULL rather than as text.
QVariant dateValue(const QDate &d)
{
    return d.isValid() ? QVariant(dateText(d)) : QVariant();
}

// "-" is the no-password marker, the same one clearPassword writes. Any non-empty text is hashed,
// even one made only of spaces.
QString storedPassword(const QString &typed)
{
    return typed.isEmpty() ? QStringLiteral("-") : hashPassword(typed);
}

} // namespace

std::vector<Employee> Employees::all()
{
    std::vector<Employee> list;
    // A DbError during the read is swallowed, and the rows read before it are returned (possibly
    // none).
    try {
        Statement st(m_db,
                     QStringLiteral("select ID,cbiho,cName,cjiName,cBumei,cTilew,csaoTilew,cQQhao,"
                                    "cDate,bazu,denNAME,jiexian,wanlin,YesDenLuMi from Jibenxing "
                                    "order by ID"));
        while (st.step()) {
            Employee e;
            e.id = st.integer(0);
            e.cbiho = st.text(1);
            e.cName = st.text(2);
            e.cjiName = st.text(3);
            e.cBumei = st.text(4);
            e.cTilew = st.text(5);
            e.csaoTilew = st.text(6);
            e.cQQhao = st.text(7);
            // Date-time text parses through parseDateTime. When that fails, the first ten
            // characters are tried as an ISO yyyy-MM-dd date, and text matching neither leaves
            // cDate invalid.
            e.cDate = parseDateTime(st.text(8)).date();
            if (!e.cDate.isValid())
                e.cDate = QDate::fromString(st.text(8).left(10), Qt::ISODate);
            e.bazu = st.text(9);
            e.denNAME = st.text(10);
            e.jiexian = st.integer(11);
            e.wanlin = st.text(12);
            e.YesDenLuMi = st.text(13);
            list.push_back(e);
        }
    } catch (const DbError &) {
    }
    return list;
}

Employee Employees::find(qint64 id)
{
    // A missing ID falls through to a default Employee, whose id is 0.
    for (const Employee &e : all())
        if (e.id == id)
            return e;
    return {};
}

QString Employees::gridQuery()
{
    return QStringLiteral("select * from Jibenxing order by ID");
}

bool Employees::add(const Employee &e, const QString &password)
{
    // Trimming is used only for this test; the values are stored as given, spaces included.
    if (e.cbiho.trimmed().isEmpty() || e.denNAME.trimmed().isEmpty())
        return false;
    // The fourteen placeholders follow the column list in order: MIMA takes the hashed or "-"
    // password, and jiexian takes the rights.
    return m_db.execute(
        QStringLiteral("insert into Jibenxing (cbiho,cName,cjiName,cBumei,cTilew,csaoTilew,"
                       "cQQhao,cDate,wanlin,YesDenLuMi,denNAME,MIMA,jiexian,bazu) "
                       "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {e.cbiho, e.cName, e.cjiName, e.cBumei, e.cTilew, e.csaoTilew, e.cQQhao, dateValue(e.cDate),
         e.wanlin, e.YesDenLuMi, e.denNAME, storedPassword(password), e.jiexian, e.bazu});
}

bool Employees::modify(qint64 id, const Employee &e, const QString &password)
{
    const QVariantList common{e.cbiho,  e.cName,      e.cjiName, e.cBumei,
                              e.cTilew, e.csaoTilew,  e.cQQhao,  dateValue(e.cDate),
                              e.wanlin, e.YesDenLuMi, e.denNAME, e.jiexian,
                              e.bazu};
    const QString fields = QStringLiteral(
        "update Jibenxing set cbiho=?,cName=?,cjiName=?,cBumei=?,cTilew=?,csaoTilew=?,cQQhao=?,"
        "cDate=?,wanlin=?,YesDenLuMi=?,denNAME=?,jiexian=?,bazu=?");
    // With no typed password the statement leaves MIMA out. Otherwise ",MIMA=?" is appended so
    // that the hash binds just before the ID.
    if (password.isEmpty())
        return m_db.execute(fields + QStringLiteral(" where ID=?"), common + QVariantList{id});
    return m_db.execute(fields + QStringLiteral(",MIMA=? where ID=?"),
                        common + QVariantList{storedPassword(password), id});
}

bool Employees::clearPassword(qint64 id)
{
    return m_db.execute(QStringLiteral("update Jibenxing set MIMA=? where ID=?"),
                        {QStringLiteral("-"), id});
}

bool Employees::isValidLoginName(const QString &name)
{
    if (name.isEmpty())
        return false;
    // For example, "Adm1" passes, while "张三" fails for being above 0x7e and "a-b" fails because
    // '-' is neither a letter nor a digit.
    for (const QChar c : name)
        if (c.unicode() > 0x7e || !c.isLetterOrNumber())
            return false;
    return true;
}

int Employees::fieldWidth(const QString &column)
{
    // Widths in characters keyed by column name, found by a linear scan. For example, "cBumei"
    // gives 30, while "cDate" or an empty name gives 0.
    static const std::pair<const char *, int> widths[] = {
        {"cbiho", 20},  {"cName", 16},     {"cjiName", 8},    {"cBumei", 30},
        {"cTilew", 25}, {"csaoTilew", 25}, {"cQQhao", 16},    {"denNAME", 16},
        {"bazu", 30},   {"wanlin", 15},    {"YesDenLuMi", 30}};
    for (const auto &[name, width] : widths)
        if (column == QLatin1String(name))
            return width;
    return 0;
}

bool Employees::remove(qint64 id)
{
    return m_db.execute(QStringLiteral("delete from Jibenxing where ID=?"), {id});
}

bool Employees::ensureFullRightsAccount()
{
    try {
        // Counts the accounts whose jiexian is at least kAllRights. Any such holder, or a failing
        // query, means nothing is changed and false is returned.
        const qint64 holders = m_db.scalar(QStringLiteral("select count(*) from Jibenxing where "
                                                          "jiexian>=?"),
                                           {kAllRights})
                                   .toLongLong();
        if (holders > 0)
            return false;
    } catch (const DbError &) {
        return false;
    }
    // Only the row whose login name is exactly "Admin" is raised to every right.
    m_db.execute(QStringLiteral("UPDATE Jibenxing set jiexian=? where denNAME=?"),
                 {kAllRights, QStringLiteral("Admin")});
    return true;
}

QString Employees::printQuery()
{
    return QStringLiteral("select cbiho,cName,cBumei,cTilew,YesDenLuMi,denNAME,bazu from "
                          "Jibenxing order by ID");
}

} // namespace pyt
