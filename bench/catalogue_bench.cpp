/*
 * Measures how loading the category tree, the price list search and the name suggestions grow with
 * the size of the catalogue, on keyed shop databases. Shop fills a database through TDataModule1
 * in a temporary directory, and shop() keeps one per (products, categories) pair for the whole
 * process. Benchmarks asking for the same sizes therefore share one database and its connection
 * settings. Each benchmark reads its sizes, its hit or miss text and its cache choice from its
 * arguments. The ratios registered at static initialization name the runs to compare.
 */
#include "ratio.h"

#include "db/data_module.h"
#include "db/query_model.h"
#include "db/textfmt.h"
#include "records/price_list.h"
#include "stock/category_tree.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace pyt;

namespace {

// Sixteen words; product i takes word i % 16, and since 20,000 is a multiple of 16, word and
// number together repeat only every 20,000 rows.
const char *const kWords[] = {"胶带", "铅笔", "墨水", "纸巾", "电池", "插座", "鼠标", "键盘",
                              "硬盘", "内存", "水杯", "毛巾", "牙刷", "香皂", "饼干", "矿泉水"};

// A keyed shop database with `products` product rows spread over `categories` categories
// (ten level-1, the rest level 2 and 3).
struct Shop
{
    // Declared before dm, so it is destroyed after the data module that works inside its path.
    QTemporaryDir dir;
    std::unique_ptr<TDataModule1> dm;

