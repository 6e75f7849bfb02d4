#include "db/period.h"

#include "db/database.h"

namespace pyt {

SqlCondition periodCondition(const QString &column, PeriodKind kind, int year, int month, int day,
                             bool numbers)
{
    const QString y = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    const QString m = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    const QString d = QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
    // Every stored text of the period starts with its year, month or day; the bounds close that
    // in: month 13 and day 32 sort after all real ones, and a day's time follows a blank or "T".
    // Numbers sort before every text: "col<''" is the index's range of the dates stored as
    // numbers, which strftime reads as Julian days.
    QString from;
    QString below;
    QString format;
    QString value;
    switch (kind) {
    case PeriodKind::Year:
        from = y + QStringLiteral("-01-01");
        below = y + QStringLiteral("-13");
        format = QStringLiteral("%Y");
        value = y;
        break;
    case PeriodKind::Month:
        from = y + QLatin1Char('-') + m + QStringLiteral("-01");
        below = y + QLatin1Char('-') + m + QStringLiteral("-32");
        format = QStringLiteral("%Y%m");
        value = y + m;
        break;
    case PeriodKind::Day:
        from = y + QLatin1Char('-') + m + QLatin1Char('-') + d;
        below = from + QLatin1Char('U');
        format = QStringLiteral("%Y-%m-%d");
        value = from;
        break;
    }
    if (!numbers)
        return {QStringLiteral("(%1>=? and %1<?)").arg(column), {from, below}};
    return {QStringLiteral("((%1>=? and %1<?) or (%1<'' and strftime('%2', %1)=?))")
                .arg(column, format),
            {from, below, value}};
}

bool holdsNumberDates(Database &db, const QString &table, const QString &column,
                      const QString &where, const QVariantList &params)
{
    const QString sql =
        QStringLiteral("select 1 from %1 where %2%3<'' limit 1")
            .arg(table, where.isEmpty() ? QString() : where + QStringLiteral(" and "), column);
    return db.scalar(sql, params).isValid();
}

SqlCondition prefixCondition(const QString &column, const QString &prefix)
{
    if (prefix.isEmpty())
        return {column + QStringLiteral(" is not null"), {}};
    const char16_t last = prefix.back().unicode();
    if (last >= 0xD7FF) // raising it would not give the next character: compared as written
        return {QStringLiteral("substr(%1, 1, length(?))=?").arg(column), {prefix, prefix}};
    // The first text after every one that starts with the prefix: its last character raised.
    QString above = prefix;
    above.back() = QChar(char16_t(last + 1));
    return {QStringLiteral("(%1>=? and %1<?)").arg(column), {prefix, above}};
}

} // namespace pyt
