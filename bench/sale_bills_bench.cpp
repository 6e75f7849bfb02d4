/*
 * Builds two sales histories, 1,000,000 sold lines and 10,000, and times the 销售单 page shown and
 * one day clicked on each. SalesShop writes bills and their lines in one transaction through
 * TDataModule1. bigShop and smallShop each build their history once, when it is first used. The
 * steps read the date tree, the totals and the first pages of the line and bill grids through
 * SaleBills and QueryModel. The registered ratios set the large history against the small.
 */
#include "ratio.h"

#include "db/data_module.h"
#include "db/query_model.h"
#include "db/textfmt.h"
#include "records/sale_bills.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace pyt;

namespace {

// Three years of selling, three lines a bill, written the way posting writes them (the
// triggers keep the day totals as they go).
struct SalesShop
{
    QTemporaryDir dir;
    std::unique_ptr<TDataModule1> dm;

    explicit SalesShop(int lines)
    {
        dm = std::make_unique<TDataModule1>(dir.path());
        dm->start();
        Database &db = dm->db();
        Transaction tx(db);
        Statement bill(db, "insert into Outdan (outDanHo,cExOutdate,sabenjian,yujiaojain,"
                           "sidanjain,CAHO,wanlin,adder,ccName,cXiaotype,bazu) "
                           "values (?,?,?,?,?,'-','小王','-','-',0,'-')");
        Statement line(db, "insert into OutSainbin (SainbinID,cbiho,barcode,cName,DanHo,outDanHo,"
                           "CAHO,bianma,cinpujian,chensu,sabenjian,danjain,cExOutdate,wanlin,"
                           "danwei,candi,cXiaotype) "
                           "values (?,?,?,?,'SA1',?,'-','QJS',?,?,?,?,?,'小王','个','-',0)");
        // Three lines a bill, rounded up: 1,000,000 lines give 333,334 bills, the last holding one
        // line.
        const int bills = (lines + 2) / 3;
        const QDateTime start(QDate(2023, 1, 1), QTime(8, 0));
        // Seconds from 2023-01-01 to 2026-01-01 (1,096 days) less an hour, so bill b at
        // span*b/bills lies between 2023-01-01 08:00 and just before 2026-01-01 07:00; span*b
        // reaches about 3e13, hence qint64.
        const qint64 span = qint64(QDate(2023, 1, 1).daysTo(QDate(2026, 1, 1))) * 86400 - 3600;
        for (int b = 0; b < bills; ++b) {
            const QString number = QStringLiteral("OA%1").arg(b, 9, 10, QLatin1Char('0'));
            const QString when = dateTimeText(start.addSecs(span * b / bills));
            double cost = 0;
            double amount = 0;
            // The second test ends the last bill at the line count when that is not a multiple of
            // three.
            for (int k = 0; k < 3 && b * 3 + k < lines; ++k) {
                const int i = b * 3 + k;
                // Products cycle over 5,000; purchase price 2..41, quantity 1..4, and the line's
                // danjain is (purchase+1.5)*quantity. For i = 0: product 0, cost 2, amount 3.5.
                const int product = i % 5000;
                const double purchase = 2 + product % 40;
                const int quantity = 1 + i % 4;
                line.reset();
                line.bindAll({product, QStringLiteral("P%1").arg(product),
                              QString::number(6900000000000LL + product),
                              QStringLiteral("商品%1").arg(product), number, purchase, quantity,
                              purchase * quantity, (purchase + 1.5) * quantity, when});
                line.exec();
                cost += purchase * quantity;
                amount += (purchase + 1.5) * quantity;
            }
            bill.reset();
            // The bill takes the summed cost and amount, with sidanjain 0.5 below the amount.
            bill.bindAll({number, when, cost, amount, amount - 0.5});
            bill.exec();
        }
        tx.commit();
    }
};

SalesShop &bigShop()
{
    // Function-local statics: each history is built by the first benchmark that asks for it and
    // kept for the rest of the process.
    static SalesShop s(1000000);
    return s;
}
SalesShop &smallShop()
{
    static SalesShop s(10000);
    return s;
}

// Showing 销售单: the tree, the root's totals and the first screen of both grids.
void showPage(Database &db)
{
    SaleBills sales(db);
    const DateTreeNode root = sales.tree();
    const SaleTotals totals = sales.totals(root.key);
    QueryModel lines(db);
    const RecordQuery l = SaleBills::lines(root.key);
    lines.setQuery(l.sql, l.params);
    QueryModel bills(db);
    const RecordQuery b = SaleBills::bills(root.key);
    bills.setQuery(b.sql, b.params);
    // Summing every result keeps each query's work observable to DoNotOptimize.
    benchmark::DoNotOptimize(totals.received.units() + lines.fetchedRows() + bills.fetchedRows() +
                             qint64(root.children.size()));
}

// Clicking a day: its bill nodes, its totals and the first screen of both grids.
void clickDay(Database &db)
{
    // A fixed day inside the generated three years.
    DateTreeKey day;
    day.level = DateTreeKey::Day;
    day.year = 2024;
    day.month = 6;
    day.day = 15;
    SaleBills sales(db);
    const auto billNodes = sales.billsOfDay(day);
    const SaleTotals totals = sales.totals(day);
    QueryModel lines(db);
    const RecordQuery l = SaleBills::lines(day);
    lines.setQuery(l.sql, l.params);
    QueryModel bills(db);
    const RecordQuery b = SaleBills::bills(day);
    bills.setQuery(b.sql, b.params);
    benchmark::DoNotOptimize(totals.received.units() + lines.fetchedRows() + bills.fetchedRows() +
                             qint64(billNodes.size()));
}

const bool registered = [] {
    // The lambda captures both function pointers, and the history is reached when the benchmark
    // first runs, so building it falls before the timed loop.
    const auto add = [](const char *name, void (*step)(Database &), SalesShop &(*shop)()) {
        benchmark::RegisterBenchmark(name, [step, shop](benchmark::State &state) {
            Database &db = shop().dm->db();
            for (auto _ : state)
                step(db);
        })->Unit(benchmark::kMillisecond);
    };
    add("SaleBills/show_page_1M", showPage, bigShop);
    add("SaleBills/show_page_10k", showPage, smallShop);
    add("SaleBills/click_day_1M", clickDay, bigShop);
    add("SaleBills/click_day_10k", clickDay, smallShop);
    // Captureless, so it converts to the plain function pointer that add takes.
    const auto both = [](Database &db) {
        showPage(db);
        clickDay(db);
    };
    add("SaleBills/show_and_day_1M", both, bigShop);
    add("SaleBills/show_and_day_10k", both, smallShop);
    addRatio("sale bills page shown, 1M sold lines vs 10k", "SaleBills/show_page_1M",
             "SaleBills/show_page_10k");
    addRatio("sale bills day clicked, 1M sold lines vs 10k", "SaleBills/click_day_1M",
             "SaleBills/click_day_10k");
    addRatio("sale bills page shown and a day clicked, 1M vs 10k", "SaleBills/show_and_day_1M",
             "SaleBills/show_and_day_10k");
    return true;
}();

} // namespace
