#pragma once

#include <QString>

namespace pyt {

// Size beyond which the log is dropped after the next line: more than 5000 blocks of 128 bytes.
constexpr qint64 kErrorLogMaxBlocks = 5000;

// Appends one line "<date-time>沐禾进销存管理：V2.55 :<message>" to the log file; never throws.
void appendErrorLog(const QString &path, const QString &message);

} // namespace pyt
