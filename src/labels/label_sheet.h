#pragma once

#include "labels/label_text.h"
#include "print/mwprint_object.h"

#include <QImage>
#include <QPointF>
#include <QStringList>

#include <memory>

namespace pyt {

// A picture pixel of the label sheets on paper: 1/100 inch, at which 89 × 42 shop labels fill
// their 0.896 × 0.416 in places and a barcode module is 0.25 mm wide.
inline constexpr double kLabelPixelsPerInch = 100;

// Sheets of 28 barcode labels on A4, 4 across and 7 down, always through the preview.
class LabelSheet
{
public:
    static constexpr int kAcross = 4;
    static constexpr int kDown = 7;
    static constexpr int kPerPage = kAcross * kDown;

    struct Options
    {
        bool formatOne = true;
        bool employeeCard = false; // leaves out the tick boxes
        QString telephone;         // printed small under the price line
    };

    // A label that printed its value as text because the barcode could not be drawn.
    struct Failure
    {
        int number; // 1-based place in the batch
        QString value;
        QString reason;
    };

    explicit LabelSheet(std::shared_ptr<PrintSink> sink = {});

    // Top-left corner (inches) of the label at 0-based place `index` of the batch, and its page.
    static QPointF position(int index);
    static int pageOf(int index) { return index / kPerPage; }

    // Prints the batch and shows the preview; false when the job did not start or failed.
    bool print(const QStringList &texts, const Options &options);
    const std::vector<Failure> &failures() const { return m_failures; }
    // "第3个标签（中文码）：…" lines for the message after a batch; empty when all printed.
    QString failureMessage() const;
    TMWPrintObject &printer() { return m_print; }

private:
    void printLabel(int index, const LabelText &label, const Options &options);

    TMWPrintObject m_print;
    std::vector<Failure> m_failures;
};

// One A4 sheet of the shop's own picture label: 9 across, 26 down.
class ShopLabelSheet
{
public:
    static constexpr int kAcross = 9;
    static constexpr int kDown = 26;
    static constexpr QSize kPictureSize{89, 42};

    explicit ShopLabelSheet(std::shared_ptr<PrintSink> sink = {});
    static QPointF position(int column, int row);
    bool print(const QImage &picture);
    TMWPrintObject &printer() { return m_print; }

private:
    TMWPrintObject m_print;
};

// The warranty sticker the shop label window shows when "image/wq.bmp" is not there:
// 89 × 42 pixels (drawn finer, device pixel ratio 4).
QImage builtInShopLabel();

} // namespace pyt
