#include "maint/server_probe.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <algorithm>
#include <memory>

namespace pyt {

ProbeResult probeServer(const ServerAddress &server, int timeoutSeconds)
{
    ProbeResult result;
    if (server.host.trimmed().isEmpty()) {
        result.reason = QStringLiteral("没有填写服务器地址");
        return result;
    }
    // Every value is given, so nothing is taken from PG* variables or a service file by surprise.
    const QByteArray host = server.host.trimmed().toUtf8();
    const QByteArray port = QByteArray::number(server.port);
    const QByteArray database = server.database.toUtf8();
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    // libpq takes no less than 2 seconds.
    const QByteArray timeout = QByteArray::number(std::max(2, timeoutSeconds));
    const char *keys[] = {"host",     "port",    "dbname",          "user",
                          "password", "sslmode", "connect_timeout", "application_name",
                          nullptr};
    const char *values[] = {host.constData(),     port.constData(),     database.constData(),
                            user.constData(),     password.constData(), "prefer",
                            timeout.constData(),  "puyitong",           nullptr};
    const std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdbParams(keys, values, 0),
                                                            &PQfinish);
    if (!conn) {
        result.reason = QStringLiteral("内存不足");
        return result;
    }
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        result.reason = QString::fromUtf8(PQerrorMessage(conn.get())).simplified();
        if (result.reason.isEmpty())
            result.reason = QStringLiteral("服务器没有应答");
        return result;
    }
    result.reached = true;
    result.encrypted = PQsslInUse(conn.get()) != 0;
    const char *version = PQparameterStatus(conn.get(), "server_version");
    result.version = version ? QString::fromUtf8(version)
                             : QString::number(PQserverVersion(conn.get()));
    return result;
}

QString probeSummary(const ProbeResult &result)
{
    if (!result.reached)
        return QStringLiteral("无法连接服务器：") + result.reason;
    return QStringLiteral("服务器连接成功，PostgreSQL 版本 %1（%2）。")
        .arg(result.version, result.encrypted ? QStringLiteral("加密连接")
                                              : QStringLiteral("未加密连接"));
}

} // namespace pyt
