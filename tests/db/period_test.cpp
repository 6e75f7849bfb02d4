/*
 * Checks that periodCondition selects, for a year, month or day, exactly the rows found by
 * comparing strftime of the column with the formatted period, over stored dates in many text
 * forms, numbers and junk. PeriodTest opens a fresh database in a temporary folder and inserts
 * every kStored value into t.d in order. ids() runs any where clause and returns the matching IDs
 * sorted by ID, so two conditions can be compared list to list. Further tests cover
 * holdsNumberDates, that a month range is answered from the t_d index, and prefixCondition against
 * a literal substr comparison.
 */
#include "db/database.h"
#include "db/period.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pyt;

namespace {

// Stored dates of every form the file may hold, around the edges of months and years.
const QVariantList kStored = {
    "2023-12-31 23:59:59",
    "2024-01-01 00:00:00",
    "2024-01-31 23:59:59",
    "2024-02-01 00:00:00",
    "2024-02-28 23:59:59",
    "2024-02-29 00:00:00",
    "2024-02-29 12:30:00",
    "2024-02-29 23:59:59",
    "2024-03-01 00:00:00",
    "2024-03-01",
    "2024-02-29",
    "2024-03-31 23:59:59",
    "2024-03-15T10:20",
    "2024-03-15 10:20:30.125",
    "2024-03-15 10:20:30Z",
    "2024-03-15 08:00 ",
    "2024-3-5",
    "2024-12-31 23:59:59",
    "2024-03-31T08:00:00",
    "2025-01-01 00:00:00",
    "2023-02-28 23:59:59",
    "2023-03-01 00:00:00",
    "-",
    "",
    "0",
    // Numbers: strftime reads them as Julian days (2024-02-29 00:00 and 12:00, 2024-03-31 ...).
    2460369.5,
    qlonglong(2460370),
    2460401.4999,
    2460401.5,
    qlonglong(0),
    -1.5,
    QVariant(),
};

// One period under test: the arguments for periodCondition, and the strftime format with its value
// that define the expected rows.
struct Period
{
    PeriodKind kind;
    int year, month, day;
    const char *format;
    const char *value;
};

// Edges covered: the leap day, the first and last days of a month and of a year, and February of a
// year without a leap day.
const Period kPeriods[] = {
    {PeriodKind::Year, 2024, 1, 1, "%Y", "2024"},
    {PeriodKind::Year, 2023, 1, 1, "%Y", "2023"},
    {PeriodKind::Year, 2025, 1, 1, "%Y", "2025"},
    {PeriodKind::Month, 2024, 2, 1, "%Y%m", "202402"},
    {PeriodKind::Month, 2024, 3, 1, "%Y%m", "202403"},
    {PeriodKind::Month, 2024, 12, 1, "%Y%m", "202412"},
    {PeriodKind::Month, 2024, 1, 1, "%Y%m", "202401"},
    {PeriodKind::Month, 2023, 2, 1, "%Y%m", "202302"},
    {PeriodKind::Day, 2024, 2, 29, "%Y-%m-%d", "2024-02-29"},
    {PeriodKind::Day, 2024, 3, 1, "%Y-%m-%d", "2024-03-01"},
    {PeriodKind::Day, 2023, 12, 31, "%Y-%m-%d", "2023-12-31"},
    {PeriodKind::Day, 2024, 3, 31, "%Y-%m-%d", "2024-03-31"},
};

class PeriodTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.open(m_dir.filePath("p.db"), QByteArray()));
        // The declared type DateTime gives column d numeric affinity in SQLite, so the text "0" is
        // stored as integer 0 while the other texts stay text.
        m_db.exec("create table t (ID INTEGER NOT NULL PRIMARY KEY, d DateTime, code varCHAR(20))");
        m_db.exec("create index t_d on t (d)");
        m_db.exec("create index t_code on t (code)");
        // Rows get IDs in kStored order starting at 1, which the ID<3 filter in the second test
        // relies on.
        for (const QVariant &v : kStored)
            m_db.exec("insert into t (d) values (?)", {v});
    }

    std::vector<qint64> ids(const QString &where, const QVariantList &params)
    {
        std::vector<qint64> out;
        for (const QVariantList &row :
             m_db.rows("select ID from t where " + where + " order by ID", params))
            out.push_back(row.value(0).toLongLong());
        return out;
    }

    QTemporaryDir m_dir;
    Database m_db;
};

} // namespace

