#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pyt {

// Where receipts go: the A4 page through the preview, or a narrow ESC/POS printer.
enum class ReceiptPaper { A4 = 0, Thermal58 = 58, Thermal80 = 80 };

// Characters a line of the narrow paper holds (a Chinese character takes two).
int receiptChars(ReceiptPaper paper);

// The width of a text on the printer: two for a wide (Chinese) character, one otherwise.
int printWidth(const QString &text);

// The receipt's lines laid out for a paper `width` characters wide: a line with ";" keeps its
// four columns at the positions the A4 receipt has them, scaled to the paper; a name wider than
// its column goes on to further lines within the column; a line without ";" is upper-cased and
// wrapped; a rule of "-" becomes a rule as wide as the paper.
QStringList thermalLines(const QStringList &lines, int width);

// The printer's bytes: initialise, Chinese mode, the lines in GB18030, feed and cut; the drawer
// pulse (ESC p) first when `openDrawer`.
QByteArray escposReceipt(const QStringList &lines, ReceiptPaper paper, bool openDrawer);
QByteArray escposDrawerPulse();

// The text in the code page the printer takes.
QByteArray toGb18030(const QString &text);
QString fromGb18030(const QByteArray &bytes);

// Sends raw bytes to the printer: "host:port" (raw TCP, 9100 when no port is given after
// "tcp:"), "cups:queue" (lp in raw mode) or a device file such as /dev/usb/lp0. False with the
// reason in `error` when the printer did not take them.
bool sendToReceiptPrinter(const QString &destination, const QByteArray &bytes, QString *error,
                          int timeoutMs = 3000);

} // namespace pyt
