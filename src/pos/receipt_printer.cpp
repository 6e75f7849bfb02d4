#include "pos/receipt_printer.h"

namespace pyt {

bool ThermalReceiptPrinter::print(const QStringList &lines, bool cashSettlement)
{
    m_last = lines;
    m_error.clear();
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

} // namespace pyt
