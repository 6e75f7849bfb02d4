#pragma once

#include "db/money.h"

#include <QString>

namespace pyt {

// An amount in Chinese capital numerals (大写金额) for delivery notes and credit statements:
// "12.3" -> "壹拾贰元叁角". Takes the amount as the text of a number in its shortest decimal form.
//
// Beyond the range of the documents: amounts with more than two decimals are first rounded to
// the fen (四舍五入, half away from zero), so "0.999" reads "壹元整" and "0.005" "零 壹分 ";
// integer parts up to 13 digits are read with the place above the 亿 section ("壹万亿元整");
// larger amounts and texts that are not plain decimals give an empty text, so nothing wrong is
// ever printed.
QString capitalAmount(const QString &amount);
QString capitalAmount(Money amount);

} // namespace pyt
