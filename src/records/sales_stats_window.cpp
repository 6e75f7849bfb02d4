/*
 * Shows sales figures from SalesStats in a dialog of nine tabs, each a chart above a table, for
 * the year, month and range picked in the top bar. refresh marks every page stale and drops the
 * cached product list, then loads only the visible tab; a later switch to a stale tab loads it
 * then. load queries SalesStats, builds the table rows and hands fill a chart factory, which the
 * Page keeps so chartImage can build a fresh chart for the PNG export and the printed page.
 * Printing, PDF export and preview all go through output, which drives a TMWPrintObject over a
 * sink and lays out the title, the chart picture and the table with page breaks. A DbError marks
 * the page stale again and shows its message.
 */
#include "records/sales_stats_window.h"

#include "app/app_context.h"
#include "db/database.h"
#include "print/mwprint_object.h"
#include "ui/msg.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace pyt {

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Bar heights and pie slices are drawn, not counted: the one place a figure becomes a real.
qreal drawn(Money m)
{
    // Fen over 100 gives yuan as a real, so the axes read in yuan: 12345 fen is drawn as 123.45.
    return qreal(m.fen()) / 100.0;
}

QString money(Money m)
{
    // Table cells use Money's own text, so the tables show exact amounts while the charts use
    // drawn reals.
    return m.toString();
}

// Current-period sales bars, the sales and quantity rankings, and the sales bars of groups.
const QColor kSalesColour(0x2b, 0x78, 0xc2);
// The bars of the year before, or of the same weekday a week before.
const QColor kEarlierColour(0xa9, 0xc4, 0xe0);
// Profit lines, profit bars and the profit ranking.
const QColor kProfitColour(0xe0, 0x8a, 0x1e);

QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    QFont f = chart->titleFont();
    f.setPointSize(12);
    f.setBold(true);
    chart->setTitleFont(f);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(6, 6, 6, 6));
    return chart;
}

// A flat or empty range (high <= low, such as all zeros) is widened by one so the axis has a span.
// The low end is held at 0 or below so bars rise from zero, and 8% headroom keeps the tallest bar
// under the frame before applyNiceNumbers rounds both ends: 0..500 becomes 0..540 first.
QValueAxis *valueAxis(qreal low, qreal high, const QString &format = QStringLiteral("%.2f"))
{
    auto *axis = new QValueAxis;
    if (high <= low)
        high = low + 1;
    axis->setRange(std::min<qreal>(0, low), high * 1.08);
    axis->applyNiceNumbers();
    axis->setLabelFormat(format);
    return axis;
}

