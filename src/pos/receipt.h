#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace pyt {

// The footer of a receipt, every field already text.
struct Tprswws
{
    QString jiho = QStringLiteral("001"); // machine number
    QString wanli;                        // seller
    QString heji;                         // total agreed
    QString huhao;                        // cash paid
    QString bufei;                        // change
};

// The shop's own texts on every receipt.
struct ReceiptTexts
{
    QString title;
    QString greeting;
    QString telephone;
    QString notice;
};

// The receipt as text lines: header, one line per sold entry ("name;unit;qty;price;amount"),
// totals and the shop's texts. Fields of a line are separated by ";".
QStringList receiptLines(const QStringList &soldEntries, const Tprswws &footer, qint64 quantity,
                         const ReceiptTexts &texts, const QDateTime &when);

// One text placed on the receipt, in inches from the top-left corner.
struct ReceiptText
{
    double x = 0;
    double y = 0;
    QString text;
};

// Where each line goes: a line without ";" upper-cased at the left, a line with ";" split into
// four columns; 0.15 in per line, the first at 0.25 in.
std::vector<ReceiptText> receiptLayout(const QStringList &lines);

inline constexpr double kReceiptColumns[4] = {0.05, 1.08, 1.45, 1.75};
inline constexpr double kReceiptFontPoints = 9;

} // namespace pyt

namespace pyt {

class TMWPrintObject;

// Prints receipts through the page printer; one print object per receipt.
class TMyptintf
{
public:
    TMyptintf();
    ~TMyptintf();

    // Lays the lines out in 9 points on A4 and shows the preview (or prints). False when the
    // receipt could not be made; the caller says "无法打印！".
    bool printbaoju(const QStringList &lines, bool preview);

    // The print object of the last receipt (tests read its recorded pages).
    TMWPrintObject *printObject() const { return m_print.get(); }

private:
    std::unique_ptr<TMWPrintObject> m_print;
};

} // namespace pyt
