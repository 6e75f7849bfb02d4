#pragma once

// The connection to a PostgreSQL server, behind Database when the shop's data is on a server.
// libpqxx stays inside the .cpp so that nothing else compiles against it.

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <map>
#include <memory>

namespace pyt {

// The rows a statement returned, read by position.
class ServerRows
{
public:
    ServerRows();
    ~ServerRows();
    ServerRows(ServerRows &&) noexcept;
    ServerRows &operator=(ServerRows &&) noexcept;

    int rowCount() const;
    int columnCount() const;
    QString columnName(int column) const;
    // Integers and whole numerics as qlonglong, other numbers as double, bytea as QByteArray,
    // everything else as text (a timestamp reads as "yyyy-MM-dd HH:mm:ss"); NULL as invalid.
    QVariant value(int row, int column) const;
    bool isNull(int row, int column) const;

private:
    friend class ServerConnection;
    struct Data;
    std::unique_ptr<Data> d;
};

class ServerConnection
{
public:
    // Connects with a libpq connection string or URL; TLS is used when the server offers it.
    // Null, with the reason in *error, when the server cannot be reached or refuses.
    static std::unique_ptr<ServerConnection> open(const QString &connection, QString *error);
    ~ServerConnection();

    // Runs a statement already in the server's dialect; throws DbError (with the SQLSTATE code).
    ServerRows run(const QString &sql, const QVariantList &params = {});

    // True when the table has an ID column (looked up once per table).
    bool hasIdColumn(const QString &table);

    bool inTransaction() const { return m_inTransaction; }
    int changes() const { return m_changes; }
    qint64 lastInsertId() const { return m_lastInsertId; }
    void setLastInsertId(qint64 id) { m_lastInsertId = id; }
    // "PostgreSQL 15.4" and the like.
    QString serverVersion() const;

private:
    ServerConnection();
    ServerRows runStatement(const QString &sql, const QVariantList &params);

    struct Link;
    std::unique_ptr<Link> m_link;
    std::map<QString, bool> m_hasId;
    bool m_inTransaction = false;
    // A savepoint made outside a transaction opens one, as in the local file; its release
    // commits it.
    QString m_outerSavepoint;
    int m_changes = 0;
    qint64 m_lastInsertId = 0;
};

} // namespace pyt
