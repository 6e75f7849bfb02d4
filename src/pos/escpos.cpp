/*
 * Turns receipt lines into ESC/POS bytes for narrow paper and sends them to a printer.
 * thermalLines rescales the A4 column positions to the paper by display width, with wide
 * characters counting two. escposReceipt wraps those lines in initialise, Chinese mode, GB18030
 * text, feed and cut. sendToReceiptPrinter picks lp, raw TCP or a device file from the form of the
 * destination, each bounded by timeoutMs.
 */
#include "pos/escpos.h"

#include "pos/receipt.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTcpSocket>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace pyt {

namespace {

bool isWide(char32_t c)
{
    // Every code point below 0x1100 counts as narrow; the listed ranges and everything from
    // 0x20000 up count as two columns.
    return c >= 0x1100 &&
           (c <= 0x115F || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
            (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
            (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000);
}

// Splits a text into pieces no wider than `width`, never splitting a character.
QStringList wrap(const QString &text, int width)
{
    // Example: width 4 and "ab中文" give "ab中" (1 + 1 + 2 = 4) and then "文". A wide character alone
    // wider than `width` still goes on a piece of its own.
    QStringList out;
    QString piece;
    int used = 0;
    for (char32_t c : text.toUcs4()) {
        const int w = isWide(c) ? 2 : 1;
        if (used + w > width && !piece.isEmpty()) {
            out << piece;
            piece.clear();
            used = 0;
        }
        piece += QString::fromUcs4(&c, 1);
        used += w;
    }
    // Empty text yields one empty piece, so callers may always read the first element.
    if (!piece.isEmpty() || out.isEmpty())
        out << piece;
    return out;
}

QString padTo(const QString &text, int width)
{
    const int w = printWidth(text);
    // Text already at or beyond `width` is returned unchanged and is never cut.
    return w >= width ? text : text + QString(width - w, QLatin1Char(' '));
}

bool isRule(const QString &line)
{
    // A rule needs more than three characters, all "-"; "---" is printed as ordinary text.
    return line.size() > 3 && line.count(QLatin1Char('-')) == line.size();
}

// A printer that is off or out of paper may stop taking bytes: the device is written without
// blocking, so the till waits at most `timeoutMs` for it.
template <typename Fail>
bool writeToDevice(const QString &path, const QByteArray &bytes, int timeoutMs, Fail fail)
{
    // The descriptor is opened with O_NONBLOCK, so a stalled printer makes write return EAGAIN
    // instead of hanging the till.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_APPEND);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral("：") + path);
    QElapsedTimer clock;
    clock.start();
    qsizetype sent = 0;
    QString problem;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + sent, size_t(bytes.size() - sent));
        if (n > 0) {
            sent += n;
            continue;
        }
        // An interrupted write is simply retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            problem = QString::fromLocal8Bit(std::strerror(errno));
            break;
        }
        // The timeout covers the whole send, not each write. A zero-byte write or EAGAIN waits in
        // poll only for the time left. No time left, a poll timeout or an error or hangup on the
        // device ends with the no-response message.
        const qint64 left = timeoutMs - clock.elapsed();
        pollfd wait{fd, POLLOUT, 0};
        if (left <= 0 || ::poll(&wait, 1, int(left)) <= 0 || (wait.revents & (POLLERR | POLLHUP))) {
            problem = QStringLiteral("打印机没有响应");
            break;
        }
    }
    ::close(fd);
    // The descriptor is closed before `fail` reports, on success and failure alike.
    return problem.isEmpty() ? true : fail(problem);
}

} // namespace

int receiptChars(ReceiptPaper paper)
{
    // A4 and Thermal58 both get 32 characters; only Thermal80 gets 48.
    return paper == ReceiptPaper::Thermal80 ? 48 : 32;
}

int printWidth(const QString &text)
{
    int w = 0;
    for (char32_t c : text.toUcs4())
        w += isWide(c) ? 2 : 1;
    return w;
}

QStringList thermalLines(const QStringList &lines, int width)
{
    // The A4 columns, measured from the first, as shares of the span up to the last column
    // plus the room the last column needs.
    const double span = kReceiptColumns[3] - kReceiptColumns[0] + 0.55;
    // start[0] is always 0, because the first column is subtracted from itself; the others are
    // rounded to the nearest character.
    int start[4];
    for (int i = 0; i < 4; ++i)
        start[i] = int((kReceiptColumns[i] - kReceiptColumns[0]) / span * width + 0.5);

    QStringList out;
    for (const QString &line : lines) {
        if (isRule(line)) {
            out << QString(width, QLatin1Char('-'));
            continue;
        }
        if (!line.contains(QLatin1Char(';'))) {
            out << wrap(line.toUpper(), width);
            continue;
        }
        // Missing fields read as empty, and fields past the fourth are dropped. The name wraps one
        // short of column 1, so a blank always separates it from the next column.
        const QStringList f = line.split(QLatin1Char(';'));
        const auto field = [&](int i) { return i < f.size() ? f[i] : QString(); };
        const QStringList names = wrap(field(0), start[1] - 1);
        QString first = padTo(names[0], start[1]);
        for (int i = 1; i < 4; ++i) {
            // A column pushed right by a long neighbour, or met exactly by it, still keeps one
            // blank before it.
            const int used = printWidth(first);
            if (used > start[i] || (used == start[i] && !first.endsWith(QLatin1Char(' '))))
                first += QLatin1Char(' ');
            else
                first = padTo(first, start[i]);
            first += field(i);
        }
        // Trailing blanks left by empty last fields are cut.
        while (first.endsWith(QLatin1Char(' ')))
            first.chop(1);
        out << first;
        // Continuation pieces of a long name go on their own lines, unpadded, under the first
        // column.
        for (int i = 1; i < names.size(); ++i)
            out << names[i];
    }
    return out;
}

