/*
 * Checks Money, held as a count of fen, and Rate, held in hundredths of a percent. It covers
 * parsing, rounding, formatting, storage and arithmetic, the field checks that turn bad input into
 * messages, and the capital-numeral and spoken forms of an amount. Rounding is half away from zero
 * to the fen throughout. kMaxFen is the largest amount a column holds, yet values above it still
 * exist, and fitsColumn reports them.
 */
#include "db/money.h"
#include "pos/spoken_amounts.h"
#include "records/capital_numerals.h"

#include <gtest/gtest.h>

#include <limits>

using namespace pyt;

TEST(Money, ParseRoundsHalfAwayFromZeroToTheFen)
{
    const struct
    {
        const char *text;
        qint64 fen; // -1 marks a refused text
        bool refused;
    } cases[] = {
        {"0.005", 1, false},
        {"0.015", 2, false},
        {"8.325", 833, false},
        {"94.9905", 9499, false},
        {"6.499", 650, false},
        {"-0.005", -1, false},
        {"-0", 0, false},
        {"+12.3", 1230, false},
        {" 7 ", 700, false},
        {".5", 50, false},
        {"9999999999.99", Money::kMaxFen, false},
        {"10000000000.00", Money::kMaxFen + 1, false},
        {"1e308", 0, true},
        {"nan", 0, true},
        {"inf", 0, true},
        {"-inf", 0, true},
        {"1.2.3", 0, true},
        {"", 0, true},
        {"-", 0, true},
        {"99999999999999999999", 0, true},
        {"12,5", 0, true},
    };
    // Worked cases: "8.325" rounds up to 833 fen, "-0.005" rounds away from zero to -1, and
    // "94.9905" gives 9499. Exponents, nan, inf, a second point, a comma, an empty text and a
    // twenty-digit figure are refused.
    for (const auto &c : cases) {
        const auto m = Money::parse(QString::fromUtf8(c.text));
        if (c.refused) {
            EXPECT_FALSE(m.has_value()) << c.text;
        } else {
            ASSERT_TRUE(m.has_value()) << c.text;
            EXPECT_EQ(m->fen(), c.fen) << c.text;
        }
    }
}

TEST(Money, FormatsForScreenPrintAndSql)
{
    const struct
    {
        qint64 fen;
        const char *two, *yuan, *shortest;
    } cases[] = {
        {0, "0.00", "￥0.00", "0"},
        {5, "0.05", "￥0.05", "0.05"},
        {1230, "12.30", "￥12.30", "12.3"},
        {-1, "-0.01", "￥-0.01", "-0.01"},
        {Money::kMaxFen, "9999999999.99", "￥9999999999.99", "9999999999.99"},
    };
    for (const auto &c : cases) {
        const Money m = Money::fromFen(c.fen);
        EXPECT_EQ(m.toString(), QString::fromUtf8(c.two));
        EXPECT_EQ(m.toYuanString(), QString::fromUtf8(c.yuan));
        EXPECT_EQ(m.toShortString(), QString::fromUtf8(c.shortest));
        // Writing the amount to SQL and reading it back gives the same fen.
        EXPECT_EQ(Money::fromStored(m.toSql()), m) << c.fen;
    }
}

TEST(Money, StoredRealsAndArithmetic)
{
    // Stored reals are rounded to the fen, so 0.1 + 0.2 reads as 30. An integer is taken as whole
    // yuan (12 gives 1200), a text is parsed as an amount, and null and NaN read as 0.
    EXPECT_EQ(Money::fromStored(QVariant(8.325)).fen(), 833);
    EXPECT_EQ(Money::fromStored(QVariant(0.1 + 0.2)).fen(), 30);
    EXPECT_EQ(Money::fromStored(QVariant(qint64(12))).fen(), 1200);
    EXPECT_EQ(Money::fromStored(QVariant(QStringLiteral("2.345"))).fen(), 235);
    EXPECT_EQ(Money::fromStored(QVariant()).fen(), 0);
    EXPECT_EQ(Money::fromDouble(std::numeric_limits<double>::quiet_NaN()).fen(), 0);
    EXPECT_EQ((Money::parse("2.345").value() * 3).fen(), 705);    // 2.35 × 3
    EXPECT_EQ(Money::fromFen(234500).scaled(3, 1000).fen(), 704); // 7.035 -> 7.04
    // One fen above kMaxFen is still a Money, but it does not fit the column.
    EXPECT_FALSE(Money::fromFen(Money::kMaxFen + 1).fitsColumn());
}

TEST(Rate, AppliesToTheFenHalfAwayFromZero)
{
    const struct
    {
        const char *amount, *rate, *due;
    } cases[] = {
        {"99.99", "95", "94.99"},     // 94.9905
        {"1273.54", "95", "1209.86"}, // 1209.863
        {"0.01", "50", "0.01"},       // 0.005
        {"3", "87.5", "2.63"},        // 2.625
        {"100", "100", "100"},        {"-0.01", "50", "-0.01"},
    };
    for (const auto &c : cases) {
        const Money a = Money::parse(c.amount).value();
        const Rate r = Rate::parse(c.rate).value();
        // For example, 99.99 at 95 is 94.9905, which becomes 94.99, and 0.01 at 50 is 0.005, which
        // rounds away from zero to 0.01.
        EXPECT_EQ(r.apply(a), Money::parse(c.due).value()) << c.amount << " at " << c.rate;
    }
    // An empty stored rate reads as full price, kFull.
    EXPECT_EQ(Rate::fromStored(QVariant()).hundredths(), Rate::kFull);
    EXPECT_EQ(Rate::fromStored(QVariant(87.5)).toShortString(), QStringLiteral("87.5"));
}

