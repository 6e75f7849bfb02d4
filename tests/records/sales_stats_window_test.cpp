/*
 * Drives SalesStatsWindow over the fixture's data with 2024-03-15 as today. The first test reads
 * each tab's table text and chart series as the month box, range box and current tab change. The
 * second makes the month chart the current tab, exports it as PNG and PDF, builds its print
 * document, and presses Print with a recording sink installed. `row` and `headers` read cells as
 * text so whole rows can be compared as one joined string.
 */
#include "print/mwprint_object.h"
#include "records/sales_stats_window.h"
#include "sales_stats_fixture.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QPieSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace pyt::testing {
namespace {

using SalesStatsWindowTest = SalesStatsFixture;

// A cell with no item becomes an empty string, so later columns keep their positions.
QStringList row(const QTableWidget *t, int r)
{
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return out;
}

QStringList headers(const QTableWidget *t)
{
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << t->horizontalHeaderItem(c)->text();
    return out;
}

TEST_F(SalesStatsWindowTest, EachChartHasItsTableOfTheFigures)
{
    // The third argument pins "today" so the fixture's dates line up with the tabs.
    SalesStatsWindow w(ctx(), nullptr, QDate(2024, 3, 15));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("销售统计："));
    QStringList captions;
    for (int i = 0; i < w.tabs->count(); ++i)
        captions << w.tabs->tabText(i);
    EXPECT_EQ(captions.join(QLatin1Char(',')),
              QStringLiteral("今日,按日,按月,数量前20,销售额前20,毛利前20,分类占比,员工销售,时段"));

    // 今日 beside Friday a week before.
    const QTableWidget *today = w.table(SalesStatsWindow::Today);
    EXPECT_EQ(headers(today).join(QLatin1Char('|')),
              QStringLiteral("项目|今日 2024-03-15|上周同日 2024-03-08|增减"));
    // +2.05 = 22.03 − 19.98; money differences carry an explicit plus sign.
    EXPECT_EQ(row(today, 0).join(QLatin1Char('|')), QStringLiteral("销售额|22.03|19.98|+2.05"));
    // Profit is 22.03 − 11.10 = 10.93 against 19.98 − 10.00 = 9.98, a gain of 0.95.
    EXPECT_EQ(row(today, 1).join(QLatin1Char('|')), QStringLiteral("毛利|10.93|9.98|+0.95"));
    // The bill-count difference is shown without a sign.
    EXPECT_EQ(row(today, 2).join(QLatin1Char('|')), QStringLiteral("单数|2|1|1"));
    // 11.02 − 19.98 = −8.96.
    EXPECT_EQ(row(today, 3).join(QLatin1Char('|')), QStringLiteral("平均每单|11.02|19.98|-8.96"));
    EXPECT_EQ(w.chartView(SalesStatsWindow::Today)->chart()->series().size(), 1);

