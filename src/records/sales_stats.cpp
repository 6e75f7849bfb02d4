/*
 * Computes the statistics views' sales figures for a year, month or day. It gives totals, daily
 * and monthly series beside the year before, and breakdowns by product, category, employee and
 * hour. Each function sums stored amounts as integers in Units, takes Tuidan returns off sales and
 * cost, and rounds only when figures() turns the sums into Money. Bill-level sums come from the
 * day totals table or Outdan, and product and category sums from the OutSainbin lines. Returns
 * come from Tuidan, joined to the lines they took back where needed. Period conditions come from
 * periodCondition through period(), which asks whether a table stores dates as numbers.
 */
#include "records/sales_stats.h"

#include "db/database.h"
#include "db/sale_day_totals.h"
#include "records/stored_total.h"

#include <QHash>

#include <algorithm>
#include <map>

namespace pyt {

namespace {

// Sums in ten-thousandths of a yuan, rounded once when they become figures.
struct Units
{
    // Sales and cost fall with each return and can go negative, while bills and returns only count
    // rows.
    qint64 bills = 0;
    qint64 returns = 0;
    qint64 quantity = 0;
    qint64 sales = 0;
    qint64 cost = 0;

    // Copies the counts and rounds the two sums once; quantity is not copied here, so groupFigures
    // and products carry it themselves.
    SalesFigures figures() const
    {
        SalesFigures f;
        f.bills = bills;
        f.returns = returns;
        f.sales = StoredTotal::fromUnits(sales).rounded();
        f.cost = StoredTotal::fromUnits(cost).rounded();
        return f;
    }
};

// Shorthand used in the statements below; the column may carry a table prefix such as t.tuifei.
QString units(const QString &column)
{
    return schema::totalUnits(column);
}

// One group's figures as the charts show them, rounded to the fen once.
GroupFigures groupFigures(const QString &key, const QString &name, const Units &u)
{
    GroupFigures g;
    g.key = key;
    g.name = name;
    g.bills = u.bills;
    g.quantity = u.quantity;
    const SalesFigures f = u.figures();
    g.sales = f.sales;
    g.cost = f.cost;
    return g;
}

// Highest sales first; stable_sort keeps groups with equal sales in the ascending key order their
// std::map gave them.
void sortBySales(std::vector<GroupFigures> &groups)
{
    std::stable_sort(
        groups.begin(), groups.end(),
        [](const GroupFigures &a, const GroupFigures &b) { return a.sales > b.sales; });
}

// A missing table leaves its sums at zero instead of failing the statistics; existence is asked
// through columnExists with "*".
bool tableExists(Database &db, const QString &table)
{
    return db.columnExists(table, QStringLiteral("*"));
}

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Day breaks out of the switch, so any kind other than Year or Month prints the full day.
QString StatsPeriod::text() const
{
    switch (kind) {
    case PeriodKind::Year:
        return u8("%1年").arg(year);
    case PeriodKind::Month:
        return u8("%1年%2月").arg(year).arg(month);
    case PeriodKind::Day:
        break;
    }
    return u8("%1年%2月%3日").arg(year).arg(month).arg(day);
}

// With no bills the average is a default Money instead of a division by zero.
Money SalesFigures::averageBill() const
{
    return bills > 0 ? sales.scaled(1, bills) : Money();
}

// The daily and monthly series use this to fold each group's figures into its slot.
SalesFigures &SalesFigures::operator+=(const SalesFigures &o)
{
    sales += o.sales;
    cost += o.cost;
    bills += o.bills;
    returns += o.returns;
    return *this;
}

SqlCondition SalesStats::period(const QString &table, const QString &column,
                                const StatsPeriod &p) const
{
    // Strips a table prefix for the schema check: "d.cExOutdate" gives "cExOutdate"; without a dot
    // indexOf returns -1, so mid(0) keeps the whole name. The condition itself still uses the full
    // column, prefix included.
    const QString bare = column.mid(column.indexOf(QLatin1Char('.')) + 1);
    return periodCondition(column, p.kind, p.year, p.month, p.day,
                           holdsNumberDates(m_db, table, bare));
}

// Sums bills from the day totals and returns from Tuidan under the same text keys, then lists them
// in ascending key order; a key with only returns still appears.
std::vector<std::pair<QString, SalesFigures>> SalesStats::grouped(const StatsPeriod &p,
                                                                  bool byMonth) const
{
    std::map<QString, Units> sums;
    // The day totals hold every day's bills: a year is a few hundred rows of its key.
    const SqlCondition days =
        periodCondition(QStringLiteral("saleDay"), p.kind, p.year, p.month, p.day, false);
    // 7 characters of saleDay give yyyy-MM and 10 give the whole day, matching the strftime
    // formats used for Tuidan, so both sources meet under one key.
    const int keyLength = byMonth ? 7 : 10;
    if (tableExists(m_db, schema::kSaleDayTotals)) {
        for (const QVariantList &r :
             m_db.rows(QStringLiteral("select substr(saleDay,1,%1), sum(billCount), "
                                      "sum(billReceived), sum(billCost) from %2 where %3 "
                                      "group by 1")
                           .arg(keyLength)
                           .arg(schema::kSaleDayTotals, days.sql),
                       days.params)) {
            Units &u = sums[r.value(0).toString()];
            u.bills += r.value(1).toLongLong();
            u.sales += r.value(2).toLongLong();
            u.cost += r.value(3).toLongLong();
        }
    }
    if (tableExists(m_db, QStringLiteral("Tuidan"))) {
        const SqlCondition c = period(QStringLiteral("Tuidan"), QStringLiteral("cExOutdate"), p);
        const QString format = byMonth ? QStringLiteral("%Y-%m") : QStringLiteral("%Y-%m-%d");
        for (const QVariantList &r :
             m_db.rows(QStringLiteral("select strftime('%1', cExOutdate), count(*), sum(%2), "
                                      "sum(%3) from Tuidan where %4 group by 1")
                           .arg(format, units(QStringLiteral("tuifei")),
                                units(QStringLiteral("sabenjian")), c.sql),
                       c.params)) {
            Units &u = sums[r.value(0).toString()];
            u.returns += r.value(1).toLongLong();
            // A return counts once in returns and takes its tuifei off sales and its sabenjian off
            // cost.
            u.sales -= r.value(2).toLongLong();
            u.cost -= r.value(3).toLongLong();
        }
    }
    std::vector<std::pair<QString, SalesFigures>> out;
    for (const auto &[key, u] : sums)
        out.emplace_back(key, u.figures());
    return out;
}

SalesFigures SalesStats::totals(const StatsPeriod &p) const
{
    // Summed before rounding: the period's figure is its exact sum rounded once.
    Units u;
    const SqlCondition days =
        periodCondition(QStringLiteral("saleDay"), p.kind, p.year, p.month, p.day, false);
    if (tableExists(m_db, schema::kSaleDayTotals)) {
        // coalesce turns the null sums of an empty period into 0, so a day without sales reads as
        // zeros.
        const auto rows = m_db.rows(QStringLiteral("select coalesce(sum(billCount),0), "
                                                   "coalesce(sum(billReceived),0), "
                                                   "coalesce(sum(billCost),0) from %1 where %2")
                                        .arg(schema::kSaleDayTotals, days.sql),
                                    days.params);
        if (!rows.empty()) {
            u.bills = rows[0].value(0).toLongLong();
            u.sales = rows[0].value(1).toLongLong();
            u.cost = rows[0].value(2).toLongLong();
        }
    }
    if (tableExists(m_db, QStringLiteral("Tuidan"))) {
        const SqlCondition c = period(QStringLiteral("Tuidan"), QStringLiteral("cExOutdate"), p);
        const auto rows = m_db.rows(
            QStringLiteral("select count(*), coalesce(sum(%1),0), "
                           "coalesce(sum(%2),0) from Tuidan where %3")
                .arg(units(QStringLiteral("tuifei")), units(QStringLiteral("sabenjian")), c.sql),
            c.params);
        if (!rows.empty()) {
            u.returns = rows[0].value(0).toLongLong();
            u.sales -= rows[0].value(1).toLongLong();
            u.cost -= rows[0].value(2).toLongLong();
        }
    }
    return u.figures();
}

// Pairs the day with the same weekday one week earlier, each summed by totals.
DayComparison SalesStats::today(const QDate &day) const
{
    DayComparison c;
    c.day = day;
    c.figures = totals(StatsPeriod::ofDay(day));
    c.weekBefore = day.addDays(-7);
    c.weekBeforeFigures = totals(StatsPeriod::ofDay(c.weekBefore));
    return c;
}

std::vector<PeriodPoint> SalesStats::daysOfMonth(int year, int month) const
{
    // Sized for the longer of the two months, so neither series loses its last day: a 29-day
    // February beside a 28-day one gives 29 points.
    const int days =
        std::max(QDate(year, month, 1).daysInMonth(), QDate(year - 1, month, 1).daysInMonth());
    std::vector<PeriodPoint> out(static_cast<size_t>(days));
    for (int d = 0; d < days; ++d)
        out[size_t(d)].number = d + 1;
    // Characters 8 and 9 of the yyyy-MM-dd key are the day; keys outside 1..days are dropped.
    for (const auto &[key, f] : grouped(StatsPeriod::ofMonth(year, month), false))
        if (const int d = key.mid(8, 2).toInt(); d >= 1 && d <= days)
            out[size_t(d - 1)].current += f;
    for (const auto &[key, f] : grouped(StatsPeriod::ofMonth(year - 1, month), false))
        if (const int d = key.mid(8, 2).toInt(); d >= 1 && d <= days)
            out[size_t(d - 1)].yearBefore += f;
    return out;
}

// Twelve points, each holding this year's month and the same month of the year before.
std::vector<PeriodPoint> SalesStats::monthsOfYear(int year) const
{
    std::vector<PeriodPoint> out(12);
    for (int m = 0; m < 12; ++m)
        out[size_t(m)].number = m + 1;
    // Characters 5 and 6 of the yyyy-MM key are the month.
    for (const auto &[key, f] : grouped(StatsPeriod::ofYear(year), true))
        if (const int m = key.mid(5, 2).toInt(); m >= 1 && m <= 12)
            out[size_t(m - 1)].current += f;
    for (const auto &[key, f] : grouped(StatsPeriod::ofYear(year - 1), true))
        if (const int m = key.mid(5, 2).toInt(); m >= 1 && m <= 12)
            out[size_t(m - 1)].yearBefore += f;
    return out;
}

QString SalesStats::linesIndex() const
{
    // With a group by, the planner takes the bare time index and reads every line's row; the
    // index that holds the figures answers from itself.
    const QString name = QStringLiteral("OutSainbin_dateFigures");
    const bool present =
        m_db.scalar(QStringLiteral("select count(*) from sqlite_master where type='index' and "
                                   "name=?"),
                    {name})
            .toLongLong() > 0;
    // SQLite rejects a statement whose indexed by names a missing index, so the clause is given
    // only when sqlite_master lists it; otherwise the planner chooses.
    return present ? QStringLiteral(" indexed by ") + name : QString();
}

// Sums each product code's quantity, sales and cost over the period, less what was returned, and
// lists them by code without names.
std::vector<ProductFigures> SalesStats::products(const StatsPeriod &p) const
{
    const SqlCondition lines =
        period(QStringLiteral("OutSainbin"), QStringLiteral("cExOutdate"), p);
    // Summed from the lines' date index alone (it holds the code and the figures); the names
    // of the few products shown are looked up afterwards.
    std::vector<ProductFigures> out;
    // Runs parallel to out: sums[i] holds the units of out[i].
    std::vector<Units> sums;
    Statement sold(m_db, QStringLiteral("select cbiho, sum(coalesce(chensu,0)), sum(%1), "
                                        "sum(%2) from OutSainbin%3 where %4 group by cbiho")
                             .arg(units(QStringLiteral("danjain")),
                                  units(QStringLiteral("sabenjian")), linesIndex(), lines.sql));
    sold.bindAll(lines.params);
    while (sold.step()) {
        ProductFigures f;
        f.code = sold.text(0);
        out.push_back(f);
        // Units' member order is bills, returns, quantity, sales, cost, so the two counts stay
        // zero.
        sums.push_back({0, 0, sold.integer(1), sold.integer(2), sold.integer(3)});
    }
    if (tableExists(m_db, QStringLiteral("Tuidan"))) {
        const SqlCondition back =
            period(QStringLiteral("Tuidan"), QStringLiteral("d.cExOutdate"), p);
        Statement taken(m_db, QStringLiteral("select o.cbiho, sum(coalesce(t.chensu,0)), "
                                             "sum(%1), sum(%2) from Tuidan d join TuiSainbin t "
                                             "on t.tuiDanHo=d.tuiDanHo join OutSainbin o on "
                                             "o.ID=t.OutSainbinID where %3 group by o.cbiho")
                                  .arg(units(QStringLiteral("t.tuifei")),
                                       units(QStringLiteral("t.sabenjian")), back.sql));
        taken.bindAll(back.params);
        QHash<QString, size_t> at;
        while (taken.step()) {
            // The code-to-position index is built on the first return row, so a period without
            // returns never builds it; later codes are added as they appear.
            if (at.isEmpty())
                for (size_t i = 0; i < out.size(); ++i)
                    at.insert(out[i].code, i);
            const QString code = taken.text(0);
            auto it = at.find(code);
            // A code returned but not sold in the period gets its own row, with only negative
            // figures.
            if (it == at.end()) {
                ProductFigures f;
                f.code = code;
                out.push_back(f);
                sums.push_back({});
                it = at.insert(code, out.size() - 1);
            }
            Units &u = sums[*it];
            u.quantity -= taken.integer(1);
            u.sales -= taken.integer(2);
            u.cost -= taken.integer(3);
        }
    }
    for (size_t i = 0; i < out.size(); ++i) {
        out[i].quantity = sums[i].quantity;
        const SalesFigures f = sums[i].figures();
        out[i].sales = f.sales;
        out[i].cost = f.cost;
    }
    // Sorted by code ascending.
    std::sort(out.begin(), out.end(),
              [](const ProductFigures &a, const ProductFigures &b) { return a.code < b.code; });
    return out;
}

void SalesStats::nameProducts(std::vector<ProductFigures> &rows) const
{
    // The name the product was last sold under.
    Statement name(m_db, QStringLiteral("select cName from OutSainbin where cbiho=? "
                                        "order by ID desc limit 1"));
    for (ProductFigures &f : rows) {
        // The statement is prepared once and reset before each product's code is bound.
        name.reset();
        name.bindAll({f.code});
        // A code with no OutSainbin row gets an empty name.
        f.name = name.step() ? name.text(0) : QString();
    }
}

// Keeps the count best rows by the chosen figure, highest first, with ties broken by ascending
// code. A negative count keeps none, and a count beyond the size keeps all.
std::vector<ProductFigures> SalesStats::best(std::vector<ProductFigures> all, RankBy by, int count)
{
    // Sales and profit rank by the fen of the rounded Money, quantity by the pieces counted.
    const auto figure = [by](const ProductFigures &f) {
        switch (by) {
        case RankBy::Quantity:
            return f.quantity;
        case RankBy::Sales:
            return f.sales.fen();
        case RankBy::Profit:
            break;
        }
        return f.profit().fen();
    };
    const auto before = [&](const ProductFigures &a, const ProductFigures &b) {
        const qint64 x = figure(a);
        const qint64 y = figure(b);
        return x != y ? x > y : a.code < b.code;
    };
    const size_t n = std::min(all.size(), size_t(std::max(count, 0)));
    // partial_sort orders only the first n; resize then drops the rest.
    std::partial_sort(all.begin(), all.begin() + std::ptrdiff_t(n), all.end(), before);
    all.resize(n);
    return all;
}

std::vector<GroupFigures> SalesStats::categories(const StatsPeriod &p) const
{
    // Top-level categories sit one level (three digits) under the root, the first code in order.
    const QString root = m_db.scalar(QStringLiteral("select min(bianma) from Saincatype where "
                                                    "bianma is not null and bianma<>''"))
                             .toString();
    // Top-level codes are the root's length plus three and must start with the root: a 3-character
    // root gives 6-character category codes.
    const int length = int(root.size()) + 3;
    // Code to name of each top-level category; codes not found here are summed under the empty
    // key.
    std::map<QString, QString> names;
    for (const QVariantList &r :
         m_db.rows(QStringLiteral("select bianma, cName from Saincatype where length(bianma)=? "
                                  "and substr(bianma,1,?)=? order by ID"),
                   {length, root.size(), root}))
        names.emplace(r.value(0).toString(), r.value(1).toString());

    std::map<QString, Units> sums;
    // sign is 1 for sales and -1 for returns, so one helper folds both into the same category.
    const auto add = [&](const QString &code, qint64 sign, qint64 q, qint64 a, qint64 c) {
        const QString key = names.count(code) ? code : QString();
        Units &u = sums[key];
        u.quantity += sign * q;
        u.sales += sign * a;
        u.cost += sign * c;
    };
    const SqlCondition lines =
        period(QStringLiteral("OutSainbin"), QStringLiteral("cExOutdate"), p);
    QVariantList params = lines.params;
    // The prefix length fills the first placeholder, substr in the select, ahead of the period's
    // values.
    params.prepend(length);
    Statement sold(m_db, QStringLiteral("select substr(bianma,1,?), sum(coalesce(chensu,0)), "
                                        "sum(%1), sum(%2) from OutSainbin%3 where %4 group by 1")
                             .arg(units(QStringLiteral("danjain")),
                                  units(QStringLiteral("sabenjian")), linesIndex(), lines.sql));
    sold.bindAll(params);
    while (sold.step())
        add(sold.text(0), 1, sold.integer(1), sold.integer(2), sold.integer(3));
    if (tableExists(m_db, QStringLiteral("Tuidan"))) {
        const SqlCondition back =
            period(QStringLiteral("Tuidan"), QStringLiteral("d.cExOutdate"), p);
        QVariantList backParams = back.params;
        backParams.prepend(length);
        Statement taken(m_db, QStringLiteral("select substr(o.bianma,1,?), "
                                             "sum(coalesce(t.chensu,0)), sum(%1), sum(%2) from "
                                             "Tuidan d join TuiSainbin t on "
                                             "t.tuiDanHo=d.tuiDanHo join OutSainbin o on "
                                             "o.ID=t.OutSainbinID where %3 group by 1")
                                  .arg(units(QStringLiteral("t.tuifei")),
                                       units(QStringLiteral("t.sabenjian")), back.sql));
        taken.bindAll(backParams);
        while (taken.step())
            add(taken.text(0), -1, taken.integer(1), taken.integer(2), taken.integer(3));
    }
    std::vector<GroupFigures> out;
    // Each category keeps its stored name and the empty key shows as 未分类; the list is then sorted
    // by sales.
    for (const auto &[key, u] : sums)
        out.push_back(groupFigures(key, key.isEmpty() ? u8("未分类") : names[key], u));
    sortBySales(out);
    return out;
}

// Groups bills and returns by the seller's trimmed wanlin; a null or blank name sums under the
// empty key, shown as -.
std::vector<GroupFigures> SalesStats::employees(const StatsPeriod &p) const
{
    std::map<QString, Units> sums;
    const SqlCondition bills = period(QStringLiteral("Outdan"), QStringLiteral("cExOutdate"), p);
    for (const QVariantList &r :
         m_db.rows(QStringLiteral("select trim(coalesce(wanlin,'')), count(*), sum(%1), sum(%2) "
                                  "from Outdan where %3 group by 1")
                       .arg(units(QStringLiteral("sidanjain")), units(QStringLiteral("sabenjian")),
                            bills.sql),
                   bills.params)) {
        Units &u = sums[r.value(0).toString()];
        u.bills += r.value(1).toLongLong();
        u.sales += r.value(2).toLongLong();
        u.cost += r.value(3).toLongLong();
    }
    if (tableExists(m_db, QStringLiteral("Tuidan"))) {
        // A return counts against the seller of the bill it takes back from.
        const SqlCondition back =
            period(QStringLiteral("Tuidan"), QStringLiteral("d.cExOutdate"), p);
        // The seller comes from the first Outdan row with the return's outDanHo; a return with no
        // such bill falls to the empty key.
        for (const QVariantList &r :
             m_db.rows(QStringLiteral("select trim(coalesce((select o.wanlin from Outdan o where "
                                      "o.outDanHo=d.outDanHo limit 1),'')), count(*), sum(%1), "
                                      "sum(%2) from Tuidan d where %3 group by 1")
                           .arg(units(QStringLiteral("d.tuifei")),
                                units(QStringLiteral("d.sabenjian")), back.sql),
                       back.params)) {
            Units &u = sums[r.value(0).toString()];
            u.returns += r.value(1).toLongLong();
            u.sales -= r.value(2).toLongLong();
            u.cost -= r.value(3).toLongLong();
        }
    }
    std::vector<GroupFigures> out;
    for (const auto &[key, u] : sums)
        out.push_back(groupFigures(key, key.isEmpty() ? QStringLiteral("-") : key, u));
    sortBySales(out);
    return out;
}

// Always gives 24 groups, 00 to 23, in hour order and not sorted by sales, including hours with
// nothing sold.
std::vector<GroupFigures> SalesStats::hours(const StatsPeriod &p) const
{
    std::vector<Units> sums(24);
    // strftime gives a two-digit hour or null; anything that is not a number in 0..23 maps to -1,
    // and its row is skipped.
    const auto hourOf = [](const QVariant &v) {
        bool ok = false;
        const int h = v.toString().toInt(&ok);
        return ok && h >= 0 && h < 24 ? h : -1;
    };
    const SqlCondition bills = period(QStringLiteral("Outdan"), QStringLiteral("cExOutdate"), p);
    for (const QVariantList &r :
         m_db.rows(QStringLiteral("select strftime('%H', cExOutdate), count(*), sum(%1), sum(%2) "
                                  "from Outdan where %3 group by 1")
                       .arg(units(QStringLiteral("sidanjain")), units(QStringLiteral("sabenjian")),
                            bills.sql),
                   bills.params)) {
        const int h = hourOf(r.value(0));
        if (h < 0)
            continue;
        sums[size_t(h)].bills += r.value(1).toLongLong();
        sums[size_t(h)].sales += r.value(2).toLongLong();
        sums[size_t(h)].cost += r.value(3).toLongLong();
    }
    if (tableExists(m_db, QStringLiteral("Tuidan"))) {
        const SqlCondition back = period(QStringLiteral("Tuidan"), QStringLiteral("cExOutdate"), p);
        for (const QVariantList &r :
             m_db.rows(QStringLiteral("select strftime('%H', cExOutdate), count(*), sum(%1), "
                                      "sum(%2) from Tuidan where %3 group by 1")
                           .arg(units(QStringLiteral("tuifei")), units(QStringLiteral("sabenjian")),
                                back.sql),
                       back.params)) {
            const int h = hourOf(r.value(0));
            if (h < 0)
                continue;
            sums[size_t(h)].returns += r.value(1).toLongLong();
            sums[size_t(h)].sales -= r.value(2).toLongLong();
            sums[size_t(h)].cost -= r.value(3).toLongLong();
        }
    }
    std::vector<GroupFigures> out;
    // Keys are zero-padded and names show the span, e.g. hour 5 gives key 05 and name 5:00-6:00.
    for (int h = 0; h < 24; ++h)
        out.push_back(groupFigures(QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("%1:00-%2:00").arg(h).arg(h + 1),
                                   sums[size_t(h)]));
    return out;
}

// Writes part as a percentage of whole to one decimal; a zero or negative whole gives -.
QString shareText(Money part, Money whole)
{
    if (whole.fen() <= 0)
        return QStringLiteral("-");
    // Tenths of a percent, half away from zero.
    const qint64 n = part.fen() * 1000;
    const qint64 d = whole.fen();
    // Adds or subtracts half the divisor before the truncating division. Part 1 fen of whole 3
    // gives n=1000 and q=(1000+1)/3=333, shown as 33.3%. Part -5 of 1000 gives
    // q=(-5000-500)/1000=-5, shown as -0.5%.
    const qint64 q = (n >= 0 ? n + d / 2 : n - d / 2) / d;
    // The sign is written apart from the magnitude, so -0.5 keeps its minus even though whole10/10
    // is 0.
    const qint64 whole10 = q < 0 ? -q : q;
    return QStringLiteral("%1%2.%3%")
        .arg(q < 0 ? QStringLiteral("-") : QString())
        .arg(whole10 / 10)
        .arg(whole10 % 10);
}

} // namespace pyt
