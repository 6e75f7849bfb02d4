/*
 * Tests DataGrid and its QueryModel on a scratch table g. It covers columns with titles, formats,
 * code texts and footers, paged fetching, and footer sums taken over the whole result rather than
 * the fetched rows. It also covers grids sharing one named query and a footer strip that stays
 * under its columns as the view is resized and scrolled. formatValue, which turns a value and a
 * shop format string into cell text, is checked on its own at the end.
 */
#include "common/fixture.h"
#include "db/money.h"
#include "db/textfmt.h"
#include "ui/data_grid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>

namespace pyt {
namespace {

using testing::HomeFixture;

class DataGridTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        db().exec("create table g(id integer primary key, name text, amount numeric(12,2), "
                  "kind integer)");
    }
    // Adds n rows in one transaction, all with the same amount, with kind cycling from 0 to 3.
    void addRows(int n, double amount = 1.25)
    {
        Transaction t(db());
        for (int i = 0; i < n; ++i)
            db().exec("insert into g(name, amount, kind) values(?,?,?)",
                      {QStringLiteral("n%1").arg(i), amount, i % 4});
        t.commit();
    }
    // Column 0's footer is fixed text, column 2 sums with two decimals, and column 3 shows kind
    // through saleTypeText.
    GridColumns columns()
    {
        return {GridColumn("序号", "id", 40).footer("小计"), GridColumn("名称", "name", 90),
                GridColumn("金额", "amount", 80).format("0.00").sum(),
                GridColumn("类型", "kind", 50).text(saleTypeText)};
    }
};

TEST_F(DataGridTest, FooterSumCoversRowsNotYetFetched)
{
    addRows(1000);
    DataGrid grid;
    grid.setColumns(columns());
    grid.setQuery(db(), "select * from g order by id");
    ASSERT_LT(grid.rowCountFetched(), 1000);
    EXPECT_TRUE(grid.queryModel()->canFetchMore());
    // 1000 × 1.25 = 1250.00 while fewer rows are fetched, so the sum comes from the whole query.
    EXPECT_EQ(grid.footerText("amount"), "1250.00");
    EXPECT_EQ(grid.footerText("id"), "小计");

    grid.setQuery(db(), "select * from g where id<=?", {3});
    EXPECT_EQ(grid.rowCountFetched(), 3);
    // Ids 1 to 3 give 3 × 1.25 = 3.75; no rows give 0.00, not an empty footer.
    EXPECT_EQ(grid.footerText("amount"), "3.75");
    grid.setQuery(db(), "select * from g where id<0");
    EXPECT_EQ(grid.footerText("amount"), "0.00");
}

TEST_F(DataGridTest, FetchingMoreKeepsRowsInOrder)
{
    addRows(600);
    QueryModel model(db());
    model.setPageSize(256);
    model.setQuery("select id from g order by id desc");
    // A page of 256 rows is fetched first; fetchAll reads the other 344.
    EXPECT_EQ(model.fetchedRows(), 256);
    model.fetchAll();
    EXPECT_EQ(model.fetchedRows(), 600);
    EXPECT_EQ(model.value(0, "id").toInt(), 600);
    // Field lookup ignores case, so "ID" finds the id column.
    EXPECT_EQ(model.value(599, "ID").toInt(), 1);
    EXPECT_EQ(model.totalRows(), 600);
}

TEST_F(DataGridTest, CellsShowFormatsAndCodeTexts)
{
    db().exec("insert into g(name, amount, kind) values('a', 12.5, 1), ('b', -3, 7)");
    DataGrid grid;
    grid.setColumns(columns());
    grid.setQuery(db(), "select * from g order by id");
    EXPECT_EQ(grid.cellText(0, 2), "12.50");
    // kind 1 shows as 批发; kind 7, with no text of its own, as 不明.
    EXPECT_EQ(grid.cellText(0, 3), "批发");
    EXPECT_EQ(grid.cellText(1, 3), "不明");
    // 12.5 + (-3) = 9.50, reached here by column index.
    EXPECT_EQ(grid.footerText(2), "9.50");
    // A footer can be set as text over a column that has no sum; toShortString drops the trailing
    // zero.
    grid.setFooterText("name", "毛利：" + Money::fromFen(950).toShortString() + "元");
    EXPECT_EQ(grid.footerText("name"), "毛利：9.5元");

    grid.selectRow(1);
    EXPECT_EQ(grid.currentValue("name").toString(), "b");
    EXPECT_EQ(grid.currentRecord().value("kind").toInt(), 7);
}