    // 按日 of the leap month: bars of both years and their profit lines, a total row.
    w.monthBox->setCurrentIndex(1);
    w.tabs->setCurrentIndex(SalesStatsWindow::Days);
    const QTableWidget *days = w.table(SalesStatsWindow::Days);
    // 29 day rows plus a total row.
    ASSERT_EQ(days->rowCount(), 30);
    // The columns are day, then sales, profit and bills for 2024, then the same three for 2023;
    // 22.38 − 11.30 = 11.08.
    EXPECT_EQ(row(days, 28).join(QLatin1Char('|')),
              QStringLiteral("29日|22.38|11.08|2|0.00|0.00|0"));
    // The total's right half is February 2023's single bill: 1.50 sales, 0.75 profit.
    EXPECT_EQ(row(days, 29).join(QLatin1Char('|')),
              QStringLiteral("合计|22.38|11.08|2|1.50|0.75|1"));
    const QChart *chart = w.chartView(SalesStatsWindow::Days)->chart();
    ASSERT_EQ(chart->series().size(), 3);
    // Series 0 is the bars; series 1 and 2 are the profit lines of the two years.
    const auto *bars = qobject_cast<QBarSeries *>(chart->series()[0]);
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->barSets().size(), 2);
    EXPECT_EQ(bars->barSets()[0]->count(), 29);
    EXPECT_DOUBLE_EQ(bars->barSets()[0]->at(28), 22.38);
    // The profit lines: 29 days of 2024, 28 of 2023 (no point for a day that did not exist).
    const auto *profit = qobject_cast<QLineSeries *>(chart->series()[1]);
    const auto *profitBefore = qobject_cast<QLineSeries *>(chart->series()[2]);
    ASSERT_NE(profit, nullptr);
    ASSERT_NE(profitBefore, nullptr);
    EXPECT_EQ(profit->count(), 29);
    EXPECT_DOUBLE_EQ(profit->at(28).y(), 11.08);
    EXPECT_EQ(profitBefore->count(), 28);
    EXPECT_EQ(w.chartTitle(SalesStatsWindow::Days), QStringLiteral("按日 2024年2月"));

    // The rankings over the whole year; categories as a pie.
    w.rangeBox->setCurrentIndex(1);
    w.tabs->setCurrentIndex(SalesStatsWindow::TopSales);
    const QTableWidget *top = w.table(SalesStatsWindow::TopSales);
    ASSERT_EQ(top->rowCount(), 3);
    // The columns are rank, code, name, quantity, sales and profit. P3 earns 29.97 − 15.00 = 14.97
    // and P1 16.42 − 8.40 = 8.02.
    EXPECT_EQ(row(top, 0).join(QLatin1Char('|')), QStringLiteral("1|P3|杂物|3|29.97|14.97"));
    EXPECT_EQ(row(top, 2).join(QLatin1Char('|')), QStringLiteral("3|P1|矿泉水|7|16.42|8.02"));
    w.tabs->setCurrentIndex(SalesStatsWindow::Categories);
    const QTableWidget *cats = w.table(SalesStatsWindow::Categories);
    ASSERT_EQ(cats->rowCount(), 4);
    // 3 + 12 + 7 = 22 units; profit 64.39 − 32.40 = 31.99.
    EXPECT_EQ(row(cats, 3).join(QLatin1Char('|')), QStringLiteral("合计|22|64.39|100.0%|31.99"));
    EXPECT_NE(qobject_cast<QPieSeries *>(
                  w.chartView(SalesStatsWindow::Categories)->chart()->series().value(0)),
              nullptr);
    w.tabs->setCurrentIndex(SalesStatsWindow::Hours);
    // One row per hour plus one further row.
    EXPECT_EQ(w.table(SalesStatsWindow::Hours)->rowCount(), 25);
    // The return-only hour: profit −2.35 − (−1.20) = −1.15.
    EXPECT_EQ(row(w.table(SalesStatsWindow::Hours), 17).join(QLatin1Char('|')),
              QStringLiteral("17:00-18:00|0|-2.35|-1.15"));
}

TEST_F(SalesStatsWindowTest, ChartGoesToPictureToPdfAndToThePagePrinter)
{
    SalesStatsWindow w(ctx(), nullptr, QDate(2024, 3, 15));
    // The export and print calls below act on the chart of this tab.
    w.tabs->setCurrentIndex(SalesStatsWindow::Months);

    const QString png = home() + QStringLiteral("/chart.png");
    ASSERT_TRUE(w.exportPng(png));
    const QImage picture(png);
    // The picture must come out at 2000 × 1120 pixels.
    EXPECT_EQ(picture.size(), QSize(2000, 1120));
    // The bars are drawn: the sales colour of this year and the paler one of the year before.
    int thisYear = 0;
    int yearBefore = 0;
    // Every second pixel in both directions is sampled. Alpha is masked off, and only exact
    // matches of the two bar colours count.
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2) {
            const QRgb c = picture.pixel(x, y) & 0xffffff;
            thisYear += c == 0x2b78c2;
            yearBefore += c == 0xa9c4e0;
        }
    EXPECT_GT(thisYear, 1000);
    EXPECT_GT(yearBefore, 1000);

    const QString pdf = home() + QStringLiteral("/chart.pdf");
    ASSERT_TRUE(w.exportPdf(pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF file starts with the "%PDF" signature.
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));

    const PrintDocument doc = w.document(SalesStatsWindow::Months);
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = doc.texts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("销售统计：按月 2024年")));
    // The cells checked are a header, a month label, February and March totals, the year's sum, a
    // 2023 value and the total row.
    for (const char *cell : {"2024年销售额", "2月", "22.38", "42.01", "64.39", "4.69", "合计"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(cell))) << cell;
    // The page must carry the chart as a picture operation holding a non-null image.
    const auto pictureOp =
        std::find_if(doc.pages[0].ops.begin(), doc.pages[0].ops.end(),
                     [](const PrintOp &op) { return op.kind == PrintOp::Picture; });
    ASSERT_NE(pictureOp, doc.pages[0].ops.end());
    EXPECT_FALSE(pictureOp->image.isNull());

    auto sink = std::make_shared<RecordingSink>();
    // The recording sink receives print jobs while `scoped` lives. Clicking Print must deliver one
    // previewed document whose text matches `document()`.
    ScopedPrintSink scoped(sink);
    w.printButton->click();
    ASSERT_EQ(sink->delivered.size(), 1u);
    EXPECT_TRUE(sink->previewed[0]);
    EXPECT_EQ(sink->last().texts(0), texts);
}

} // namespace
} // namespace pyt::testing
