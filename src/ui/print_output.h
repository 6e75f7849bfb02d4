#pragma once

#include "print/mwprint_object.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

namespace pyt {

// The machine's printing: the default printer through CUPS, the preview window, the progress
// window "正在生成打印数据，请稍等....." with "取消", and the notices as message boxes.
class GuiPrintSink : public PrintSink
{
public:
    bool printerInstalled() override;
    double printerDpi() override { return 600; }
    void notice(const QString &text, const QString &caption) override;
    void beginProgress(const QString &text) override;
    void progress(int n) override;
    bool cancelled() override;
    void endProgress() override;
    bool deliver(const PrintDocument &doc, bool preview, int startPercent) override;

    // Prints on the default printer without a dialog; "打印机没有安装." when there is none.
    bool printOnPaper(const PrintDocument &doc);

private:
    QPointer<QProgressDialog> m_progress;
    bool m_cancelled = false;
};

struct TablePrintJob;
struct TablePrintRows;

// Lays a table out and shows it in the preview; "您没有安装打印机！如何打印？" without a printer,
// "错误：" with the reason when its rows cannot be read.
void previewTable(QWidget *parent, const TablePrintJob &job, const TablePrintRows &rows);

// Makes the real printing the default for every TMWPrintObject (called once by main()).
void installGuiPrintSink();

} // namespace pyt
