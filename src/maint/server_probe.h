#pragma once

#include <QByteArray>
#include <QString>

namespace pyt {

// Where the shop's PostgreSQL server is and how to sign in; the password in the clear only in
// memory, never written to a log or shown.
struct ServerAddress
{
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString database = QStringLiteral("puyitong");
    QString user = QStringLiteral("puyitong");
    QString password;
};

struct ProbeResult
{
    bool reached = false;
    // The server's own version text ("15.18 (Debian 15.18-0+deb12u1)") when reached.
    QString version;
    bool encrypted = false;
    // Why it was not reached, as the client library says it (no password in it).
    QString reason;
};

// Short enough that a start with the server gone does not look like a hung program.
inline constexpr int kProbeTimeoutSeconds = 3;

// The libpq connection string for the server: every value quoted, TLS when the server offers
// it (sslmode=prefer), the given connect timeout. It holds the password: never log or show it.
// The server database opens with the same string, so a passed test means the same sign-in.
QByteArray serverConnectionString(const ServerAddress &server,
                                  int timeoutSeconds = kProbeTimeoutSeconds);

// Signs in once (TLS when the server offers it) and reads the version; never throws.
ProbeResult probeServer(const ServerAddress &server, int timeoutSeconds = kProbeTimeoutSeconds);

// The sentence "测试连接" shows for a probe's result.
QString probeSummary(const ProbeResult &result);

} // namespace pyt
