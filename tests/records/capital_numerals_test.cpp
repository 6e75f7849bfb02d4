#include "records/capital_numerals.h"

#include <gtest/gtest.h>

namespace pyt {
namespace {

struct Case
{
    const char *amount;
    const char *words;
};

class CapitalAmount : public ::testing::TestWithParam<Case>
{
};

TEST_P(CapitalAmount, ReadsAsOnDocuments)
{
    EXPECT_EQ(capitalAmount(QString::fromUtf8(GetParam().amount)),
              QString::fromUtf8(GetParam().words))
        << GetParam().amount;
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, CapitalAmount,
    ::testing::Values(Case{"0", "零元整 "}, Case{"0.5", "伍角"}, Case{"0.05", "零 伍分 "},
                      Case{"1", "壹元整"}, Case{"5.03", "伍元零 叁分 "}, Case{"10", "壹拾元整"},
                      Case{"12.3", "壹拾贰元叁角"}, Case{"100", "壹佰元整"},
                      Case{"1001", "壹仟零壹元整"}, Case{"1010", "壹仟零壹拾元整"},
                      Case{"10001", "壹万零壹元整"}, Case{"10100", "壹万零壹佰元整"},
                      Case{"107000", "壹拾万柒仟元整"}, Case{"1000001", "壹佰万零壹元整"},
                      Case{"100001000", "壹亿零壹仟元整"},
                      Case{"12345.67", "壹万贰仟叁佰肆拾伍元陆角柒分"},
                      Case{"-12.3", "负 壹拾贰元叁角"}));

INSTANTIATE_TEST_SUITE_P(
    Edges, CapitalAmount,
    ::testing::Values(
        // Below half a fen: no integer words, no fen.
        Case{"0.004", "整"}, Case{"0.006", "零 壹分 "},
        Case{"2147483647", "贰拾壹亿肆仟柒佰肆拾捌万叁仟陆佰肆拾柒元整"},
        Case{"1020304050", "壹拾亿贰仟零叁拾万肆仟零伍拾元整"},
        // Zero runs across whole sections write one 零.
        Case{"100000001", "壹亿零壹元整"}, Case{"10000", "壹万元整"}, Case{"20.1", "贰拾元壹角"},
        Case{"-0.05", "负 零 伍分 "}, Case{"30.5", "叁拾元伍角"}, Case{"0.1", "壹角"},
        // More than two decimals: rounded to the fen first, half away from zero.
        Case{"0.999", "壹元整"}, Case{"1.995", "贰元整"}, Case{"2.125", "贰元壹角叁分"},
        Case{"0.005", "零 壹分 "}, Case{"-0.004", "负 整"}, Case{"-0", "零元整 "},
        // Above the 32-bit range, up to thirteen places.
        Case{"2147483648", "贰拾壹亿肆仟柒佰肆拾捌万叁仟陆佰肆拾捌元整"},
        Case{"1000000000000", "壹万亿元整"}, Case{"1000000000001", "壹万亿零壹元整"},
        Case{"1234567890123", "壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁元整"},
        Case{"9999999999999.99", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        // Out of range or not a number: nothing rather than a wrong amount.
        Case{"10000000000000", ""}, Case{"abc", ""}, Case{"", ""}, Case{"1e3", ""},
        Case{"nan", ""}));

TEST(CapitalAmountMoney, ReadsTheFen)
{
    EXPECT_EQ(capitalAmount(Money::fromFen(1230)), QStringLiteral("壹拾贰元叁角"));
    EXPECT_EQ(capitalAmount(Money::fromFen(-50)), QStringLiteral("负 伍角"));
    EXPECT_EQ(capitalAmount(Money()), QStringLiteral("零元整 "));
}

} // namespace
} // namespace pyt
