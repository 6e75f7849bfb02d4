/*
 * Tests the shaping of sales receipts for 58 and 80 mm thermal paper and their delivery to a
 * network printer or a device file. sampleReceipt builds semicolon-separated A4 lines through
 * receiptLines, and thermalLines narrows them to the paper's character width. The bytes actually
 * sent are captured by a Receiver or read back from a file, decoded with parse and compared with
 * thermalLines. Other tests cover wrapping of long names, unreachable or stalled outputs,
 * reprinting and drawer opening, and a GB18030 round trip.
 */
#include "pos/escpos.h"
#include "pos/receipt.h"
#include "pos/receipt_printer.h"
#include "till/escpos_capture.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pyt::testing {
namespace {

// Three items: 2 × 10 = 20, 1 × 20 = 20 and 2 × 2.5 = 5, giving quantity 5 and total 45; 50 is
// paid, leaving 5 in change.
QStringList sampleReceipt(const QString &firstName = QStringLiteral("茶杯"))
{
    Tprswws footer;
    footer.wanli = QStringLiteral("小王");
    footer.heji = QStringLiteral("45");
    footer.huhao = QStringLiteral("50");
    footer.bufei = QStringLiteral("5");
    const ReceiptTexts texts{QStringLiteral("Heyan shop"), QStringLiteral("谢谢惠顾"),
                             QStringLiteral("5550123"), QStringLiteral("三天内退换")};
    return receiptLines({firstName + QStringLiteral(";个;2;10;20"),
                         QStringLiteral("茶壶;个;1;20;20"), QStringLiteral("纸巾;包;2;2.5;5")},
                        footer, 5, texts, QDateTime(QDate(2026, 3, 5), QTime(9, 7, 30)));
}

TEST(ThermalReceipt, FiftyEightMillimetreLinesKeepTheColumns)
{
    // The shop name is upper-cased and centred, the date and time appear unpadded as "3.5 9:7",
    // and columns are padded so that every line fits within 32 characters.
    const QStringList expected = {
        "          HEYAN SHOP",
        "            ",
        "机号:001  售货员:小王  3.5 9:7",
        QString(32, '-'),
        "商品名称       数量 单价 小计",
        "茶杯           2    10  20",
        "茶壶           1    20  20",
        "纸巾           2    2.5 5",
        QString(32, '-'),
        "数量:5         合计:    45",
        "付款:现金               50",
        "现金找零                5",
        "  谢谢惠顾",
        "5550123",
        "三天内退换",
    };
    EXPECT_EQ(thermalLines(sampleReceipt(), 32), expected);
}

TEST(ThermalReceipt, BytesSentToANetworkPrinterDecodeToTheReceipt)
{
    struct Case
    {
        ReceiptPaper paper;
        bool drawerSetting;
        bool cash;
        int pulses;
    };
    // A drawer pulse is expected only when the drawer setting is on and the sale was paid in cash.
    const Case cases[] = {
        {ReceiptPaper::Thermal58, true, true, 1},
        {ReceiptPaper::Thermal80, true, true, 1},
        {ReceiptPaper::Thermal58, false, true, 0},
        {ReceiptPaper::Thermal58, true, false, 0},
    };
    const QStringList a4 = sampleReceipt();
    for (const Case &c : cases) {
        // The trace value is the paper times ten plus the two flags, so a failure names the case
        // it came from.
        SCOPED_TRACE(int(c.paper) * 10 + c.drawerSetting * 2 + c.cash);
        Receiver receiver;
        ThermalReceiptPrinter printer({c.paper, receiver.destination(), c.drawerSetting});
        ASSERT_TRUE(printer.print(a4, c.cash)) << printer.lastError().toStdString();
        const Printed p = parse(receiver.take());
        EXPECT_TRUE(p.initialised);
        EXPECT_TRUE(p.chinese);
        EXPECT_TRUE(p.cut);
        EXPECT_EQ(p.drawerPulses, c.pulses);
        const int width = receiptChars(c.paper);
        ASSERT_EQ(p.lines.size(), a4.size());
        EXPECT_EQ(p.lines, thermalLines(a4, width));
        // Every field of an A4 line is found, in order, in the printed line.
        for (int i = 0; i < a4.size(); ++i) {
            EXPECT_LE(printWidth(p.lines[i]), width) << i;
            // Lines without fields and the dashed separator rules have nothing to match field by
            // field.
            if (!a4[i].contains(';') || a4[i].count('-') == a4[i].size())
                continue;
            int from = 0;
            // Each of the first four fields must appear after the end of the one before, which
            // proves the columns kept their order.
            for (const QString &field : a4[i].split(';').mid(0, 4)) {
                const int at = p.lines[i].indexOf(field, from);
                EXPECT_GE(at, from) << p.lines[i].toStdString() << " / " << field.toStdString();
                from = at + field.size();
            }
        }
    }
}

TEST(ThermalReceipt, LongNameWrapsWithinThePaper)
{
    // At 40 characters, the name cannot fit on one 32-character line together with the quantity,
    // price and subtotal.
    const QString name = QString("高级") + QString(38, 'x'); // 40 characters
    const QStringList lines = thermalLines(sampleReceipt(name), 32);
    int at = lines.indexOf(QRegularExpression("^高级x+ +2 +10 +20$"));
    ASSERT_GE(at, 0) << lines.join('\n').toStdString();
    // The name is rebuilt from the first word of the matched line plus every continuation line up
    // to the next item, proving that no character was lost in wrapping.
    QString rebuilt = lines[at].section(' ', 0, 0);
    while (++at < lines.size() && !lines[at].startsWith("茶壶"))
        rebuilt += lines[at];
    EXPECT_EQ(rebuilt, name);
    for (const QString &l : lines)
        EXPECT_LE(printWidth(l), 32) << l.toStdString();
}

TEST(ThermalReceipt, UnreachablePrinterFailsAndTheReprintWorksLater)
{
    // Listening and then closing yields a local port on which nothing accepts connections.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString dead = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    ThermalReceiptPrinter offline({ReceiptPaper::Thermal58, dead, true});
    EXPECT_FALSE(offline.print(sampleReceipt(), true));
    EXPECT_FALSE(offline.lastError().isEmpty());
    // The receipt is kept even when sending fails, so it can be reprinted later.
    EXPECT_TRUE(offline.hasLast());

    Receiver receiver;
    ThermalReceiptPrinter back({ReceiptPaper::Thermal58, receiver.destination(), true});
    EXPECT_FALSE(back.reprint()); // nothing printed yet
    back.print(sampleReceipt(), true);
    receiver.take();
    ASSERT_TRUE(back.reprint());
    const Printed again = parse(receiver.take());
    // A reprint sends the same lines but does not open the drawer again.
    EXPECT_EQ(again.drawerPulses, 0);
    EXPECT_EQ(again.lines, thermalLines(sampleReceipt(), 32));

    // Opening the drawer sends only the pulse, with no text lines.
    ASSERT_TRUE(back.openDrawer());
    const Printed drawer = parse(receiver.take());
    EXPECT_EQ(drawer.drawerPulses, 1);
    EXPECT_TRUE(drawer.lines.isEmpty());
}

TEST(ThermalReceipt, DeviceFileTakesTheBytesOrSaysWhyNot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString device = dir.filePath("lp0");
    {
        // An empty regular file is created so the printer has something to open for writing.
        QFile f(device);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ThermalReceiptPrinter printer({ReceiptPaper::Thermal58, device, true});
    ASSERT_TRUE(printer.print(sampleReceipt(), true)) << printer.lastError().toStdString();
    QFile written(device);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const Printed p = parse(written.readAll());
    EXPECT_EQ(p.drawerPulses, 1);
    EXPECT_EQ(p.lines, thermalLines(sampleReceipt(), 32));

    // No device there, and a device nobody reads (a pipe without a reader): refused at once.
    const QString pipe = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString &dead : {dir.filePath("lp9"), pipe}) {
        ThermalReceiptPrinter offline({ReceiptPaper::Thermal58, dead, true});
        EXPECT_FALSE(offline.print(sampleReceipt(), true));
        // For each failed output, the error message ends with the path that could not be used.
        EXPECT_TRUE(offline.lastError().endsWith(dead)) << offline.lastError().toStdString();
    }

    // A device that stops taking bytes (a full pipe nobody empties) is given up, not waited on.
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    QString error;
    EXPECT_FALSE(sendToReceiptPrinter(pipe, QByteArray(1 << 20, 'x'), &error, 200));
    EXPECT_EQ(error, "打印机没有响应");
    ::close(reader);
}

TEST(ThermalReceipt, Gb18030RoundTrip)
{
    // The last character lies outside the Basic Multilingual Plane, so the four-byte GB18030 form
    // is exercised as well.
    const QString text = QStringLiteral("￥12.50 茶杯 𠀀");
    const QByteArray bytes = toGb18030(text);
    EXPECT_EQ(bytes.left(2), QByteArray("\xa3\xa4")); // ￥ in GB18030
    EXPECT_EQ(fromGb18030(bytes), text);
}

} // namespace
} // namespace pyt::testing
