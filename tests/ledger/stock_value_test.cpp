/*
 * Checks StockValueEntries, which writes stock-value ledger rows of type 100 from the stock table.
 * Once it has refreshed, it watches for changes so that later refreshes write only what changed.
 * Each test starts from the same seven stock rows over several bills. Results are compared against
 * a full rebuildAll, against write counts, across a rolled-back transaction and across a
 * reconnect.
 */
#include "common/fixture.h"
#include "finance/stock_value.h"

namespace pyt::testing {
namespace {

class StockValueTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // Three bills, a row without a bill number and one on a bill named "-".
        const struct
        {
            const char *code, *bill, *when;
            int stock;
            double price;
        } rows[] = {
            {"A1", "SA20240229001", "2024-02-29 23:59:59", 4, 2.345},
            {"A2", "SA20240229001", "2024-03-01 00:00:00", 3, 99.99},
            {"B1", "SA20240301001", "2024-03-01 08:00:00", 0, 10},
            {"B2", "SA20240301001", "2024-03-01 09:00:00", 7, 0.01},
            {"C1", "SA20241231001", "2024-12-31 23:59:59", 1, 1000},
            {"D1", nullptr, "2025-01-01 00:00:00", 2, 5.5},
            {"E1", "-", "2025-01-02 00:00:00", 6, 1.25},
        };
        for (const auto &r : rows) {
            // The code serves as name and item code and gets a 69 barcode. The bill number and
            // stock-in time are then set by hand, with a null bill for D1.
            addProduct(QString("69%1").arg(r.code), r.code, r.code, 9, r.stock, r.price);
            db().exec("update Sainbin set DanHo=?, cinputdate=? where cbiho=?",
                      {r.bill ? QVariant(QString(r.bill)) : QVariant(), r.when, r.code});
        }
    }

    // The entries as the grid shows them, in a fixed order.
    std::vector<QVariantList> entries()
    {
        // Rows are sorted by bill and value, so two snapshots compare row for row.
        return db().rows("select jioutDanHo, saorufei, zizufei, cExOutdate, saoziOption, "
                         "outDanHo, YesDenLuMi, wanlin, danwei, bazu from saozizhongtable "
                         "where sztype=100 order by jioutDanHo, saorufei");
    }
};

TEST_F(StockValueTest, RefreshAfterEachChangeGivesWhatAFullRefreshGives)
{
    StockValueEntries stock(db());
    // Watching starts only with the first refresh, which writes 5 entries.
    EXPECT_FALSE(stock.watching());
    EXPECT_EQ(stock.refresh(), 5);
    EXPECT_TRUE(stock.watching());

    const char *const changes[] = {
        "update Sainbin set chensu=chensu-1 where cbiho='A1'", // a sale
        "update Sainbin set chensu=0 where cbiho='C1'",        // a bill sold out
        "update Sainbin set chensu=5 where cbiho='B1'",        // stock back
        "update Sainbin set cinpujian=3.33 where cbiho='A2'",  // a corrected price
        "update Sainbin set cinputdate='2024-03-02 10:00:00' where cbiho='B2'",
        "update Sainbin set DanHo='SA20240301001' where cbiho='A2'", // moved to another bill
        "update Sainbin set DanHo=null where cbiho='E1'",            // loses its number
        "delete from Sainbin where cbiho='D1'",                      // a line deleted
        "insert into Sainbin (barcode,cbiho,cName,chensu,cinpujian,bianma,DanHo,cinputdate) "
        "values ('69F1','F1','F1',2,4.5,'QJS','SA20250105001','2025-01-05 10:00:00')",
        "delete from saozizhongtable where sztype=100 and jioutDanHo='SA20240301001'",
        "update saozizhongtable set saorufei=1 where sztype=100", // every entry spoiled
        "update Sainbin set chensu=0",                            // all sold
    };
    for (const char *change : changes) {
        SCOPED_TRACE(change);
        db().exec(change);
        // After each change, the incremental refresh must leave exactly what rebuildAll makes from
        // scratch. This holds even after entries are deleted or overwritten by hand.
        stock.refresh();
        const auto refreshed = entries();
        stock.rebuildAll();
        EXPECT_EQ(refreshed, entries());
    }
    // With every stock sold, no stock-value entries remain.
    EXPECT_TRUE(entries().empty());
}

TEST_F(StockValueTest, OnlyTheBillsThatChangedAreWritten)
{
    StockValueEntries stock(db());
    stock.refresh();
    EXPECT_EQ(stock.refresh(), 0);
    db().exec("update Sainbin set chensu=chensu-1 where cbiho in ('A1','B2')");
    // A1 and B2 sit on two different bills, so two writes are reported.
    EXPECT_EQ(stock.refresh(), 2);
    // Changes that do not reach stock value leave nothing to do.
    db().exec("update Sainbin set cName='新名', bianma='QJS001' where cbiho='C1'");
    db().exec("insert into saozizhongtable (outDanHo,jioutDanHo,saorufei,sztype) "
              "values ('-','OA1',5,50)");
    EXPECT_EQ(stock.refresh(), 0);
}

TEST_F(StockValueTest, ChangesRolledBackAreNotNoted)
{
    StockValueEntries stock(db());
    stock.refresh();
    const auto before = entries();
    {
        Transaction tx(db());
        db().exec("update Sainbin set chensu=100");
    } // rolled back
    // The update never committed, so nothing was noted and nothing is written.
    EXPECT_EQ(stock.refresh(), 0);
    EXPECT_EQ(entries(), before);
}

TEST_F(StockValueTest, AFreshConnectionRewritesEverything)
{
    StockValueEntries(db()).refresh();
    db().exec("update saozizhongtable set saorufei=0 where sztype=100");
    // restart() gives a new connection that is not watching. The next refresh therefore rewrites
    // all 5 entries and repairs the zeroed values.
    restart();
    StockValueEntries stock(db());
    EXPECT_FALSE(stock.watching());
    EXPECT_EQ(stock.refresh(), 5);
    EXPECT_EQ(db().scalar("select count(*) from saozizhongtable where sztype=100 and "
                          "saorufei=0")
                  .toInt(),
              0);
}

} // namespace
} // namespace pyt::testing
