/*
 * Builds the queries and writes behind the employee work-log window over the yaingong table, plus
 * cost lookups in OutSainbin. The tree has a fixed shape: each distinct wili becomes a user
 * holding the given year and the one before, each with twelve months. Every node carries its user,
 * year and month, so rowsOf can turn a clicked node into a date-bounded query. Date bounds are
 * bound as text produced by dateText and dateTimeText.
 */
#include "people/work_log.h"

#include "db/textfmt.h"

#include <utility>

namespace pyt {

namespace {

// Find dialog field and its column.
const std::pair<const char *, const char *> kSearch[] = {
    {"员工编号", "cbiho"}, {"项目", "ximu"}, {"加入日期", "jeiDate"}, {"管理员", "wili"}};

// Stands in for an empty value so these text columns get "-" instead of an empty string.
QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

WorkLogNode WorkLog::tree(int currentYear)
{
    WorkLogNode root;
    root.text = QString::fromUtf8(kRootText);
    for (const QVariantList &row :
         m_db.rows(QStringLiteral("select wili from yaingong group by wili"))) {
        WorkLogNode user;
        user.level = WorkLogNode::User;
        user.user = row.value(0).toString();
        user.text = user.user;
        // Only the given year and the one before it get nodes.
        for (int year : {currentYear, currentYear - 1}) {
            WorkLogNode y;
            y.level = WorkLogNode::Year;
            y.user = user.user;
            y.year = year;
            y.text = QString::number(year) + QStringLiteral("年");
            for (int m = 1; m <= 12; ++m) {
                WorkLogNode month;
                month.level = WorkLogNode::Month;
                month.user = user.user;
                month.year = year;
                month.month = m;
                month.text = QString::number(m) + QStringLiteral("月");
                y.children.push_back(std::move(month));
            }
            user.children.push_back(std::move(y));
        }
        root.children.push_back(std::move(user));
    }
    return root;
}

std::pair<QDateTime, QDateTime> WorkLog::period(int year, int month)
{
    // Month 0 covers the whole year from 1 January to 31 December; for month 2 of a leap year,
    // last is 1 March minus one day, the 29th.
    const QDate first(year, month > 0 ? month : 1, 1);
    const QDate last = month > 0 ? first.addMonths(1).addDays(-1) : QDate(year, 12, 31);
    return {QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(23, 59, 59))};
}

QString WorkLog::boundText(const QDateTime &when)
{
    // The midnight start bound is bound as the date alone, while the end bound keeps its 23:59:59
    // time so the last day is included.
    return when.time() == QTime(0, 0) ? dateText(when.date()) : dateTimeText(when);
}

std::optional<WorkLogQuery> WorkLog::rowsOf(const WorkLogNode &node)
{
    if (node.level != WorkLogNode::Year && node.level != WorkLogNode::Month)
        return std::nullopt;
    // Year nodes pass month 0 so period spans the whole year.
    const auto [from, to] = period(node.year, node.level == WorkLogNode::Month ? node.month : 0);
    return WorkLogQuery{
        QStringLiteral("select * from yaingong where wili=? and (jeiDate>=? and jeiDate<=?)"),
        {node.user, boundText(from), boundText(to)}};
}

WorkLogQuery WorkLog::billLines(const QString &bill)
{
    return {QStringLiteral("select * from OutSainbin where outDanHo=?"), {bill}};
}

Money WorkLog::billCost(const QString &bill)
{
    // Sums the cost column over every sold line of the bill.
    return Money::fromStored(m_db.scalar(
        QStringLiteral("select sum(sabenjian) from OutSainbin where outDanHo=?"), {bill}));
}

QString WorkLog::grossProfitText(Money received, Money cost)
{
    // Received minus cost: received 100 and cost 60 give "毛利：40元".
    return QStringLiteral("毛利：") + (received - cost).toShortString() + QStringLiteral("元");
}

const QStringList &WorkLog::searchFields()
{
    static const QStringList list = [] {
        QStringList l;
        for (const auto &[field, column] : kSearch)
            l << QString::fromUtf8(field);
        return l;
    }();
    return list;
}

std::optional<WorkLogQuery> WorkLog::search(const QString &employee, const QString &field,
                                            const QString &text, const QDate &day)
{
    // Captions are matched exactly against kSearch, and every query is limited to the given
    // employee number.
    for (const auto &[f, column] : kSearch) {
        if (QString::fromUtf8(f) != field)
            continue;
        const QString base = QStringLiteral("select * from yaingong where cbiho=? and ");
        if (QLatin1String(column) == QLatin1String("jeiDate"))
            return WorkLogQuery{base + QStringLiteral("(jeiDate>=? and jeiDate<?)"),
                                {employee, dateText(day), dateText(day.addDays(1))}};
        return WorkLogQuery{base + QString::fromLatin1(column) + QStringLiteral("=?"),
                            {employee, text}};
    }
    return std::nullopt;
}

void WorkLog::add(const WorkLogEntry &e, const QString &user, const QDateTime &when)
{
    // outDanHo is always "-" for hand-added rows; empty ximu, bazu and user become "-", the
    // amounts go through toSql, and the two flags are stored as 1 or 0.
    m_db.exec(QStringLiteral("insert into yaingong (cbiho,outDanHo,ximu,danjain,liyun,yesso,"
                             "yesdanwan,bazu,jeiDate,wili) values (?,?,?,?,?,?,?,?,?,?)"),
              {e.cbiho, QStringLiteral("-"), orDash(e.ximu), e.danjain.toSql(), e.liyun.toSql(),
               e.yesso ? 1 : 0, e.yesdanwan ? 1 : 0, orDash(e.bazu), dateTimeText(when),
               orDash(user)});
}

void WorkLog::remove(qint64 id)
{
    m_db.exec(QStringLiteral("delete from yaingong where ID=?"), {id});
}

} // namespace pyt