TEST_F(DataGridTest, SharedQueryRefreshesEveryGridShowingIt)
{
    addRows(2);
    QueryModel &shared = dm().sharedQuery("saoliQuery1");
    // The same name gives back the same model.
    EXPECT_EQ(&shared, &dm().sharedQuery("saoliQuery1"));
    DataGrid a, b;
    a.setColumns(columns());
    b.setColumns({GridColumn("金额", "amount").sum()});
    a.setQueryModel(&shared);
    b.setQueryModel(&shared);
    shared.setQuery("select * from g");
    EXPECT_EQ(b.rowCountFetched(), 2);
    // b's column has no format, so 2 × 1.25 shows as 2.5.
    EXPECT_EQ(b.footerText("amount"), "2.5");

    addRows(1, 10);
    // One refresh of the shared model updates both grids: 1.25 + 1.25 + 10 = 12.50 in a and 12.5
    // in b.
    shared.refresh();
    EXPECT_EQ(a.rowCountFetched(), 3);
    EXPECT_EQ(a.footerText("amount"), "12.50");
    EXPECT_EQ(b.footerText("amount"), "12.5");
}

TEST_F(DataGridTest, BadStatementLeavesTheGridEmpty)
{
    DataGrid grid;
    grid.setColumns(columns());
    // A failing statement returns false and leaves no rows; the summed footer still shows 0.00.
    EXPECT_FALSE(grid.setQuery(db(), "select * from missing_table"));
    EXPECT_EQ(grid.rowCountFetched(), 0);
    EXPECT_EQ(grid.footerText("amount"), "0.00");
}

TEST_F(DataGridTest, WithoutColumnsShowsEveryField)
{
    addRows(1);
    DataGrid grid;
    grid.setQuery(db(), "select name, amount from g");
    ASSERT_EQ(grid.columns().size(), 2u);
    // Without columns, each field gets a column titled with its name.
    EXPECT_EQ(grid.columns()[0].title, "name");
    EXPECT_EQ(grid.cellText(0, 1), "1.25");
}

TEST_F(DataGridTest, FooterFollowsColumnsWhenResizedAndScrolled)
{
    addRows(30);
    DataGrid grid;
    grid.resize(260, 150);
    grid.setColumns(columns());
    grid.setQuery(db(), "select * from g");
    grid.show();
    // The footer cell starts at the column's left edge, or at the viewport's left when the column
    // is partly scrolled out, and sits just below the viewport.
    auto underColumn = [&](int c) {
        const QRect cell = grid.footerCellRect(c);
        const QRect vp = grid.viewport()->geometry();
        EXPECT_EQ(cell.left(), qMax(vp.left(), vp.left() + grid.columnViewportPosition(c))) << c;
        EXPECT_EQ(cell.top(), vp.bottom() + 1) << c;
    };
    underColumn(2);
    // Saves an image for looking at; nothing reads it back.
    grid.grab().save(QStringLiteral("/tmp/grid.png"));

    grid.setColumnWidth(0, 120);
    underColumn(2);
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    underColumn(2);
    underColumn(3);
    // The last row can be scrolled above the footer.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    // With the bar at its end, the last row lies within the viewport and is not hidden under the
    // footer.
    const QRect last = grid.visualRect(grid.model()->index(29, 0));
    EXPECT_LE(last.bottom(), grid.viewport()->height());
    grid.grab().save(QStringLiteral("/tmp/grid_scrolled.png"));
}