    Shop(int products, int categories)
    {
        dm = std::make_unique<TDataModule1>(dir.path());
        dm->start();
        Database &db = dm->db();
        Transaction tx(db);
        Statement cat(db, "insert into Saincatype (bianma, cName) values (?, ?)");
        std::vector<QString> codes;
        // The loop counts codes, not i, so `categories` is the exact row count; 1,000 gives 10
        // level-1, 300 level-2 and 690 level-3 codes.
        for (int i = 0; codes.size() < size_t(categories); ++i) {
            const QString l1 = QString("QJS%1").arg(i % 10 + 1, 3, 10, QChar('0'));
            const QString l2 = l1 + QString("%1").arg(i / 10 % 30 + 1, 3, 10, QChar('0'));
            // Each parent code is inserted before its children. Traced: i=10 gives QJS001002,
            // i=309 gives QJS010001, i=310 gives QJS001002001.
            const QString code = i < 10    ? l1
                                 : i < 310 ? l2
                                           : l2 + QString("%1").arg(i / 300, 3, 10, QChar('0'));
            codes.push_back(code);
            cat.reset();
            cat.bindAll({code, QString("分类%1").arg(i)});
            cat.exec();
        }
        Statement ins(db, "insert into Sainbin (barcode,cbiho,cName,danjain,chensu,bianma,"
                          "DanHo,cinputdate) values (?,?,?,?,?,?,?,?)");
        const QString when = nowText();
        // Product i gets barcode 6900000000000+i, price 10..99, stock 0..4 and category codes[i %
        // codes.size()], so products are dealt round-robin over every category.
        for (int i = 0; i < products; ++i) {
            ins.reset();
            // Names repeat every 20,000 rows: a product taken in again is a row of its own.
            ins.bindAll({QString::number(6900000000000LL + i),
                         QString("WQ%1").arg(i, 6, 10, QChar('0')),
                         QString("%1%2").arg(kWords[i % 16]).arg(i % 20000), 10 + i % 90, i % 5,
                         codes[size_t(i) % codes.size()], "SA20260101001", when});
            ins.exec();
        }
        tx.commit();
    }
};

Shop &shop(int products, int categories)
{
    // unique_ptr keeps each Shop at a fixed address, so the returned reference stays valid as the
    // map grows; a size pair is built only on its first request.
    static std::map<std::pair<int, int>, std::unique_ptr<Shop>> shops;
    auto &s = shops[{products, categories}];
    if (!s)
        s = std::make_unique<Shop>(products, categories);
    return *s;
}

void BM_CategoryTree(benchmark::State &state)
{
    Database &db = shop(int(state.range(0)), int(state.range(1))).dm->db();
    for (auto _ : state)
        benchmark::DoNotOptimize(loadCategoryTree(db).nodes.size());
}
BENCHMARK(BM_CategoryTree)->Args({1000, 10})->Args({100000, 1000})->Unit(benchmark::kMillisecond);

// The page cache of the connection: SQLCipher's default, or one that holds the whole catalogue
// (every page read from the file is decrypted again, so a scan that misses the cache pays).
void setCache(Database &db, bool large)
{
    // A negative cache_size is in KiB: -131072 is 128 MiB and -2000 about 2 MB. The setting stays
    // on the shared connection, so each benchmark that depends on it sets it first.
    db.exec(large ? "PRAGMA cache_size=-131072" : "PRAGMA cache_size=-2000");
}

// The price list's search as the page runs it: the statement and its first page of rows.
void BM_PriceListSearch(benchmark::State &state)
{
    Database &db = shop(int(state.range(0)), 1000).dm->db();
    setCache(db, state.range(2));
    PriceList list(db);
    QueryModel model(db);
    // range(0) is the product count, range(1) chooses text that matches product names or none, and
    // range(2) the cache.
    const QString text = state.range(1) ? QStringLiteral("胶带1") : QStringLiteral("不存在的名字");
    for (auto _ : state) {
        const BoundQuery q = list.search(text, false);
        model.setQuery(q.sql, q.params);
        benchmark::DoNotOptimize(model.fetchedRows());
    }
}
BENCHMARK(BM_PriceListSearch)
    ->Args({1000, 1, 0})
    ->Args({100000, 1, 0})
    ->Args({100000, 1, 1})
    ->Args({1000, 0, 0})
    ->Args({100000, 0, 0})
    ->Args({100000, 0, 1})
    ->Unit(benchmark::kMillisecond);

// One keystroke's suggestions: ten distinct names in stock.
void BM_NameSuggestions(benchmark::State &state)
{
    Database &db = shop(int(state.range(0)), 1000).dm->db();
    setCache(db, state.range(2));
    PriceList list(db);
    const QString text = state.range(1) ? QStringLiteral("胶带1") : QStringLiteral("不存在的名字");
    for (auto _ : state)
        benchmark::DoNotOptimize(list.suggestions(text).size());
}
BENCHMARK(BM_NameSuggestions)
    ->Args({1000, 1, 0})
    ->Args({100000, 1, 0})
    ->Args({100000, 1, 1})
    ->Args({1000, 0, 0})
    ->Args({100000, 0, 0})
    ->Args({100000, 0, 1})
    ->Unit(benchmark::kMillisecond);

// Runs during static initialization, so the pairs exist before main runs anything; each name must
// match a registered run exactly: the function name, then its arguments joined by slashes.
const bool kRatios = [] {
    addRatio("category tree, 1,000 vs 10 categories", "BM_CategoryTree/100000/1000",
             "BM_CategoryTree/1000/10");
    addRatio("price list search (hit), 100,000 vs 1,000 rows", "BM_PriceListSearch/100000/1/0",
             "BM_PriceListSearch/1000/1/0");
    addRatio("price list search (miss), 100,000 vs 1,000 rows", "BM_PriceListSearch/100000/0/0",
             "BM_PriceListSearch/1000/0/0");
    addRatio("suggestions (hit), 100,000 vs 1,000 rows", "BM_NameSuggestions/100000/1/0",
             "BM_NameSuggestions/1000/1/0");
    addRatio("suggestions (miss), 100,000 vs 1,000 rows", "BM_NameSuggestions/100000/0/0",
             "BM_NameSuggestions/1000/0/0");
    addRatio("suggestions (miss), 100,000 rows: default cache vs whole-file cache",
             "BM_NameSuggestions/100000/0/0", "BM_NameSuggestions/100000/0/1");
    addRatio("price list search (miss), 100,000 rows: default cache vs whole-file cache",
             "BM_PriceListSearch/100000/0/0", "BM_PriceListSearch/100000/0/1");
    return true;
}();

} // namespace
