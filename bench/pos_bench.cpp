/*
 * Times the till: entering one code into the basket, posting a ten-line sale through SalePosting,
 * and the same rows written by bare prepared statements as a floor. Till builds a database per
 * benchmark call, either through TDataModule1 or as a plain file with the schema made directly,
 * and stocks it with products. fillBasket adds the lines outside the measured time, and the
 * posting or the bound writes then take them from the basket. The ratios compare catalogue sizes,
 * posting against the floor, and keyed against plain storage.
 */
#include "ratio.h"

#include "db/data_module.h"
#include "db/schema.h"
#include "db/textfmt.h"
#include "pos/sale_basket.h"
#include "pos/sale_posting.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace pyt;

namespace {

// A shop database holding `products` product rows, keyed as the program keeps it or plain.
struct Till
{
    QTemporaryDir dir;
    std::unique_ptr<TDataModule1> dm;
    std::unique_ptr<Database> plain;
    // The plain database's card types; nothing here fills it.
    std::vector<Tfeitype> cardTypes;

    Till(int products, bool keyed)
    {
        if (keyed) {
            dm = std::make_unique<TDataModule1>(dir.path());
            dm->start();
        } else {
            plain = std::make_unique<Database>();
            // Opened with an empty QByteArray as key; its tables come from schema::createAll
            // instead of the data module.
            plain->open(dir.filePath("plain.wqa"), QByteArray());
            schema::createAll(*plain);
        }
        Database &d = db();
        Transaction tx(d);
        Statement ins(d, "insert into Sainbin (barcode,cbiho,cName,danjain,chensu,cinpujian,"
                         "bianma,DanHo,cinputdate,danwei) values (?,?,?,?,?,?,?,?,?,?)");
        const QString when = nowText();
        for (int i = 0; i < products; ++i) {
            ins.reset();
            // A stock of 1,000,000,000 per product, so repeated sales never run it down; purchase
            // price 5..54, sale price 10..99.
            ins.bindAll({QString::number(6900000000000LL + i),
                         QString("WQ%1").arg(i, 6, 10, QChar('0')), QString("商品%1").arg(i),
                         10 + i % 90, 1000000000, 5 + i % 50, "QJS", "SA20260101001", when, "个"});
            ins.exec();
        }
        tx.commit();
    }

    Database &db() { return dm ? dm->db() : *plain; }
    std::vector<Tfeitype> &types() { return dm ? dm->cardTypes() : cardTypes; }