TEST(NumberRule, MessagesNameTheField)
{
    const QString f = QStringLiteral("已交金额");
    EXPECT_EQ(checkMoneyText("nan", f), QStringLiteral("已交金额必须是数字。"));
    EXPECT_EQ(checkMoneyText("-5", f), QStringLiteral("已交金额不能小于0。"));
    EXPECT_EQ(checkMoneyText("10000000000", f), QStringLiteral("已交金额不能大于9999999999.99。"));
    EXPECT_EQ(checkMoneyText("9999999999.99", f), QString());
    EXPECT_EQ(checkRateText("-5", QStringLiteral("折扣率")),
              QStringLiteral("折扣率必须在0到100之间。"));
    EXPECT_EQ(checkRateText("100.001", QStringLiteral("折扣率")), QString()); // rounds to 100.00
    EXPECT_EQ(checkRateText("100.01", QStringLiteral("折扣率")),
              QStringLiteral("折扣率必须在0到100之间。"));
    EXPECT_EQ(checkRateText("inf", QStringLiteral("折扣率")), QStringLiteral("折扣率必须是数字。"));
    EXPECT_EQ(checkCountText("1.5", QStringLiteral("进货数量")),
              QStringLiteral("进货数量必须是整数。"));
    // A count too large to be an integer is reported as too large, not as a non-integer.
    EXPECT_EQ(checkCountText("99999999999999999999", QStringLiteral("进货数量")),
              QStringLiteral("进货数量不能大于999999999。"));
    EXPECT_EQ(checkCountText("1.2.3", QStringLiteral("进货数量")),
              QStringLiteral("进货数量必须是整数。"));
    // A huge money text is also reported against the range, and its sign picks which bound the
    // message names.
    EXPECT_EQ(checkMoneyText("99999999999999999999", f),
              QStringLiteral("已交金额不能大于9999999999.99。"));
    EXPECT_EQ(checkMoneyText("-99999999999999999999", f), QStringLiteral("已交金额不能小于0。"));
    // The third argument sets the highest percent allowed: 999999 hundredths allows 250 and
    // refuses 10000.
    EXPECT_EQ(checkPercentText("250", QStringLiteral("加价"), Rate::fromHundredths(999999)),
              QString());
    EXPECT_EQ(checkPercentText("10000", QStringLiteral("加价"), Rate::fromHundredths(999999)),
              QStringLiteral("加价必须在0到9999.99之间。"));
    EXPECT_EQ(checkCountText("-1", QStringLiteral("进货数量")),
              QStringLiteral("进货数量不能小于0。"));
    EXPECT_EQ(checkCountText("12", QStringLiteral("进货数量")), QString());
}

// One table of amounts through every form the shop sees them in: typed, rounded, shown, printed
// in capitals and spoken.
TEST(Money, TheSameFigureOnScreenOnPaperAndAloud)
{
    const struct
    {
        const char *typed;
        const char *shown; // nullptr: refused as typed
        const char *capital;
        const char *spoken;
    } cases[] = {
        {"0.005", "0.01", "零 壹分 ", "零 点 零 1 元"},
        {"0.015", "0.02", "零 贰分 ", "零 点 零 2 元"},
        {"8.325", "8.33", "捌元叁角叁分", "8 点 3 3 元"},
        {"94.9905", "94.99", "玖拾肆元玖角玖分", "9 十 4 点 9 9 元"},
        {"-0", "0.00", "零元整 ", "零 元"},
        {"9999999999.99", "9999999999.99", "玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分",
         "9 十 9 亿 9 千 9 百 9 十 9 万 9 千 9 百 9 十 9 点 9 9 元"},
        {"10000000000.00", "10000000000.00", "壹佰亿元整", "1 百 亿 元"},
        {"1e308", nullptr, "", ""},
        {"nan", nullptr, "", ""},
        {"inf", nullptr, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const auto m = Money::parse(QString::fromUtf8(c.typed));
        ASSERT_EQ(m.has_value(), c.shown != nullptr);
        if (!m)
            continue;
        EXPECT_EQ(m->toString(), QString::fromUtf8(c.shown));
        EXPECT_EQ(capitalAmount(*m), QString::fromUtf8(c.capital));
        QStringList spoken;
        // amountFiles gives sound-file paths. Keeping only the file name without .wav turns them
        // into the spoken words compared below.
        for (const QString &file : amountFiles(m->toShortString()))
            spoken << file.section('/', -1).remove(QStringLiteral(".wav"));
        EXPECT_EQ(spoken.join(' '), QString::fromUtf8(c.spoken));
    }
    // 2.345 × 3: the price is taken to the fen first, 2.35 × 3 = 7.05.
    EXPECT_EQ((Money::parse("2.345").value() * 3).toString(), QStringLiteral("7.05"));
    // Above the column the type still counts, and the column check says no.
    EXPECT_FALSE(Money::parse("10000000000.00")->fitsColumn());
    EXPECT_TRUE(Money::parse("9999999999.99")->fitsColumn());
    // times gives no value for twice kMaxFen, while 2.35 × 3 gives 705 fen.
    EXPECT_FALSE(Money::fromFen(Money::kMaxFen).times(2).has_value());
    EXPECT_EQ(Money::fromFen(235).times(3)->fen(), 705);
    // roundedYuan rounds to the nearest yuan: 99.99 gives 100 and 14.49 gives 14.
    EXPECT_EQ(Money::parse("99.99")->roundedYuan(), 100);
    EXPECT_EQ(Money::parse("14.49")->roundedYuan(), 14);
}