TEST_F(PeriodTest, RangesFindTheRowsStrftimeFinds)
{
    for (const Period &p : kPeriods) {
        SCOPED_TRACE(p.value);
        const SqlCondition range = periodCondition("d", p.kind, p.year, p.month, p.day);
        const auto expected =
            ids(QStringLiteral("strftime('%1', d)=?").arg(QString::fromLatin1(p.format)),
                {QString::fromLatin1(p.value)});
        // A period matching no row would let the comparison below pass without showing anything.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(ids(range.sql, range.params), expected);
    }
}

TEST_F(PeriodTest, WithoutNumberDatesTheRangeAloneFindsTheSameRows)
{
    EXPECT_TRUE(holdsNumberDates(m_db, "t", "d"));
    // Only IDs 1 and 2 pass ID<3, and both hold text dates.
    EXPECT_FALSE(holdsNumberDates(m_db, "t", "d", "ID<?", {3}));
    // typeof gives 'null' for the NULL row, so that row stays with the text rows.
    m_db.exec("delete from t where typeof(d) in ('integer','real')");
    EXPECT_FALSE(holdsNumberDates(m_db, "t", "d"));
    for (const Period &p : kPeriods) {
        SCOPED_TRACE(p.value);
        // With the last argument false the condition must be plain range comparisons, and it still
        // has to find the strftime rows once no numbers remain.
        const SqlCondition range = periodCondition("d", p.kind, p.year, p.month, p.day, false);
        EXPECT_FALSE(range.sql.contains("strftime"));
        EXPECT_EQ(ids(range.sql, range.params),
                  ids(QStringLiteral("strftime('%1', d)=?").arg(QString::fromLatin1(p.format)),
                      {QString::fromLatin1(p.value)}));
    }
}

TEST_F(PeriodTest, RangesAreAnsweredFromTheIndex)
{
    const SqlCondition range = periodCondition("d", PeriodKind::Month, 2024, 3);
    QStringList plan;
    // The fourth column of explain query plan output is the detail text.
    for (const QVariantList &row :
         m_db.rows("explain query plan select * from t where " + range.sql, range.params))
        plan << row.value(3).toString();
    EXPECT_FALSE(plan.join(' ').contains("SCAN TABLE")) << plan.join('\n').toStdString();
    EXPECT_TRUE(plan.join(' ').contains("USING INDEX t_d")) << plan.join('\n').toStdString();
}

TEST_F(PeriodTest, PrefixRangeFindsTheCodesThatStartWithIt)
{
    m_db.exec("delete from t");
    const QStringList codes = {"QJS",       "QJS001",     "QJS001001", "QJS0011",  "QJS002",
                               "qjs001002", "QJS00",      "QJS001%",   "QJS001_x", "QJS0010",
                               "QJT",       "QJS001\xFF", "-"};
    for (const QString &c : codes)
        m_db.exec("insert into t (code) values (?)", {c});
    // A NULL code must never match any prefix.
    m_db.exec("insert into t (code) values (null)");
    const struct
    {
        QString prefix;
        QStringList found;
    } cases[] = {
        {"QJS001",
         {"QJS001", "QJS001001", "QJS0011", "QJS001%", "QJS001_x", "QJS0010", "QJS001\xFF"}},
        {"QJS001%", {"QJS001%"}},
        {"QJS001_", {"QJS001_x"}},
        {"QJS",
         {"QJS", "QJS001", "QJS001001", "QJS0011", "QJS002", "QJS00", "QJS001%", "QJS001_x",
          "QJS0010", "QJS001\xFF"}},
        {"QJS001\xFF", {"QJS001\xFF"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prefix.toStdString());
        const SqlCondition cond = prefixCondition("code", c.prefix);
        QStringList found;
        for (const QVariantList &row :
             m_db.rows("select code from t where " + cond.sql + " order by ID", cond.params))
            found << row.value(0).toString();
        EXPECT_EQ(found, c.found);
        // The same rows as the prefix compared as written.
        QStringList written;
        // The reference compares the first length(prefix) characters with the prefix, so no
        // wildcard or case rule applies.
        for (const QVariantList &row :
             m_db.rows("select code from t where substr(code, 1, length(?))=? order by ID",
                       {c.prefix, c.prefix}))
            written << row.value(0).toString();
        EXPECT_EQ(found, written);
    }
}
