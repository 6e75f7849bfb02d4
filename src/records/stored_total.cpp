/*
 * Formats a stored total with every kept digit, and rounds it to the fen through Money.
 */
#include "records/stored_total.h"

namespace pyt {

QString StoredTotal::plainText() const
{
    const bool negative = m_units < 0;
    const quint64 a = negative ? quint64(-m_units) : quint64(m_units);
    QString text = QString::number(a / kUnitsPerYuan);
    // Padding to four digits keeps the leading zeros: 10005 units give 1 and 0005, so the text is
    // 1.0005 rather than 1.5.
    QString fraction = QString::number(a % kUnitsPerYuan).rightJustified(4, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + fraction;
    return negative && a != 0 ? QLatin1Char('-') + text : text;
}

Money StoredTotal::rounded() const
{
    return Money::fromFen(1).scaled(m_units, kUnitsPerYuan / 100);
}

} // namespace pyt
