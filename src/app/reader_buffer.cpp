/*
 * Gathers reader characters into a buffer, which a slow gap, a wrong marker or overlong input
 * resets. When a carriage return arrives, the buffered text is returned as a code. Also derives
 * the socket name for each program folder.
 */
#include "app/reader_buffer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>

namespace pyt {

ReaderBuffer::ReaderBuffer(std::function<qint64()> clockMicros) : m_clock(std::move(clockMicros))
{
    // With no clock injected, a QElapsedTimer started here supplies microseconds. It is held in a
    // shared_ptr so that it stays alive inside the lambda.
    if (!m_clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_clock = [timer] { return timer->nsecsElapsed() / 1000; };
    }
    m_last = m_clock();
}

std::optional<QString> ReaderBuffer::feed(QChar c, int marker)
{
    const qint64 t = m_clock();
    // The gap counts from the last accepted character, so a slow keystroke discards whatever came
    // before it.
    if (t - m_last > kMaxGapMicros)
        m_buffer.clear();
    if (marker != kMarker) {
        m_buffer.clear();
        return std::nullopt;
    }
    // The check runs before the append, so the buffer holds at most 16 characters: a 15-character
    // code plus its carriage return still completes.
    if (m_buffer.size() > kMaxLength)
        m_buffer.clear();
    m_buffer.append(c);
    m_last = t;
    if (c != QChar(13))
        return std::nullopt;
    const QString code = m_buffer;
    m_buffer.clear();
    // The carriage return counts: three characters before it make a code.
    if (code.size() > 3)
        return code.left(code.size() - 1);
    return std::nullopt;
}

QString readerServerName(const QString &programDir)
{
    // The absolute, cleaned path is hashed, so different spellings of one folder map to the same
    // name. The name uses the first 16 hex digits of the SHA-1.
    const QByteArray folder = QDir::cleanPath(QDir(programDir).absolutePath()).toUtf8();
    return QStringLiteral("puyitong-reader-") +
           QString::fromLatin1(
               QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16));
}

} // namespace pyt
