/*
 * Implements GuiPrintSink, the PrintSink that prints to the real screen and printer. Notices
 * become message boxes, and progress runs through one lazily created QProgressDialog whose cancel
 * is latched into m_cancelled. deliver either prints at once or opens TPrintPreview with
 * printOnPaper as its print action. printOnPaper picks the default printer and asks lpstat whether
 * the queue refuses jobs. It then sets a zero-margin page of the document's size and scales each
 * page into the printer's printable area before rendering it.
 */
#include "ui/print_output.h"

#include "db/database.h"
#include "print/print_preview.h"
#include "print/table_print.h"
#include "ui/msg.h"

#include <QApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>

namespace pyt {

bool GuiPrintSink::printerInstalled()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void GuiPrintSink::notice(const QString &text, const QString &caption)
{
    // Only the exact 错误： caption gets an error box; any other caption, warnings included, is shown
    // as information.
    if (caption == msg::kError)
        msg::error(QApplication::activeWindow(), text, caption);
    else
        msg::info(QApplication::activeWindow(), text, caption);
}

void GuiPrintSink::beginProgress(const QString &text)
{
    // Each run starts uncancelled; a progress window still open from before is reused rather than
    // recreated.
    m_cancelled = false;
    if (!m_progress) {
        m_progress =
            new QProgressDialog(text, QStringLiteral("取消"), 0, 100, QApplication::activeWindow());
        m_progress->setWindowTitle(QStringLiteral("提示："));
        // The window appears only when the work looks like taking longer than 300 ms.
        m_progress->setMinimumDuration(300);
        // Without auto close and reset, reaching 100 neither closes nor resets the window;
        // endProgress closes it.
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
    }
    m_progress->setValue(0);
}

void GuiPrintSink::progress(int n)
{
    if (!m_progress)
        return;
    m_progress->setValue(qBound(0, n, 100));
    // Processes pending events so the window repaints while the work runs; user input events are
    // held back for later.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool GuiPrintSink::cancelled()
{
    if (m_progress && m_progress->wasCanceled())
        m_cancelled = true;
    return m_cancelled;
}

void GuiPrintSink::endProgress()
{
    if (m_progress) {
        // Closing a progress window emits canceled(), so the user's choice is read first.
        if (m_progress->wasCanceled())
            m_cancelled = true;
        // m_progress is cleared before closing, so later calls find no dialog; deleteLater frees
        // it once control is back in the event loop.
        QProgressDialog *done = m_progress;
        m_progress = nullptr;
        done->close();
        done->deleteLater();
    }
}

namespace {

// The queue's own answer when it refuses new jobs (cupsreject); empty when it takes them.
QString queueRefusal(const QString &printerName)
{
    QProcess lpstat;
    // lpstat -a reports whether the named queue accepts requests.
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-a"), printerName});
    // A missing lpstat, no answer within 3 s, or a crash all count as no refusal, so printing goes
    // ahead.
    if (!lpstat.waitForFinished(3000) || lpstat.exitStatus() != QProcess::NormalExit)
        return {};
    const QString answer = QString::fromLocal8Bit(lpstat.readAllStandardOutput()).trimmed();
    return answer.contains(QStringLiteral("not accepting")) ? answer : QString();
}

QString printerProblem(const QPrinter &printer)
{
    switch (printer.printerState()) {
    case QPrinter::Error:
        return QStringLiteral("打印机 %1 出错。").arg(printer.printerName());
    case QPrinter::Aborted:
        return QStringLiteral("打印作业被取消。");
    default:
        return {};
    }
}

} // namespace

bool GuiPrintSink::printOnPaper(const PrintDocument &doc)
{
    if (!printerInstalled()) {
        notice(QStringLiteral("打印机没有安装."), msg::kNotice);
        return false;
    }
    // Without a default printer the first listed one is used; the printerInstalled check above
    // ensures the list is not empty.
    QPrinter printer(QPrinterInfo::defaultPrinter().isNull()
                         ? QPrinterInfo::availablePrinters().front()
                         : QPrinterInfo::defaultPrinter(),
                     QPrinter::HighResolution);
    const auto refuse = [&](const QString &reason) {
        notice(QStringLiteral("无法打印！\n") + reason, msg::kNotice);
        return false;
    };
    if (const QString refusal = queueRefusal(printer.printerName()); !refusal.isEmpty())
        return refuse(refusal);
    printer.setDocName(doc.title);
    printer.setFullPage(true);
    // The paper is given in inches, fuzzy-matched to a standard size, with zero margins requested;
    // the printer may still keep its own minimum margins.
    printer.setPageLayout(
        QPageLayout(QPageSize(doc.paper, QPageSize::Inch, QString(), QPageSize::FuzzyMatch),
                    doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0), QPageLayout::Inch));
    const QPageLayout layout = printer.pageLayout();
    const QRectF paper(QPointF(0, 0), layout.fullRect(QPageLayout::Inch).size());
    // printable is the whole sheet in inches less the printer's minimum margins, the area a page
    // can use without clipping.
    const QRectF printable = paper.marginsRemoved(layout.minimumMargins());
    QPainter painter;
    // begin fails when the printer will not take the job; the printer's state names the reason
    // when it has one, otherwise a generic refusal names the printer.
    if (!painter.begin(&printer))
        return refuse(printerProblem(printer).isEmpty()
                          ? QStringLiteral("打印机 %1 不接受打印作业。").arg(printer.printerName())
                          : printerProblem(printer));
    const double dpiX = printer.logicalDpiX();
    const double dpiY = printer.logicalDpiY();
    for (int i = 0; i < doc.pageCount(); ++i) {
        // newPage fails for a broken or aborted job; the painter is ended before the refusal is
        // reported.
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return refuse(printerProblem(printer));
        }
        // A printer with hardware margins would clip what the page draws into them.
        const QRectF drawn = drawnArea(doc.pages[size_t(i)]);
        const QRectF fitted = fitInside(drawn, printable);
        QTransform toPrintable;
        // A page that already fits keeps the identity transform. Otherwise it is scaled by the
        // width ratio: a drawn area 8.5 in wide fitted into 8.0 in gives a scale of about 0.94.
        // The inch offsets become device pixels through the logical dpi.
        if (fitted != drawn && !drawn.isEmpty()) {
            const double scale = fitted.width() / drawn.width();
            toPrintable.translate(fitted.left() * dpiX, fitted.top() * dpiY);
            toPrintable.scale(scale, scale);
            // Read from the last step back: move the drawn area's corner to the origin, scale,
            // then move it to the fitted corner.
            toPrintable.translate(-drawn.left() * dpiX, -drawn.top() * dpiY);
        }
        painter.setTransform(toPrintable);
        renderPage(painter, doc, i);
    }
    // A job can also fail at end or be left in an error state; either one is reported as a
    // refusal.
    if (!painter.end() || !printerProblem(printer).isEmpty())
        return refuse(printerProblem(printer));
    return true;
}

bool GuiPrintSink::deliver(const PrintDocument &doc, bool preview, int startPercent)
{
    // Without preview the result is printOnPaper's; with preview it is true whatever the user did
    // in the window.
    if (!preview)
        return printOnPaper(doc);
    TPrintPreview dialog(
        doc, [this](const PrintDocument &d) { return printOnPaper(d); }, startPercent,
        QApplication::activeWindow());
    dialog.exec();
    return true;
}

void installGuiPrintSink()
{
    TMWPrintObject::setDefaultSink(std::make_shared<GuiPrintSink>());
}

void previewTable(QWidget *parent, const TablePrintJob &job, const TablePrintRows &rows)
{
    try {
        // The preview starts at 70 percent; a false answer from the sink is reported as no printer
        // being installed.
        if (!TMWPrintObject::defaultSink()->deliver(layoutTable(job, rows), true, 70))
            msg::info(parent, QStringLiteral("您没有安装打印机！如何打印？"));
    } catch (const DbError &e) {
        // Only DbError is caught here; other exceptions propagate to the caller.
        msg::error(parent, QStringLiteral("错误：") + e.message());
    }
}

} // namespace pyt