// Row counts that fit the view only without the footer's room once made the scroll bar come
// and go on every layout, a loop that kept a page busy for as long as it was open.
TEST_F(DataGridTest, LayoutSettlesWhenTheFooterDecidesTheScrollBar)
{
    addRows(40);
    struct Counter : QObject
    {
        int shows = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Show || e->type() == QEvent::Hide)
                ++shows;
            return false;
        }
    };
    // Every row count from 1 to 40 in a 300×220 grid, to hit the counts where the bar is needed
    // only once the footer's room is taken.
    for (int rows = 1; rows <= 40; ++rows) {
        DataGrid grid;
        grid.resize(300, 220);
        grid.setColumns(columns());
        grid.setQuery(db(), "select * from g where id<=?", {rows});
        grid.show();
        // Five passes let the first layout settle before counting starts.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        Counter counter;
        grid.verticalScrollBar()->installEventFilter(&counter);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        // Any show or hide of the bar after settling would mean the layout is still flipping.
        EXPECT_EQ(counter.shows, 0) << rows << " rows";
        if (grid.verticalScrollBar()->isVisible()) {
            grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
            const QRect last = grid.visualRect(grid.model()->index(rows - 1, 0));
            EXPECT_LE(last.bottom(), grid.viewport()->height()) << rows << " rows";
        }
    }
}

TEST_F(DataGridTest, FootersAndFiguresAreNeverCut)
{
    // Two rows summing to 524,771,759.00 in columns of the default width.
    db().exec("insert into g(name, amount, kind) values ('进货', 524000000.00, 0), "
              "('销售', 771759.00, 1)");
    DataGrid grid;
    grid.resize(700, 300);
    grid.setColumns({GridColumn("序号", "id").footer("小计"), GridColumn("名称", "name"),
                     GridColumn("收入", "amount").format("￥0.00").sum(),
                     GridColumn("项目", "kind").footer("收支：524771759.00元")});
    grid.setQuery(db(), "select * from g order by id");
    grid.show();
    grid.grab(); // paints the footer as the screen would
    // Footers show whole: the sum with its ￥ and the fixed texts.
    EXPECT_EQ(grid.footerTextShown(2), "￥524771759.00");
    EXPECT_EQ(grid.footerTextShown(3), "收支：524771759.00元");
    EXPECT_EQ(grid.footerTextShown(0), "小计");
    // The figures of the rows show whole as well; a name may still be cut.
    const QFontMetrics metrics(grid.font());
    // Column 2 widens to fit its widest figure, while the name column keeps 80.
    EXPECT_GE(grid.columnWidth(2), metrics.horizontalAdvance("￥524000000.00"));
    EXPECT_EQ(grid.columnWidth(1), 80);

    // A column the user narrows again shows the figure cut with "…", not other digits.
    grid.setColumnWidth(2, 40);
    grid.grab();
    // The cut text keeps the ￥ at the front and ends in the ellipsis.
    EXPECT_TRUE(grid.footerTextShown(2).endsWith(QStringLiteral("…")));
    EXPECT_TRUE(grid.footerTextShown(2).startsWith(QStringLiteral("￥")));
}

struct FormatCase
{
    QVariant value;
    const char *format;
    const char *text;
};

TEST(FormatValue, ShopFormats)
{
    // 12.355 → 12.36 and 8.325 → 8.33 round half up on the decimal, and -0.005 rounds away from
    // zero to -0.01. A negative sign goes before ￥. Null gives an empty string and text that isn't
    // a number passes through. An empty format prints 0.1 + 0.2 as 0.3. In dates mm is the month
    // and nn the minutes.
    const FormatCase cases[] = {
        {12.5, "0.00", "12.50"},
        // Two decimals are money: 四舍五入 on the decimal value, never halves to even.
        {12.345, "0.00", "12.35"},
        {12.355, "0.00", "12.36"},
        {8.325, "￥0.00", "￥8.33"},
        {-0.005, "0.00", "-0.01"},
        {1209.8688, "0.00", "1209.87"},
        {-3, "￥0.00", "-￥3.00"},
        {3, "￥0.00", "￥3.00"},
        {1234567.5, "#,##0.00", "1,234,567.50"},
        {2.5, "0.##", "2.5"},
        {2.0, "0.##", "2"},
        {7.6, "0", "8"},
        {QVariant(), "0.00", ""},
        {"abc", "0.00", "abc"},
        {0.1 + 0.2, "", "0.3"},
        {"2024-03-05 14:07:09", "yyyy-mm-dd", "2024-03-05"},
        {"2024-03-05 14:07:09", "yyyy-mm-dd hh:nn:ss", "2024-03-05 14:07:09"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.text))
            << c.format << " " << c.value.toString().toStdString();
}

} // namespace
} // namespace pyt
