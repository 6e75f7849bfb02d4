#pragma once

#include <QString>
#include <QVariant>

#include <compare>
#include <optional>

namespace pyt {

// An amount of money as a whole number of fen. Every money column of the shop is
// Numeric(12,2), so the fen is the finest figure ever stored; finer results (a card rate,
// a legacy three-decimal value) are rounded once, 四舍五入: half away from zero.
class Money
{
public:
    // The largest amount a Numeric(12,2) column holds: 9,999,999,999.99.
    static constexpr qint64 kMaxFen = 999'999'999'999;

    constexpr Money() = default;
    static constexpr Money fromFen(qint64 fen) { return Money(fen); }
    static constexpr Money fromYuan(qint64 yuan) { return Money(yuan * 100); }

    // Typed or stored text: an optional sign, digits, an optional point and digits.
    // Rounded to the fen half away from zero. Refuses empty text, "nan", "inf", exponents,
    // two points, and figures beyond 15 integer digits.
    static std::optional<Money> parse(const QString &text);
    // A value read from a Numeric column (real, integer or text); null or unreadable -> 0.
    // A real is read through its shortest decimal text, so 8.325 rounds to 8.33.
    static Money fromStored(const QVariant &value);
    // Only for figures that arrive as double from outside the core (a spin box, a test).
    static Money fromDouble(double value);

    constexpr qint64 fen() const { return m_fen; }
    // The value to bind into a Numeric(12,2) column: a real with exactly the fen's value.
    QVariant toSql() const;
    // "0.00": two decimals, as grids and prints show money.
    QString toString() const;
    // "￥0.00".
    QString toYuanString() const;
    // Shortest decimal form: 12.3, 12, 0.05 (what the notes, the speech and SQL text use).
    QString toShortString() const;

    constexpr bool isZero() const { return m_fen == 0; }
    constexpr bool isNegative() const { return m_fen < 0; }
    // True when the amount fits a Numeric(12,2) column.
    constexpr bool fitsColumn() const { return m_fen >= -kMaxFen && m_fen <= kMaxFen; }

    constexpr Money operator+(Money o) const { return Money(m_fen + o.m_fen); }
    constexpr Money operator-(Money o) const { return Money(m_fen - o.m_fen); }
    constexpr Money operator-() const { return Money(-m_fen); }
    constexpr Money operator*(qint64 count) const { return Money(m_fen * count); }
    // count × this amount; empty when the product would not fit a Numeric(12,2) column.
    std::optional<Money> times(qint64 count) const;
    Money &operator+=(Money o)
    {
        m_fen += o.m_fen;
        return *this;
    }
    Money &operator-=(Money o)
    {
        m_fen -= o.m_fen;
        return *this;
    }
    constexpr auto operator<=>(const Money &) const = default;

    // The amount in whole yuan, 四舍五入 (card points count whole yuan).
    qint64 roundedYuan() const { return scaled(1, 100).fen(); }

    // numerator/denominator of this amount, rounded half away from zero to the fen.
    Money scaled(qint64 numerator, qint64 denominator) const;

private:
    constexpr explicit Money(qint64 fen) : m_fen(fen) {}
    qint64 m_fen = 0;
};

// A discount rate in percent, 0–100 with two decimals (Numeric(6,2)), held in hundredths of a
// percent. The customer pays rate/100 of the price; 100 means no discount.
class Rate
{
public:
    static constexpr qint64 kFull = 10000; // 100.00 %

    constexpr Rate() = default;
    static constexpr Rate fromHundredths(qint64 h) { return Rate(h); }
    static constexpr Rate full() { return Rate(kFull); }
    // Text as typed: a finite decimal; rounded to two decimals. No range check here.
    static std::optional<Rate> parse(const QString &text);
    // null, unreadable or outside 0–100 -> 100 %: a broken rate never sells below cost or pays out.
    static Rate fromStored(const QVariant &value);

    constexpr qint64 hundredths() const { return m_h; }
    constexpr bool isFull() const { return m_h == kFull; }
    QVariant toSql() const;
    QString toShortString() const; // 95, 87.5
    // amount × rate / 100, rounded half away from zero to the fen.
    Money apply(Money amount) const { return amount.scaled(m_h, kFull); }
    constexpr auto operator<=>(const Rate &) const = default;

private:
    constexpr explicit Rate(qint64 h) : m_h(h) {}
    qint64 m_h = kFull;
};

// The number-box rule, without widgets: each check returns the message naming the field, or
// an empty text when the input is valid. A window shows the message and writes nothing.
struct MoneyRange
{
    Money min = Money::fromFen(0);
    Money max = Money::fromFen(Money::kMaxFen);
};
QString checkMoneyText(const QString &text, const QString &field, MoneyRange range = {});
QString checkRateText(const QString &text, const QString &field); // 0–100
// A percentage 0..max with two decimals (a markup may exceed 100).
QString checkPercentText(const QString &text, const QString &field, Rate max);
// A count: whole, min..max (default 0..999,999,999).
QString checkCountText(const QString &text, const QString &field, qint64 min = 0,
                       qint64 max = 999'999'999);
// Parses a count; refuses fractions, signs beyond '-', exponents and overflow.
std::optional<qint64> parseCount(const QString &text);

// SQL for a money column's value in whole fen, rounded as Money::fromStored reads it (the nudge
// carries a stored 2.345, a binary 2.34499…, to 235 as its decimal text does). For sums:
// "total(" + fenSql("saofei") + ")" adds whole numbers, exact where a sum of reals drifts.
QString fenSql(const QString &column);

} // namespace pyt

Q_DECLARE_METATYPE(pyt::Money)
