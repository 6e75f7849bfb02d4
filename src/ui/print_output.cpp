#include "ui/print_output.h"

#include "print/print_preview.h"
#include "ui/msg.h"

#include <QApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>

namespace pyt {

bool GuiPrintSink::printerInstalled()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void GuiPrintSink::notice(const QString &text, const QString &caption)
{
    if (caption == msg::kError)
        msg::error(QApplication::activeWindow(), text, caption);
    else
        msg::info(QApplication::activeWindow(), text, caption);
}

void GuiPrintSink::beginProgress(const QString &text)
{
    m_cancelled = false;
    if (!m_progress) {
        m_progress =
            new QProgressDialog(text, QStringLiteral("取消"), 0, 100, QApplication::activeWindow());
        m_progress->setWindowTitle(QStringLiteral("提示："));
        m_progress->setMinimumDuration(300);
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
        QProgressDialog *done = m_progress;
        m_progress = nullptr;
        done->close();
        done->deleteLater();
    }
}

bool GuiPrintSink::printOnPaper(const PrintDocument &doc)
{
    if (!printerInstalled()) {
        notice(QStringLiteral("打印机没有安装."), msg::kNotice);
        return false;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter().isNull()
                         ? QPrinterInfo::availablePrinters().front()
                         : QPrinterInfo::defaultPrinter(),
                     QPrinter::HighResolution);
    printer.setDocName(doc.title);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(
        QPageSize(doc.paper, QPageSize::Inch, QString(), QPageSize::FuzzyMatch),
        doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0 && !printer.newPage())
            return false;
        renderPage(painter, doc, i);
    }
    return painter.end();
}

bool GuiPrintSink::deliver(const PrintDocument &doc, bool preview, int startPercent)
{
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

} // namespace pyt
