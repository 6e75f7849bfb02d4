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

QString DateTreeQuery::groupedSql() const
{
    const QString &d = m_source.dateColumn;
    QStringList cols;
    QStringList keys;
    if (!m_source.groupColumn.isEmpty()) {
        cols << m_source.groupColumn;
        keys << m_source.groupColumn;
    }
    cols << QStringLiteral("strftime('%Y', %1)").arg(d)
         << QStringLiteral("strftime('%m', %1)").arg(d)
         << (m_source.days ? QStringLiteral("strftime('%d', %1)").arg(d) : QStringLiteral("0"));
    keys << QStringLiteral("strftime('%Y', %1)").arg(d)
         << QStringLiteral("strftime('%m', %1)").arg(d);
    if (m_source.days)
        keys << QStringLiteral("strftime('%d', %1)").arg(d);
    if (!m_source.billColumn.isEmpty()) {
        cols << m_source.billColumn;
        keys << m_source.billColumn;
    }
    QString sql = QStringLiteral("select %1, min(%2) from %3 where %2 is not null")
                      .arg(cols.join(QLatin1Char(',')), d, m_source.table);
    if (!m_source.where.isEmpty())
        sql += QStringLiteral(" and (%1)").arg(m_source.where);
    sql += QStringLiteral(" group by %1 order by ").arg(keys.join(QLatin1Char(',')));
    if (!m_source.groupColumn.isEmpty())
        sql += m_source.groupColumn + QLatin1Char(',');
    sql += QStringLiteral("min(%1)").arg(d);
    return sql;
}

namespace {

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

} // namespace

DateTreeNode DateTreeQuery::build(const QString &rootText) const
{
    DateTreeNode root{DateTreeKey{}, rootText, {}};
    std::vector<QVariantList> rows;
    try {
        rows = m_db.rows(groupedSql(), m_source.params);
    } catch (const DbError &e) {
        qWarning().noquote() << "date tree:" << e.message();
        return root;
    }
    const bool grouped = !m_source.groupColumn.isEmpty();
    const bool billed = !m_source.billColumn.isEmpty();
    for (const QVariantList &row : rows) {
        int c = 0;
        DateTreeKey key;
        DateTreeNode *at = &root;
        if (grouped) {
            key.level = DateTreeKey::Group;
            key.group = row[c++];
            const QString text =
                m_source.groupText ? m_source.groupText(key.group) : key.group.toString();
            at = &childFor(*at, key, text);
        }
        bool ok = false;
        key.year = row[c++].toInt(&ok);
        key.month = row[c++].toInt();
        key.day = row[c++].toInt();
        if (!ok || key.year <= 0 || key.month <= 0)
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
        }
        if (billed && !row[c].isNull()) {
            key.level = DateTreeKey::Bill;
            key.bill = row[c].toString();
            at = &childFor(*at, key, key.bill);
        }
    }
    return root;
}

QString DateTreeQuery::condition(const DateTreeKey &key, QVariantList &params) const
{
    QStringList parts;
    if (!m_source.where.isEmpty()) {
        parts << QStringLiteral("(%1)").arg(m_source.where);
        params << m_source.params;
    }
    const QString &d = m_source.dateColumn;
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
        const bool numbers =
            holdsNumberDates(m_db, m_source.table, d, m_source.where, m_source.params);
        const SqlCondition period = periodCondition(d, kind, key.year, key.month, key.day, numbers);
        parts << period.sql;
        params << period.params;
        break;
    }
    case DateTreeKey::Bill:
        parts << m_source.billColumn + QStringLiteral("=?");
        params << key.bill;
        break;
    }
    return parts.isEmpty() ? QString()
                           : QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
}

} // namespace pyt
