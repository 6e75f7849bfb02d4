/*
 * Times the ledger page and the inventory page's first screen on two synthetic shops and reports
 * big-to-small ratios. Shop fills a temporary folder's fresh database in one transaction with 30
 * categories, product rows on fifty-line bills and ledger entries. bigShop and smallShop are built
 * on first use and kept for the process, so building cost stays out of the timings. Each iteration
 * repeats the page's reads through Ledger, CategoryTree, Inventory and QueryModel.
 */
#include "ratio.h"

#include "db/data_module.h"
#include "db/query_model.h"
#include "db/textfmt.h"
#include "finance/ledger.h"
#include "stock/category_tree.h"
#include "stock/inventory.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace pyt;

namespace {

// A shop after years of use: product rows on stock-in bills of 50 lines, and a ledger of
// sales, stock-in bills and expenses spread over five years.
struct Shop
{
    QTemporaryDir dir;
    std::unique_ptr<TDataModule1> dm;

    Shop(int products, int entries)
    {
        dm = std::make_unique<TDataModule1>(dir.path());
        dm->start();
        Database &db = dm->db();
        Transaction tx(db);
        // Codes QJS001 to QJS030; product i goes to code 1 + i%30.
        for (int c = 1; c <= 30; ++c)
            db.exec("insert into Saincatype (bianma, cName) values (?, ?)",
                    {QString("QJS%1").arg(c, 3, 10, QChar('0')), QString("分类%1").arg(c)});
        Statement product(db, "insert into Sainbin (barcode,cbiho,cName,danjain,cinpujian,chensu,"
                              "cinputsu,bianma,DanHo,cinputdate) values (?,?,?,?,?,?,?,?,?,?)");
        const QDateTime start(QDate(2020, 1, 1), QTime(9, 0));
        for (int i = 0; i < products; ++i) {
            // Fifty consecutive rows share a bill and a day; days repeat after 1,800 bills, and
            // the bill number in DanHo wraps at 1,000.
            const int bill = i / 50;
            const QDateTime when = start.addDays(bill % 1800);
            product.reset();
            product.bindAll({QString::number(6900000000000LL + i),
                             QString("WQ%1").arg(i, 6, 10, QChar('0')), QString("商品%1").arg(i),
                             10 + i % 90, 5 + i % 40, i % 7, 10,
                             QString("QJS%1").arg(1 + i % 30, 3, 10, QChar('0')),
                             QString("SA%1%2")
                                 .arg(when.toString("yyyyMMdd"))
                                 .arg(bill % 1000, 3, 10, QChar('0')),
                             dateTimeText(when)});
            product.exec();
        }
        Statement entry(db, "insert into saozizhongtable (outDanHo,jioutDanHo,saorufei,zizufei,"
                            "cExOutdate,saoziOption,sztype) values ('-',?,?,?,?,'x',?)");
        for (int i = 0; i < entries; ++i) {
            // Of every ten entries one has type 7, one has i%7 (i=11 gives 4), and eight have type
            // 50; type 50 rows book 20.0 income, all others 15.0 outgo.
            const int type = i % 10 == 0 ? 7 : (i % 10 == 1 ? i % 7 : 50);
            entry.reset();
            entry.bindAll({QString("B%1").arg(i), type >= 50 ? 20.0 : 0.0, type < 50 ? 15.0 : 0.0,
                           dateTimeText(start.addSecs(qint64(i) * 790)), type});
            entry.exec();
        }
        tx.commit();
    }
};

Shop &bigShop()
{
    static Shop s(100000, 200000);
    return s;
}
Shop &smallShop()
{
    static Shop s(1000, 2000);
    return s;
}

// What showing the ledger page reads: the stock refresh, the tree and the first screen.
void ledgerPage(benchmark::State &state, Shop &shop)
{
    Database &db = shop.dm->db();
    for (auto _ : state) {
        Ledger ledger(db);
        ledger.refreshStockValue();
        const LedgerTreeNode root = ledger.buildTree();
        // Takes the root's first child, so the tree needs at least one node under its root.
        const LedgerQuery q = Ledger::nodeQuery(root.children[0].key);
        QueryModel grid(db);
        grid.setQuery(q.sql, q.params);
        // The grid's footer reads both sums in one statement.
        const std::vector<double> sums = grid.sums({"saorufei", "zizufei"});
        // Using the difference keeps the compiler from dropping the sums.
        benchmark::DoNotOptimize(sums[0] - sums[1]);
    }
}

// The inventory page's first screen: the category tree and the root's rows with stock.
void inventoryFirstScreen(benchmark::State &state, Shop &shop)
{
    Database &db = shop.dm->db();
    for (auto _ : state) {
        const CategoryTree tree = loadCategoryTree(db);
        // The first node of the loaded tree is queried with the flags as given.
        const BoundQuery q = Inventory::byCategory(tree.nodes[0].code, true, false);
        QueryModel grid(db);
        grid.setQuery(q.sql, q.params);
        benchmark::DoNotOptimize(grid.sum("zhoncinpu"));
    }
}

const bool registered = [] {
    benchmark::RegisterBenchmark("Ledger/page_100k", [](benchmark::State &s) {
        ledgerPage(s, bigShop());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Ledger/page_1k", [](benchmark::State &s) {
        ledgerPage(s, smallShop());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Inventory/first_screen_100k", [](benchmark::State &s) {
        inventoryFirstScreen(s, bigShop());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Inventory/first_screen_1k", [](benchmark::State &s) {
        inventoryFirstScreen(s, smallShop());
    })->Unit(benchmark::kMillisecond);
    addRatio("ledger page on 100k products / 200k entries vs 1k", "Ledger/page_100k",
             "Ledger/page_1k");
    addRatio("inventory first screen on 100k products vs 1k", "Inventory/first_screen_100k",
             "Inventory/first_screen_1k");
    return true;
}();

} // namespace
