/*
 * Exact decimal arithmetic for money and discount rates. Text is split by hand into sign, integer
 * digits and fraction digits, then scaled to a whole count of hundredths with half-away-from-zero
 * rounding, so no binary fraction reaches a stored amount. Doubles are first written with 15
 * significant digits and re-parsed, so a stored 8.325 rounds as its decimal text does. Money and
 * Rate share the parser and the shortest-text writer. The check functions wrap the parsers into
 * the message an input form shows, or an empty text when the input passes.
 */
#include "db/money.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>

namespace pyt {

namespace {

// Splits a plain decimal ("-12.345") into sign, integer digits and fraction digits.
struct Decimal
{
    bool negative = false;
    QString whole;
    QString fraction;
};

std::optional<Decimal> splitDecimal(const QString &input)
{
    // Leading zeros are dropped from the integer part, keeping one digit. A lone point or a bare
    // sign is refused, while ".5" and "5." both pass.
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    Decimal d;
    int i = 0;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        d.negative = text[0] == QLatin1Char('-');
        i = 1;
    }
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.')) {
            if (point)
                return std::nullopt;
            point = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (point ? d.fraction : d.whole) += c;
        } else {
            return std::nullopt;
        }
    }
    if (d.whole.isEmpty() && d.fraction.isEmpty())
        return std::nullopt;
    while (d.whole.size() > 1 && d.whole.startsWith(QLatin1Char('0')))
        d.whole.remove(0, 1);
    return d;
}

// The decimal value in units of 10^-places, rounded half away from zero.
std::optional<qint64> toScaled(const Decimal &d, int places)
{
    // More than 15 integer digits is refused, so the scaled value stays far inside qint64.
    if (d.whole.size() > 15)
        return std::nullopt;
    qint64 v = d.whole.isEmpty() ? 0 : d.whole.toLongLong();
    for (int p = 0; p < places; ++p)
        v = v * 10 + (p < d.fraction.size() ? d.fraction[p].digitValue() : 0);
    if (d.fraction.size() > places && d.fraction[places].digitValue() >= 5)
        ++v;
    return d.negative ? -v : v;
}

QString shortestReal(double value)
{
    char buf[64];
    // Fifteen significant digits turn binary noise such as 8.32499999… back into 8.325 before
    // parsing.
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return QString::fromLatin1(buf);
}

// units of 10^-places as the shortest decimal text.
QString shortText(qint64 v, int places)
{
    const bool negative = v < 0;
    const quint64 a = negative ? quint64(-v) : quint64(v);
    quint64 unit = 1;
    for (int p = 0; p < places; ++p)
        unit *= 10;
    // The integer part is followed by the zero-padded remainder with trailing zeros trimmed: 1230
    // at two places gives 12.3 and 1200 gives 12. A zero value never gets a minus.
    QString s = QString::number(a / unit);
    QString frac = QString::number(a % unit).rightJustified(places, QLatin1Char('0'));
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (!frac.isEmpty())
        s += QLatin1Char('.') + frac;
    return negative && a != 0 ? QLatin1Char('-') + s : s;
}

} // namespace

std::optional<Money> Money::parse(const QString &text)
{
    const auto d = splitDecimal(text);
    if (!d)
        return std::nullopt;
    const auto fen = toScaled(*d, 2);
    if (!fen)
        return std::nullopt;
    return Money(*fen);
}

Money Money::fromStored(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // An integer is read as whole yuan, so 5 becomes 500 fen.
        return Money(value.toLongLong() * 100);
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    default:
        return parse(value.toString()).value_or(Money());
    }
}

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value))
        return {};
    return parse(shortestReal(value)).value_or(Money());
}

QVariant Money::toSql() const
{
    // A real keeps SQLite's sums and comparisons numeric, as the Numeric columns store it.
    return QVariant(double(m_fen) / 100.0);
}

