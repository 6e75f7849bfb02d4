#pragma once

#include "db/money.h"
#include "db/period.h"

#include <QDate>
#include <QString>
#include <vector>

namespace pyt {

class Database;

// A calendar day, month or year the figures are taken over.
struct StatsPeriod
{
    PeriodKind kind = PeriodKind::Month;
    int year = 2000;
    int month = 1;
    int day = 1;

    static StatsPeriod ofDay(const QDate &d)
    {
        return {PeriodKind::Day, d.year(), d.month(), d.day()};
    }
    static StatsPeriod ofMonth(int y, int m) { return {PeriodKind::Month, y, m, 1}; }
    static StatsPeriod ofYear(int y) { return {PeriodKind::Year, y, 1, 1}; }
    // "2024年2月29日", "2024年2月", "2024年".
    QString text() const;
};

// What a period sold: the bills' 实收 and cost, less what returns made in the period paid back
// and took back into stock.
struct SalesFigures
{
    Money sales;
    Money cost;
    qint64 bills = 0;
    qint64 returns = 0;

    Money profit() const { return sales - cost; }
    // Sales per bill, 四舍五入 to the fen; 0 without bills.
    Money averageBill() const;
    SalesFigures &operator+=(const SalesFigures &o);
};

// Today beside the same weekday a week before.
struct DayComparison
{
    QDate day;
    SalesFigures figures;
    QDate weekBefore;
    SalesFigures weekBeforeFigures;
};

// One day of a month or one month of a year, with the same day or month a year before.
struct PeriodPoint
{
    int number = 0; // day of the month, or month
    SalesFigures current;
    SalesFigures yearBefore;
};

// A product's sold lines in a period, less its returned lines.
struct ProductFigures
{
    QString code;
    QString name;
    qint64 quantity = 0;
    Money sales;
    Money cost;
    Money profit() const { return sales - cost; }
};

// Sold lines of a top-level category (or of an employee, an hour), less returns.
struct GroupFigures
{
    QString key;  // category code, employee name, or hour "09"
    QString name; // category name, employee name, or "9:00-10:00"
    qint64 bills = 0;
    qint64 quantity = 0;
    Money sales;
    Money cost;
    Money profit() const { return sales - cost; }
};

enum class RankBy { Quantity, Sales, Profit };

// The figures of the sales charts. Every statement is an aggregate whose period is a range on
// a stored date an index leads with (the day totals' day, the bills', lines' and returns'
// time); amounts are summed in ten-thousandths of a yuan and rounded to the fen once, at the end.
// Returns count on the day they were made, as the ledger books their refund.
class SalesStats
{
public:
    explicit SalesStats(Database &db) : m_db(db) {}

    // The bills and returns of one period.
    SalesFigures totals(const StatsPeriod &period) const;
    DayComparison today(const QDate &day) const;
    // Every day of the month (as many as the longer of the month and its year-before month)
    // and every month of the year, each beside the year before.
    std::vector<PeriodPoint> daysOfMonth(int year, int month) const;
    std::vector<PeriodPoint> monthsOfYear(int year) const;

    // Every product sold or returned in the period (without names), and the best `count` of
    // them by a figure (ties by product code); nameProducts fills in the names of those shown.
    std::vector<ProductFigures> products(const StatsPeriod &period) const;
    void nameProducts(std::vector<ProductFigures> &rows) const;
    static std::vector<ProductFigures> best(std::vector<ProductFigures> all, RankBy by,
                                            int count = 20);
    // Top-level categories by sales (lines whose category is the root or unknown under
    // "未分类"), employees (the bill's seller) by sales, and all 24 hours of the day in order.
    std::vector<GroupFigures> categories(const StatsPeriod &period) const;
    std::vector<GroupFigures> employees(const StatsPeriod &period) const;
    std::vector<GroupFigures> hours(const StatsPeriod &period) const;

private:
    // Figures per day ("2024-02-29") or month ("2024-02") of a period, bills and returns.
    std::vector<std::pair<QString, SalesFigures>> grouped(const StatsPeriod &period,
                                                          bool byMonth) const;
    SqlCondition period(const QString &table, const QString &column, const StatsPeriod &p) const;
    // " indexed by" the sold lines' index with their figures, when the file has it.
    QString linesIndex() const;

    Database &m_db;
};

// Tenths of a percent of `part` in `whole`, 四舍五入: "12.5%"; "-" for a whole of 0 or less.
QString shareText(Money part, Money whole);

} // namespace pyt
