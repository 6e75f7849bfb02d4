/*
 * Builds and prints the A4 receipt. receiptLines turns a sale into ";"-separated text lines,
 * receiptLayout places each line in inches, and TMyptintf::printbaoju writes those placements
 * through a fresh print object. The narrow printer gets the same lines, so their field order must
 * stay as receiptLayout expects.
 */
#include "pos/receipt.h"

namespace pyt {

QStringList receiptLines(const QStringList &soldEntries, const Tprswws &footer, qint64 quantity,
                         const ReceiptTexts &texts, const QDateTime &when)
{
    const QString rule(47, QLatin1Char('-'));
    const QString stamp = QString::number(when.date().month()) + QLatin1Char('.') +
                          QString::number(when.date().day()) + QLatin1Char(' ') +
                          QString::number(when.time().hour()) + QLatin1Char(':') +
                          QString::number(when.time().minute());
    QStringList lines;
    lines << QString(10, QLatin1Char(' ')) + texts.title;
    lines << QString(12, QLatin1Char(' '));
    lines << QStringLiteral("机号:") + footer.jiho + QStringLiteral("  售货员:") + footer.wanli +
                 QStringLiteral("  ") + stamp;
    lines << rule;
    lines << QStringLiteral("商品名称;数量;单价;小计;");
    for (const QString &entry : soldEntries) {
        // The entry carries the unit as its second field; the receipt leaves it out.
        const QStringList f = entry.split(QLatin1Char(';'));
        const auto field = [&](int i) { return i < f.size() ? f[i] : QString(); };
        // Keeps fields 0, 2, 3 and 4; missing fields become empty, so a short entry still yields
        // four fields, each ending in ";".
        lines << field(0) + QLatin1Char(';') + field(2) + QLatin1Char(';') + field(3) +
                     QLatin1Char(';') + field(4) + QLatin1Char(';');
    }
    lines << rule;
    lines << QStringLiteral("数量:") + QString::number(quantity) + QStringLiteral(";合计:;;") +
                 footer.heji + QLatin1Char(';');
    lines << QStringLiteral("付款:现金;;;") + footer.huhao + QLatin1Char(';');
    lines << QStringLiteral("现金找零;;;") + footer.bufei + QLatin1Char(';');
    lines << QStringLiteral("  ") + texts.greeting;
    lines << texts.telephone;
    lines << texts.notice;
    return lines;
}

std::vector<ReceiptText> receiptLayout(const QStringList &lines)
{
    std::vector<ReceiptText> out;
    // Each line adds 0.15 before it is placed, so the first line lands at 0.25 and the tenth at
    // 1.6.
    double y = 0.1;
    for (const QString &line : lines) {
        y += 0.15;
        // Lines without ";" include the blank spacer line and the shop's texts.
        if (!line.contains(QLatin1Char(';'))) {
            out.push_back({kReceiptColumns[0], y, line.toUpper()});
            continue;
        }
        const QStringList fields = line.split(QLatin1Char(';'));
        // Fields past the fourth are dropped; the trailing ";" makes a fifth, empty field that is
        // never placed.
        for (int i = 0; i < 4; ++i)
            out.push_back({kReceiptColumns[i], y, i < fields.size() ? fields[i] : QString()});
    }
    return out;
}

} // namespace pyt

#include "print/mwprint_object.h"

namespace pyt {

TMyptintf::TMyptintf() = default;
TMyptintf::~TMyptintf() = default;

bool TMyptintf::printbaoju(const QStringList &lines, bool preview)
{
    try {
        // Each receipt gets a new print object that replaces the previous one, and printObject
        // then returns only the new one.
        m_print = std::make_unique<TMWPrintObject>();
        TMWPrintObject &p = *m_print;
        p.StartPercent = 70;
        p.Preview = preview;
        p.ShowPrintDialog = false;
        p.PaperSize = PaperKind::A4;
        p.Orientation = TMWPrintObject::poPortrait;
        // Without a printer the print object has said so; the sale is posted all the same.
        if (!p.Start())
            return true;
        p.SetFontSize(kReceiptFontPoints);
        // Inches, to match the positions receiptLayout gives.
        p.SetMeasure(TMWPrintObject::mtInches);
        for (const ReceiptText &t : receiptLayout(lines))
            p.WriteLine(t.x, t.y, t.text);
        p.Quit();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace pyt
