// The operations that once grew with the shop, each on the big shop and on the small one; the
// ratio big / small of each is printed at the end of the run.

#include "ratio.h"
#include "shop_fixture.h"

#include "db/query_model.h"
#include "db/textfmt.h"
#include "finance/ledger_page.h"
#include "maint/backup.h"
#include "pos/sale_basket.h"
#include "pos/sale_posting.h"
#include "records/price_list.h"
#include "stock/category_tree.h"
#include "stock/category_tree_widget.h"
#include "stock/inventory_page.h"
#include "stock/name_index.h"
#include "stock/stock_bill_page.h"
#include "ui/suggest_list.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>
#include <unistd.h>

using namespace pyt;

namespace {

const ShopSize &sizeOf(const benchmark::State &state)
{
    return state.range(0) ? kBigShop : kSmallShop;
}

// A sale of ten lines, as the till posts it after F3.
class Till
{
public:
    explicit Till(ShopFixture &shop) : m_shop(shop) {}

    void fillBasket()
    {
        SaleBasket basket(m_shop.db());
        for (int i = 0; i < 10; ++i) {
            const CodeLookup found = basket.lookup(m_shop.barcodeOf(m_next++ * 7919));
            basket.addProduct(found.product, 1, false, billNumber(), QStringLiteral("Admin"));
        }
    }
    bool post()
    {
        SalePosting posting(m_shop.db(), m_shop.dm().cardTypes(), QStringLiteral("铺易通"),
                            QStringLiteral("Admin"));
        SaleOrder order;
        order.OutDanho = billNumber();
        order.addsoft = order.yusoft = Money::fromYuan(100);
        QStringList receipt;
        Tfeitype card;
        const bool ok = posting.AddOUtSainbinsql(order, receipt, card);
        ++m_bill;
        return ok;
    }
    QString billNumber() const
    {
        return QStringLiteral("OA29990101%1").arg(m_bill, 5, 10, QChar('0'));
    }

private:
    ShopFixture &m_shop;
    int m_next = 1;
    int m_bill = 0;
};

void sale(benchmark::State &state)
{
    ShopFixture &shop = ShopFixture::get(sizeOf(state));
    Till till(shop);
    for (auto _ : state) {
        state.PauseTiming();
        till.fillBasket();
        state.ResumeTiming();
        if (!till.post())
            state.SkipWithError("posting failed");
    }
}

// The first sale of an hour: the posting and the start of the hourly copy the till asks for
// after it. The copy itself runs on a worker; it is waited for outside the measured time.
void firstSaleOfHour(benchmark::State &state)
{
    ShopFixture &shop = ShopFixture::get(sizeOf(state));
    Till till(shop);
    BackupRunner &runner = shop.db().extension<BackupRunner>();
    QDateTime hour(QDate(2030, 1, 1), QTime(8, 0));
    for (auto _ : state) {
        state.PauseTiming();
        // An hour apart in the shop: the last copy long done and on the disk, and other sales
        // made since.
        runner.wait();
        ::sync();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        for (int warm = 0; warm < 3; ++warm) {
            till.fillBasket();
            till.post();
        }
        till.fillBasket();
        hour = hour.addSecs(3600);
        state.ResumeTiming();
        if (!till.post())
            state.SkipWithError("posting failed");
        if (runner.start(shop.home(), hour, shop.dm().errorLogPath()).kind !=
            BackupOutcome::Kind::Started)
            state.SkipWithError("no copy started");
    }
    runner.wait();
}

// Sales while a copy is being made (each commit makes the copy start again). The copy is left
// running: the framework calls this more than once, and each call finds it still at work.
void saleDuringCopy(benchmark::State &state)
{
    static int hours = 0;
    ShopFixture &shop = ShopFixture::get(sizeOf(state));
    Till till(shop);
    BackupRunner &runner = shop.db().extension<BackupRunner>();
    if (!runner.running())
        runner.start(shop.home(), QDateTime(QDate(2031, 1, 1), QTime(0, 0)).addSecs(3600 * ++hours),
                     shop.dm().errorLogPath());
    int during = 0;
    for (auto _ : state) {
        state.PauseTiming();
        till.fillBasket();
        during += runner.running() ? 1 : 0;
        state.ResumeTiming();
        if (!till.post())
            state.SkipWithError("posting failed");
    }
    state.counters["during_copy"] = benchmark::Counter(during, benchmark::Counter::kAvgIterations);
}

// The hourly copy on its worker, start to checked file.
void copyTime(benchmark::State &state)
{
    ShopFixture &shop = ShopFixture::get(sizeOf(state));
    BackupRunner &runner = shop.db().extension<BackupRunner>();
    QDateTime hour(QDate(2032, 1, 1), QTime(8, 0));
    for (auto _ : state) {
        hour = hour.addSecs(3600);
        runner.start(shop.home(), hour, shop.dm().errorLogPath());
        if (!runner.wait())
            state.SkipWithError("copy failed");
    }
}

// A page shown on screen: each measured step ends with the page painted.
template <class Page> struct Shown
{
    explicit Shown(ShopFixture &shop) : page(shop.ctx())
    {
        page.resize(1000, 600);
        page.show();
        QApplication::processEvents();
    }
    void paint() { page.repaint(); }
    Page page;
};

// The ledger page shown after a sale (so the stock changed since it was shown last).
void ledgerShown(benchmark::State &state)
{
    ShopFixture &shop = ShopFixture::get(sizeOf(state));
    Shown<LedgerPage> shown(shop);
    Till till(shop);
    for (auto _ : state) {
        state.PauseTiming();
        till.fillBasket();
        till.post();
        state.ResumeTiming();
        shown.page.TabSheet5Show();
        shown.paint();
    }
}

void stockBillsShown(benchmark::State &state)
{
    ShopFixture &shop = ShopFixture::get(sizeOf(state));
    Shown<StockBillPage> shown(shop);
    for (auto _ : state) {
        shown.page.TabSheet11Show();
        shown.paint();
    }
}

void categoryClick(benchmark::State &state)
{
    ShopFixture &shop = ShopFixture::get(sizeOf(state));
    Shown<InventoryPage> shown(shop);
    InventoryPage &page = shown.page;
    page.TabSheet4Show();
    CategoryTreeWidget *tree = page.tree();
    QTreeWidgetItem *leaf = tree->itemOfNode(tree->tree().indexOfCode(shop.leafCategory()));
    QTreeWidgetItem *other = leaf->parent();
    for (auto _ : state) {
        // Two nodes in turn: a click on the caption clicked last does nothing.
        state.PauseTiming();
        page.kucenTreeView2Click(other);
        state.ResumeTiming();
        page.kucenTreeView2Click(leaf);
        shown.paint();
    }
}

void inventorySearch(benchmark::State &state)
{
    ShopFixture &shop = ShopFixture::get(sizeOf(state));
    Shown<InventoryPage> shown(shop);
    InventoryPage &page = shown.page;
    page.TabSheet4Show();
    page.kufindEdit1->setText(state.range(1) ? QStringLiteral("键盘0015")
                                             : ShopFixture::nameMissing());
    for (auto _ : state) {
        page.findByName();
        shown.paint();
    }
}

// One keystroke in the inventory page's name box: the suggestions for the text typed so far.
void keystroke(benchmark::State &state)
{
    ShopFixture &shop = ShopFixture::get(sizeOf(state));
    Shown<InventoryPage> shown(shop);
    const QString typed = state.range(1) ? QStringLiteral("键盘00") : ShopFixture::nameMissing();
    for (auto _ : state) {
        shown.page.ListBox2->refill(typed);
        shown.paint();
    }
}

// The product names read into memory, as the program does once while its login dialog waits.
void nameIndexLoad(benchmark::State &state)
{
    ShopFixture &shop = ShopFixture::get(sizeOf(state));
    for (auto _ : state) {
        NameIndex names(shop.db());
        names.load();
    }
}

void categoryTree(benchmark::State &state)
{
    ShopFixture &shop = ShopFixture::get(sizeOf(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(loadCategoryTree(shop.db()).nodes.size());
}

// The price list's search: the statement and the grid's first page of rows with its footer.
void priceListSearch(benchmark::State &state)
{
    ShopFixture &shop = ShopFixture::get(sizeOf(state));
    PriceList list(shop.db());
    QueryModel model(shop.db());
    const QString text = state.range(1) ? QStringLiteral("键盘0015") : ShopFixture::nameMissing();
    for (auto _ : state) {
        const BoundQuery q = list.search(text, false);
        model.setQuery(q.sql, q.params);
        benchmark::DoNotOptimize(model.fetchedRows());
    }
}

void both(const char *name, void (*fn)(benchmark::State &), benchmark::TimeUnit unit,
          std::vector<int64_t> extra = {})
{
    for (int big : {0, 1}) {
        std::vector<int64_t> args{big};
        args.insert(args.end(), extra.begin(), extra.end());
        benchmark::RegisterBenchmark(name, fn)->Args(args)->Unit(unit);
    }
    std::string suffix;
    for (int64_t e : extra)
        suffix += "/" + std::to_string(e);
    addRatio(std::string(name) + suffix + ": big / small", std::string(name) + "/1" + suffix,
             std::string(name) + "/0" + suffix);
}

const bool registered = [] {
    both("Shop/sale", sale, benchmark::kMillisecond);
    for (int big : {0, 1})
        benchmark::RegisterBenchmark("Shop/first_sale_of_hour", firstSaleOfHour)
            ->Arg(big)
            ->Iterations(8)
            ->Unit(benchmark::kMillisecond);
    addRatio("Shop/first_sale_of_hour: big / small", "Shop/first_sale_of_hour/1/iterations:8",
             "Shop/first_sale_of_hour/0/iterations:8");
    addRatio("Shop/first sale of the hour / any other sale (big)",
             "Shop/first_sale_of_hour/1/iterations:8", "Shop/sale/1");
    both("Shop/sale_during_copy", saleDuringCopy, benchmark::kMillisecond);
    addRatio("Shop/sale while the hourly copy runs / any other sale (big)",
             "Shop/sale_during_copy/1", "Shop/sale/1");
    for (int big : {0, 1})
        benchmark::RegisterBenchmark("Shop/copy_on_worker", copyTime)
            ->Arg(big)
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
    addRatio("Shop/copy_on_worker: big / small", "Shop/copy_on_worker/1/iterations:2",
             "Shop/copy_on_worker/0/iterations:2");
    both("Shop/ledger_shown", ledgerShown, benchmark::kMillisecond);
    both("Shop/stock_bills_shown", stockBillsShown, benchmark::kMillisecond);
    both("Shop/category_click", categoryClick, benchmark::kMillisecond);
    both("Shop/inventory_search", inventorySearch, benchmark::kMillisecond, {1});
    both("Shop/inventory_search", inventorySearch, benchmark::kMillisecond, {0});
    both("Shop/keystroke", keystroke, benchmark::kMillisecond, {1});
    both("Shop/keystroke", keystroke, benchmark::kMillisecond, {0});
    both("Shop/price_list_search", priceListSearch, benchmark::kMillisecond, {1});
    both("Shop/price_list_search", priceListSearch, benchmark::kMillisecond, {0});
    both("Shop/category_tree", categoryTree, benchmark::kMillisecond);
    both("Shop/name_index_load", nameIndexLoad, benchmark::kMillisecond);
    return true;
}();

} // namespace
