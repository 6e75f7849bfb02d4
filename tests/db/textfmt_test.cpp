/*
 * Checks the text helpers for numbers and timestamps: numText must give the shortest plain
 * decimal, and one "yyyy-MM-dd HH:mm:ss" form serves dateTimeText, parseDateTime and nowText.
 */
#include "db/textfmt.h"

#include <gtest/gtest.h>

using namespace pyt;

TEST(NumText, ShortestDecimalForm)
{
    // As a double 0.1 + 0.2 is not exactly 0.3, so numText must round rather than print every
    // digit.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {10, "10"},
        {10.5, "10.5"},
        {0.1 + 0.2, "0.3"},
        {28.0, "28"},
        {1234567.89, "1234567.89"},
        {-3.25, "-3.25"},
        {1e-7, "0.0000001"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(numText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(DateTimeText, OneFormEverywhere)
{
    const QDateTime t(QDate(2011, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(dateTimeText(t), QStringLiteral("2011-03-05 07:08:09"));
    EXPECT_EQ(parseDateTime(QStringLiteral("2011-03-05 07:08:09")), t);
    setFixedNow(t);
    EXPECT_EQ(nowText(), QStringLiteral("2011-03-05 07:08:09"));
    // A null QDateTime is passed so the fixed time set above does not carry into later tests.
    setFixedNow(QDateTime());
}
