/*
 * Seeds five product lines on four bills around the leap day and the turn of 2024, each with a
 * matching row in saozizhongtable. It checks that StockBills' node totals agree with the grid's
 * row count and sums and with the stock value statement. It also checks that the bill page shows
 * these totals and rereads them after a change.
 */
#include "common/fixture.h"
#include "db/query_model.h"
#include "stock/stock_bill_page.h"
#include "stock/stock_bills.h"
#include "ui/data_grid.h"

#include <QLabel>
#include <QStatusBar>
#include <QTreeWidget>

namespace pyt::testing {
namespace {

class StockBillsTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // Each line gives a bill number, the time taken in, the quantity taken in, the stock left
        // and the unit price; the first two lines share one bill.
        const struct
        {
            const char *bill, *when;
            int taken, stock;
            double price;
        } rows[] = {
            {"SA20240229001", "2024-02-29 23:59:59", 5, 4, 2.345}, // valued at 2.35
            {"SA20240229001", "2024-02-29 10:00:00", 3, 0, 99.99},
            {"SA20240301001", "2024-03-01 00:00:00", 10, 7, 0.5},
            {"SA20241231001", "2024-12-31 23:59:59", 2, 2, 1000},
            {"SA20250101001", "2025-01-01 00:00:00", 1, 1, 3},
        };
        int n = 0;
        for (const auto &r : rows) {
            // n makes each line's barcode and code unique, so the update below reaches exactly one
            // row.
            addProduct(QString("69%1").arg(n), QString("P%1").arg(n), "品", 9, r.stock, r.price);
            db().exec("update Sainbin set DanHo=?, cinputdate=?, cinputsu=?, zhoncinpu=? "
                      "where cbiho=?",
                      {r.bill, r.when, r.taken, r.taken * r.price, QString("P%1").arg(n)});
            ++n;
            db().exec("insert into saozizhongtable (outDanHo,jioutDanHo,zizufei,cExOutdate,"
                      "sztype) values ('-',?,1,?,7)",
                      {r.bill, r.when});
        }
    }
};

// The one-pass totals of a node give what the grid's own sums, count and the value statement
// give, at every level above the bills, with and without the lines sold out.
TEST_F(StockBillsTest, NodeTotalsAreWhatTheLinesSum)
{
    StockBills bills(db());
    // The list starts with one default-constructed key, followed by the year 2024 and its months 2
    // and 12.
    std::vector<DateTreeKey> keys(1);
    DateTreeKey y;
    y.level = DateTreeKey::Year;
    y.year = 2024;
    keys.push_back(y);
    DateTreeKey m = y;
    m.level = DateTreeKey::Month;
    m.month = 2;
    keys.push_back(m);
    m.month = 12;
    keys.push_back(m);
    for (const DateTreeKey &key : keys)
        for (const bool all : {true, false}) {
            SCOPED_TRACE(QString("%1 %2 %3").arg(key.level).arg(key.month).arg(all).toStdString());
            const StockBills::NodeTotals t = bills.nodeTotals(key, all);
            const BoundQuery q = bills.productLines(key, all);
            QueryModel model(db());
            model.setQuery(q.sql, q.params);
            EXPECT_EQ(t.lines, model.totalRows());
            EXPECT_EQ(std::vector<double>({t.cinputsu, t.zhoncinpu, t.chensu}),
                      model.sums({"cinputsu", "zhoncinpu", "chensu"}));
            EXPECT_EQ(t.stockValue, bills.stockValue(key));
        }
}

TEST_F(StockBillsTest, ThePageShowsTheTotalsAndReadsThemAgainAfterAChange)
{
    StockBillPage page(ctx());
    page.TabSheet11Show(); // opens the year of the newest bill: 2025
    QTreeWidget *tree = page.findChild<QTreeWidget *>();
    ASSERT_NE(tree, nullptr);
    // The 2024 node is the first child of the first top-level item.
    QTreeWidgetItem *year2024 = tree->topLevelItem(0)->child(0);
    ASSERT_EQ(year2024->text(0), "2024");
    tree->setCurrentItem(year2024);
    page.jinTreeView1Click();
    DataGrid *lines = page.findChild<DataGrid *>("rudbgrid1");
    // 2024 has four lines with stock 4 + 0 + 7 + 2 = 13, worth 4 × 2.35 + 7 × 0.5 + 2 × 1000 =
    // 2012.9.
    EXPECT_EQ(lines->footerText("chensu"), "13");
    EXPECT_EQ(page.statusText(2), "共有记录：4");
    EXPECT_EQ(page.statusText(3), "库存金额：2012.9");

    // P2 is the 0.5 line with stock 7; ten more raise the footer from 13 to 23 once the grid is
    // refreshed.
    db().exec("update Sainbin set chensu=chensu+10 where cbiho='P2'");
    lines->refresh();
    EXPECT_EQ(lines->footerText("chensu"), "23");
}

} // namespace
} // namespace pyt::testing
