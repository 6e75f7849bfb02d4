/*
 * Prints delivery notes and credit statements through a TMWPrintObject. printSaleNote fills a
 * TPrintbinfa from a SaleNote and picks the paid or the unpaid form. begin sets up a previewed
 * portrait job measured in inches, and one of the two layouts then draws every page. Both layouts
 * turn the goods lines into rows with noteRows and count pages with notePages. On each page they
 * write the heading, the ruled grid, that page's rows, a page sum and the signature lines, and
 * they start a new page between pages. m_started, set by begin, gates each layout and myPrintEnd,
 * so nothing is drawn or shown when the job did not start.
 */
#include "records/delivery_note.h"

#include "db/textfmt.h"
#include "records/capital_numerals.h"

namespace pyt {

namespace {

// Every text on both forms uses this one face; setFont only changes its size and weight.
const QString kFont = QStringLiteral("宋体");
constexpr double kRule = 1; // every rule is one pixel wide

// Each page is stamped with the date of printing taken from now(), not with the bill's own date.
QString todayText()
{
    return dateText(now().date());
}

} // namespace

// Keeps the lines that split on ';' into exactly five fields, in their order. For example,
// "cola;bottle;2;3.00;6.00" stays and "cola;bottle;2" is dropped. Row numbers and page counts
// therefore count only the kept lines. An empty field still counts, so "a;b;c;d;" is kept, and an
// empty list yields no rows.
std::vector<QStringList> noteRows(const QStringList &lines)
{
    std::vector<QStringList> rows;
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char(';'));
        if (fields.size() == 5)
            rows.push_back(fields);
    }
    return rows;
}

// Ceiling division: 11 rows at 5 a page gives (11 + 4) / 5 = 3 pages. 0 rows gives 0 pages, so a
// note without valid lines draws no page at all. perPage must be positive.
int notePages(int rows, int perPage)
{
    return (rows + perPage - 1) / perPage;
}

// The paid flag picks both the form and the layout. Paid goes to the wide form with five rows a
// page. Unpaid goes to the narrow form with ten rows a page, under the price title "单价". The total
// goes in as text, which the layouts print as is and also turn into capital numerals.
void printSaleNote(const AppSettings &settings, const SaleNote &note)
{
    TPrintbinfa printer(settings);
    printer.UseName = note.clerk;
    printer.saoAddr = note.customer;
    printer.saoName = note.receiver;
    printer.yinhufei = note.total.toShortString();
    printer.cXiaotype = note.cXiaotype;
    if (note.paid) {
        printer.myPrintBegin();
        printer.Printfwses(note.lines, note.billNumber);
    } else {
        printer.myPrintBegineee();
        printer.Printfwseseee(note.lines, note.billNumber, QStringLiteral("单价"));
    }
    printer.myPrintEnd();
}

// The settings are held by value, so later changes to the caller's settings do not reach a note
// already built.
TPrintbinfa::TPrintbinfa(const AppSettings &settings, std::shared_ptr<PrintSink> sink)
    : m_settings(settings), m_print(std::move(sink))
{
}

void TPrintbinfa::setFont(double points, bool bold)
{
    m_print.SetFontInfo(kFont, points, bold);
}

// The job options are set before Start so the job opens with them. The measure switches to inches
// after Start, and every coordinate in both layouts is in inches. A failed Start leaves m_started
// false.
void TPrintbinfa::begin(PaperKind paper)
{
    m_print.StartPercent = 70;
    m_print.ShowPrintDialog = false;
    m_print.Orientation = TMWPrintObject::poPortrait;
    m_print.Preview = true;
    m_print.PaperSize = paper;
    m_started = m_print.Start();
    m_print.SetMeasure(TMWPrintObject::mtInches);
    // The default is 10 pt regular; the layouts return to it after each change of size.
    setFont(10);
}

void TPrintbinfa::myPrintBegin()
{
    begin(PaperKind::Note83x39);
}

