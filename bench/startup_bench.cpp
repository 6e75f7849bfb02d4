/*
 * Times opening a large shop with and without the database key. BigShop builds, once per process,
 * a shop folder whose database holds 100,000 product rows, then exports an unkeyed copy beside it.
 * The keyed benchmark runs a full TDataModule1 start each iteration, the unkeyed one repeats the
 * open, upgrade list and FEICAtype read on the plain copy, and addRatio pairs the two results.
 * Registration happens in a static initializer.
 */
#include "ratio.h"

#include "db/data_module.h"
#include "db/schema.h"
#include "db/textfmt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace pyt;

namespace {

// A shop folder with 100,000 product rows, and an unkeyed copy of its database.
struct BigShop
{
    QTemporaryDir dir;
    QString plainPath;

    BigShop()
    {
        {
            TDataModule1 dm(dir.path());
            dm.start();
            Database &db = dm.db();
            Transaction tx(db);
            Statement ins(db, "insert into Sainbin (barcode,cbiho,cName,danjain,chensu,bianma,"
                              "DanHo,cinputdate) values (?,?,?,?,?,?,?,?)");
            const QString when = nowText();
            for (int i = 0; i < 100000; ++i) {
                ins.reset();
                ins.bindAll({QString::number(6900000000000LL + i),
                             QString("WQ%1").arg(i, 6, 10, QChar('0')), QString("商品%1").arg(i),
                             10 + i % 90, i % 50, "QJS001", "SA20260101001", when});
                ins.exec();
            }
            tx.commit();
            plainPath = dir.filePath("plain.wqa");
            {
                Database create; // attach cannot create: the connection opened an existing file
                create.open(plainPath, QByteArray());
                create.exec("create table seed (x)");
                create.exec("drop table seed");
            }
            // An empty key attaches the new file unkeyed, so sqlcipher_export writes the main
            // database's schema and rows into it in plain form.
            db.exec("ATTACH DATABASE ? AS plain KEY ''", {plainPath});
            db.exec("SELECT sqlcipher_export('plain')");
            db.exec("DETACH DATABASE plain");
        }
    }
};

BigShop &shop()
{
    // Built on the first benchmark call, not at program load, and shared by both benchmarks.
    static BigShop s;
    return s;
}

void BM_StartupKeyed(benchmark::State &state)
{
    BigShop &s = shop();
    for (auto _ : state) {
        // Each iteration builds and destroys a fresh module, so both open and close are inside the
        // timing.
        TDataModule1 dm(s.dir.path());
        benchmark::DoNotOptimize(dm.start());
    }
}

// The same steps a start runs on an existing file, without the key.
void BM_StartupUnkeyed(benchmark::State &state)
{
    BigShop &s = shop();
    for (auto _ : state) {
        Database db;
        db.open(s.plainPath, QByteArray(), true);
        benchmark::DoNotOptimize(db.isReadable());
        schema::runUpgrades(db);
        Statement st(db,
                     "select CAHOtype, usfei, jinfen, feilu, ctype, xiaotype, bazu from FEICAtype");
        while (st.step())
            benchmark::DoNotOptimize(st.text(0));
    }
}

const bool registered = [] {
    benchmark::RegisterBenchmark("Startup/keyed_100k", BM_StartupKeyed)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Startup/unkeyed_100k", BM_StartupUnkeyed)
        ->Unit(benchmark::kMillisecond);
    addRatio("start-up on 100k products: keyed / unkeyed", "Startup/keyed_100k",
             "Startup/unkeyed_100k");
    return true;
}();

} // namespace
