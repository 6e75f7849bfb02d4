#pragma once

#include "print/page_record.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

namespace pyt {

// Where a finished print job goes, and the machine's side of printing: installed printers,
// the progress window and the notices. The program installs the real one (ui/print_output.h);
// tests install a RecordingSink or a PdfSink.
class PrintSink
{
public:
    virtual ~PrintSink() = default;
    virtual bool printerInstalled() = 0;
    // Printer pixels per inch (for SetMeasure(pixels) and InchesToPixels*).
    virtual double printerDpi() { return 600; }
    // A message box ("打印机没有安装.", "错误.").
    virtual void notice(const QString &text, const QString &caption) = 0;
    // The progress window while pages are made; cancelled() is polled.
    virtual void beginProgress(const QString &) {}
    virtual void progress(int) {}
    virtual bool cancelled() { return false; }
    virtual void endProgress() {}
    // Shows the pages in a preview (returning when it closes) or prints them; false on failure.
    virtual bool deliver(const PrintDocument &doc, bool preview, int startPercent) = 0;
};

// Keeps what was delivered and shown; for tests and for callers that only want the pages.
class RecordingSink : public PrintSink
{
public:
    bool hasPrinter = true;
    bool failDelivery = false;
    std::vector<PrintDocument> delivered;
    std::vector<bool> previewed;
    QStringList notices;
    int lastProgress = -1;

    bool printerInstalled() override { return hasPrinter; }
    void notice(const QString &text, const QString &) override { notices << text; }
    void progress(int n) override { lastProgress = n; }
    bool deliver(const PrintDocument &doc, bool preview, int) override;
    const PrintDocument &last() const { return delivered.back(); }
};

// Writes every delivered job to one PDF file (the last job wins).
class PdfSink : public PrintSink
{
public:
    explicit PdfSink(QString path) : m_path(std::move(path)) {}
    bool printerInstalled() override { return true; }
    void notice(const QString &, const QString &) override {}
    bool deliver(const PrintDocument &doc, bool, int) override { return writePdf(doc, m_path); }

private:
    QString m_path;
};

// The page printer that receipts, delivery notes, labels and quotations are laid out with.
// Coordinates are in the current unit from the paper's top-left corner.
//
//   TMWPrintObject p;
//   p.PaperSize = PaperKind::A4; p.Preview = true;
//   if (!p.Start()) return;
//   p.SetFontInfo("宋体", 12, true); p.WriteLineCenter(0.5, "销售单");
//   p.DrawLine(0.5, 0.9, 7.8, 0.9, 1); p.Quit();
class TMWPrintObject
{
public:
    enum Measure { mtInches, mtMillimeters, mtPixels };
    enum Orientations { poPortrait, poLandscape };
    enum FontStyle { fsRegular, fsBold };
    enum Alignment { taLeft, taCenter, taRight };

    struct FontInfo
    {
        QString name = QStringLiteral("宋体");
        double size = 10;
        bool bold = false;
        QColor color = Qt::black;
    };

    explicit TMWPrintObject(std::shared_ptr<PrintSink> sink = {});
    ~TMWPrintObject();
    TMWPrintObject(const TMWPrintObject &) = delete;
    TMWPrintObject &operator=(const TMWPrintObject &) = delete;

    // Settings read by Start.
    bool Preview = true;
    PaperKind PaperSize = PaperKind::A4;
    Orientations Orientation = poPortrait;
    int StartPercent = 70; // the preview's first zoom
    bool ShowPrintDialog = false;
    bool PageNumbers = false;
    QString Title = QStringLiteral("铺易通");

    // False, after "打印机没有安装.", when paper printing is asked for and no printer exists.
    bool Start();
    void SetMeasure(Measure measure) { m_measure = measure; }
    Measure GetMeasure() const { return m_measure; }
    double InchesToPixelsHorizontal(double inches) const;
    double InchesToPixelsVertical(double inches) const;

    void SetFontName(const QString &name);
    void SetFontSize(double points);
    void SetFontStyle(FontStyle style);
    void SetFontInfo(const FontInfo &info);
    void SetFontInfo(const QString &name, double points, bool bold = false,
                     const QColor &color = Qt::black);
    FontInfo GetFontInfo() const { return m_font; }
    // A stack of ten; a push beyond ten or a pop of an empty stack changes nothing (false).
    bool SaveCurrentFont();
    bool RestoreCurrentFont();
    double GetLineHeightInches() const;
    double GetLineHeight() const;                   // in the current unit
    double GetTextWidth(const QString &text) const; // in the current unit

    void SetMargins(double top, double bottom, double left, double right);
    void SetDetailTopBottom(double top, double bottom);
    void SetPageNumberInfo(double y, const QString &text, Alignment alignment, bool includeTotal,
                           const FontInfo &font);

    // Each returns the position below the written line (current unit).
    double WriteLine(double x, double y, const QString &text);
    double WriteLineCenter(double y, const QString &text);
    double WriteLineRight(double y, const QString &text);
    void DrawLine(double topX, double topY, double bottomX, double bottomY, double lineWidthPixels);
    void DrawTheBox(double topX, double topY, double bottomX, double bottomY,
                    double lineWidthPixels);
    void PrintGraphic(double x, double y, double w, double h, const QImage &picture);

    void NewPage();
    void UpdateBar(int n);
    // Completes the last page, then previews or prints; "错误." and false on failure.
    bool Quit();

    bool started() const { return m_started; }
    bool wasCancelled() const { return m_cancelled; }
    int pageCount() const { return m_doc.pageCount(); }
    // The pages so far (kept after Quit, for tests and for saving).
    const PrintDocument &document() const { return m_doc; }
    PrintSink &sink() const { return *m_sink; }

    // The sink new printers use; without one installed, jobs are only recorded.
    static void setDefaultSink(std::shared_ptr<PrintSink> sink);
    static std::shared_ptr<PrintSink> defaultSink();

private:
    double toInches(double v) const;
    double fromInches(double v) const;
    QFont currentFont() const;
    double addText(double xInches, double yInches, const QString &text);
    PrintPage &page();
    void writePageNumbers();

    std::shared_ptr<PrintSink> m_sink;
    PrintDocument m_doc;
    Measure m_measure = mtInches;
    FontInfo m_font;
    std::vector<FontInfo> m_fontStack;
    double m_top = 0.25, m_bottom = 0.25, m_left = 0.25, m_right = 0.25; // inches
    double m_detailTop = 0, m_detailBottom = 0;
    double m_pageNumberY = 0;
    QString m_pageNumberText;
    Alignment m_pageNumberAlign = taRight;
    bool m_pageNumberTotal = false;
    FontInfo m_pageNumberFont;
    bool m_started = false;
    bool m_cancelled = false;
};

// Installs a sink for the life of a scope (tests).
class ScopedPrintSink
{
public:
    explicit ScopedPrintSink(std::shared_ptr<PrintSink> sink)
        : m_previous(TMWPrintObject::defaultSink())
    {
        TMWPrintObject::setDefaultSink(std::move(sink));
    }
    ~ScopedPrintSink() { TMWPrintObject::setDefaultSink(m_previous); }

private:
    std::shared_ptr<PrintSink> m_previous;
};

} // namespace pyt
