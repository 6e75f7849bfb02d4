// Every barcode a label sheet prints is read back from the rendered page by a real barcode
// reader (zbar): EAN-13, Code 128 C and Code 128 A values, in both label formats.

#include "labels/label_sheet.h"

#include <QDir>
#include <gtest/gtest.h>
#include <zbar.h>

namespace pyt::testing {
namespace {

using namespace zbar;

// One symbol as zbar reports it: its symbology and its decoded text.
struct Scanned
{
    zbar_symbol_type_t type;
    QString data;
};

// Copies the grayscale rows one at a time into a packed buffer, because an image row may be padded
// beyond its width. ZBAR_NONE with ENABLE turns on every symbology. The buffer must outlive
// zbar_scan_image; no cleanup handler is given because raw owns it. Returns every symbol found.
std::vector<Scanned> scan(const QImage &picture)
{
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray raw;
    for (int y = 0; y < gray.height(); ++y)
        raw.append(reinterpret_cast<const char *>(gray.constScanLine(y)), gray.width());
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t *image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, unsigned(gray.width()), unsigned(gray.height()));
    zbar_image_set_data(image, raw.constData(), unsigned(raw.size()), nullptr);
    zbar_scan_image(scanner, image);
    std::vector<Scanned> out;
    for (const zbar_symbol_t *s = zbar_image_first_symbol(image); s; s = zbar_symbol_next(s))
        out.push_back({zbar_symbol_get_type(s), QString::fromLatin1(zbar_symbol_get_data(s))});
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return out;
}

TEST(BarcodeScanTest, EveryPrintedBarcodeReadsBackAsItsValue)
{
    // The valid EAN-13 reads as EAN-13. The same digits ending in 1, which encodeBarcode rejects
    // as EAN-13, and all other values read as Code 128.
    const struct
    {
        const char *value;
        zbar_symbol_type_t type;
    } values[] = {
        {"6901234567892", ZBAR_EAN13},  {"12345678", ZBAR_CODE128},
        {"1234567", ZBAR_CODE128},      {"ADMIN", ZBAR_CODE128},
        {"69AB12", ZBAR_CODE128},       {"6901234567891", ZBAR_CODE128},
        {"690123456789", ZBAR_CODE128}, {"9787111-ab", ZBAR_CODE128},
    };
    // Op rectangles are in inches, so pixel positions are inches × 300. For example, the 0.15 in
    // side margin is 45 px.
    constexpr double dpi = 300;
    for (bool formatOne : {true, false}) {
        QStringList texts;
        for (const auto &v : values)
            texts << QString::fromLatin1(v.value) +
                         QStringLiteral(";编号：A1;品名：测试;单价：9.9元");
        auto sink = std::make_shared<RecordingSink>();
        LabelSheet sheet(sink);
        ASSERT_TRUE(sheet.print(texts, {formatOne, false, QStringLiteral("电话：5550123")}));
        ASSERT_TRUE(sheet.failures().empty());
        const PrintDocument &doc = sink->last();
        const QImage page = renderPageImage(doc, 0, dpi);
        // Writes each format as PDF when PUYITONG_PRINT_DIR is set, so the rendered sheet can be
        // inspected.
        if (const QByteArray dir = qgetenv("PUYITONG_PRINT_DIR"); !dir.isEmpty())
            writePdf(doc, QDir(QString::fromLocal8Bit(dir))
                              .filePath(formatOne ? "labels-format1.pdf" : "labels-format2.pdf"));

        std::vector<const PrintOp *> pictures;
        for (const PrintOp &op : doc.pages[0].ops)
            if (op.kind == PrintOp::Picture)
                pictures.push_back(&op);
        // One picture per value, in the order given, so pictures[i] matches values[i].
        ASSERT_EQ(pictures.size(), std::size(values));
        for (size_t i = 0; i < pictures.size(); ++i) {
            // The picture's band with a margin of quiet zone on either side.
            const QRectF band = pictures[i]->rect.adjusted(-0.15, -0.05, 0.15, 0.05);
            const QImage cut = page.copy(QRectF(band.topLeft() * dpi, band.size() * dpi).toRect());
            const std::vector<Scanned> read = scan(cut);
            // Exactly one symbol per cut; a second would mean a neighbouring label leaked into the
            // band.
            ASSERT_EQ(read.size(), 1u) << values[i].value << " format one " << formatOne;
            EXPECT_EQ(read[0].type, values[i].type) << values[i].value;
            EXPECT_EQ(read[0].data, QString::fromLatin1(values[i].value)) << formatOne;
        }
        // The whole page reads the same set.
        EXPECT_EQ(scan(page).size(), std::size(values));
    }
}

} // namespace
} // namespace pyt::testing
