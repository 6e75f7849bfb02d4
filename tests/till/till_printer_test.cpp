// The till's receipts through a narrow network printer: the same lines as the A4 receipt, the
// drawer pulse, an unreachable printer, "重打小票", "开钱箱" and the refund receipt.

#include "common/fixture.h"
#include "db/textfmt.h"
#include "pos/return_dialog.h"
#include "pos/sale_page.h"
#include "pos/settle_dialog.h"
#include "print/mwprint_object.h"
#include "till/escpos_capture.h"
#include "ui/msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>

namespace pyt::testing {
namespace {

// Too long for a narrow column, so it prints wrapped over several lines; the order check skips it
// and the rebuild below puts it back together.
const QString kLongName = QStringLiteral("超长名字的进口不锈钢真空保温杯礼盒装");

class TillPrinterTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // A fixed clock keeps bill times and receipt texts the same on every run.
        setFixedNow(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 30)));
        ctx().settings.soundOn = false;
        addProduct("6901", "T1", "保温杯", 25.5, 9, 15);
        addProduct("6902", "T2", kLongName, 12.35, 9, 8);
        page = std::make_unique<SalePage>(ctx());
        // Answers each quantity prompt with 1 so scanning never stops for input.
        page->askQuantity = [](qint64) { return std::optional<QString>("1"); };
        page->show();
        ctx().handlerChosen("小王");
        // With this box checked each settled sale prints a receipt; the drawer test clears it to
        // sell without one.
        page->saoCheckBox3->setChecked(true);
    }
    void TearDown() override
    {
        page.reset();
        setFixedNow(QDateTime());
        HomeFixture::TearDown();
    }

    // paper is 58 or 80 mm, 32 or 48 characters a line; where is the printer's host:port; drawer
    // sends a drawer pulse on cash sales.
    void usePrinter(int paper, const QString &where, bool drawer)
    {
        ctx().settings.receiptPaper = paper;
        ctx().settings.receiptPrinter = where;
        ctx().settings.drawerOnCash = drawer;
    }

    // Scans one of each and settles 37.85 with 70 in cash.
    void sell()
    {
        for (const char *code : {"6901", "6902"}) {
            page->barcodeEdit1->setText(code);
            QTest::keyClick(page->barcodeEdit1, Qt::Key_Return);
        }
        // Queued before F3 so it runs inside the settle dialog's modal loop once F3 opens it. It
        // types 70 paid against 25.50 + 12.35 = 37.85 and presses Return in both fields.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<SettleDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->inputEdit2->setText("70");
            QTest::keyClick(dialog->inputEdit2, Qt::Key_Return);
            QTest::keyClick(dialog->buEdit3, Qt::Key_Return);
        });
        QTest::keyClick(page->barcodeEdit1, Qt::Key_F3);
    }

    // Every settled sale adds one Outdan row, printed or not.
    qint64 sales() { return db().scalar("select count(*) from Outdan").toLongLong(); }

    std::unique_ptr<SalePage> page;
};

TEST_F(TillPrinterTest, NarrowReceiptCarriesTheA4LinesAndTheDrawerPulse)
{
    auto sink = std::make_shared<RecordingSink>();
    ScopedPrintSink printing(sink);
    msg::Recorder shown;
    sell(); // the A4 page, as before
    ASSERT_EQ(sink->delivered.size(), 1u);
    // The A4 page's texts, the reference the narrow receipts are checked against.
    const QStringList a4 = sink->last().texts(0);

    struct Case
    {
        int paper;
        bool drawer;
        int pulses;
    };
    for (const Case c : {Case{58, true, 1}, Case{80, true, 1}, Case{58, false, 0}}) {
        // Paper and drawer as one number: 581 is 58 mm with the drawer, 580 without.
        SCOPED_TRACE(c.paper * 10 + c.drawer);
        Receiver printer;
        usePrinter(c.paper, printer.destination(), c.drawer);
        sell();
        const Printed p = parse(printer.take());
        // A pulse only when drawerOnCash is set, and a cut at the end of every receipt.
        EXPECT_EQ(p.drawerPulses, c.pulses);
        EXPECT_TRUE(p.cut);
        const int width = c.paper == 58 ? 32 : 48;
        for (const QString &line : p.lines)
            EXPECT_LE(printWidth(line), width) << line.toStdString();
        // Every text of the A4 page, in order; the long name wrapped inside its column.
        const QString printed = p.lines.join('\n');
        // Each A4 text must be found at or after the previous match, so the receipt keeps the A4
        // order.
        qsizetype from = 0;
        for (const QString &text : a4) {
            const QString wanted = text.trimmed();
            if (wanted.isEmpty() || wanted == kLongName)
                continue;
            if (wanted.count('-') == wanted.size()) {
                EXPECT_TRUE(p.lines.contains(QString(width, '-'))); // a rule as wide as the paper
                continue;
            }
            const qsizetype at = printed.indexOf(wanted, from);
            ASSERT_GE(at, from) << wanted.toStdString() << "\n" << printed.toStdString();
            from = at;
        }
        // The line where the long name starts ends with quantity 1, then price and amount of
        // 12.35.
        qsizetype at = p.lines.indexOf(QRegularExpression("^超长.* 1 +12.35 +12.35$"));
        ASSERT_GE(at, 0) << printed.toStdString();
        // The name's first piece is the text before the first space; the following lines with no
        // space that don't start a rule hold the rest.
        QString rebuilt = p.lines[at].section(' ', 0, 0);
        while (++at < p.lines.size() && !p.lines[at].contains(' ') && !p.lines[at].startsWith('-'))
            rebuilt += p.lines[at];
        EXPECT_EQ(rebuilt, kLongName);
    }
    EXPECT_TRUE(shown.shown().empty()) << shown.lastText().toStdString();
    // The narrow printer took the receipts in place of the A4 sink, which still has only the first
    // sale; four sales in all.
    EXPECT_EQ(sink->delivered.size(), 1u);
    EXPECT_EQ(sales(), 4);
}

