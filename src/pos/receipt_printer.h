#pragma once

#include "pos/escpos.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pyt {

// The receipt printer setting of the till.
struct ReceiptPrinterSetting
{
    ReceiptPaper paper = ReceiptPaper::A4;
    QString destination;      // /dev/usb/lp0, host:9100, cups:queue
    bool drawerOnCash = true; // 现金结账时打开钱箱
};

// Sends receipts to a narrow printer and keeps the last one for "重打小票". A printer that does
// not take the bytes never touches the sale: the caller says the receipt did not print.
class ThermalReceiptPrinter
{
public:
    explicit ThermalReceiptPrinter(ReceiptPrinterSetting setting) : m_setting(std::move(setting)) {}

    bool thermal() const { return m_setting.paper != ReceiptPaper::A4; }

    // Prints the receipt's lines; the drawer opens with it for a cash settlement when set so.
    bool print(const QStringList &lines, bool cashSettlement);
    // The last receipt again, without the drawer.
    bool reprint();
    bool hasLast() const { return !m_last.isEmpty(); }
    bool openDrawer();

    QString lastError() const { return m_error; }

private:
    ReceiptPrinterSetting m_setting;
    QStringList m_last;
    QString m_error;
};

// The setting as the settings file keeps it: 58 or 80 for a narrow printer, anything else the
// A4 page.
ReceiptPrinterSetting receiptPrinterSetting(int paper, const QString &destination,
                                            bool drawerOnCash);

// The till's receipts: through the narrow printer when one is set, else the A4 page with its
// preview. Empty when printed, else the reason; the sale or return is posted either way.
QString printTillReceipt(const ReceiptPrinterSetting &setting, const QStringList &lines,
                         bool cashSettlement);
// The drawer pulse alone; the drawer hangs on the narrow printer, so it needs one.
QString openTillDrawer(const ReceiptPrinterSetting &setting);

} // namespace pyt
