/*
 * Turns stored values into the text that grid cells and footers show. A column with its own toText
 * function uses it; any other column goes through formatValue. formatValue sends formats
 * containing date letters to a converted Qt date pattern. Every other format is split into prefix,
 * digit pattern and suffix. Two-decimal patterns are rounded through Money, so grids match the
 * shop's half-away-from-zero rule; other patterns use QString::number.
 */
#include "db/grid_column.h"

#include "db/money.h"
#include "db/textfmt.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace pyt {

GridColumn &GridColumn::map(const std::map<qint64, QString> &names, const QString &otherwise)
{
    // The names are captured by value, so the column keeps working after the caller's map is gone.
    // A null value gives empty text, and a non-numeric value or an unlisted code gives
    // `otherwise`.
    toText = [names, otherwise](const QVariant &value) {
        if (value.isNull())
            return QString();
        bool ok = false;
        const qint64 code = value.toLongLong(&ok);
        const auto it = ok ? names.find(code) : names.end();
        return it == names.end() ? otherwise : it->second;
    };
    return *this;
}

QString GridColumn::cellText(const QVariant &value) const
{
    return toText ? toText(value) : formatValue(value, displayFormat);
}

QString footerCellText(const GridColumn &column, double sum)
{
    switch (column.footerKind) {
    case GridColumn::Footer::None:
        return {};
    case GridColumn::Footer::Text:
        return column.footerText;
    case GridColumn::Footer::Sum:
        // With no format the sum is rounded to the fen and written in shortest form, so a sum of
        // 12.30 shows as 12.3.
        return column.displayFormat.isEmpty() ? Money::fromDouble(sum).toShortString()
                                              : formatValue(sum, column.displayFormat);
    }
    return {};
}

QString saleTypeText(const QVariant &value)
{
    bool ok = false;
    const qint64 code = value.toLongLong(&ok);
    if (ok && code == 0)
        return QStringLiteral("零售");
    if (ok && code == 1)
        return QStringLiteral("批发");
    if (ok && code == 2)
        return QStringLiteral("最低价");
    return QStringLiteral("不明");
}

namespace {

// The letter m is not checked, so a format must hold at least one of y, d, h, n or s to be read as
// a date.
bool isDateFormat(const QString &format)
{
    for (QChar c : format) {
        const char l = c.toLower().toLatin1();
        if (l == 'y' || l == 'd' || l == 'h' || l == 'n' || l == 's')
            return true;
    }
    return false;
}

// Shop formats write minutes as "nn" (and "mm" after an hour); months as "mm".
QString toQtDateFormat(const QString &format)
{
    // Works on runs of one letter, compared case-blind. An m run becomes month M unless it follows
    // an hour run, n becomes Qt minutes m, y/d/h/s pass through, and anything else is quoted.
    // Example: "yyyy-mm-dd hh:mm" becomes yyyy'-'MM'-'dd' 'hh':'mm.
    QString out;
    bool afterHour = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i].toLower();
        int run = 1;
        while (i + run < format.size() && format[i + run].toLower() == c)
            ++run;
        const QString piece = QString(run, c);
        if (c == QLatin1Char('m'))
            out += afterHour ? piece : QString(run, QLatin1Char('M'));
        else if (c == QLatin1Char('n'))
            out += QString(run, QLatin1Char('m'));
        else if (c == QLatin1Char('y') || c == QLatin1Char('d') || c == QLatin1Char('h') ||
                 c == QLatin1Char('s'))
            out += piece;
        else
            out += QLatin1Char('\'') + format.mid(i, run) + QLatin1Char('\'');
        if (c == QLatin1Char('h'))
            afterHour = true;
        else if (c.isLetter() && c != QLatin1Char('m') && c != QLatin1Char('n'))
            afterHour = false;
        i += run;
    }
    return out;
}

QString formatDate(const QVariant &value, const QString &format)
{
    QDateTime when = value.typeId() == QMetaType::QDateTime ? value.toDateTime()
                                                            : parseDateTime(value.toString());
    // A value that is neither a QDateTime nor parseable is retried as an ISO date from its first
    // ten characters, at midnight; if that fails too, the raw text is shown.
    if (!when.isValid()) {
        const QDate day = QDate::fromString(value.toString().left(10), Qt::ISODate);
        if (!day.isValid())
            return value.toString();
        when = QDateTime(day, QTime(0, 0));
    }
    return when.toString(toQtDateFormat(format));
}

QString groupThousands(const QString &digits)
{
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit whose count of remaining digits is a multiple of three:
        // 1234567 gives 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

} // namespace

QString formatValue(const QVariant &value, const QString &format)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (format.isEmpty()) {
        if (value.typeId() == QMetaType::Double)
            return numText(value.toDouble());
        return value.toString();
    }
    if (isDateFormat(format))
        return formatDate(value, format);

    // The first and last 0 or # bound the digit pattern, and the text around it is kept as prefix
    // and suffix. A format without any placeholder is returned as it stands.
    const int first = format.indexOf(QRegularExpression(QStringLiteral("[0#]")));
    const int last = format.lastIndexOf(QRegularExpression(QStringLiteral("[0#]")));
    if (first < 0)
        return format;
    bool ok = false;
    double number = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    const QString prefix = format.left(first);
    const QString suffix = format.mid(last + 1);
    const QString pattern = format.mid(first, last - first + 1);
    const int dot = pattern.indexOf(QLatin1Char('.'));
    const QString decimals = dot < 0 ? QString() : pattern.mid(dot + 1);
    const int maxDecimals = int(decimals.size());
    // Zeros after the point are required decimals and #s are optional. With "0.##", 1.5 gives 1.5
    // and 2 gives 2, because trailing zeros and then a bare point are chopped below.
    const int minDecimals = int(decimals.count(QLatin1Char('0')));

    QString text;
    // On the money path the text is the amount's magnitude and number becomes the fen count, so
    // the sign test below still sees the rounded value.
    if (maxDecimals == 2 && std::abs(number) < 1e13) {
        // Two decimals is money: rounded as the shop rounds, 四舍五入 on the decimal value.
        const Money m = Money::fromStored(value);
        text = (m.isNegative() ? -m : m).toString();
        number = double(m.fen());
    } else {
        text = QString::number(std::abs(number), 'f', maxDecimals);
    }
    if (maxDecimals > minDecimals) {
        while (text.endsWith(QLatin1Char('0')) &&
               text.size() - text.indexOf(QLatin1Char('.')) - 1 > minDecimals)
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // The minus goes before the prefix, and only when a nonzero digit survives rounding: -0.04
    // with "0.0" shows 0.0, not -0.0.
    const bool negative = number < 0 && text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    // Only the integer part is grouped; the decimals are appended unchanged.
    if (pattern.contains(QLatin1Char(','))) {
        const int point = text.indexOf(QLatin1Char('.'));
        const QString whole = point < 0 ? text : text.left(point);
        text = groupThousands(whole) + (point < 0 ? QString() : text.mid(point));
    }
    return (negative ? QStringLiteral("-") : QString()) + prefix + text + suffix;
}

} // namespace pyt
