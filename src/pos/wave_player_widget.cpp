/*
 * Plays a wave file by parsing its RIFF chunks into a QAudioFormat and sample bytes. It then feeds
 * those bytes from a QBuffer into a QAudioSink and blocks in a local event loop until the sink
 * goes idle or stops, or a timer runs out. Every failure returns quietly.
 */
#include "pos/wave_player_widget.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QTimer>
#include <QtEndian>

namespace pyt {

namespace {

struct Wave
{
    QAudioFormat format;
    QByteArray samples;
};

// Reads a RIFF/WAVE file of integer or float PCM; false for anything else.
bool readWave(const QString &path, Wave &wave)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = file.readAll();
    if (all.size() < 12 || !all.startsWith("RIFF") || all.mid(8, 4) != "WAVE")
        return false;
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(all.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(all.constData() + at); };
    bool haveFormat = false;
    // Chunks follow the 12-byte RIFF header. Each chunk has a four-byte id and a little-endian
    // size, and an odd size is followed by one pad byte. The fmt chunk must come before data, or
    // the file is refused.
    qsizetype at = 12;
    while (at + 8 <= all.size()) {
        const QByteArray id = all.mid(at, 4);
        const qsizetype size = u32(at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= all.size()) {
            const int kind = u16(body);
            const int bits = u16(body + 14);
            wave.format.setChannelCount(u16(body + 2));
            wave.format.setSampleRate(int(u32(body + 4)));
            // Only format tags 1 (PCM), 3 (float) and 0xFFFE (extensible) are accepted. Any other
            // tag passes the bit checks but leaves haveFormat false.
            if (kind == 3 && bits == 32)
                wave.format.setSampleFormat(QAudioFormat::Float);
            else if (bits == 8)
                wave.format.setSampleFormat(QAudioFormat::UInt8);
            else if (bits == 16)
                wave.format.setSampleFormat(QAudioFormat::Int16);
            else if (bits == 32)
                wave.format.setSampleFormat(QAudioFormat::Int32);
            else
                return false;
            haveFormat = kind == 1 || kind == 3 || kind == 0xFFFE;
        } else if (id == "data") {
            // A data chunk that claims more bytes than the file holds is cut to the bytes present.
            wave.samples = all.mid(body, std::min(size, all.size() - body));
            return haveFormat && wave.format.isValid();
        }
        at = body + size + (size & 1);
    }
    return false;
}

} // namespace

void WavePlayer::play(const QString &path)
{
    Wave wave;
    if (!readWave(path, wave))
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(wave.format))
        return;

    QBuffer buffer(&wave.samples);
    buffer.open(QIODevice::ReadOnly);
    QAudioSink sink(device, wave.format);
    QEventLoop loop;
    QObject::connect(&sink, &QAudioSink::stateChanged, &loop, [&](QAudio::State state) {
        if (state == QAudio::IdleState || state == QAudio::StoppedState)
            loop.quit();
    });
    // A device that stops reporting must not hold the sound lock for ever.
    const qint64 lengthMs = wave.format.durationForBytes(wave.samples.size()) / 1000;
    // durationForBytes gives microseconds. One second of 8000 Hz 16-bit mono is 16000 bytes, which
    // gives 1000 ms and a 3000 ms limit.
    QTimer::singleShot(int(lengthMs) + 2000, &loop, &QEventLoop::quit);
    sink.start(&buffer);
    // If the sink failed or stopped at once, the loop is skipped and stop() runs straight away.
    if (sink.error() == QAudio::NoError && sink.state() != QAudio::StoppedState)
        loop.exec();
    sink.stop();
}

} // namespace pyt
