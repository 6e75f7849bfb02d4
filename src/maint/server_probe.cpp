/*
 * Tests a sign-in to the shop's PostgreSQL server through libpq. serverConnectionString builds a
 * keyword=value conninfo with every value quoted. probeServer connects once with it, reads the
 * version and whether TLS is in use, and closes the connection on every path. probeSummary turns
 * the result into the sentence shown to the user.
 */
#include "maint/server_probe.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <algorithm>
#include <memory>
#include <utility>

namespace pyt {

namespace {

// A conninfo value: in single quotes, with quotes and backslashes escaped.
QByteArray quoted(const QString &value)
{
    // Quoting lets empty values and values with spaces or quotes through: a password it's becomes
    // 'it\'s', and an empty password becomes ''.
    QByteArray out("'");
    // Works on UTF-8 bytes. Multibyte characters pass unchanged, because none of their bytes
    // equals a quote or a backslash.
    for (const char c : value.toUtf8()) {
        if (c == '\\' || c == '\'')
            out += '\\';
        out += c;
    }
    return out + '\'';
}

} // namespace

QByteArray serverConnectionString(const ServerAddress &server, int timeoutSeconds)
{
    // Every setting is spelled out: the shop's settings decide, not PG* variables.
    // libpq takes no timeout under 2 seconds.
    const std::pair<const char *, QString> values[] = {
        {"host", server.host.trimmed()},
        {"port", QString::number(server.port)},
        {"dbname", server.database},
        {"user", server.user},
        {"password", server.password},
        {"sslmode", QStringLiteral("prefer")},
        {"connect_timeout", QString::number(std::max(2, timeoutSeconds))},
        {"application_name", QStringLiteral("puyitong")},
    };
    QByteArray text;
    // Pairs are joined by single spaces, in the array's order.
    for (const auto &[key, value] : values) {
        if (!text.isEmpty())
            text += ' ';
        text += key;
        text += '=';
        text += quoted(value);
    }
    return text;
}

ProbeResult probeServer(const ServerAddress &server, int timeoutSeconds)
{
    ProbeResult result;
    // A host made only of spaces is refused without trying any connection.
    if (server.host.trimmed().isEmpty()) {
        result.reason = QStringLiteral("没有填写服务器地址");
        return result;
    }
    const QByteArray conninfo = serverConnectionString(server, timeoutSeconds);
    // The unique_ptr calls PQfinish on every return, failed connections included, which libpq
    // needs in order to free the connection object.
    const std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(conninfo.constData()),
                                                            &PQfinish);
    // PQconnectdb returns null only when it cannot allocate the connection.
    if (!conn) {
        result.reason = QStringLiteral("内存不足");
        return result;
    }
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        // simplified folds libpq's multi-line message into one line.
        result.reason = QString::fromUtf8(PQerrorMessage(conn.get())).simplified();
        if (result.reason.isEmpty())
            result.reason = QStringLiteral("服务器没有应答");
        return result;
    }
    result.reached = true;
    result.encrypted = PQsslInUse(conn.get()) != 0;
    // Prefers the server_version text the server reports at startup. Without it, falls back to
    // PQserverVersion's number, such as 150018 for 15.18.
    const char *version = PQparameterStatus(conn.get(), "server_version");
    result.version =
        version ? QString::fromUtf8(version) : QString::number(PQserverVersion(conn.get()));
    return result;
}

QString probeSummary(const ProbeResult &result)
{
    // reason is only filled in when the server was not reached.
    if (!result.reached)
        return QStringLiteral("无法连接服务器：") + result.reason;
    return QStringLiteral("服务器连接成功，PostgreSQL 版本 %1（%2）。")
        .arg(result.version,
             result.encrypted ? QStringLiteral("加密连接") : QStringLiteral("未加密连接"));
}

} // namespace pyt