void TPrintbinfa::myPrintBegineee()
{
    begin(PaperKind::Note42x60);
}

// Quit runs only when Start succeeded; a job that never started returns false.
bool TPrintbinfa::myPrintEnd()
{
    return m_started && m_print.Quit();
}

// Paid layout, five goods rows a page. The capital-numeral total and the 实收 amount come from
// yinhufei and are the same on every page. The figure under 金额 is the sum of that page's amount
// column only.
void TPrintbinfa::Printfwses(const QStringList &lines, const QString &billNumber)
{
    // Without a started job there is no page to draw on, so nothing is laid out.
    if (!m_started)
        return;
    const std::vector<QStringList> rows = noteRows(lines);
    const int pages = notePages(int(rows.size()), kPaidLinesPerPage);
    const QString capital = capitalAmount(yinhufei);
    // A cXiaotype other than 0 or 1 prints the customer with no suffix.
    QString suffix;
    if (cXiaotype == 0)
        suffix = QStringLiteral("（零售）");
    else if (cXiaotype == 1)
        suffix = QStringLiteral("（批发付清款）");

    for (int k = 1; k <= pages; ++k) {
        setFont(18, true);
        m_print.WriteLineCenter(0.1, m_settings.companyName + QStringLiteral("出货单"));
        setFont(10);
        m_print.WriteLine(0.6, 0.45,
                          QStringLiteral("日   期：") + todayText() +
                              QStringLiteral("                           单据编号：") + billNumber);
        m_print.WriteLineRight(0.45, QStringLiteral("第") + QString::number(k) +
                                         QStringLiteral("页  共 ") + QString::number(pages) +
                                         QStringLiteral(" 页         "));
        // Ten rules run from y 0.7 to 0.7 + 0.3 × 9 = 3.4 in, the same span as the vertical
        // borders drawn further down.
        for (int i = 0; i < 10; ++i) {
            const double y = 0.7 + 0.3 * i;
            m_print.DrawLine(0.5, y, 7.8, y, kRule);
        }
        m_print.WriteLine(0.6, 0.78, QStringLiteral("购买单位：") + saoAddr + suffix);
        m_print.WriteLine(0.6, 1.08, QStringLiteral("地    址：  ") + saoAddr);
        m_print.WriteLineRight(1.08, QStringLiteral("          收货人：") + saoName +
                                         QStringLiteral("        电话：") + m_settings.telephone +
                                         QStringLiteral("             "));
        const std::pair<double, const char *> titles[] = {
            {0.6, "序号"}, {2.1, "商品名称"}, {4.2, "单位"}, {4.9, "数量"},
            {5.6, "单价"}, {6.3, "金额"},     {7.0, "备注"}};
        for (const auto &[x, title] : titles)
            m_print.WriteLine(x, 1.38, QString::fromUtf8(title));

        Money pageSum;
        // Page k starts at row (k − 1) × 5. Page 2 shows rows 5 to 9, numbered 6 to 10. The bound
        // on rows.size() lets the last page stop early, so 11 rows leave a single row on page 3.
        const int first = (k - 1) * kPaidLinesPerPage;
        for (int j = 0; j < kPaidLinesPerPage && first + j < int(rows.size()); ++j) {
            const QStringList &f = rows[size_t(first + j)];
            const double y = 1.68 + 0.3 * j;
            m_print.WriteLine(0.6, y, QString::number(first + j + 1));
            m_print.WriteLine(1.2, y, f[0]);
            m_print.WriteLine(4.2, y, f[1]);
            m_print.WriteLine(4.9, y, f[2]);
            m_print.WriteLine(5.6, y, f[3]);
            m_print.WriteLine(6.3, y, f[4]);
            m_print.WriteLine(7.0, y, QString());
            // An amount that does not parse adds zero; it does not stop the print.
            pageSum += Money::parse(f[4]).value_or(Money());
        }

        m_print.WriteLine(0.6, 3.18, QStringLiteral("合计"));
        m_print.WriteLine(1.2, 3.18, capital);
        setFont(8);
        m_print.WriteLine(4.06, 3.18, QStringLiteral("实收：￥") + yinhufei + QStringLiteral("元"));
        setFont(10);
        m_print.WriteLine(6.3, 3.18, pageSum.toShortString());

        m_print.WriteLine(0.6, 3.48, QStringLiteral("开单人：") + UseName);
        m_print.WriteLine(2.6, 3.48, QStringLiteral("业务员：") + UseName);
        m_print.WriteLine(4.6, 3.48, QStringLiteral("送货员：") + UseName);
        m_print.WriteLine(6.6, 3.48, QStringLiteral("客户签名："));

        // The outer borders span the full grid, 0.7 to 3.4. The column rules start at the title
        // row (1.3). The rule at 4.7 stops at 3.1, so the total row's 实收 text crosses it.
        m_print.DrawLine(0.5, 0.7, 0.5, 3.4, kRule);
        m_print.DrawLine(7.8, 0.7, 7.8, 3.4, kRule);
        for (double x : {1.1, 4.0, 5.4, 6.1, 6.9})
            m_print.DrawLine(x, 1.3, x, 3.4, kRule);
        m_print.DrawLine(4.7, 1.3, 4.7, 3.1, kRule);

        // No page is added after the last one, so the preview has exactly `pages` pages.
        if (k < pages)
            m_print.NewPage();
    }
}

