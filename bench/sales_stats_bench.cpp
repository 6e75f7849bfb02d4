// The figures of 销售统计 on the big shop beside the small one: each chart's statements, and the
// window showing and painting all nine charts in turn.

#include "ratio.h"
#include "shop_fixture.h"

#include "records/sales_stats.h"
#include "records/sales_stats_window.h"

#include <QComboBox>
#include <QTabWidget>
#include <benchmark/benchmark.h>
#include <set>

using namespace pyt;

namespace {

// range(0): 1 the big shop, 0 the small one.
const ShopSize &sizeOf(const benchmark::State &state)
{
    return state.range(0) ? kBigShop : kSmallShop;
}

// One sold line in a hundred taken back an hour after its sale, so the returns are subtracted
// as in a shop that has them (written into this run's copy only).
ShopFixture &shopWithReturns(const benchmark::State &state)
{
    // Keyed by the size's name pointer, so each fixture gets its returns once per process, however
    // many benchmarks use it.
    static std::set<const char *> done;
    const ShopSize &size = sizeOf(state);
    ShopFixture &shop = ShopFixture::get(size);
    if (done.insert(size.name).second) {
        Database &db = shop.db();
        Transaction tx(db);
        // Each sold line with ID % 100 = 7 gets a return one hour after its sale, for its full
        // danjain and cost. printf('TD%09d', ID) gives the return bill and its line the same
        // number: ID 7 becomes TD000000007.
        db.exec(QStringLiteral(
            "insert into Tuidan (tuiDanHo,outDanHo,cExOutdate,tuifei,tuixian,tuiqian,sabenjian,"
            "chensu) select printf('TD%09d', ID), outDanHo, datetime(cExOutdate, '+1 hour'), "
            "danjain, danjain, 0, sabenjian, chensu from OutSainbin where ID%100=7"));
        db.exec(QStringLiteral(
            "insert into TuiSainbin (tuiDanHo,outDanHo,OutSainbinID,SainbinID,cName,danwei,"
            "chensu,tuifei,sabenjian) select printf('TD%09d', ID), outDanHo, ID, SainbinID, "
            "cName, danwei, chensu, danjain, sabenjian from OutSainbin where ID%100=7"));
        tx.commit();
    }
    return shop;
}

// The day today() and the window are read for; the month and year charts use the same June and
// 2024.
const QDate kToday(2024, 6, 15);

// SalesStats is made once per call, outside the timed loop, and each iteration's result goes to
// DoNotOptimize.
template <class Fn> void run(benchmark::State &state, Fn fn)
{
    ShopFixture &shop = shopWithReturns(state);
    SalesStats stats(shop.db());
    for (auto _ : state)
        benchmark::DoNotOptimize(fn(stats));
}

void today(benchmark::State &state)
{
    run(state, [](SalesStats &s) { return s.today(kToday).figures.sales.fen(); });
}

void daysOfMonth(benchmark::State &state)
{
    run(state, [](SalesStats &s) { return s.daysOfMonth(2024, 6).size(); });
}

void monthsOfYear(benchmark::State &state)
{
    run(state, [](SalesStats &s) { return s.monthsOfYear(2024).size(); });
}

StatsPeriod periodOf(const benchmark::State &state)
{
    // range(1): 1 the year 2024, 0 June 2024.
    return state.range(1) ? StatsPeriod::ofYear(2024) : StatsPeriod::ofMonth(2024, 6);
}

void bestProducts(benchmark::State &state)
{
    const StatsPeriod p = periodOf(state);
    run(state, [p](SalesStats &s) {
        // The products are read once and ranked three ways, so the time covers both the read and
        // the ranking.
        const std::vector<ProductFigures> all = s.products(p);
        return SalesStats::best(all, RankBy::Quantity).size() +
               SalesStats::best(all, RankBy::Sales).size() +
               SalesStats::best(all, RankBy::Profit).size();
    });
}

void categories(benchmark::State &state)
{
    const StatsPeriod p = periodOf(state);
    run(state, [p](SalesStats &s) { return s.categories(p).size(); });
}

void employees(benchmark::State &state)
{
    const StatsPeriod p = periodOf(state);
    run(state, [p](SalesStats &s) { return s.employees(p).size(); });
}

void hours(benchmark::State &state)
{
    const StatsPeriod p = periodOf(state);
    run(state, [p](SalesStats &s) { return s.hours(p).size(); });
}

// The window with the year's rankings, each of its nine charts read, drawn and painted.
void windowAllTabs(benchmark::State &state)
{
    ShopFixture &shop = shopWithReturns(state);
    SalesStatsWindow w(shop.ctx(), nullptr, kToday);
    // Index 1 selects the year range; the window is set up and shown once, outside the loop.
    w.rangeBox->setCurrentIndex(1);
    w.show();
    for (auto _ : state) {
        // The refresh and every tab's repaint fall inside the measured time.
        w.refresh();
        for (int tab = 0; tab < w.tabs->count(); ++tab) {
            w.tabs->setCurrentIndex(tab);
            w.repaint();
        }
    }
}

void both(const char *name, void (*fn)(benchmark::State &), std::vector<int64_t> extra = {})
{
    for (int big : {0, 1}) {
        // The size comes first, then any extra arguments: Charts/hours with {1} registers
        // Charts/hours/0/1 and Charts/hours/1/1 and pairs them as big over small.
        std::vector<int64_t> args{big};
        args.insert(args.end(), extra.begin(), extra.end());
        benchmark::RegisterBenchmark(name, fn)->Args(args)->Unit(benchmark::kMillisecond);
    }
    std::string suffix;
    for (int64_t e : extra)
        suffix += "/" + std::to_string(e);
    addRatio(std::string(name) + suffix + ": big / small", std::string(name) + "/1" + suffix,
             std::string(name) + "/0" + suffix);
}

// Runs during static initialization, so every chart is registered for both sizes before main
// starts the runs.
const bool registered = [] {
    both("Charts/today", today);
    both("Charts/days_of_month", daysOfMonth);
    both("Charts/months_of_year", monthsOfYear);
    // The second argument: 0 a month, 1 a year.
    for (int64_t year : {0, 1}) {
        both("Charts/best_products", bestProducts, {year});
        both("Charts/categories", categories, {year});
        both("Charts/employees", employees, {year});
        both("Charts/hours", hours, {year});
    }
    both("Charts/window_all_tabs", windowAllTabs);
    return true;
}();

} // namespace