QString Money::toString() const
{
    const bool negative = m_fen < 0;
    // The magnitude is divided as unsigned, so the remainder is never negative: -5 fen prints as
    // -0.05.
    const quint64 a = negative ? quint64(-m_fen) : quint64(m_fen);
    QString s = QString::number(a / 100) + QLatin1Char('.') +
                QString::number(a % 100).rightJustified(2, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + s : s;
}

QString Money::toYuanString() const
{
    return QStringLiteral("￥") + toString();
}

QString Money::toShortString() const
{
    return shortText(m_fen, 2);
}

std::optional<Money> Money::times(qint64 count) const
{
    // A product of two qint64 always fits in 128 bits, so the comparison with the column limit is
    // exact.
    const __int128 product = __int128(m_fen) * count;
    if (product > kMaxFen || product < -kMaxFen)
        return std::nullopt;
    return Money(qint64(product));
}

Money Money::scaled(qint64 numerator, qint64 denominator) const
{
    if (denominator == 0)
        return {};
    const __int128 product = __int128(m_fen) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const __int128 a = product < 0 ? -product : product;
    const __int128 d = denominator < 0 ? -__int128(denominator) : __int128(denominator);
    __int128 q = a / d;
    // The magnitude is rounded half away from zero: remainder r bumps the quotient when 2r ≥ d.
    // For 1999 fen at rate 95.00, 18990500 / 10000 leaves 500, so the result is 1899 fen.
    // roundedYuan on 250 fen leaves 50 of 100, which gives 3.
    if ((a % d) * 2 >= d)
        ++q;
    return Money(qint64(negative ? -q : q));
}

std::optional<Rate> Rate::parse(const QString &text)
{
    const auto d = splitDecimal(text);
    if (!d)
        return std::nullopt;
    const auto h = toScaled(*d, 2);
    if (!h)
        return std::nullopt;
    return Rate(*h);
}

Rate Rate::fromStored(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return full();
    std::optional<Rate> r;
    if (value.typeId() == QMetaType::Double) {
        const double v = value.toDouble();
        if (std::isfinite(v))
            r = parse(shortestReal(v));
    } else {
        r = parse(value.toString());
    }
    if (!r || r->m_h < 0 || r->m_h > kFull)
        return full();
    return *r;
}

QVariant Rate::toSql() const
{
    return QVariant(double(m_h) / 100.0);
}

QString Rate::toShortString() const
{
    return shortText(m_h, 2);
}

QString checkMoneyText(const QString &text, const QString &field, MoneyRange range)
{
    // Both bounds are inclusive. The minimum is shown in short form and the maximum with two
    // decimals, so the default range reports 9999999999.99.
    const auto m = Money::parse(text);
    if (!m) {
        // A plain decimal too long to hold is a figure out of range, not a non-number.
        if (const auto d = splitDecimal(text))
            return d->negative
                       ? QStringLiteral("%1不能小于%2。").arg(field, range.min.toShortString())
                       : QStringLiteral("%1不能大于%2。").arg(field, range.max.toString());
        return QStringLiteral("%1必须是数字。").arg(field);
    }
    if (*m < range.min)
        return QStringLiteral("%1不能小于%2。").arg(field, range.min.toShortString());
    if (*m > range.max)
        return QStringLiteral("%1不能大于%2。").arg(field, range.max.toString());
    return {};
}

QString checkRateText(const QString &text, const QString &field)
{
    return checkPercentText(text, field, Rate::full());
}

QString checkPercentText(const QString &text, const QString &field, Rate max)
{
    const auto r = Rate::parse(text);
    if (!r)
        return QStringLiteral("%1必须是数字。").arg(field);
    // Negative input is refused before the maximum is checked, so the message always gives the
    // range from 0 to max.
    if (r->hundredths() < 0 || *r > max)
        return QStringLiteral("%1必须在0到%2之间。").arg(field, max.toShortString());
    return {};
}

std::optional<qint64> parseCount(const QString &input)
{
    const QString text = input.trimmed();
    // At most 18 characters, sign included, always fits qint64; toLongLong's flag still guards the
    // conversion.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    int i = text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+') ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    for (int k = i; k < text.size(); ++k)
        if (text[k] < QLatin1Char('0') || text[k] > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString checkCountText(const QString &text, const QString &field, qint64 min, qint64 max)
{
    const auto n = parseCount(text);
    if (!n) {
        // A digits-only text that parseCount refused can only be too long, so it is reported as
        // over the maximum rather than as not an integer.
        static const QRegularExpression digits(QStringLiteral("^\\+?\\d+$"));
        if (digits.match(text.trimmed()).hasMatch())
            return QStringLiteral("%1不能大于%2。").arg(field).arg(max);
        return QStringLiteral("%1必须是整数。").arg(field);
    }
    if (*n < min)
        return QStringLiteral("%1不能小于%2。").arg(field).arg(min);
    if (*n > max)
        return QStringLiteral("%1不能大于%2。").arg(field).arg(max);
    return {};
}

QString fenSql(const QString &column)
{
    // Example: a stored -2.345 held as -2.34499… gives about -234.4999999 after the multiply. The
    // -0.000001 nudge carries it past -234.5, so round() yields -235 as fromStored does. The
    // column text is substituted unquoted at each %1.
    return QStringLiteral("round(%1*100+(case when %1<0 then -0.000001 else 0.000001 end))")
        .arg(column);
}

} // namespace pyt
