/*
 * Builds and reads the semicolon-separated label text that label sheets print, and picks a barcode
 * symbology for a value. A text is "value;line;...;price". priceLabelText writes one from a
 * product row and a template, employeeCardText writes one for a staff card, and parse splits one
 * back, taking the first part as the value and the last as the price. Column lookup ignores letter
 * case.
 */
#include "labels/label_text.h"

#include "db/money.h"
#include "labels/label_template.h"

namespace pyt {

LabelText LabelText::parse(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    LabelText label;
    label.value = parts.value(0);
    // Middle parts of one character or less, such as the ";-" priceLabelText writes, are dropped.
    // A text with no ';' has no price. E.g. "123;品名：茶;-" gives value "123", one line and price
    // "-".
    for (int i = 1; i + 1 < parts.size(); ++i)
        if (parts[i].size() > 1)
            label.lines << parts[i];
    if (parts.size() > 1)
        label.price = parts.back();
    return label;
}

bool isValidEan13(const QString &value)
{
    if (value.size() != 13)
        return false;
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        const QChar c = value[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        if (i < 12)
            sum += (c.unicode() - '0') * (i % 2 ? 3 : 1);
    }
    return (10 - sum % 10) % 10 == value[12].unicode() - '0';
}

Symbology labelSymbology(const QString &value)
{
    bool digits = true;
    // Any capital A–Z picks Code 128 A at once. An empty value, or a valid EAN-13 starting with
    // "69", gives EAN-13. Other all-digit values give Code 128 C and the rest Code 128, e.g.
    // "abc1" gives Code 128 and "12345678" gives Code 128 C.
    for (const QChar c : value) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            return Symbology::Code128A;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            digits = false;
    }
    if (value.isEmpty() || (value.startsWith(QLatin1String("69")) && isValidEan13(value)))
        return Symbology::Ean13;
    return digits ? Symbology::Code128C : Symbology::Code128;
}

QString symbologyName(Symbology s)
{
    switch (s) {
    case Symbology::Ean13:
        return QStringLiteral("EAN-13");
    case Symbology::Code128C:
        return QStringLiteral("Code 128 C");
    case Symbology::Code128A:
        return QStringLiteral("Code 128 A");
    case Symbology::Code128:
        return QStringLiteral("Code 128");
    }
    return {};
}

QString employeeCardText(const QString &loginName, const QString &number, const QString &department,
                         const QString &telephone, const QString &name)
{
    // The login name, upper-cased, is the value. No price part is written, so parse takes the name
    // part as the price and the other three as lines.
    return loginName.toUpper() + QStringLiteral(";编号：") + number + QStringLiteral(";部门：") +
           department + QStringLiteral(";电话：") + telephone + QStringLiteral(";姓名：") + name;
}

namespace {

// Product columns by name, as the database spells them or not.
QVariant column(const QVariantMap &row, const QString &name, bool *found = nullptr)
{
    // A linear scan; when keys differ only in case, the first in QVariantMap key order wins.
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            return it.value();
        }
    }
    if (found)
        *found = false;
    return {};
}

QString textOf(const QVariantMap &row, const char *name)
{
    return column(row, QString::fromLatin1(name)).toString();
}

QString priceOf(const QVariantMap &row)
{
    return Money::fromStored(column(row, QStringLiteral("danjain"))).toShortString();
}

} // namespace

QString priceLabelText(const QVariantMap &row, const QStringList &templateLines)
{
    QString text = textOf(row, "barcode").trimmed();
    // Without a template a fixed five-part text is written, with the price last.
    if (templateLines.isEmpty()) {
        text += QStringLiteral(";编号：") + textOf(row, "cbiho");
        text += QStringLiteral(";品名：") + textOf(row, "cName");
        text += QStringLiteral(";型号：") + textOf(row, "cxinho");
        text += QStringLiteral(";单位：") + textOf(row, "danwei");
        text += QStringLiteral(";单价：") + priceOf(row) + QStringLiteral("元");
        return text;
    }
    // Every line but the last adds "caption：value"; a line whose caption is "-", with no key, or
    // whose column is missing or null adds nothing.
    for (int i = 0; i + 1 < templateLines.size(); ++i) {
        const QString caption = label_lines::caption(templateLines[i]);
        const QString key = label_lines::key(templateLines[i]);
        if (caption == QLatin1String("-") || key.isEmpty())
            continue;
        bool found = false;
        const QVariant value = column(row, key, &found);
        if (found && !value.isNull())
            text += QLatin1Char(';') + caption + QStringLiteral("：") + value.toString();
    }
    // The last line always closes the text, as ";-" when its caption is shorter than two
    // characters, so parse finds the price in the last part.
    const QString last = label_lines::caption(templateLines.back());
    if (last.size() < 2)
        text += QStringLiteral(";-");
    else
        text +=
            QLatin1Char(';') + last + QStringLiteral("：") + priceOf(row) + QStringLiteral("元");
    return text;
}

} // namespace pyt
