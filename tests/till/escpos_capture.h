/*
 * Test helper that captures the bytes the till's ESC/POS code sends to a printer and turns them
 * back into something checkable. A Receiver listens on a loopback port the system picks; the
 * printer under test is pointed at destination(), and take() accepts one connection and reads
 * until the sender closes. parse() then walks those bytes, recording each recognised command in a
 * Printed and splitting the remaining text into GB18030-decoded lines at each newline.
 */
#pragma once

#include "pos/escpos.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace pyt::testing {

// What a printer made of the bytes: the text lines and the commands it was given.
struct Printed
{
    QStringList lines;
    int drawerPulses = 0;
    bool initialised = false;
    bool chinese = false;
    bool cut = false;
};

// Commands are matched by prefix: ESC @, ESC p, ESC d, FS & and GS V; any other ESC fails the test
// and returns what was parsed so far, since its length is unknown and the rest could not be split
// safely.
inline Printed parse(const QByteArray &b)
{
    Printed p;
    QByteArray text;
    for (int i = 0; i < b.size();) {
        const char c = b[i];
        if (c == '\x1b' && i + 1 < b.size()) {
            const char cmd = b[i + 1];
            if (cmd == '@') {
                p.initialised = true;
                i += 2;
            } else if (cmd == 'p') {
                // The drawer pulse must carry exactly these three parameter bytes, and the command
                // is five bytes long in all, hence the jump of five.
                EXPECT_EQ(b.mid(i + 2, 3), QByteArray("\x00\x19\xfa", 3));
                ++p.drawerPulses;
                i += 5;
            } else if (cmd == 'd') {
                // ESC d carries one argument byte, which is skipped without being recorded.
                i += 3;
            } else {
                ADD_FAILURE() << "unknown ESC " << int(cmd);
                return p;
            }
        } else if (c == '\x1c' && i + 1 < b.size() && b[i + 1] == '&') {
            p.chinese = true;
            i += 2;
        } else if (c == '\x1d' && i + 1 < b.size() && b[i + 1] == 'V') {
            p.cut = true;
            // A cut written as GS V A or GS V B carries one more byte than the plain form, so it
            // spans four bytes instead of three.
            i += (b[i + 2] == 'B' || b[i + 2] == 'A') ? 4 : 3;
        } else if (c == '\n') {
            p.lines << fromGb18030(text);
            text.clear();
            ++i;
        } else {
            text += c;
            ++i;
        }
    }
    // Text left over means the last line was sent without a closing newline, which the receipt
    // code is expected never to do.
    EXPECT_TRUE(text.isEmpty());
    return p;
}

// A network printer on 127.0.0.1, on a free port the system picks.
class Receiver
{
public:
    Receiver() { m_server.listen(QHostAddress::LocalHost, 0); }
    QString destination() const
    {
        return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort());
    }
    QByteArray take()
    {
        if (!m_server.hasPendingConnections())
            m_server.waitForNewConnection(3000);
        QTcpSocket *s = m_server.nextPendingConnection();
        if (!s)
            return {};
        QByteArray all;
        // Reading continues while the sender is still connected or data is buffered, and stops
        // once a one-second wait brings nothing.
        while (s->state() == QAbstractSocket::ConnectedState || s->bytesAvailable() > 0) {
            if (s->bytesAvailable() == 0 && !s->waitForReadyRead(1000))
                break;
            all += s->readAll();
        }
        delete s;
        return all;
    }
    // Whether anything connected: sending is done before the sender returns.
    bool reached()
    {
        // A short wait is enough here because the sender has already finished connecting before it
        // returns.
        return m_server.hasPendingConnections() || m_server.waitForNewConnection(100);
    }

private:
    QTcpServer m_server;
};

} // namespace pyt::testing
