#pragma once

#include "labels/quotes.h"
#include "print/mwprint_object.h"

#include <memory>

namespace pyt {

// The printed quote form on Letter paper: title, print name, a table of parts with an empty
// warranty column, the total and a line for the customer's details. A quote of more than
// 18 parts goes on over further pages, each with the heading and table head again; the total
// and the customer line close the last page.
class QuotePrint
{
public:
    static constexpr int kLinesPerPage = 18;

    explicit QuotePrint(std::shared_ptr<PrintSink> sink = {});

    // False when the job did not start or failed.
    bool print(const QString &title, const QString &printName, const std::vector<QuoteLine> &lines);
    static int pagesFor(int lines);
    TMWPrintObject &printer() { return m_print; }

private:
    void pageFrame(const QString &title, const QString &printName);

    TMWPrintObject m_print;
};

} // namespace pyt
