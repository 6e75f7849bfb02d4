/*
 * Drives the ledger page through a show and a tree click. Showing the page must book exactly one
 * stock-value entry (type 100) and select the income node. The grid footer must then follow
 * whichever tree node is clicked.
 */
#include "common/fixture.h"
#include "finance/ledger_page.h"
#include "ui/data_grid.h"

#include <QDir>
#include <QTreeWidget>

namespace pyt::testing {
namespace {

using LedgerPageTest = HomeFixture;

TEST_F(LedgerPageTest, EveryShowingBooksTheStockOnceAndListsIncome)
{
    addProduct("1", "A", "笔", 5, 4, 2.5); // stock value 10 on SA20260101001
    db().exec(
        "insert into saozizhongtable (outDanHo,jioutDanHo,saorufei,zizufei,cExOutdate,"
        "saoziOption,sztype) values ('-','OA20240001',30,0,'2024-03-05 08:00:00','售货收入',50),"
        "('-','SA20240305001',0,8,'2024-03-05 09:00:00','进货支出',7)");
    LedgerPage page(ctx());
    page.resize(900, 500);
    page.show();
    page.TabSheet5Show();
    EXPECT_EQ(db().scalar("select count(*) from saozizhongtable where sztype=100").toInt(), 1);

    QTreeWidget *tree = page.tree();
    QTreeWidgetItem *root = tree->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem *income = root->child(0);
    EXPECT_EQ(tree->currentItem(), income);
    ASSERT_EQ(income->childCount(), 2);
    EXPECT_EQ(income->child(0)->text(0), "售货收入");
    EXPECT_EQ(income->child(1)->text(0), "库存收入");
    // The income side sums the sale's 30 and the stock value of 10 to give 40. The expense of 8 is
    // on the other side.
    EXPECT_EQ(page.grid()->footerText("saoziOption"), "收支：40元");

    // The month node of March filters on 202403.
    QTreeWidgetItem *march = root->child(1)->child(0)->child(0)->child(0);
    ASSERT_EQ(march->text(0), "3 月");
    tree->setCurrentItem(march);
    page.saoziTreeView3Click();
    EXPECT_EQ(page.grid()->rowCountFetched(), 1);
    // Only the expense row of 8 falls under this expense, type, year and month branch, so one row
    // is fetched and the balance is -8.
    EXPECT_EQ(page.grid()->footerText("saoziOption"), "收支：-8元");
    page.grab().save(QDir::temp().filePath("ledger_page.png"));
}

} // namespace
} // namespace pyt::testing
