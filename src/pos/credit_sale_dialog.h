#pragma once

#include "pos/settlement.h"

#include <optional>

class QWidget;

namespace pyt {

struct AppContext;
class SalePage;

// What the sale screen shows when F9 is pressed.
struct TillSale
{
    QString handler; // "经手人"
    QString billNumber;
    QString adder;  // customer combo ("" when it shows its hint)
    QString ccName; // receiver combo ("" when it shows its hint)
    bool wholesale = false;
    bool print = false;
    Money amountSum; // the basket grid's footer sum
    bool hasLines = false;
};

// F9 at the till: the settlement dialog in credit mode, the credit posting, the unpaid note
// for a wholesale sale with printing on, and the backup. Returns the settlement's result for the
// sale screen's status bar, message line and bill number; nothing when stopped before posting
// was tried (no lines, dialog cancelled).
std::optional<SettlementResult> creditSaleAtTill(AppContext &ctx, QWidget *parent,
                                                 const TillSale &till, Tplaymp3 *player);

// The sale page's "赊单(F9)": reads the page, runs the above and shows the outcome on the page.
void tillCredit(SalePage &page, AppContext &ctx);

} // namespace pyt
