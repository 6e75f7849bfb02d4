#pragma once

#include "app/settings.h"
#include "db/money.h"
#include "print/mwprint_object.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace pyt {

// The note printer: lays delivery notes and credit statements out on the two pre-sized forms.
// The caller sets the fields, calls one begin, one layout and the end:
//
//   TPrintbinfa note(ctx.settings);
//   note.UseName = clerk; note.saoAddr = customer; note.saoName = receiver;
//   note.yinhufei = agreed.toShortString(); note.cXiaotype = 1;
//   note.myPrintBegin(); note.Printfwses(receiptList, billNumber); note.myPrintEnd();
//
// Goods lines are "name;unit;quantity;price;amount"; a line without exactly five fields is
// skipped and takes no row.
class TPrintbinfa
{
public:
    explicit TPrintbinfa(const AppSettings &settings, std::shared_ptr<PrintSink> sink = {});

    QString UseName;  // clerk
    QString saoAddr;  // customer
    QString saoName;  // receiver
    QString yinhufei; // total amount, as the text of a number
    int cXiaotype = 0;

    static constexpr int kPaidLinesPerPage = 5;
    static constexpr int kUnpaidLinesPerPage = 10;

    // The paid note "出货单" on the 8.3 × 3.9 in form.
    void myPrintBegin();
    // The unpaid note and the credit statement on the 4.2 × 6.0 in form.
    void myPrintBegineee();
    void Printfwses(const QStringList &lines, const QString &billNumber);
    void Printfwseseee(const QStringList &lines, const QString &billNumber,
                       const QString &priceTitle);
    void PrintfwseseeeSe(const QStringList &lines, const QString &billNumber,
                         const QString &priceTitle);
    // Shows the preview, from which the user prints.
    bool myPrintEnd();

    TMWPrintObject &printer() { return m_print; }

private:
    void begin(PaperKind paper);
    void layoutTenLines(const QStringList &lines, const QString &billNumber,
                        const QString &priceTitle, bool statement);
    void setFont(double points, bool bold = false);

    AppSettings m_settings;
    TMWPrintObject m_print;
    bool m_started = false;
};

// The note of a wholesale sale, previewed: the paid "出货单" after a cash sale, the unpaid
// "发货单" (price column "单价") after a credit sale.
struct SaleNote
{
    bool paid = true;
    QString clerk;
    QString customer;
    QString receiver;
    int cXiaotype = 1;
    Money total;
    QStringList lines; // the posting's receipt list
    QString billNumber;
};
void printSaleNote(const AppSettings &settings, const SaleNote &note);

// The goods lines that print: each split into its five fields.
std::vector<QStringList> noteRows(const QStringList &lines);
// Pages a note of `rows` lines takes at `perPage` lines a page.
int notePages(int rows, int perPage);

} // namespace pyt
