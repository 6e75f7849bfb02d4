#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace pyt {

// One label as its callers hand it over: "value;line;line;…;price line".
struct LabelText
{
    QString value;     // the barcode value
    QStringList lines; // printed above the barcode (lines of one character or none dropped)
    QString price;     // printed in bold under it; fewer than two characters prints nothing

    static LabelText parse(const QString &text);
    bool hasPrice() const { return price.size() >= 2; }
};

enum class Symbology { Ean13, Code128C, Code128A, Code128 };

// The symbology a label's value prints in: an upper-case letter asks for Code 128 A; a value
// beginning with "69" for EAN-13, but only a valid one (13 digits, right check digit); other
// values Code 128 C, or plain Code 128 when they are not all digits.
Symbology labelSymbology(const QString &value);
bool isValidEan13(const QString &value);
QString symbologyName(Symbology s);

// The employee's login card: login name in upper case, number, department, telephone, name.
QString employeeCardText(const QString &loginName, const QString &number, const QString &department,
                         const QString &telephone, const QString &name);

// The price label of a product row (columns by name): without a template the fixed layout,
// otherwise the template's captions, the unit price on the last line.
QString priceLabelText(const QVariantMap &row, const QStringList &templateLines);

} // namespace pyt
