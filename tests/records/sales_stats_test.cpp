/*
 * Checks SalesStats against the fixture's sales. It covers period totals, today beside the same
 * weekday a week earlier, day and month series paired with the year before, product rankings, and
 * grouping by category, seller and hour. Expected money is given as decimal text and turned into
 * Money with `yuan()`, so every comparison is exact to the fen. `expectFigures` bundles the checks
 * shared by all tests: sales, cost, profit, bill count and return count.
 */
#include "records/sales_stats.h"
#include "sales_stats_fixture.h"

#include <gtest/gtest.h>

namespace pyt::testing {
namespace {

using SalesStatsTest = SalesStatsFixture;

// Money stays as text so `yuan` parses it exactly; `returns` counts return bills, `bills` sale
// bills.
struct Expected
{
    const char *sales;
    const char *cost;
    qint64 bills;
    qint64 returns;
};

void expectFigures(const SalesFigures &f, const Expected &e, const QString &what)
{
    // Tags each failure with the label, for example the period's text.
    SCOPED_TRACE(what.toStdString());
    EXPECT_EQ(f.sales, yuan(e.sales));
    EXPECT_EQ(f.cost, yuan(e.cost));
    // Profit is checked as a derived value, so it must equal sales minus cost exactly.
    EXPECT_EQ(f.profit(), yuan(e.sales) - yuan(e.cost));
    EXPECT_EQ(f.bills, e.bills);
    EXPECT_EQ(f.returns, e.returns);
}

TEST_F(SalesStatsTest, PeriodTotalsSumTheBillsLessTheReturnsOfThePeriod)
{
    const SalesStats stats(db());
    // 2024-03-15 sales are 15.00 + 9.38 − 2.35 = 22.03, cost 7.50 + 4.80 − 1.20 = 11.10. March
    // adds 19.98 to reach 42.01 and 21.10. The year is 22.38 + 42.01 = 64.39. Rounding each
    // leap-day bill first would give 10.04 + 12.35 = 22.39, not 22.38. The return counts on its
    // own date, so the leap day shows 0 returns.
    const struct
    {
        StatsPeriod period;
        Expected expected;
    } cases[] = {
        // 10.035 + 12.345: summed exactly, rounded once.
        {StatsPeriod::ofDay(QDate(2024, 2, 29)), {"22.38", "11.30", 2, 0}},
        // 15 + 9.38 less the refund of 2.35 (cost 1.20) made that evening.
        {StatsPeriod::ofDay(QDate(2024, 3, 15)), {"22.03", "11.10", 2, 1}},
        {StatsPeriod::ofMonth(2024, 3), {"42.01", "21.10", 3, 1}},
        {StatsPeriod::ofMonth(2024, 4), {"0", "0", 0, 0}},
        {StatsPeriod::ofYear(2024), {"64.39", "32.40", 5, 1}},
        {StatsPeriod::ofYear(2023), {"6.19", "3.15", 2, 0}},
    };
    // The period's text labels each case in failure output.
    for (const auto &c : cases)
        expectFigures(stats.totals(c.period), c.expected, c.period.text());
}

TEST_F(SalesStatsTest, TodayStandsBesideTheSameWeekdayAWeekBefore)
{
    const DayComparison d = SalesStats(db()).today(QDate(2024, 3, 15));
    // The comparison day is exactly seven days back, so it falls on the same weekday.
    EXPECT_EQ(d.weekBefore, QDate(2024, 3, 8));
    expectFigures(d.figures, {"22.03", "11.10", 2, 1}, QStringLiteral("today"));
    // 22.03 / 2 = 11.015, half away from zero.
    EXPECT_EQ(d.figures.averageBill(), yuan("11.02"));
    // A week before holds only OA5: 19.98 with cost 10.00.
    expectFigures(d.weekBeforeFigures, {"19.98", "10.00", 1, 0}, QStringLiteral("week before"));
    EXPECT_EQ(d.weekBeforeFigures.averageBill(), yuan("19.98"));
    // A default SalesFigures has no bills, and its average comes out as 0 rather than a division
    // by zero.
    EXPECT_EQ(SalesFigures().averageBill(), yuan("0"));
}

TEST_F(SalesStatsTest, DaysOfAMonthBesideTheYearBeforeKeepTheLeapDay)
{
    const SalesStats stats(db());
    const std::vector<PeriodPoint> feb = stats.daysOfMonth(2024, 2);
    // Index 28 is day 29, because `number` is 1-based while the vector is 0-based.
    ASSERT_EQ(feb.size(), 29u);
    expectFigures(feb[28].current, {"22.38", "11.30", 2, 0}, QStringLiteral("2024-02-29"));
    // Index 9 is the 10th, the only 2023 February sale.
    expectFigures(feb[9].yearBefore, {"1.50", "0.75", 1, 0}, QStringLiteral("2023-02-10"));
    SalesFigures sum;
    for (const PeriodPoint &p : feb) {
        // The point's offset in the vector plus one must equal its day number.
        EXPECT_EQ(p.number, int(&p - feb.data()) + 1);
        sum += p.current;
    }
    // Only the 29th has February sales. The return falls on 2024-03-15, so the summed days equal
    // the month total of 22.38.
    EXPECT_EQ(sum.sales, stats.totals(StatsPeriod::ofMonth(2024, 2)).sales);

    // A year later February has 28 days; the leap day still shows as the year before's 29th.
    const std::vector<PeriodPoint> next = stats.daysOfMonth(2025, 2);
    // The test requires 29 points even though February 2025 has 28 days, so the 2024 leap day
    // keeps a slot.
    ASSERT_EQ(next.size(), 29u);
    expectFigures(next[28].yearBefore, {"22.38", "11.30", 2, 0}, QStringLiteral("leap day"));
    expectFigures(next[28].current, {"0", "0", 0, 0}, QStringLiteral("no 2025-02-29"));

    const std::vector<PeriodPoint> april = stats.daysOfMonth(2024, 4);
    // April has 30 days and neither year has April sales.
    ASSERT_EQ(april.size(), 30u);
    for (const PeriodPoint &p : april) {
        expectFigures(p.current, {"0", "0", 0, 0}, QStringLiteral("April 2024"));
        expectFigures(p.yearBefore, {"0", "0", 0, 0}, QStringLiteral("April 2023"));
    }
}

TEST_F(SalesStatsTest, MonthsOfAYearBesideTheYearBefore)
{
    const std::vector<PeriodPoint> months = SalesStats(db()).monthsOfYear(2024);
    ASSERT_EQ(months.size(), 12u);
    const Expected none{"0", "0", 0, 0};
    for (int m = 1; m <= 12; ++m) {
        // `months[m - 1]` holds month m.
        const PeriodPoint &p = months[size_t(m - 1)];
        EXPECT_EQ(p.number, m);
        const QString what = QStringLiteral("month %1").arg(m);
        expectFigures(p.current,
                      m == 2   ? Expected{"22.38", "11.30", 2, 0}
                      : m == 3 ? Expected{"42.01", "21.10", 3, 1}
                               : none,
                      what);
        // In 2023, February holds OA6 (1.50) and March holds OA7 (4.69).
        expectFigures(p.yearBefore,
                      m == 2   ? Expected{"1.50", "0.75", 1, 0}
                      : m == 3 ? Expected{"4.69", "2.40", 1, 0}
                               : none,
                      what + QStringLiteral(" of 2023"));
    }
}

TEST_F(SalesStatsTest, BestProductsByQuantitySalesAndProfitLessReturns)
{
    const SalesStats stats(db());
    // The test expects the products listed in code order: P1, P2, P3.
    std::vector<ProductFigures> march = stats.products(StatsPeriod::ofMonth(2024, 3));
    ASSERT_EQ(march.size(), 3u);
    // Fills in the display names after the figures are computed.
    stats.nameProducts(march);
    // 矿泉水: 4 sold for 9.38 (cost 4.80) less 1 back for 2.35 (cost 1.20).
    EXPECT_EQ(march[0].code, QStringLiteral("P1"));
    EXPECT_EQ(march[0].name, QStringLiteral("矿泉水"));
    EXPECT_EQ(march[0].quantity, 3);
    EXPECT_EQ(march[0].sales, yuan("7.03"));
    EXPECT_EQ(march[0].cost, yuan("3.60"));
    EXPECT_EQ(march[0].profit(), yuan("3.43"));

    const auto codes = [](const std::vector<ProductFigures> &rows) {
        QStringList out;
        for (const ProductFigures &f : rows)
            out << f.code;
        return out.join(QLatin1Char(','));
    };
    // March figures are P2 with 10 sold, 15.00 sales, 7.50 profit; P1 with 3, 7.03, 3.43; P3 with
    // 2, 19.98, 9.98. Ranking each column descending gives the orders below.
    EXPECT_EQ(codes(SalesStats::best(march, RankBy::Quantity)), QStringLiteral("P2,P1,P3"));
    EXPECT_EQ(codes(SalesStats::best(march, RankBy::Sales)), QStringLiteral("P3,P2,P1"));
    EXPECT_EQ(codes(SalesStats::best(march, RankBy::Profit)), QStringLiteral("P3,P2,P1"));
    // The limit of 2 keeps the first two of the sales ranking.
    EXPECT_EQ(codes(SalesStats::best(march, RankBy::Sales, 2)), QStringLiteral("P3,P2"));

    // A year: 3 × 2.345 stored as 7.035, + 2.35 + 9.38 − 2.35 = 16.415, rounded once.
    const std::vector<ProductFigures> year = stats.products(StatsPeriod::ofYear(2024));
    ASSERT_EQ(year.size(), 3u);
    EXPECT_EQ(year[0].quantity, 7);
    EXPECT_EQ(year[0].sales, yuan("16.42"));
    EXPECT_EQ(year[0].cost, yuan("8.40"));
    // P2 sold 2 + 10 = 12 for 3.00 + 15.00.
    EXPECT_EQ(year[1].quantity, 12);
    EXPECT_EQ(year[1].sales, yuan("18.00"));
    // P3 sold 9.99 + 19.98 = 29.97 at cost 5 + 10 = 15, so its profit is 14.97.
    EXPECT_EQ(year[2].sales, yuan("29.97"));
    EXPECT_EQ(year[2].profit(), yuan("14.97"));
    // Equal figures rank by code.
    std::vector<ProductFigures> tied(3);
    tied[0].code = QStringLiteral("B");
    tied[1].code = QStringLiteral("A");
    tied[2].code = QStringLiteral("C");
    tied[2].quantity = -1;
    // A and B tie at quantity 0 and order by code; C's −1 puts it last.
    EXPECT_EQ(codes(SalesStats::best(tied, RankBy::Quantity)), QStringLiteral("A,B,C"));
    EXPECT_TRUE(stats.products(StatsPeriod::ofMonth(2024, 4)).empty());
}

TEST_F(SalesStatsTest, TopLevelCategoriesEmployeesAndHours)
{
    const SalesStats stats(db());
    const StatsPeriod year = StatsPeriod::ofYear(2024);

    // The year's lines are grouped under their top-level category, ordered by sales descending.
    // Shares of 64.39 are 29.97 → 46.5 %, 18.00 → 28.0 % and 16.42 → 25.5 %.
    const std::vector<GroupFigures> cats = stats.categories(year);
    ASSERT_EQ(cats.size(), 3u);
    const struct
    {
        const char *name;
        qint64 quantity;
        const char *sales;
        const char *cost;
        const char *share;
    } expectedCats[] = {
        {"未分类", 3, "29.97", "15.00", "46.5%"}, // lines filed under the root itself
        {"文具", 12, "18.00", "9.00", "28.0%"},
        {"食品", 7, "16.42", "8.40", "25.5%"}, // 饮料 belongs to 食品
    };
    Money all;
    for (const GroupFigures &g : cats)
        all += g.sales;
    // Category sales must add up to the year's 64.39.
    EXPECT_EQ(all, yuan("64.39"));
    for (size_t i = 0; i < cats.size(); ++i) {
        EXPECT_EQ(cats[i].name, QString::fromUtf8(expectedCats[i].name));
        EXPECT_EQ(cats[i].quantity, expectedCats[i].quantity);
        EXPECT_EQ(cats[i].sales, yuan(expectedCats[i].sales));
        EXPECT_EQ(cats[i].cost, yuan(expectedCats[i].cost));
        EXPECT_EQ(shareText(cats[i].sales, all), QString::fromUtf8(expectedCats[i].share));
    }

    const std::vector<GroupFigures> people = stats.employees(year);
    // Sellers are ordered by sales descending. Each is rounded on its own: 42.665 → 42.67 and
    // 21.725 → 21.73, which sum to 64.40 against the year's 64.39.
    ASSERT_EQ(people.size(), 2u);
    // 小王: 10.035 + 15 + 19.98 less the return from his leap-day bill.
    EXPECT_EQ(people[0].name, QStringLiteral("小王"));
    // The 2023 bill OA6 falls outside the year, leaving OA1, OA3 and OA5.
    EXPECT_EQ(people[0].bills, 3);
    EXPECT_EQ(people[0].sales, yuan("42.67"));
    EXPECT_EQ(people[0].cost, yuan("21.40"));
    EXPECT_EQ(people[1].name, QStringLiteral("小李"));
    EXPECT_EQ(people[1].bills, 2);
    EXPECT_EQ(people[1].sales, yuan("21.73"));
    // 6.20 + 4.80 for OA2 and OA4.
    EXPECT_EQ(people[1].cost, yuan("11.00"));

    const std::vector<GroupFigures> hours = stats.hours(year);
    ASSERT_EQ(hours.size(), 24u);
    EXPECT_EQ(hours[9].name, QStringLiteral("9:00-10:00"));
    // Bills fall into the hour of their time. The 17:30 return has no sale bill, so hour 17 shows
    // 0 bills with negative money. Hour 9 shows 10.035 rounded to 10.04.
    const struct
    {
        int hour;
        qint64 bills;
        const char *sales;
        const char *cost;
    } expectedHours[] = {{9, 1, "10.04", "5.10"},   {10, 2, "24.38", "12.30"},
                         {14, 1, "12.35", "6.20"},  {16, 1, "19.98", "10.00"},
                         {17, 0, "-2.35", "-1.20"}, {8, 0, "0", "0"}};
    for (const auto &e : expectedHours) {
        SCOPED_TRACE(e.hour);
        EXPECT_EQ(hours[size_t(e.hour)].bills, e.bills);
        EXPECT_EQ(hours[size_t(e.hour)].sales, yuan(e.sales));
        EXPECT_EQ(hours[size_t(e.hour)].cost, yuan(e.cost));
    }
    // An April with no sales yields no category rows at all.
    EXPECT_TRUE(stats.categories(StatsPeriod::ofMonth(2024, 4)).empty());
    // A zero total gives "-" instead of dividing by zero.
    EXPECT_EQ(shareText(yuan("1"), yuan("0")), QStringLiteral("-"));
    EXPECT_EQ(shareText(yuan("1"), yuan("3")), QStringLiteral("33.3%"));
}

} // namespace
} // namespace pyt::testing
