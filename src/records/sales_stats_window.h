#pragma once

#include "print/page_record.h"
#include "records/sales_stats.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QChart;
class QChartView;
class QComboBox;
class QImage;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace pyt {

struct AppContext;
class PrintSink;
class TMWPrintObject;

// "销售统计：": the shop's day, month and year as charts, each with its table beneath; the shown
// chart goes to a PNG picture, a PDF file or the page printer.
class SalesStatsWindow : public QDialog
{
    Q_OBJECT
public:
    enum Tab {
        Today,
        Days,
        Months,
        TopQuantity,
        TopSales,
        TopProfit,
        Categories,
        Employees,
        Hours
    };

    // `today` is the day 今日 shows and the year and month the window opens on.
    explicit SalesStatsWindow(AppContext &ctx, QWidget *parent = nullptr,
                              const QDate &today = QDate::currentDate());
    ~SalesStatsWindow() override;

    QTabWidget *tabs;
    QSpinBox *yearBox;
    QComboBox *monthBox;
    QComboBox *rangeBox; // 当月 / 全年: the period of the rankings, categories, employees, hours
    QPushButton *pngButton;
    QPushButton *pdfButton;
    QPushButton *printButton;
    QPushButton *closeButton;

    QChartView *chartView(int tab) const;
    QTableWidget *table(int tab) const;
    // The title of the shown chart with its period: "按日 2024年2月".
    QString chartTitle(int tab) const;

    // Reads the figures of the tab again (the other tabs when they are shown next).
    void refresh();
    // The shown chart as a picture, and with its table as a printed page.
    QImage chartImage(int tab, int width = 1000, int height = 560) const;
    PrintDocument document(int tab);
    bool exportPng(const QString &path);
    bool exportPdf(const QString &path);
    // Through the page printer's preview, where it prints or saves.
    void printChart();

private:
    struct Page;
    void build();
    void load(int tab);
    void fill(int tab, std::function<QChart *()> chart, const QStringList &headers,
              const std::vector<QStringList> &rows);
    StatsPeriod rankingPeriod() const;
    void layOut(TMWPrintObject &p, int tab) const;
    bool output(const std::shared_ptr<PrintSink> &sink, bool preview, int tab);
    QString askFile(const QString &title, const QString &filter, const QString &suffix);

    AppContext &m_ctx;
    QDate m_today;
    std::vector<Page *> m_pages;
    std::shared_ptr<std::vector<ProductFigures>> m_products; // of the ranking period, once read
};

} // namespace pyt
