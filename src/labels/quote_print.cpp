/*
 * Prints a quote as a table form through TMWPrintObject. print starts the job, sets inches and
 * margins, then for each page draws the frame with pageFrame and fills up to kLinesPerPage rows.
 * The total and the customer line are written once, after the page loop, so they land on the last
 * page. pageFrame relies on the inch measure that print sets before calling it.
 */
#include "labels/quote_print.h"

namespace pyt {

namespace {
const QString kFont = QStringLiteral("宋体");
constexpr double kLineWidth = 5; // pixels
constexpr double kLeft = 0.8, kRight = 7.5, kTop = 1.25, kBottom = 9.25, kRow = 0.4;
const double kColumns[] = {0.8, 2.0, 5.0, 6.3, 7.5};
} // namespace

QuotePrint::QuotePrint(std::shared_ptr<PrintSink> sink) : m_print(std::move(sink))
{
    // Opens in preview at 70 percent, without the print dialog, on portrait Letter paper without
    // page numbers.
    m_print.Preview = true;
    m_print.StartPercent = 70;
    m_print.ShowPrintDialog = false;
    m_print.PaperSize = PaperKind::Letter;
    m_print.Orientation = TMWPrintObject::poPortrait;
    m_print.PageNumbers = false;
    m_print.Title = QStringLiteral("配置单：");
}

int QuotePrint::pagesFor(int lines)
{
    // Rounds up: 0 or 18 lines give 1 page, 19 give 2 and 37 give 3.
    return lines <= kLinesPerPage ? 1 : (lines + kLinesPerPage - 1) / kLinesPerPage;
}

void QuotePrint::pageFrame(const QString &title, const QString &printName)
{
    TMWPrintObject &p = m_print;
    p.SetFontInfo(kFont, 16, true);
    p.WriteLineCenter(0.6, title);
    p.WriteLineCenter(0.9, printName);
    p.SetFontInfo(kFont, 12, true);
    p.DrawLine(kLeft, kTop, kRight, kTop, kLineWidth);
    p.WriteLine(0.9, 1.35, QStringLiteral("配件名称"));
    p.WriteLine(2.1, 1.35, QStringLiteral("型号"));
    p.WriteLine(5.1, 1.35, QStringLiteral("价格"));
    p.WriteLine(6.4, 1.35, QStringLiteral("保修"));
    // Five vertical rules bound the four columns; the twenty horizontal rules run from 0.4 below
    // the top rule down to kBottom, since 1.25 + 0.4 × 20 = 9.25.
    for (double x : kColumns)
        p.DrawLine(x, kTop, x, kBottom, kLineWidth);
    for (int i = 1; i <= 20; ++i)
        p.DrawLine(kLeft, kTop + kRow * i, kRight, kTop + kRow * i, kLineWidth);
}

bool QuotePrint::print(const QString &title, const QString &printName,
                       const std::vector<QuoteLine> &lines)
{
    if (!m_print.Start())
        return false;
    m_print.SetMeasure(TMWPrintObject::mtInches);
    // Distances from the paper's edges: left 0.5 and right 8.0 of the Letter sheet.
    m_print.SetMargins(0.5, 0.5, 0.5, 0.5);
    const int pages = pagesFor(int(lines.size()));
    Money total;
    // The total covers every line of the quote, not just one page's share.
    for (const QuoteLine &l : lines)
        total += l.danjain;
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            m_print.NewPage();
        pageFrame(title, printName);
        m_print.SetFontInfo(kFont, 12, false);
        for (int i = 1; i <= kLinesPerPage; ++i) {
            // The second page's third row reads index 1 × 18 + 3 − 1 = 20.
            const size_t at = size_t(page * kLinesPerPage + i - 1);
            if (at >= lines.size())
                break;
            const QuoteLine &l = lines[at];
            const double y = 1.45 + kRow * i;
            m_print.WriteLine(0.9, y, l.danNAME.trimmed());
            m_print.WriteLine(2.1, y, l.xinghao.trimmed());
            // The warranty column is left blank.
            m_print.WriteLine(5.1, y, l.danjain.toShortString());
        }
    }
    m_print.WriteLine(0.9, 9.05, QStringLiteral("合计"));
    m_print.WriteLine(5.1, 9.05, total.toShortString());
    m_print.WriteLine(
        0.9, 9.45,
        QStringLiteral("填表人        客户姓名         客户电话         定金         元 "
                       "   年   月   日"));
    return m_print.Quit();
}

} // namespace pyt