// Starts at 0..0, so the range always contains zero; only a negative value, such as a loss, moves
// low below it.
struct Range
{
    qreal low = 0;
    qreal high = 0;
    void add(qreal v)
    {
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

// Categories along the bottom, the figures' scale on the left, every series on both; a label
// such as "29" or a name stays whole on a narrow print instead of becoming "…".
QChart *withAxes(QChart *chart, const QStringList &labels, const Range &r)
{
    auto *x = new QBarCategoryAxis;
    x->append(labels);
    x->setTruncateLabels(false);
    auto *y = valueAxis(r.low, r.high);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Both axes are added to the chart before any series attaches to them, which attachAxis
    // requires; a series added after this call would have no axes.
    for (QAbstractSeries *s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    return chart;
}

// Sales as bars (this period and the one a year before), gross profit as lines over them.
// `nowCount` and `beforeCount`: how many of the points each year has (a February of 28 days
// beside one of 29), so a profit line does not fall to a day that does not exist.
QChart *periodChart(const QString &title, const QStringList &labels, const QString &now,
                    const QString &before, const std::vector<PeriodPoint> &points, int nowCount,
                    int beforeCount)
{
    // Every point gets a bar in both sets, zero where a shorter month has no such day, but the
    // profit lines stop at their own counts. Example: February 2024 beside February 2023 gives 29
    // points and beforeCount 28, so the 2023 profit line ends at index 27 (day 28) while its
    // day-29 bar shows 0.
    QChart *chart = newChart(title);
    auto *bars = new QBarSeries;
    auto *current = new QBarSet(now + u8("销售额"));
    auto *earlier = new QBarSet(before + u8("销售额"));
    current->setColor(kSalesColour);
    earlier->setColor(kEarlierColour);
    auto *profit = new QLineSeries;
    profit->setName(now + u8("毛利"));
    profit->setPen(QPen(kProfitColour, 2.5));
    auto *profitBefore = new QLineSeries;
    profitBefore->setName(before + u8("毛利"));
    profitBefore->setPen(QPen(kProfitColour, 1.5, Qt::DashLine));
    Range r;
    for (size_t i = 0; i < points.size(); ++i) {
        const PeriodPoint &p = points[i];
        *current << drawn(p.current.sales);
        *earlier << drawn(p.yearBefore.sales);
        if (int(i) < nowCount)
            profit->append(qreal(i), drawn(p.current.profit()));
        if (int(i) < beforeCount)
            profitBefore->append(qreal(i), drawn(p.yearBefore.profit()));
        // All four values widen the range, so the bars and lines of both years fit one scale and a
        // loss pulls the axis under zero.
        for (Money m :
             {p.current.sales, p.yearBefore.sales, p.current.profit(), p.yearBefore.profit()})
            r.add(drawn(m));
    }
    bars->append(current);
    bars->append(earlier);
    bars->setBarWidth(0.85);
    chart->addSeries(bars);
    chart->addSeries(profit);
    chart->addSeries(profitBefore);
    // Called after all three series are added, so withAxes attaches both axes to each of them.
    return withAxes(chart, labels, r);
}

// Groups as bars of sales and gross profit, one category per group.
QChart *groupChart(const QString &title, const std::vector<GroupFigures> &groups, bool profitAsLine)
{
    // profitAsLine is true for the hours page (short "09" keys as labels, profit as one line over
    // the 24 hours) and false for employees (full names, profit as a second bar beside sales).
    QChart *chart = newChart(title);
    auto *bars = new QBarSeries;
    auto *sales = new QBarSet(u8("销售额"));
    sales->setColor(kSalesColour);
    QStringList labels;
    Range r;
    auto *line = new QLineSeries;
    line->setName(u8("毛利"));
    line->setPen(QPen(kProfitColour, 2.5));
    auto *profit = new QBarSet(u8("毛利"));
    profit->setColor(kProfitColour);
    for (size_t i = 0; i < groups.size(); ++i) {
        const GroupFigures &g = groups[i];
        labels << (profitAsLine ? g.key : g.name);
        *sales << drawn(g.sales);
        if (profitAsLine)
            line->append(qreal(i), drawn(g.profit()));
        else
            *profit << drawn(g.profit());
        r.add(drawn(g.sales));
        r.add(drawn(g.profit()));
    }
    // Only the profit form in use is handed to the series or chart, which then own it; the other
    // was never handed over, so it is deleted here.
    bars->append(sales);
    if (!profitAsLine)
        bars->append(profit);
    else
        delete profit;
    chart->addSeries(bars);
    if (profitAsLine)
        chart->addSeries(line);
    else
        delete line;
    return withAxes(chart, labels, r);
}

QChart *rankingChart(const QString &title, const std::vector<ProductFigures> &rows, RankBy by)
{
    // Horizontal bar categories run from the bottom up, so the rows are fed in reverse to put the
    // first of the ranking on top.
    QChart *chart = newChart(title);
    auto *series = new QHorizontalBarSeries;
    const QString caption = by == RankBy::Quantity ? u8("数量")
                            : by == RankBy::Sales  ? u8("销售额")
                                                   : u8("毛利");
    auto *set = new QBarSet(caption);
    set->setColor(by == RankBy::Profit ? kProfitColour : kSalesColour);
    QStringList labels;
    Range r;
    // The first of the ranking at the top.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const qreal v = by == RankBy::Quantity ? qreal(it->quantity)
                        : by == RankBy::Sales  ? drawn(it->sales)
                                               : drawn(it->profit());
        *set << v;
        r.add(v);
        // The rank counts down as the loop walks backwards: with 20 rows the first label made is
        // "20 …" from rows[19], and the last is "1 …" from rows[0].
        labels
            << QStringLiteral("%1 %2").arg(rows.size() - size_t(it - rows.rbegin())).arg(it->name);
    }
    series->append(set);
    series->setBarWidth(0.7);
    chart->addSeries(series);
    auto *y = new QBarCategoryAxis;
    y->append(labels);
    QFont small = y->labelsFont();
    small.setPointSize(7);
    y->setLabelsFont(small);
    // Names take the room they need beside the bars instead of shrinking to "…".
    y->setTruncateLabels(false);
    auto *x = valueAxis(r.low, r.high,
                        by == RankBy::Quantity ? QStringLiteral("%d") : QStringLiteral("%.2f"));
    chart->addAxis(y, Qt::AlignLeft);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    series->attachAxis(y);
    // One set only; the chart title already names the figure.
    chart->legend()->hide();
    return chart;
}

// Slices are sized by sales, while each slice label shows shareText against the whole passed in,
// which the caller sums over every category.
QChart *shareChart(const QString &title, const std::vector<GroupFigures> &groups, Money whole)
{
    QChart *chart = newChart(title);
    auto *pie = new QPieSeries;
    for (const GroupFigures &g : groups) {
        if (g.sales.fen() <= 0)
            continue; // a slice cannot be less than nothing; the table still lists it
        QPieSlice *slice = pie->append(
            QStringLiteral("%1 %2").arg(g.name, shareText(g.sales, whole)), drawn(g.sales));
        slice->setLabelVisible(true);
    }
    pie->setPieSize(0.62);
    chart->addSeries(pie);
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

QChart *todayChart(const QString &title, const DayComparison &d)
{
    // Three categories (sales, profit, average bill) with two sets, each given its values in that
    // category order; the values are printed on the bars.
    QChart *chart = newChart(title);
    auto *bars = new QBarSeries;
    auto *now = new QBarSet(u8("今日 ") + d.day.toString(QStringLiteral("M月d日")));
    auto *before = new QBarSet(u8("上周同日 ") + d.weekBefore.toString(QStringLiteral("M月d日")));
    now->setColor(kSalesColour);
    before->setColor(kEarlierColour);
    Range r;
    // Each pair couples a bar set with the figures it shows, so one loop fills both days.
    for (const auto &[set, f] : {std::pair{now, d.figures}, std::pair{before, d.weekBeforeFigures}})
        for (Money m : {f.sales, f.profit(), f.averageBill()}) {
            *set << drawn(m);
            r.add(drawn(m));
        }
    bars->append(now);
    bars->append(before);
    bars->setLabelsVisible(true);
    bars->setLabelsFormat(QStringLiteral("@value"));
    chart->addSeries(bars);
    auto *x = new QBarCategoryAxis;
    x->append({u8("销售额"), u8("毛利"), u8("平均每单")});
    auto *y = valueAxis(r.low, r.high);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
    return chart;
}

// "+12.30" / "-1.05" / "0.00": today less the week before.
QString change(Money now, Money before)
{
    const Money d = now - before;
    return (d.isNegative() || d.isZero() ? QString() : QStringLiteral("+")) + d.toString();
}

QStringList periodRow(const QString &label, const PeriodPoint &p)
{
    // The column order here must match periodHeaders: label, then sales, profit and bills of the
    // current year, then the same three for the year before.
    return {label,
            money(p.current.sales),
            money(p.current.profit()),
            QString::number(p.current.bills),
            money(p.yearBefore.sales),
            money(p.yearBefore.profit()),
            QString::number(p.yearBefore.bills)};
}

QStringList periodHeaders(const QString &unit, int year)
{
    // Both bill columns share the caption 单数; the second three columns are headed with the year
    // before.
    return {unit,       u8("%1年销售额").arg(year),     u8("%1年毛利").arg(year),
            u8("单数"), u8("%1年销售额").arg(year - 1), u8("%1年毛利").arg(year - 1),
            u8("单数")};
}

void addPeriodTotal(std::vector<QStringList> &rows, const std::vector<PeriodPoint> &points,
                    const SalesFigures &now, const SalesFigures &before)
{
    (void)points;
    // The 合计 row takes the whole period's totals from their own queries and puts them in a
    // PeriodPoint so periodRow formats it like the day and month rows.
    PeriodPoint total;
    total.current = now;
    total.yearBefore = before;
    rows.push_back(periodRow(u8("合计"), total));
}

} // namespace

// One tab's widgets and what it last loaded. stale stays true until the tab loads after a refresh;
// makeChart is kept so a chart can be rebuilt for export and print, and headers and rows feed the
// printed table.
struct SalesStatsWindow::Page
{
    QChartView *view = nullptr;
    QTableWidget *table = nullptr;
    QString title;
    bool stale = true;
    std::function<QChart *()> makeChart;
    QStringList headers;
    std::vector<QStringList> rows;
};

// The day passed in, not the clock, drives the Today tab and the first year and month; refresh
// after build loads the first tab.
SalesStatsWindow::SalesStatsWindow(AppContext &ctx, QWidget *parent, const QDate &today)
    : QDialog(parent), m_ctx(ctx), m_today(today)
{
    setWindowTitle(u8("销售统计："));
    build();
    resize(1000, 720);
    refresh();
}

SalesStatsWindow::~SalesStatsWindow()
{
    // Pages are plain heap objects, so they are deleted here; their widgets are children of the
    // splitters inside the tab widget and go with the dialog.
    for (Page *p : m_pages)
        delete p;
}

void SalesStatsWindow::build()
{
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u8("年份："), this));
    yearBox = new QSpinBox(this);
    yearBox->setRange(1990, 2100);
    yearBox->setValue(m_today.year());
    // A year typed digit by digit is read once, when it is complete.
    yearBox->setKeyboardTracking(false);
    bar->addWidget(yearBox);
    bar->addWidget(new QLabel(u8("月份："), this));
    monthBox = new QComboBox(this);
    for (int m = 1; m <= 12; ++m)
        monthBox->addItem(u8("%1月").arg(m), m);
    monthBox->setCurrentIndex(m_today.month() - 1);
    bar->addWidget(monthBox);
    bar->addWidget(new QLabel(u8("统计范围："), this));
    rangeBox = new QComboBox(this);
    rangeBox->addItems({u8("当月"), u8("全年")});
    bar->addWidget(rangeBox);
    bar->addStretch();
    pngButton = new QPushButton(u8("导出图片"), this);
    pdfButton = new QPushButton(u8("导出PDF"), this);
    printButton = new QPushButton(u8("打印"), this);
    closeButton = new QPushButton(u8("关闭"), this);
    for (QPushButton *b : {pngButton, pdfButton, printButton, closeButton}) {
        // Not auto-default, so Enter in the year box does not press a button of the dialog.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }

    tabs = new QTabWidget(this);
    // Tab indexes are compared with Today, Days, Months, TopQuantity and the other enumerators, so
    // this caption order must follow theirs.
    const QStringList captions = {u8("今日"),     u8("按日"),       u8("按月"),
                                  u8("数量前20"), u8("销售额前20"), u8("毛利前20"),
                                  u8("分类占比"), u8("员工销售"),   u8("时段")};
    for (const QString &caption : captions) {
        auto *page = new Page;
        page->title = caption;
        auto *split = new QSplitter(Qt::Vertical);
        page->view = new QChartView(split);
        page->view->setRenderHint(QPainter::Antialiasing);
        page->view->setMinimumHeight(260);
        page->table = new QTableWidget(split);
        page->table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        page->table->setSelectionBehavior(QAbstractItemView::SelectRows);
        page->table->verticalHeader()->hide();
        page->table->verticalHeader()->setDefaultSectionSize(22);
        split->addWidget(page->view);
        split->addWidget(page->table);
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 2);
        // The chart gets the room: twenty names of a ranking need their lines.
        split->setSizes({420, 220});
        tabs->addTab(split, caption);
        m_pages.push_back(page);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(tabs, 1);

    // Any change of year, month or range reloads everything through refresh.
    const auto changed = [this] { refresh(); };
    connect(yearBox, &QSpinBox::valueChanged, this, changed);
    connect(monthBox, &QComboBox::currentIndexChanged, this, changed);
    connect(rangeBox, &QComboBox::currentIndexChanged, this, changed);
    // Only a stale page loads on a tab switch; -1 comes when there is no current tab.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab >= 0 && m_pages[size_t(tab)]->stale)
            load(tab);
    });
    connect(pngButton, &QPushButton::clicked, this, [this] {
        const QString path = askFile(u8("导出图片"), u8("PNG图片 (*.png)"), QStringLiteral("png"));
        // An empty path means the dialog was cancelled, so nothing is saved and no error shows.
        if (!path.isEmpty() && !exportPng(path))
            msg::error(this, u8("图片没有保存：") + path);
    });
    connect(pdfButton, &QPushButton::clicked, this, [this] {
        const QString path = askFile(u8("导出PDF"), u8("PDF文件 (*.pdf)"), QStringLiteral("pdf"));
        if (!path.isEmpty() && !exportPdf(path))
            msg::error(this, u8("PDF没有保存：") + path);
    });
    connect(printButton, &QPushButton::clicked, this, [this] { printChart(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

QChartView *SalesStatsWindow::chartView(int tab) const
{
    // at() throws for a tab index outside the pages.
    return m_pages.at(size_t(tab))->view;
}

QTableWidget *SalesStatsWindow::table(int tab) const
{
    return m_pages.at(size_t(tab))->table;
}

StatsPeriod SalesStatsWindow::rankingPeriod() const
{
    // Range index 1 is 全年 and gives the whole year; otherwise the month picked. The rankings,
    // categories, employees and hours all read this period.
    return rangeBox->currentIndex() == 1
               ? StatsPeriod::ofYear(yearBox->value())
               : StatsPeriod::ofMonth(yearBox->value(), monthBox->currentIndex() + 1);
}

QString SalesStatsWindow::chartTitle(int tab) const
{
    const int year = yearBox->value();
    const int month = monthBox->currentIndex() + 1;
    // Today is titled by the dialog's day whatever the selectors say; Days and Months by the
    // selected month or year, such as "按日 2024年2月"; the other tabs by their caption and the
    // ranking period.
    switch (tab) {
    case Today:
        return u8("今日 ") + StatsPeriod::ofDay(m_today).text();
    case Days:
        return u8("按日 ") + StatsPeriod::ofMonth(year, month).text();
    case Months:
        return u8("按月 ") + StatsPeriod::ofYear(year).text();
    default:
        break;
    }
    return m_pages.at(size_t(tab))->title + QLatin1Char(' ') + rankingPeriod().text();
}

void SalesStatsWindow::refresh()
{
    for (Page *p : m_pages)
        p->stale = true;
    // Dropping the cached product list makes the next ranking read the lines of the new period.
    m_products.reset();
    load(tabs->currentIndex());
}

void SalesStatsWindow::fill(int tab, std::function<QChart *()> chart, const QStringList &headers,
                            const std::vector<QStringList> &rows)
{
    Page &p = *m_pages[size_t(tab)];
    p.makeChart = std::move(chart);
    p.headers = headers;
    p.rows = rows;
    QChart *old = p.view->chart();
    // The view takes the new chart and lets go of the old one, which must then be deleted here.
    p.view->setChart(p.makeChart());
    delete old;

    QTableWidget *t = p.table;
    // Clears items and header labels before the new shape is set.
    t->clear();
    t->setColumnCount(int(headers.size()));
    t->setRowCount(int(rows.size()));
    t->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[size_t(r)].size()) && c < int(headers.size()); ++c) {
            auto *item = new QTableWidgetItem(rows[size_t(r)][c]);
            // Figures line up on the right; the first column names the row.
            if (c > 0 && headers[c] != u8("商品名称") && headers[c] != u8("商品编号"))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t->setItem(r, c, item);
        }
    t->resizeColumnsToContents();
    for (int c = 0; c < t->columnCount(); ++c)
        t->setColumnWidth(c, std::max(t->columnWidth(c) + 16, 90));
}

void SalesStatsWindow::load(int tab)
{
    if (tab < 0)
        return;
    // Cleared before querying and set back in the catch, so a tab whose load failed retries on the
    // next visit.
    m_pages[size_t(tab)]->stale = false;
    const QString title = chartTitle(tab);
    const int year = yearBox->value();
    const int month = monthBox->currentIndex() + 1;
    try {
        // Built per load; it keeps only a reference to the database.
        SalesStats stats(m_ctx.db());
        switch (tab) {
        case Today: {
            const DayComparison d = stats.today(m_today);
            const SalesFigures &a = d.figures;
            const SalesFigures &b = d.weekBeforeFigures;
            // Bill and return differences are plain numbers, so a drop shows as a negative count
            // without any "+".
            const std::vector<QStringList> rows = {
                {u8("销售额"), money(a.sales), money(b.sales), change(a.sales, b.sales)},
                {u8("毛利"), money(a.profit()), money(b.profit()), change(a.profit(), b.profit())},
                {u8("单数"), QString::number(a.bills), QString::number(b.bills),
                 QString::number(a.bills - b.bills)},
                {u8("平均每单"), money(a.averageBill()), money(b.averageBill()),
                 change(a.averageBill(), b.averageBill())},
                {u8("退货笔数"), QString::number(a.returns), QString::number(b.returns),
                 QString::number(a.returns - b.returns)},
            };
            // The figures are captured by value, so the chart can be rebuilt later for export or
            // print.
            fill(
                tab, [title, d] { return todayChart(title, d); },
                {u8("项目"), u8("今日 ") + d.day.toString(QStringLiteral("yyyy-MM-dd")),
                 u8("上周同日 ") + d.weekBefore.toString(QStringLiteral("yyyy-MM-dd")), u8("增减")},
                rows);
            break;
        }
        case Days:
        case Months: {
            const bool days = tab == Days;
            const std::vector<PeriodPoint> points =
                days ? stats.daysOfMonth(year, month) : stats.monthsOfYear(year);
            QStringList labels;
            std::vector<QStringList> rows;
            for (const PeriodPoint &p : points) {
                labels << QString::number(p.number);
                rows.push_back(
                    periodRow(days ? u8("%1日").arg(p.number) : u8("%1月").arg(p.number), p));
            }
            const StatsPeriod now =
                days ? StatsPeriod::ofMonth(year, month) : StatsPeriod::ofYear(year);
            const StatsPeriod before =
                days ? StatsPeriod::ofMonth(year - 1, month) : StatsPeriod::ofYear(year - 1);
            addPeriodTotal(rows, points, stats.totals(now), stats.totals(before));
            const QString a = u8("%1年").arg(year);
            const QString b = u8("%1年").arg(year - 1);
            // Day counts of the month in each year: February 2024 gives 29, February 2023 gives
            // 28; a year view has 12 months in both.
            const int nowCount = days ? QDate(year, month, 1).daysInMonth() : 12;
            const int beforeCount = days ? QDate(year - 1, month, 1).daysInMonth() : 12;
            fill(
                tab,
                [title, labels, a, b, points, nowCount, beforeCount] {
                    return periodChart(title, labels, a, b, points, nowCount, beforeCount);
                },
                periodHeaders(days ? u8("日") : u8("月"), year), rows);
            break;
        }
        case TopQuantity:
        case TopSales:
        case TopProfit: {
            const RankBy by = tab == TopQuantity ? RankBy::Quantity
                              : tab == TopSales  ? RankBy::Sales
                                                 : RankBy::Profit;
            // The three rankings share one reading of the period's lines.
            if (!m_products) {
                // Shared by the three ranking tabs until refresh resets it, so one reading of the
                // lines serves all three.
                m_products =
                    std::make_shared<std::vector<ProductFigures>>(stats.products(rankingPeriod()));
            }
            // best takes the cached list by value, so ranking leaves the cache in its order; names
            // are then fetched only for the rows shown.
            std::vector<ProductFigures> best = SalesStats::best(*m_products, by);
            stats.nameProducts(best);
            std::vector<QStringList> rows;
            for (size_t i = 0; i < best.size(); ++i)
                rows.push_back({QString::number(i + 1), best[i].code, best[i].name,
                                QString::number(best[i].quantity), money(best[i].sales),
                                money(best[i].profit())});
            fill(
                tab, [title, best, by] { return rankingChart(title, best, by); },
                {u8("名次"), u8("商品编号"), u8("商品名称"), u8("数量"), u8("销售额"), u8("毛利")},
                rows);
            break;
        }
        case Categories: {
            const std::vector<GroupFigures> groups = stats.categories(rankingPeriod());
            // The whole is the sum of every category's sales, and each row's share is taken
            // against it.
            Money whole;
            for (const GroupFigures &g : groups)
                whole += g.sales;
            std::vector<QStringList> rows;
            for (const GroupFigures &g : groups)
                rows.push_back({g.name, QString::number(g.quantity), money(g.sales),
                                shareText(g.sales, whole), money(g.profit())});
            Money profit;
            qint64 quantity = 0;
            for (const GroupFigures &g : groups) {
                profit += g.profit();
                quantity += g.quantity;
            }
            // The total share reads 100.0% only when the whole is above zero, matching the "-"
            // shareText gives otherwise.
            rows.push_back({u8("合计"), QString::number(quantity), money(whole),
                            whole.fen() > 0 ? QStringLiteral("100.0%") : QStringLiteral("-"),
                            money(profit)});
            fill(
                tab, [title, groups, whole] { return shareChart(title, groups, whole); },
                {u8("分类"), u8("数量"), u8("销售额"), u8("占比"), u8("毛利")}, rows);
            break;
        }
        case Employees:
        case Hours: {
            const bool hours = tab == Hours;
            const std::vector<GroupFigures> groups =
                hours ? stats.hours(rankingPeriod()) : stats.employees(rankingPeriod());
            std::vector<QStringList> rows;
            for (const GroupFigures &g : groups)
                rows.push_back(
                    {g.name, QString::number(g.bills), money(g.sales), money(g.profit())});
            // The 合计 row comes from the period's totals, bills and returns together, not from
            // summing the groups.
            const SalesFigures all = stats.totals(rankingPeriod());
            rows.push_back(
                {u8("合计"), QString::number(all.bills), money(all.sales), money(all.profit())});
            fill(
                tab, [title, groups, hours] { return groupChart(title, groups, hours); },
                {hours ? u8("时段") : u8("员工"), u8("单数"), u8("销售额"), u8("毛利")}, rows);
            break;
        }
        default:
            break;
        }
    } catch (const DbError &e) {
        m_pages[size_t(tab)]->stale = true;
        msg::error(this, e.message());
    }
}

// Before a tab has ever loaded there is no factory and the image is null, so the PNG export then
// reports a failure. The picture has twice the pixels of the logical size with a device pixel
// ratio of 2, so it stays sharp when printed or zoomed.
QImage SalesStatsWindow::chartImage(int tab, int width, int height) const
{
    const Page &p = *m_pages.at(size_t(tab));
    if (!p.makeChart)
        return {};
    // A chart of its own on a scene of a fixed size, so the picture does not depend on the
    // window's size or on whether the tab was ever shown.
    QGraphicsScene scene;
    QChart *chart = p.makeChart();
    // The scene takes the chart and deletes it when the scene goes out of scope at the end of this
    // call.
    scene.addItem(chart);
    const QRectF area(0, 0, width, height);
    chart->setGeometry(area);
    // The chart lays out its axes and series on posted requests: done now, before drawing.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (chart->layout())
            chart->layout()->activate();
    }
    QImage image(width * 2, height * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The scene's fixed area is rendered onto the same logical area of the image.
    scene.render(&painter, area, area);
    painter.end();
    return image;
}

void SalesStatsWindow::layOut(TMWPrintObject &p, int tab) const
{
    const Page &page = *m_pages.at(size_t(tab));
    const double left = 0.5;
    const double right = 7.77;
    const double bottom = 11.1;
    p.SetFontInfo(u8("宋体"), 15, true);
    // Each write returns the position below what it wrote, which the next line starts from.
    double y = p.WriteLineCenter(0.45, u8("销售统计：") + chartTitle(tab));
    p.SetFontInfo(u8("宋体"), 9);
    y = p.WriteLineRight(y + 0.02, u8("打印日期：") +
                                       QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    const double width = right - left;
    // Drawn narrower than the picture export, so its labels print at a readable size.
    const double height = width * 470.0 / 840.0;
    p.PrintGraphic(left, y + 0.05, width, height, chartImage(tab, 840, 470));
    y += height + 0.2;

    const int columns = int(page.headers.size());
    if (columns == 0)
        return;
    // Every column is the same width, whatever its content.
    const double columnWidth = width / columns;
    const auto writeRow = [&](const QStringList &cells, bool bold) {
        p.SetFontInfo(u8("宋体"), 9, bold);
        // below follows the lowest cell written, so the next row starts beneath the tallest cell
        // of this one.
        double below = y;
        for (int c = 0; c < columns && c < cells.size(); ++c) {
            const double x = left + c * columnWidth;
            // Figures end at their column's right edge, names start at its left.
            const bool figure =
                c > 0 && page.headers[c] != u8("商品名称") && page.headers[c] != u8("商品编号");
            const double at = figure ? x + columnWidth - 0.06 - p.GetTextWidth(cells[c]) : x + 0.04;
            below = std::max(below, p.WriteLine(at, y, cells[c]));
        }
        y = below;
    };
    const auto head = [&] {
        p.DrawLine(left, y, right, y, 2);
        y += 0.03;
        writeRow(page.headers, true);
        p.DrawLine(left, y, right, y, 1);
        y += 0.03;
    };
    head();
    for (const QStringList &row : page.rows) {
        // A row that would cross the bottom margin starts a new page, which begins at 0.5 with the
        // header repeated.
        if (y + p.GetLineHeight() > bottom) {
            p.NewPage();
            y = 0.5;
            head();
        }
        // Total rows print in bold.
        writeRow(row, row.value(0) == u8("合计"));
    }
    p.DrawLine(left, y, right, y, 2);
}

bool SalesStatsWindow::output(const std::shared_ptr<PrintSink> &sink, bool preview, int tab)
{
    TMWPrintObject p(sink);
    p.Preview = preview;
    p.Title = u8("销售统计");
    // Nothing is laid out when the print object fails to start; otherwise the result is that of
    // Quit.
    if (!p.Start())
        return false;
    layOut(p, tab);
    return p.Quit();
}

PrintDocument SalesStatsWindow::document(int tab)
{
    // The recording sink keeps the output instead of printing it; with nothing delivered an empty
    // document is returned.
    auto sink = std::make_shared<RecordingSink>();
    output(sink, false, tab);
    return sink->delivered.empty() ? PrintDocument{} : sink->last();
}

bool SalesStatsWindow::exportPng(const QString &path)
{
    const QImage image = chartImage(tabs->currentIndex());
    // Fails both for a tab never loaded and for an image that cannot be saved.
    return !image.isNull() && image.save(path, "PNG");
}

bool SalesStatsWindow::exportPdf(const QString &path)
{
    return output(std::make_shared<PdfSink>(path), false, tabs->currentIndex());
}

void SalesStatsWindow::printChart()
{
    // Goes to the default sink with preview on; its result is not checked.
    output(TMWPrintObject::defaultSink(), true, tabs->currentIndex());
}

QString SalesStatsWindow::askFile(const QString &title, const QString &filter,
                                  const QString &suffix)
{
    // The suggested name is the program directory, 销售统计_ and the tab's title with spaces turned
    // into underscores.
    QString name = QFileDialog::getSaveFileName(
        this, title,
        m_ctx.programDir() + QLatin1Char('/') + u8("销售统计_") +
            chartTitle(tabs->currentIndex()).replace(QLatin1Char(' '), QLatin1Char('_')) +
            QLatin1Char('.') + suffix,
        filter);
    // The suffix is added only when the name lacks it, case-insensitively, so a typed ".PNG" is
    // kept as is.
    if (!name.isEmpty() && !name.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
        name += QLatin1Char('.') + suffix;
    return name;
}

} // namespace pyt