    void fillBasket(int lines)
    {
        SaleBasket basket(db());
        for (int i = 0; i < lines; ++i) {
            // Barcodes 7 apart (0, 7, 14, ...) with quantities 1, 2, 3 in turn; ten lines need
            // more than 63 products.
            const CodeLookup found = basket.lookup(QString::number(6900000000000LL + 7 * i));
            basket.addProduct(found.product, 1 + i % 3, false, "OA20260001", "Admin");
        }
    }
};

void enterCode(benchmark::State &state)
{
    // A new Till on every call of this function: the database is rebuilt outside the timed loop.
    Till till(int(state.range(0)), true);
    SaleBasket basket(till.db());
    qint64 i = 0;
    for (auto _ : state) {
        // Codes spread over the whole catalogue; half by barcode, half by product code.
        const qint64 n = (i++ * 7919) % state.range(0);
        const QString code = n % 2 ? QString::number(6900000000000LL + n)
                                   : QString("WQ%1").arg(n, 6, 10, QChar('0'));
        const CodeLookup found = basket.lookup(code);
        basket.addProduct(found.product, 1, false, "OA20260001", "Admin");
        // Removing the line just added keeps the basket at one line, so each iteration costs the
        // same; it takes the line's ID from the connection's last insert.
        basket.deleteLine(till.db().lastInsertId());
    }
}
BENCHMARK(enterCode)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void postTenLines(benchmark::State &state)
{
    // range(0): 1 keyed, 0 plain.
    Till till(1000, state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        till.fillBasket(10);
        state.ResumeTiming();
        SalePosting posting(till.db(), till.types(), "晓舟", "Admin");
        SaleOrder order;
        order.OutDanho = "OA20260001";
        order.addsoft = order.yusoft = Money::fromYuan(100);
        QStringList receipt;
        Tfeitype card;
        if (!posting.AddOUtSainbinsql(order, receipt, card))
            state.SkipWithError("posting failed");
    }
}
BENCHMARK(postTenLines)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The floor: the same rows written by prepared statements with bound values, one transaction,
// nothing read back and nothing checked.
void boundTenLines(benchmark::State &state)
{
    Till till(1000, true);
    Database &db = till.db();
    for (auto _ : state) {
        state.PauseTiming();
        till.fillBasket(10);
        // The lines are read back through a new SaleBasket while timing is paused, so the timed
        // part only writes.
        const std::vector<BasketLine> lines = SaleBasket(db).lines();
        state.ResumeTiming();
        Transaction tx(db);
        Statement sold(db, "insert into OutSainbin (SainbinID,cbiho,cName,cxinho,barcode,danwei,"
                           "DanHo,feilu,CAHO,OutDanHo,danjain,chensu,sabenjian,cExOutdate,wanlin,"
                           "catypeid,catypepaid,bianma,cinpujian,candi,cinputdate,cXiaotype,"
                           "bifajian,mindanjain,mandanjain,YesDenLuMi) values "
                           "(?,?,?,'-',?,?,?,100,'-','OA20260001',?,?,?,?,'Admin',0,0,'QJS',?,'-',"
                           "?,0,0,0,0,'晓舟')");
        Statement stock(db, "UpDate Sainbin set chensu=chensu-? where ID=?");
        for (const BasketLine &l : lines) {
            sold.reset();
            // Twelve values for the twelve placeholders in order: saofei goes to danjain,
            // cinpujian times chensu to sabenjian, and cExOutdate fills both cExOutdate and
            // cinputdate.
            sold.bindAll({l.SainbinID, l.cbiho, l.cName, l.barcode, l.danwei, l.DanHo,
                          l.saofei.toSql(), l.chensu, (l.cinpujian * l.chensu).toSql(),
                          l.cExOutdate, l.cinpujian.toSql(), l.cExOutdate});
            sold.exec();
            stock.reset();
            stock.bindAll({l.chensu, l.SainbinID});
            stock.exec();
        }
        const QString when = nowText();
        db.exec("INSERT INTO Outdan (outDanHo,cExOutdate,sabenjian,yujiaojain,sidanjain,cuilu,"
                "feilu,CAHO,wanlin,YesDenLuMi,adder,ccName,cXiaotype,bazu) VALUES("
                "'OA20260001',?,50,100,100,0,100,'-','Admin','晓舟','-','-',0,'-')",
                {when});
        db.exec("insert into saozizhongtable (outDanHo,jioutDanHo,saorufei,zizufei,cExOutdate,"
                "saoziOption,sztype,YesDenLuMi,wanlin,danwei,adder,ccName,cXiaotype,bazu) "
                "VALUES('-',?,100,0,?,'售货收入',50,'晓舟','Admin','-','-','-',0,'-')",
                {"OA2026" + when.right(8), when});
        db.exec("insert into yaingong(cbiho,outDanHo,ximu,liyun,danjain,yujiaojain,benjain,"
                "sidanjain,bazu,jeiDate,wili) values ('Admin','OA20260001','出售一批商品',50,100,"
                "100,50,100,'出售一批商品',?,'Admin')",
                {when});
        // Cleared before the commit, so these rows and the clearing land together.
        db.exec("delete from LinSainbin");
        tx.commit();
    }
}
BENCHMARK(boundTenLines)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool kRatios = [] {
    addRatio("enter code: 100,000 products / 1,000 products", "enterCode/100000", "enterCode/1000");
    addRatio("post 10 lines / the same rows by bound statements", "postTenLines/1",
             "boundTenLines");
    addRatio("post 10 lines: keyed / unkeyed database", "postTenLines/1", "postTenLines/0");
    return true;
}();

} // namespace
