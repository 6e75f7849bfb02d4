/*
 * Tests the number-box validators for money, rate and count, the FormCheck that reads several
 * boxes and reports only the first bad one, and how the validators filter keystrokes in a
 * QLineEdit. Messages are captured through msg::Recorder rather than shown.
 */
#include "ui/msg.h"
#include "ui/number_box.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace pyt {
namespace {

// Validates with the cursor at the end, as it would be after typing the text.
QValidator::State stateOf(const QValidator &v, const char *text)
{
    QString input = QString::fromUtf8(text);
    int pos = int(input.size());
    return v.validate(input, pos);
}

TEST(NumberBoxValidators, LetThroughOnlyWhatCanBecomeAFigureOfTheirKind)
{
    constexpr auto A = QValidator::Acceptable;
    constexpr auto M = QValidator::Intermediate;
    constexpr auto X = QValidator::Invalid;
    const MoneyValidator money;
    const MoneyValidator signedMoney(nullptr, true);
    const RateValidator rate;
    // A ceiling of 999999 hundredths is 9999.99, so this validator takes 100.01 and 250, while the
    // default rate rejects both in the table below.
    const RateValidator markup(nullptr, Rate::fromHundredths(999'999));
    const CountValidator count;
    // By the table, money allows up to three decimals, while rate and count allow none. Empty
    // input is Intermediate everywhere. A lone "-" is Intermediate only for signed money. nan,
    // inf, exponents, a second point and eleven integer digits are all Invalid.
    const struct
    {
        const char *text;
        QValidator::State money, signedMoney, rate, markup, count;
    } cases[] = {
        {"", M, M, M, M, M},
        {"12", A, A, A, A, A},
        {"12.345", A, A, X, X, X},
        {"12.3456", X, X, X, X, X},
        {"100.01", A, A, X, A, X},
        {"250", A, A, X, A, A},
        {"-", X, M, X, X, X},
        {"-5", X, A, X, X, X},
        {"nan", X, X, X, X, X},
        {"inf", X, X, X, X, X},
        {"1e308", X, X, X, X, X},
        {"1.2.3", X, X, X, X, X},
        {"9999999999.99", A, A, X, X, X},
        {"99999999999", X, X, X, X, X},
        {"1234567890", A, A, X, X, X},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(stateOf(money, c.text), c.money);
        EXPECT_EQ(stateOf(signedMoney, c.text), c.signedMoney);
        EXPECT_EQ(stateOf(rate, c.text), c.rate);
        EXPECT_EQ(stateOf(markup, c.text), c.markup);
        EXPECT_EQ(stateOf(count, c.text), c.count);
    }
}

TEST(NumberBoxFormCheck, TheFirstWrongBoxIsNamedAndFocused)
{
    QWidget form;
    auto *amount = new QLineEdit(QStringLiteral("12.5"), &form);
    auto *rate = new QLineEdit(QStringLiteral("nan"), &form);
    auto *count = new QLineEdit(QStringLiteral("-1"), &form);
    form.show();
    // The recorder captures each message box instead of showing it, from here until it goes out of
    // scope.
    msg::Recorder boxes;
    FormCheck check(&form);
    // "12.5" reads as 1250 fen.
    EXPECT_EQ(check.money(amount, QStringLiteral("金额")), Money::fromFen(1250));
    EXPECT_FALSE(check.rate(rate, QStringLiteral("折扣率")).has_value());
    // The count box is wrong as well, but the assertion below allows only the one message, for the
    // earlier rate box.
    EXPECT_FALSE(check.count(count, QStringLiteral("数量")).has_value());
    EXPECT_FALSE(check.ok());
    // One message, for the first wrong box, which gets the focus.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(), QStringLiteral("折扣率必须是数字。"));
    EXPECT_EQ(boxes.lastCaption(), QStringLiteral("提示："));
    EXPECT_EQ(form.focusWidget(), rate);
}

TEST(NumberBoxTyping, KeysThatMakeNoFigureAreDropped)
{
    QLineEdit box;
    makeMoneyBox(&box);
    // Each keystroke is kept only if the result still validates: "-" (unsigned), "a" and "e" are
    // refused. That leaves 1, 12, 12., 12.3, 12.34, 12.345.
    QTest::keyClicks(&box, "-12a.3e45");
    EXPECT_EQ(box.text(), QStringLiteral("12.345"));
    QLineEdit rateBox;
    makeRateBox(&rateBox);
    // Typing "1005" passes 1, 10 and 100, then "1005" is refused as above the rate's limit.
    QTest::keyClicks(&rateBox, "1005");
    EXPECT_EQ(rateBox.text(), QStringLiteral("100"));
}

} // namespace
} // namespace pyt
