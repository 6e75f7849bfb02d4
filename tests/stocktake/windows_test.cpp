// The count window, the write-off dialog, the supplier return dialog and the history window,
// driven offscreen.
#include "common/fixture.h"
#include "db/textfmt.h"
#include "print/mwprint_object.h"
#include "stock/stock_history_window.h"
#include "stock/stockin_posting.h"
#include "stock/stocktake_window.h"
#include "stock/supplier_return_dialog.h"
#include "stock/write_off_dialog.h"
#include "ui/msg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace pyt::testing {
namespace {

// Each test starts from one posted stock-in line of 10 units at 61.30 each, so stock is 10 and
// every money figure below is a multiple of 61.30.
class StockWindowTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // The clock is pinned so the date part of generated numbers such as PD20260315001 and
        // BS20260315001 is known in advance.
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        ctx().currentUser = "Admin";
        TSainbin line;
        line.cbiho = "K1";
        line.barcode = "690100";
        line.cName = "保温杯";
        line.DanHo = "SA20260315001";
        line.cinputsu = 10;
        line.cinpujian = yuan("61.30");
        line.danwei = "个";
        line.bianma = "QJS";
        line.cinputdate = now();
        StockInPosting(db(), "晓舟", "Admin").AddSainbin(line, {"某某商行", "-", "-"});
    }
    void TearDown() override
    {
        // An empty QDateTime undoes the pinning from SetUp so later fixtures see the real clock
        // again.
        setFixedNow(QDateTime());
        HomeFixture::TearDown();
    }
    // This sums the remaining quantity over all stock-in rows; with the single line from SetUp it
    // starts at 10.
    qint64 stock() { return db().scalar("select sum(chensu) from Sainbin").toLongLong(); }
};

TEST_F(StockWindowTest, ScansAddTypedQuantitiesReplaceAndThePostIsShownAndPrinted)
{
    auto sink = std::make_shared<RecordingSink>();
    ScopedPrintSink printing(sink);
    msg::Recorder shown;
    TpandianForm1 w(ctx());
    EXPECT_TRUE(w.currentNumber().isEmpty());
    ASSERT_TRUE(w.newCount(CountScope::Shop, {}, "全店"));
    EXPECT_EQ(w.currentNumber(), "PD20260315001");
    // One scan plus one Enter from the code edit gives a counted quantity of 2 on the same count,
    // not a second count.
    w.scan("690100");
    // A scanner ends each code with Enter: it counts one more and opens no new count.
    w.codeEdit()->setText("690100");
    QTest::keyClick(w.codeEdit(), Qt::Key_Return);
    EXPECT_EQ(w.currentNumber(), "PD20260315001");
    EXPECT_EQ(db().scalar("select count(*) from Pandian").toInt(), 1);
    ASSERT_EQ(w.lineTable()->rowCount(), 1);
    EXPECT_EQ(w.lineTable()->item(0, 4)->text(), "2");
    // A non-numeric typed quantity is ignored, leaving the counted value at 2.
    w.quantityEdit()->setText("abc");
    w.enterTyped("K1", "abc");
    EXPECT_EQ(w.lineTable()->item(0, 4)->text(), "2");
    // A typed quantity replaces the scanned total: system 10, counted 8, difference -2, and -2 ×
    // 61.30 = -122.60.
    w.quantityEdit()->setText("8");
    w.enterTyped("K1", "8");
    EXPECT_EQ(w.lineTable()->item(0, 3)->text(), "10");
    EXPECT_EQ(w.lineTable()->item(0, 5)->text(), "-2");
    EXPECT_EQ(w.lineTable()->item(0, 7)->text(), "-122.60");
    EXPECT_TRUE(w.footerLabel()->text().contains("盘亏金额 ￥122.60"));
    w.scan("nothing");
    EXPECT_EQ(shown.lastText(), "没有这个商品：nothing");

    // The count sheet carries a column for the counted quantity but none for the system quantity.
    w.printSheet();
    ASSERT_EQ(sink->delivered.size(), 1u);
    EXPECT_TRUE(sink->delivered[0].texts(0).contains("实盘数量"));
    EXPECT_FALSE(sink->delivered[0].texts(0).contains("系统数量"));

    shown.clear();
    // Posting sets stock to the counted 8 and reports the gain and loss totals.
    ASSERT_TRUE(w.postCount());
    EXPECT_EQ(shown.lastText(), "盘点单 PD20260315001 已过账：盘盈 ￥0.00，盘亏 ￥122.60。");
    EXPECT_EQ(stock(), 8);
    w.printReport();
    ASSERT_EQ(sink->delivered.size(), 2u);
    EXPECT_TRUE(sink->delivered[1].texts(0).contains("-122.60"));

    // Reopened, the window shows the posted count, which takes no more counting.
    TpandianForm1 again(ctx());
    EXPECT_EQ(again.currentNumber(), "PD20260315001");
    EXPECT_FALSE(again.codeEdit()->isEnabled());
}

TEST_F(StockWindowTest, AWriteOffAboveTheStockIsRefusedWithAMessage)
{
    msg::Recorder shown;
    TbaosunForm1 w(ctx(), "K1");
    w.quantityEdit()->setText("11");
    EXPECT_FALSE(w.post());
    EXPECT_EQ(shown.lastText(), "报损数量 11 超过了库存 10，不能报损。");
    w.quantityEdit()->setText("2");
    w.reasonBox()->setEditText("摔坏了");
    ASSERT_TRUE(w.post());
    EXPECT_EQ(shown.lastText(), "报损单 BS20260315001 已记账，报损金额 ￥122.60。");
    EXPECT_EQ(db().scalar("select yuanyin from Baosun").toString(), "摔坏了");

    // The history lists the stock-in first and the write-off second, with the running balance 10 -
    // 2 = 8 agreeing with the stock.
    TliushuiForm1 history(ctx(), "K1");
    ASSERT_EQ(history.table()->rowCount(), 2);
    EXPECT_EQ(history.table()->item(1, 1)->text(), "报损");
    EXPECT_EQ(history.table()->item(1, 4)->text(), "2");
    EXPECT_EQ(history.table()->item(1, 5)->text(), "8");
    EXPECT_EQ(history.stateLabel()->text(), "流水结存 8 与库存相符。");
}

// Column 7 shows the returnable 10 and column 8 takes the amount to return; 11 is refused, while 3
// leaves 7 in stock and prints 3 × 61.30 = 183.90 with the supplier and the receipt number.
TEST_F(StockWindowTest, ASupplierReturnPrintsItsNoteWithSignatures)
{
    auto sink = std::make_shared<RecordingSink>();
    ScopedPrintSink printing(sink);
    msg::Recorder shown;
    TtuigongForm1 w(ctx(), "SA20260315001");
    ASSERT_EQ(w.table()->rowCount(), 1);
    EXPECT_EQ(w.table()->item(0, 7)->text(), "10");
    w.table()->item(0, 8)->setText("11");
    EXPECT_FALSE(w.post());
    EXPECT_EQ(shown.lastText(), "保温杯 最多只能退 10个。");
    w.table()->item(0, 8)->setText("3");
    ASSERT_TRUE(w.post());
    EXPECT_EQ(stock(), 7);
    ASSERT_EQ(sink->delivered.size(), 1u);
    const QString page = sink->delivered[0].texts(0).join('|');
    EXPECT_TRUE(page.contains("某某商行"));
    EXPECT_TRUE(page.contains("SA20260315001"));
    EXPECT_TRUE(page.contains("183.90"));
    EXPECT_TRUE(page.contains("签名"));
}

} // namespace
} // namespace pyt::testing
