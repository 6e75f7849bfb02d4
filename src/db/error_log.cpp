/*
 * Appends one timestamped line to an error log, with a function-local mutex serialising writers
 * and every exception swallowed so logging never fails its caller.
 */
#include "db/error_log.h"

#include "db/textfmt.h"

#include <QFile>

#include <mutex>

namespace pyt {

void appendErrorLog(const QString &path, const QString &message)
{
    // The backup worker writes here too.
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold(lock);
    try {
        QFile file(path);
        if (!file.open(QIODevice::Append | QIODevice::WriteOnly))
            return;
        // The size is read before writing, so a file already past 5000 blocks of 128 bytes still
        // gets this line and is then deleted.
        const qint64 blocks = file.size() / 128;
        const QString line = nowText() + QStringLiteral("沐禾进销存管理：V2.55") +
                             QStringLiteral(" :") + message + QLatin1Char('\n');
        file.write(line.toUtf8());
        file.close();
        if (blocks > kErrorLogMaxBlocks)
            QFile::remove(path);
    } catch (...) {
    }
}

} // namespace pyt