QByteArray toGb18030(const QString &text)
{
    QStringEncoder enc("GB18030");
    // When no GB18030 codec is available the text goes out as UTF-8 instead; the decoder below
    // mirrors this.
    if (!enc.isValid())
        return text.toUtf8();
    return enc.encode(text);
}

QString fromGb18030(const QByteArray &bytes)
{
    QStringDecoder dec("GB18030");
    if (!dec.isValid())
        return QString::fromUtf8(bytes);
    return dec.decode(bytes);
}

QByteArray escposDrawerPulse()
{
    // ESC p m t1 t2: pin 2, 50 ms on, 500 ms off.
    return QByteArray("\x1b\x70\x00\x19\xfa", 5);
}

QByteArray escposReceipt(const QStringList &lines, ReceiptPaper paper, bool openDrawer)
{
    // The reset comes before the drawer pulse, so the pulse is never sent to a printer in an
    // unknown mode.
    QByteArray out("\x1b\x40", 2); // ESC @: initialise
    if (openDrawer)
        out += escposDrawerPulse();
    out += QByteArray("\x1c\x26", 2); // FS &: Chinese character mode
    for (const QString &line : thermalLines(lines, receiptChars(paper)))
        out += toGb18030(line) + '\n';
    out += QByteArray("\x1b\x64\x04", 3);     // ESC d 4: feed past the cutter
    out += QByteArray("\x1d\x56\x42\x00", 4); // GS V 66 0: cut
    return out;
}

bool sendToReceiptPrinter(const QString &destination, const QByteArray &bytes, QString *error,
                          int timeoutMs)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString dest = destination.trimmed();
    if (dest.isEmpty())
        return fail(QStringLiteral("没有设置小票打印机"));
    // For "cups:name" the queue is everything after the five-character prefix.
    if (dest.startsWith(QStringLiteral("cups:"))) {
        QProcess lp;
        lp.start(QStringLiteral("lp"),
                 {QStringLiteral("-d"), dest.mid(5), QStringLiteral("-o"), QStringLiteral("raw")});
        if (!lp.waitForStarted(timeoutMs))
            return fail(QStringLiteral("无法运行 lp"));
        lp.write(bytes);
        lp.closeWriteChannel();
        // On a timeout or a non-zero exit, the reason is lp's standard error, which may be empty.
        if (!lp.waitForFinished(timeoutMs) || lp.exitCode() != 0)
            return fail(QString::fromLocal8Bit(lp.readAllStandardError()).trimmed());
        return true;
    }
    // Any destination not starting with "/" is taken as a network host. Example: "printer:9101"
    // gives host "printer" and port 9101, while "tcp:printer" keeps port 9100. A colon in first
    // place is not read as a port separator.
    if (!dest.startsWith(QLatin1Char('/'))) {
        QString host = dest;
        if (host.startsWith(QStringLiteral("tcp:")))
            host = host.mid(4);
        quint16 port = 9100;
        const int colon = host.lastIndexOf(QLatin1Char(':'));
        if (colon > 0) {
            bool ok = false;
            port = host.mid(colon + 1).toUShort(&ok);
            // A non-numeric port or port 0 is rejected before connecting.
            if (!ok || port == 0)
                return fail(QStringLiteral("打印机地址不对：") + dest);
            host = host.left(colon);
        }
        QTcpSocket socket;
        socket.connectToHost(host, port);
        if (!socket.waitForConnected(timeoutMs))
            return fail(socket.errorString());
        socket.write(bytes);
        // Waits until the socket's buffer is empty, so the bytes have left before the disconnect.
        while (socket.bytesToWrite() > 0) {
            if (!socket.waitForBytesWritten(timeoutMs))
                return fail(socket.errorString());
        }
        socket.disconnectFromHost();
        // The outcome of the disconnect wait is not checked; the send already counts as done.
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(timeoutMs);
        return true;
    }
    return writeToDevice(dest, bytes, timeoutMs, fail);
}

} // namespace pyt
