#pragma once

#include <QImage>
#include <QStringList>

namespace pyt {

// The preview of a label template: the captions of the first seven lines, a sample barcode and
// the price caption under it. `editing` draws the editor's preview, whose barcode stays at x 5.
QImage labelTemplatePreview(const QStringList &lines, bool formatOne, bool editing = false);

// The value of the sample barcode.
inline const QString kSampleBarcode = QStringLiteral("6901234567892");

} // namespace pyt