// Unpaid delivery note: the ten-row layout, with the 合计 cell showing yinhufei.
void TPrintbinfa::Printfwseseee(const QStringList &lines, const QString &billNumber,
                                const QString &priceTitle)
{
    layoutTenLines(lines, billNumber, priceTitle, false);
}

// Credit statement: the same layout, but the 合计 cell shows the page's sum of the price column,
// prefixed with ￥.
void TPrintbinfa::PrintfwseseeeSe(const QStringList &lines, const QString &billNumber,
                                  const QString &priceTitle)
{
    layoutTenLines(lines, billNumber, priceTitle, true);
}

// Ten goods rows a page on the narrow form. Unlike Printfwses, there is no row-number column and
// the fifth field is never printed. The fourth field goes under priceTitle and is what priceSum
// adds up.
void TPrintbinfa::layoutTenLines(const QStringList &lines, const QString &billNumber,
                                 const QString &priceTitle, bool statement)
{
    if (!m_started)
        return;
    const std::vector<QStringList> rows = noteRows(lines);
    const int pages = notePages(int(rows.size()), kUnpaidLinesPerPage);
    const QString capital = capitalAmount(yinhufei);
    QString suffix;
    if (cXiaotype == 0)
        suffix = QStringLiteral("(零售)");
    else if (cXiaotype == 1)
        suffix = QStringLiteral("(批发未付款)");

    for (int k = 1; k <= pages; ++k) {
        setFont(18, true);
        m_print.WriteLineCenter(0.1, m_settings.companyName + QStringLiteral("发货单"));
        setFont(10);
        m_print.WriteLine(0.2, 0.52, QStringLiteral("公 司　名：") + saoAddr + suffix);
        m_print.WriteLine(0.2, 0.75, QStringLiteral("收 货　人：") + saoName);
        m_print.WriteLine(2.3, 0.75, QStringLiteral("单号：") + billNumber);
        m_print.WriteLine(0.2, 0.98, QStringLiteral("联系电话：") + m_settings.telephone);
        m_print.WriteLine(2.3, 0.98, QStringLiteral("日期：") + todayText());

        // The rules at 1.22 and 1.50 bound the title row. Ten rules follow, 0.28 apart, from 1.78
        // to 1.78 + 0.28 × 9 = 4.30. Then 4.58 and 4.88 close the total row and the capital row.
        std::vector<double> rules = {1.22, 1.50};
        for (int i = 0; i < 10; ++i)
            rules.push_back(1.78 + 0.28 * i);
        rules.push_back(4.58);
        rules.push_back(4.88);
        for (double y : rules)
            m_print.DrawLine(0.2, y, 4.0, y, kRule);

        m_print.WriteLine(0.6, 1.30, QStringLiteral("商品名称"));
        m_print.WriteLine(1.6, 1.30, QStringLiteral("单位"));
        m_print.WriteLine(2.1, 1.30, QStringLiteral("数量"));
        m_print.WriteLine(2.7, 1.30, priceTitle);
        m_print.WriteLine(3.4, 1.30, QStringLiteral("备注"));

        Money priceSum;
        // Goods rows print at 9 pt; 10 pt is restored after the loop.
        setFont(9);
        const int first = (k - 1) * kUnpaidLinesPerPage;
        for (int j = 0; j < kUnpaidLinesPerPage && first + j < int(rows.size()); ++j) {
            const QStringList &f = rows[size_t(first + j)];
            // Rows sit at 1.58 + 0.28 j, just below each rule: row 0 at 1.58 under the rule at
            // 1.50, row 9 at 4.10 under the rule at 4.02.
            const double y = 1.58 + 0.28 * j;
            m_print.WriteLine(0.28, y, f[0]);
            m_print.WriteLine(1.6, y, f[1]);
            m_print.WriteLine(2.1, y, f[2]);
            m_print.WriteLine(2.7, y, f[3]);
            m_print.WriteLine(3.4, y, QString());
            // This sums the price field, not an amount; a price that does not parse adds zero.
            priceSum += Money::parse(f[3]).value_or(Money());
        }
        setFont(10);

        m_print.WriteLine(0.6, 4.38, QStringLiteral("合计"));
        // The statement flag changes only this cell. A statement shows the page's price sum, and a
        // delivery note shows yinhufei. The capital numerals below always come from yinhufei.
        m_print.WriteLine(2.6, 4.38,
                          statement ? QStringLiteral("￥") + priceSum.toShortString() : yinhufei);
        m_print.WriteLine(0.3, 4.66, QStringLiteral("大写："));
        m_print.WriteLine(0.78, 4.66, capital);
        setFont(8);
        m_print.WriteLine(3.2, 4.71,
                          QStringLiteral("第") + QString::number(k) + QStringLiteral("页"));
        m_print.WriteLine(3.6, 4.71,
                          QStringLiteral("共") + QString::number(pages) + QStringLiteral("页"));
        setFont(10);

        m_print.WriteLine(0.2, 4.96, QStringLiteral("地址：") + m_settings.companyAddress);
        m_print.WriteLine(0.2, 5.16, QStringLiteral("电话：") + m_settings.telephone);
        m_print.WriteLine(2.0, 5.16,
                          QStringLiteral("实　收：￥") + yinhufei + QStringLiteral("元"));
        setFont(9);
        m_print.WriteLine(0.2, 5.36, QStringLiteral("客户签名："));
        m_print.WriteLine(1.6, 5.36, QStringLiteral("付款签名："));
        m_print.WriteLine(3.0, 5.36, QStringLiteral("经手人：") + UseName);
        setFont(10);

        // The outer borders span 1.23 to 4.89. The three column rules stop at 4.59, above the
        // capital row. The rule at 2.0 stops at 4.31, just below the last goods row, so the total
        // cell is not split.
        m_print.DrawLine(0.2, 1.23, 0.2, 4.89, kRule);
        m_print.DrawLine(4.0, 1.23, 4.0, 4.89, kRule);
        for (double x : {1.5, 2.5, 3.3})
            m_print.DrawLine(x, 1.23, x, 4.59, kRule);
        m_print.DrawLine(2.0, 1.23, 2.0, 4.31, kRule);

        // As in the paid layout, no page is added after the last.
        if (k < pages)
            m_print.NewPage();
    }
}

} // namespace pyt
