#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace pyt {

// Turns a reader's characters, delivered one at a time, into codes. A reader types fast: a gap
// longer than 86.4 ms means a person (or a new scan) and starts over.
class ReaderBuffer
{
public:
    static constexpr int kMarker = 10123;
    static constexpr qint64 kMaxGapMicros = 86400; // 0.000001 day
    static constexpr int kMaxLength = 15;

    // The clock gives microseconds on any fixed scale; tests pass their own.
    explicit ReaderBuffer(std::function<qint64()> clockMicros = {});

    // One character; returns the finished code (without the carriage return) when the
    // character ends a code of at least three characters.
    std::optional<QString> feed(QChar c, int marker = kMarker);
    QString pending() const { return m_buffer; }

private:
    std::function<qint64()> m_clock;
    QString m_buffer;
    qint64 m_last = 0;
};

// The local socket name of the program running on `programDir`: one per program folder.
QString readerServerName(const QString &programDir);

// Sent through the reader socket by a second start on the same folder: no reader sends it.
inline constexpr char kBringForwardRequest[] = "\x05raise\n";

} // namespace pyt
