// The restocking list on the big shop beside the small one: the list itself (one aggregate
// statement) and the window "补货单：" opened, filled and painted.

#include "ratio.h"
#include "shop_fixture.h"

#include "db/textfmt.h"
#include "stock/restock_window.h"
#include "stock/restocking.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

using namespace pyt;

namespace {

// The generated sales end with 2025; the list is read on the last evening.
const QDateTime kLastEvening(QDate(2025, 12, 31), QTime(20, 0));

const ShopSize &sizeOf(const benchmark::State &state)
{
    return state.range(0) ? kBigShop : kSmallShop;
}

void restockList(benchmark::State &state)
{
    ShopFixture &shop = ShopFixture::get(sizeOf(state));
    std::size_t listed = 0;
    for (auto _ : state) {
        const auto lines =
            Restocking(shop.db()).lines(kLastEvening.date(), 7, RestockMode::DaysOfSales);
        listed = lines.size();
        benchmark::DoNotOptimize(listed);
    }
    state.counters["listed"] = double(listed);
}

void restockWindowShown(benchmark::State &state)
{
    ShopFixture &shop = ShopFixture::get(sizeOf(state));
    setFixedNow(kLastEvening);
    int rows = 0;
    for (auto _ : state) {
        TbuhuoForm1 w(shop.ctx());
        w.show();
        QApplication::processEvents();
        w.repaint();
        rows = int(w.lines().size());
    }
    setFixedNow({});
    state.counters["listed"] = rows;
}

void both(const char *name, void (*fn)(benchmark::State &))
{
    for (int big : {0, 1})
        benchmark::RegisterBenchmark(name, fn)->Arg(big)->Unit(benchmark::kMillisecond);
    addRatio(std::string(name) + ": big / small", std::string(name) + "/1",
             std::string(name) + "/0");
}

const bool registered = [] {
    both("Restock/list", restockList);
    both("Restock/window_shown", restockWindowShown);
    return true;
}();

} // namespace
