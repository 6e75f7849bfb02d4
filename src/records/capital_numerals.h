#pragma once

#include <QString>

namespace pyt {

// An amount in Chinese capital numerals (大写金额) for delivery notes and credit statements:
// "12.3" -> "壹拾贰元叁角". Takes the amount as the text of a number in its shortest decimal form.
//
// Beyond the range of the documents: amounts with more than two decimals are first rounded to
// the fen (halves to even), so "0.999" reads "壹元整"; integer parts up to 13 digits are read with
// the place above the 亿 section ("壹万亿元整"); larger amounts and texts that are not numbers
// give an empty text, so nothing wrong is ever printed.
QString capitalAmount(const QString &amount);
QString capitalAmount(double amount);

} // namespace pyt
