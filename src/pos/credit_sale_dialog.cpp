/*
 * Drives a credit sale from the sale page. tillCredit copies the page's widgets into a TillSale,
 * and creditSaleAtTill runs the settlement dialog in credit mode, builds a SettlementRequest and
 * calls CreditSale::settle. After that it prints an unpaid note when asked, then runs the backup.
 * tillCredit then shows the outcome on the page and refreshes the basket.
 */
#include "pos/credit_sale_dialog.h"

#include "app/app_context.h"
#include "pos/credit_sale.h"
#include "pos/sale_page.h"
#include "pos/settle_dialog.h"
#include "records/delivery_note.h"
#include "ui/backup_ui.h"
#include "ui/data_grid.h"
#include "ui/msg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace pyt {

std::optional<SettlementResult> creditSaleAtTill(AppContext &ctx, QWidget *parent,
                                                 const TillSale &till, Tplaymp3 *player)
{
    // An empty basket stops here, before the dialog, so nothing is posted and the caller changes
    // nothing on the page.
    if (!till.hasLines) {
        msg::info(parent, QStringLiteral("没账可结！！"));
        return std::nullopt;
    }
    // The dialog gets the wholesale flag and the basket's footer sum, so it can check the amount
    // against the till.
    SettleDialog dialog(ctx.db(), ctx.dm.cardTypes(), SettleDialog::Mode::Credit, till.wholesale,
                        till.amountSum, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;

    SettlementRequest request;
    request.handler = till.handler;
    request.cardNumber = dialog.cardNumber();
    request.agreed = dialog.agreed();
    request.paid = dialog.paid();
    request.billNumber = till.billNumber;
    // An empty text column receives "-", as at the cash settlement.
    request.adder = till.adder.isEmpty() ? QStringLiteral("-") : till.adder;
    request.ccName = till.ccName.isEmpty() ? QStringLiteral("-") : till.ccName;
    request.wholesale = till.wholesale;
    const QString customer = dialog.customerName().trimmed();

    CreditSale sale(ctx.db(), ctx.dm.cardTypes(), ctx.settings.shopName, ctx.currentUser);
    sale.setPlayer(player, ctx.settings.soundOn);
    const SettlementResult result = sale.settle(request, customer);
    // NoHandler and BadAmount are reported here by message box; the result is still returned, and
    // the caller's switch leaves them to its default branch.
    if (result.outcome == SettlementResult::NoHandler)
        msg::info(parent, QStringLiteral("经手人没有填！！"));
    if (result.outcome == SettlementResult::BadAmount)
        msg::info(parent, QStringLiteral("金额不对，不能结账！！"));

    // Only a posted wholesale sale with printing on gets a note; a retail credit sale prints
    // nothing here.
    if (result.outcome == SettlementResult::Posted && till.print && till.wholesale) {
        SaleNote note;
        note.paid = false;
        note.clerk = till.handler;
        // The unpaid note names who owes, when the sale screen names no customer of its own.
        note.customer = till.adder.trimmed().isEmpty() ? customer : till.adder;
        note.receiver = till.ccName;
        note.cXiaotype = 1;
        note.total = result.due;
        note.lines = result.receipt;
        note.billNumber = till.billNumber;
        printSaleNote(ctx.settings, note);
    }
    // The backup runs after every outcome that reached settle, failed postings included, but not
    // when the dialog was cancelled.
    runBackup(ctx, parent);
    return result;
}

void tillCredit(SalePage &page, AppContext &ctx)
{
    TillSale till;
    till.handler = page.jisaoreEdit1->text();
    till.billNumber = page.OutLabel20->text();
    till.wholesale = page.saobinCheckBox2->isChecked();
    till.print = page.saoCheckBox3->isChecked();
    // Customer and receiver are read only for wholesale; a retail sale leaves them empty, and the
    // request then carries "-".
    if (till.wholesale) {
        till.adder = page.addrEdit8->currentText().trimmed();
        till.ccName = page.ccNameEdit9->currentText().trimmed();
    }
    till.amountSum = page.saobindbgrid1->footerMoney(QStringLiteral("saofei"));
    // The basket counts as having lines when the grid has fetched at least one row.
    till.hasLines = page.saobindbgrid1->rowCountFetched() > 0;
    const auto r = creditSaleAtTill(ctx, &page, till, &page.player());
    if (!r)
        return;
    // NotEnough goes to status panel 2. PostFailed explains that the sale was not saved. Posted
    // shows the card type for members only and moves the label to the next bill number. Any error
    // left by a posted sale is still shown.
    switch (r->outcome) {
    case SettlementResult::NotEnough:
        page.setStatusPanel(2, QStringLiteral("不够货款!!"));
        break;
    case SettlementResult::PostFailed:
        page.messageLine->setText(QStringLiteral("结账失败"));
        msg::warn(&page,
                  QStringLiteral("赊账没有成功，这笔销售没有保存，请再结一次。\n") + r->error);
        break;
    case SettlementResult::Posted:
        page.messageLine->setText(QStringLiteral("结账完毕 ") +
                                  (r->member ? r->card.CAHOtype : QString()));
        page.OutLabel20->setText(r->billNumber);
        if (!r->error.isEmpty())
            msg::error(&page, r->error);
        page.barcodeEdit1->setFocus();
        break;
    default:
        break;
    }
    // Runs for every returned outcome, so the basket view reflects whatever the posting did or did
    // not clear.
    page.refreshBasket();
}

} // namespace pyt
