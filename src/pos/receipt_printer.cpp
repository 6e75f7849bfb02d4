/*
 * Sends till receipts and drawer pulses to the narrow printer, or falls back to the A4 page
 * printer; the choice follows the paper kind that receiptPrinterSetting derives. Each free
 * function builds its own printer object, so nothing is kept between calls.
 */
#include "pos/receipt_printer.h"

#include "pos/receipt.h"

namespace pyt {

bool ThermalReceiptPrinter::print(const QStringList &lines, bool cashSettlement)
{
    // Kept before sending, so a receipt that failed to print can still be printed again.
    m_last = lines;
    m_error.clear();
    // The drawer pulse goes with the receipt only when both the sale and the setting call for it.
    const bool drawer = cashSettlement && m_setting.drawerOnCash;
    return sendToReceiptPrinter(m_setting.destination,
                                escposReceipt(lines, m_setting.paper, drawer), &m_error);
}

bool ThermalReceiptPrinter::reprint()
{
    m_error.clear();
    if (m_last.isEmpty()) {
        m_error = QStringLiteral("没有可以重打的小票");
        return false;
    }
    return sendToReceiptPrinter(m_setting.destination,
                                escposReceipt(m_last, m_setting.paper, false), &m_error);
}

bool ThermalReceiptPrinter::openDrawer()
{
    m_error.clear();
    return sendToReceiptPrinter(m_setting.destination,
                                QByteArray("\x1b\x40", 2) + escposDrawerPulse(), &m_error);
}

ReceiptPrinterSetting receiptPrinterSetting(int paper, const QString &destination,
                                            bool drawerOnCash)
{
    // 58 and 80 pick the narrow papers; 0, 76 or any other value gives A4.
    const ReceiptPaper kind = paper == 58   ? ReceiptPaper::Thermal58
                              : paper == 80 ? ReceiptPaper::Thermal80
                                            : ReceiptPaper::A4;
    return {kind, destination.trimmed(), drawerOnCash};
}

QString printTillReceipt(const ReceiptPrinterSetting &setting, const QStringList &lines,
                         bool cashSettlement)
{
    if (setting.paper == ReceiptPaper::A4) {
        TMyptintf page;
        // On A4 the cash flag goes unused, because the drawer hangs on the narrow printer.
        return page.printbaoju(lines, true) ? QString() : QStringLiteral("无法打印！");
    }
    ThermalReceiptPrinter printer(setting);
    return printer.print(lines, cashSettlement) ? QString() : printer.lastError();
}

QString openTillDrawer(const ReceiptPrinterSetting &setting)
{
    if (setting.paper == ReceiptPaper::A4)
        return QStringLiteral("没有设置小票打印机，钱箱接在小票打印机上。");
    ThermalReceiptPrinter printer(setting);
    return printer.openDrawer() ? QString() : printer.lastError();
}

} // namespace pyt