TEST_F(TillPrinterTest, DrawerOpensOnCashWithoutAReceiptAndOnTheButtonWithTheRight)
{
    Receiver printer;
    usePrinter(58, printer.destination(), true);
    page->saoCheckBox3->setChecked(false);
    sell();
    // Without a receipt the cash sale still opens the drawer: one pulse and no text.
    Printed p = parse(printer.take());
    EXPECT_EQ(p.drawerPulses, 1);
    EXPECT_TRUE(p.lines.isEmpty());

    usePrinter(58, printer.destination(), false);
    sell();
    // With the drawer off and no receipt, nothing is sent at all.
    EXPECT_FALSE(printer.reached());

    // With checkRight returning false the drawer button is refused and the printer is never
    // contacted.
    ctx().checkRight = [](qint64) { return false; };
    page->drawerButton->click();
    EXPECT_FALSE(printer.reached());
    ctx().checkRight = [](qint64) { return true; };
    page->drawerButton->click();
    p = parse(printer.take());
    EXPECT_EQ(p.drawerPulses, 1);
    EXPECT_TRUE(p.lines.isEmpty());
    EXPECT_EQ(sales(), 2);
}

TEST_F(TillPrinterTest, UnreachablePrinterKeepsTheSaleAndTheReceiptReprints)
{
    // Listening on port 0 takes a free port, and closing it leaves a port where nothing answers.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString dead = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    usePrinter(58, dead, true);
    msg::Recorder shown;
    sell();
    // The sale is kept although printing failed, and the page reports it finished.
    EXPECT_EQ(sales(), 1);
    EXPECT_EQ(page->messageLine->text(), "结账完毕 ");
    EXPECT_EQ(db().scalar("select count(*) from LinSainbin").toLongLong(), 0);
    ASSERT_FALSE(shown.shown().empty());
    // The message tells the cashier the receipt didn't print and points to 重打小票.
    EXPECT_TRUE(shown.lastText().startsWith("小票没有打印出来："))
        << shown.lastText().toStdString();
    EXPECT_TRUE(shown.lastText().contains("重打小票"));

    Receiver printer;
    usePrinter(58, printer.destination(), true);
    page->reprintButton->click();
    const Printed again = parse(printer.take());
    // A reprint opens no drawer and gives the same lines as the kept receipt at 32 characters,
    // change line included.
    EXPECT_EQ(again.drawerPulses, 0);
    EXPECT_EQ(again.lines, thermalLines(ctx().lastReceipt, 32));
    EXPECT_TRUE(again.lines.join('\n').contains("现金找零"));
}

TEST_F(TillPrinterTest, RefundReceiptGoesToTheNarrowPrinter)
{
    Receiver printer;
    usePrinter(80, printer.destination(), true);
    sell();
    // Discards the sale's receipt so only the refund is read below.
    printer.take();
    const QString bill = db().scalar("select outDanHo from Outdan").toString();

    msg::Recorder shown;
    ctx().checkRight = [](qint64) { return true; };
    ReturnDialog dialog(ctx(), bill);
    ASSERT_EQ(dialog.linesTable->rowCount(), 2);
    // Column 5 holds the quantity to return; one piece of the first line.
    qobject_cast<QLineEdit *>(dialog.linesTable->cellWidget(0, 5))->setText("1");
    dialog.returnButton->click();
    ASSERT_EQ(db().scalar("select count(*) from Tuidan").toLongLong(), 1);
    const Printed p = parse(printer.take());
    EXPECT_EQ(p.drawerPulses, 1); // cash goes back out of the drawer
    ASSERT_FALSE(p.lines.isEmpty());
    EXPECT_TRUE(p.lines.join('\n').contains("退货单")) << p.lines.join('\n').toStdString();
    EXPECT_TRUE(p.lines.join('\n').contains(bill));
    // lastReceipt now holds the refund, printed at 48 characters for 80 mm paper.
    EXPECT_EQ(p.lines, thermalLines(ctx().lastReceipt, 48));
}

} // namespace
} // namespace pyt::testing
