#include "records/capital_numerals.h"

#include "db/textfmt.h"

#include <cmath>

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
    bool ok = false;
    double value = amount.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("零元整 ");
    QString sign;
    if (value < 0) {
        sign = QStringLiteral("负 ");
        value = -value;
    }
    // Whole fen, halves to even; "0.999" becomes one yuan rather than a hundred fen.
    const double cents = std::nearbyint(roundCents(value) * 100.0);
    const qint64 whole = qint64(cents / 100.0);
    if (whole >= kLimit)
        return {};
    const int fen = int(cents - double(whole) * 100.0);
    const QString words = whole > 0 ? integerWords(whole) : QString();
    return sign + words + fractionWords(fen);
}

QString capitalAmount(double amount)
{
    return capitalAmount(numText(amount));
}

} // namespace pyt
