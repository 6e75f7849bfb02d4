/*
 * Builds the till's suggestion lists with parameterised like queries. The typed text is escaped
 * and wrapped in % so it matches anywhere. Each query groups by the looked-up column and keeps at
 * most ten rows, so a repeated value appears once.
 */
#include "pos/till_lookups.h"

namespace pyt {

namespace {

// A like pattern that finds the typed text itself: its %, _ and \ are not wildcards.
QString containing(const QString &typed)
{
    // Backslashes are doubled first, so the backslashes added before % and _ are not doubled
    // again: 5%_ becomes %5\%\_%.
    QString t = typed;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

std::vector<std::pair<QString, QString>> pairs(Database &db, const QString &sql,
                                               const QString &typed)
{
    std::vector<std::pair<QString, QString>> out;
    for (const QVariantList &row : db.rows(sql, {containing(typed)}))
        out.emplace_back(row.value(0).toString().trimmed(), row.value(1).toString().trimmed());
    return out;
}

} // namespace

QStringList cardNumbersLike(Database &db, const QString &typed)
{
    QStringList out;
    for (const QVariantList &row : db.rows(
             QStringLiteral("select CAHO from feica where CAHO like ? escape '\\' group by CAHO "
                            "limit 0,10"),
             {containing(typed)}))
        out << row.value(0).toString().trimmed();
    return out;
}

std::vector<std::pair<QString, QString>> partnerAddressesLike(Database &db, const QString &typed)
{
    return pairs(
        db,
        QStringLiteral("select cAddr,cNainName from Wandaiwei where cAddr like ? escape '\\' group "
                       "by cAddr limit 0,10"),
        typed);
}

std::vector<std::pair<QString, QString>> partnerContactsLike(Database &db, const QString &typed)
{
    return pairs(db,
                 QStringLiteral("select cNainName,cAddr from Wandaiwei where cNainName like ? "
                                "escape '\\' group by cNainName limit 0,10"),
                 typed);
}

QStringList partnerNames(Database &db)
{
    QStringList out;
    // Unlike the lookups, this returns every row, untrimmed and without a limit.
    for (const QVariantList &row : db.rows(QStringLiteral("select cName from Wandaiwei")))
        out << row.value(0).toString();
    return out;
}

} // namespace pyt
