#include "records/capital_numerals.h"

#include <QRegularExpression>

namespace pyt {

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
constexpr qint64 kLimit = 10000000000000LL; // 13 integer places

// Unit of a place counted from 元 (0) upwards.
QString placeUnit(int place)
{
    switch (place % 4) {
    case 1:
        return QStringLiteral("拾");
    case 2:
        return QStringLiteral("佰");
    case 3:
        return QStringLiteral("仟");
    }
    switch (place) {
    case 0:
        return QStringLiteral("元");
    case 8:
        return QStringLiteral("亿");
    default:
        return QStringLiteral("万"); // 4 and the thirteenth place, 12
    }
}

int sectionBase(int place)
{
    return place - place % 4;
}

QString integerWords(qint64 whole)
{
    const QString digits = QString::number(whole);
    const int top = int(digits.size()) - 1;
    auto digitAt = [&](int place) { return digits[top - place].digitValue(); };

    QString out;
    int lastPlace = -1; // place of the last non-zero digit written
    bool sectionHasDigit = false;
    for (int place = top; place >= 0; --place) {
        const int d = digitAt(place);
        if (d != 0) {
            const bool gap = lastPlace > place + 1;
            if (gap && place != sectionBase(lastPlace) - 1)
                out += QStringLiteral("零");
            out += kDigits[d] + placeUnit(place);
            lastPlace = place;
            sectionHasDigit = true;
        }
        if (place % 4 == 0) {
            // A section whose own unit place is zero still names its unit after its digits.
            if (d == 0 && sectionHasDigit && place > 0)
                out += placeUnit(place);
            // 壹万亿: the place above 亿 needs 亿 when the 亿 section itself is empty.
            if (place == 8 && !sectionHasDigit && top >= 12 && digitAt(12) != 0)
                out += QStringLiteral("亿");
            sectionHasDigit = false;
        }
    }
    if (!out.endsWith(QStringLiteral("元")))
        out += QStringLiteral("元");
    return out;
}

QString fractionWords(int fen)
{
    if (fen == 0)
        return QStringLiteral("整");
    if (fen < 10)
        return QStringLiteral("零 ") + kDigits[fen] + QStringLiteral("分 ");
    QString out = kDigits[fen / 10] + QStringLiteral("角");
    if (fen % 10)
        out += kDigits[fen % 10] + QStringLiteral("分");
    return out;
}

} // namespace

QString capitalAmount(const QString &amount)
{
    const auto value = Money::parse(amount);
    if (!value)
        return {};
    // Less than half a fen is still not nothing: no integer words, no fen, "整".
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    if (value->isZero() && amount.contains(nonZero))
        return (amount.trimmed().startsWith(QLatin1Char('-')) ? QStringLiteral("负 ") : QString()) +
               QStringLiteral("整");
    return capitalAmount(*value);
}

QString capitalAmount(Money amount)
{
    if (amount.isZero())
        return QStringLiteral("零元整 ");
    const QString sign = amount.isNegative() ? QStringLiteral("负 ") : QString();
    const qint64 fen = amount.isNegative() ? -amount.fen() : amount.fen();
    const qint64 whole = fen / 100;
    if (whole >= kLimit)
        return {};
    const QString words = whole > 0 ? integerWords(whole) : QString();
    return sign + words + fractionWords(int(fen % 100));
}

} // namespace pyt
