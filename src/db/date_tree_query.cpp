/*
 * Turns the rows of one table into a tree of optional group nodes, then year, month and, when days
 * are on, day nodes, with optional bill nodes as leaves. build runs the query from treeSql and
 * places each row by its parsed date, while condition turns a node's key back into a where clause
 * and its bound values. Both read the same DateTreeSource, so the group, date and bill columns
 * that built a node are the ones that select its rows.
 */
#include "db/date_tree_query.h"

#include "db/period.h"

#include <QDebug>

namespace pyt {

QString DateTreeKey::yearText() const
{
    return QString::number(year);
}

QString DateTreeKey::yearMonthText() const
{
    // The month is padded to two digits: year 2024, month 3 gives "202403".
    return QStringLiteral("%1%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

QString DateTreeKey::dateText() const
{
    return QStringLiteral("%1-%2-%3")
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

QString monthNodeText(int month)
{
    // Node labels take the month and day suffixes, e.g. 3 gives "3 月".
    return QString::number(month) + QStringLiteral(" 月");
}
QString dayNodeText(int day)
{
    return QString::number(day) + QStringLiteral(" 日");
}

DateTreeQuery::DateTreeQuery(Database &db, DateTreeSource source)
    : m_db(db), m_source(std::move(source))
{
}

QString DateTreeQuery::treeSql() const
{
    const QString &d = m_source.dateColumn;
    QStringList cols;
    if (!m_source.groupColumn.isEmpty())
        cols << m_source.groupColumn;
    // Dates stored as numbers are Julian days to strftime; texts are read as stored.
    cols << QStringLiteral("case when typeof(%1) in ('integer','real') then "
                           "strftime('%Y-%m-%d', %1) else %1 end")
                .arg(d);
    // The column order is group, then date, then bill, and build reads the values back by that
    // position.
    if (!m_source.billColumn.isEmpty())
        cols << m_source.billColumn;
    QString sql = QStringLiteral("select %1 from %2 where %3 is not null")
                      .arg(cols.join(QLatin1Char(',')), m_source.table, d);
    if (!m_source.where.isEmpty())
        sql += QStringLiteral(" and (%1)").arg(m_source.where);
    // Ordering by group and then date keeps the rows of one node together, which the last-child
    // shortcut in childFor relies on.
    sql += QStringLiteral(" order by ");
    if (!m_source.groupColumn.isEmpty())
        sql += m_source.groupColumn + QLatin1Char(',');
    return sql + d;
}

namespace {

// Returns the child with this level and label, making it when none exists; children are matched by
// level and label, not by the full key.
DateTreeNode &childFor(DateTreeNode &parent, DateTreeKey key, const QString &text)
{
    // Rows come in date order: the node wanted is nearly always the last one made.
    if (!parent.children.empty() && parent.children.back().key.level == key.level &&
        parent.children.back().text == text)
        return parent.children.back();
    for (DateTreeNode &c : parent.children)
        if (c.key.level == key.level && c.text == text)
            return c;
    parent.children.push_back({std::move(key), text, {}});
    return parent.children.back();
}

// Reads count decimal digits starting at from; any non-digit gives -1, which fails every range
// check in dayOf.
int digits(const QString &text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// The day a stored date starts with ("yyyy-mm-dd…"), as the period conditions read it.
bool dayOf(const QString &text, DateTreeKey &key)
{
    if (text.size() < 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return false;
    key.year = digits(text, 0, 4);
    key.month = digits(text, 5, 2);
    key.day = digits(text, 8, 2);
    // The day is checked only against 1..31, not against the length of its month.
    return key.year > 0 && key.month >= 1 && key.month <= 12 && key.day >= 1 && key.day <= 31;
}

} // namespace

DateTreeNode DateTreeQuery::build(const QString &rootText) const
{
    DateTreeNode root{DateTreeKey{}, rootText, {}};
    const bool grouped = !m_source.groupColumn.isEmpty();
    const bool billed = !m_source.billColumn.isEmpty();
    // Any database error abandons the partial tree and returns a root with no children.
    try {
        Statement rows(m_db, treeSql());
        rows.bindAll(m_source.params);
        while (rows.step()) {
            int c = 0;
            DateTreeKey key;
            DateTreeNode *at = &root;
            if (grouped) {
                key.level = DateTreeKey::Group;
                key.group = rows.value(c++);
                const QString text =
                    m_source.groupText ? m_source.groupText(key.group) : key.group.toString();
                at = &childFor(*at, key, text);
            }
            // The text comes from the case expression in treeSql, so numeric dates already arrive
            // as yyyy-mm-dd.
            if (!dayOf(rows.text(c++), key))
                continue; // not a date: nowhere to place it
            DateTreeKey yearKey = key;
            yearKey.level = DateTreeKey::Year;
            yearKey.month = yearKey.day = 0;
            at = &childFor(*at, yearKey, QString::number(key.year));
            DateTreeKey monthKey = key;
            monthKey.level = DateTreeKey::Month;
            monthKey.day = 0;
            at = &childFor(*at, monthKey, monthNodeText(key.month));
            if (m_source.days) {
                DateTreeKey dayKey = key;
                dayKey.level = DateTreeKey::Day;
                at = &childFor(*at, dayKey, dayNodeText(key.day));
            } else {
                // Without day nodes the day is cleared, so a bill leaf under a month carries a
                // month-level key.
                key.day = 0;
            }
            // A row with a null bill still creates its date nodes but adds no leaf.
            if (billed && !rows.isNull(c)) {
                key.level = DateTreeKey::Bill;
                key.bill = rows.text(c);
                childFor(*at, key, key.bill);
            }
        }
    } catch (const DbError &e) {
        qWarning().noquote() << "date tree:" << e.message();
        return {DateTreeKey{}, rootText, {}};
    }
    return root;
}

QString DateTreeQuery::condition(const DateTreeKey &key, QVariantList &params) const
{
    QStringList parts;
    // The source's own condition and values come first, so the placeholders and params stay in the
    // same order.
    if (!m_source.where.isEmpty()) {
        parts << QStringLiteral("(%1)").arg(m_source.where);
        params << m_source.params;
    }
    const QString &d = m_source.dateColumn;
    // Every level below the root carries its group value, so a group node and all its descendants
    // are limited to that group.
    if (key.level != DateTreeKey::Root && !m_source.groupColumn.isEmpty()) {
        parts << m_source.groupColumn + QStringLiteral("=?");
        params << key.group;
    }
    switch (key.level) {
    case DateTreeKey::Root:
    case DateTreeKey::Group:
        break;
    case DateTreeKey::Year:
    case DateTreeKey::Month:
    case DateTreeKey::Day: {
        const PeriodKind kind = key.level == DateTreeKey::Year    ? PeriodKind::Year
                                : key.level == DateTreeKey::Month ? PeriodKind::Month
                                                                  : PeriodKind::Day;
        // Whether the column holds numbers decides which form of period condition is built.
        const bool numbers =
            holdsNumberDates(m_db, m_source.table, d, m_source.where, m_source.params);
        const SqlCondition period = periodCondition(d, kind, key.year, key.month, key.day, numbers);
        parts << period.sql;
        params << period.params;
        break;
    }
    // A bill node is selected by its bill value, plus the group when there is one, with no date
    // condition.
    case DateTreeKey::Bill:
        parts << m_source.billColumn + QStringLiteral("=?");
        params << key.bill;
        break;
    }
    // Empty when nothing restricts the rows; otherwise the text starts with " where ", ready to
    // append to a statement.
    return parts.isEmpty() ? QString()
                           : QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
}

} // namespace pyt
