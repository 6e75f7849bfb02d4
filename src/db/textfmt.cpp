/*
 * Turns numbers and date-times into the text the program stores and shows, and parses that text
 * back. It also supplies the clock: now and nowText read a time pinned by setFixedNow until an
 * invalid QDateTime is passed, and the real clock otherwise.
 */
#include "db/textfmt.h"

#include <cmath>
#include <cstdio>

namespace pyt {

namespace {
// Invalid until setFixedNow is given a valid time.
QDateTime g_fixedNow;
}

QString numText(double value)
{
    // NaN and infinities have no decimal text, so they come out as "0".
    if (std::isnan(value) || std::isinf(value))
        return QStringLiteral("0");
    if (value == 0.0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    QString s = QString::fromLatin1(buf);
    // %.15g prints large and tiny magnitudes with an exponent, so they are printed again in fixed
    // form: 1e20 gives "1e+20", then "100000000000000000000.000000000000000", then
    // "100000000000000000000" once the zeros and the point are trimmed.
    if (s.contains(QLatin1Char('e')) || s.contains(QLatin1Char('E'))) {
        // Spell out exponents so the text stays a plain decimal.
        std::snprintf(buf, sizeof buf, "%.15f", value);
        s = QString::fromLatin1(buf);
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
    }
    // A tiny negative such as -1e-20 trims down to "-0" in fixed form, and it is shown as "0".
    if (s == QLatin1String("-0"))
        return QStringLiteral("0");
    return s;
}

QString dateTimeText(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString dateText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QDateTime parseDateTime(const QString &text)
{
    QDateTime t = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // A date with no time reads as midnight of that day. Text matching neither format stays
    // invalid.
    if (!t.isValid())
        t = QDateTime(QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return t;
}

QDateTime now()
{
    return g_fixedNow.isValid() ? g_fixedNow : QDateTime::currentDateTime();
}

void setFixedNow(const QDateTime &when)
{
    g_fixedNow = when;
}

QString nowText()
{
    return dateTimeText(now());
}

} // namespace pyt
