#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <map>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pyt {

// A failed statement, from either backend: the message, the statement text and, from the
// server, its SQLSTATE code (empty for the local file).
class DbError : public std::runtime_error
{
public:
    DbError(const QString &message, const QString &sql = {}, const QString &code = {});
    QString message() const { return m_message; }
    QString sql() const { return m_sql; }
    QString code() const { return m_code; }

private:
    QString m_message;
    QString m_sql;
    QString m_code;
};

class ServerConnection;
class ServerRows;

class Database;

// Something that lives as long as the connection stays open: an in-memory index over its rows,
// the worker that copies its file. Made on first use, dropped when the connection closes.
class DatabaseExtension
{
public:
    virtual ~DatabaseExtension() = default;
};

// One prepared statement; values are bound by position (1-based), never written into the text.
class Statement
{
public:
    Statement(Database &db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement(Statement &&other) noexcept;

    Statement &bind(int position, const QVariant &value);
    Statement &bindAll(const QVariantList &values);

    // Advances to the next row; false when the statement is done.
    bool step();
    // Runs a statement that returns no rows.
    void exec();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    int columnIndex(const QString &name) const; // -1 when absent, case-blind
    QVariant value(int column) const;
    QVariant value(const QString &name) const;
    QString text(int column) const;
    qint64 integer(int column) const;
    double number(int column) const;
    bool isNull(int column) const;
    QVariantList row() const;

    const QString &sql() const { return m_sql; }

private:
    void runOnServer();

    Database *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
    // On the server: the statement in its dialect, the values bound, the rows once run.
    struct Server;
    std::unique_ptr<Server> m_server;
};

// The one connection to the shop's data: the keyed database file (the default) or a
// PostgreSQL server. Callers write the local file's SQL; on the server it is rewritten.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens (creating when missing unless mustExist) and applies the key; an empty key opens plain.
    bool open(const QString &path, const QByteArray &key, bool mustExist = false);
    // Connects to a PostgreSQL server (libpq connection string or URL); false with lastError.
    bool openServer(const QString &connection);
    void close();
    bool isOpen() const { return m_db != nullptr || m_server != nullptr; }
    // True when the data is on a server, not in the local file.
    bool isServer() const { return m_server != nullptr; }
    // "PostgreSQL 15.4" on a server, empty for the local file.
    QString serverVersion() const;
    QString path() const { return m_path; }
    QString lastError() const { return m_lastError; }

    // True when the file's contents can be read with the key given at opening.
    bool isReadable();
    // Why nothing could be written right now (read-only file or folder, full disk, locked
    // file), empty when a write goes through; writes nothing that stays.
    QString writeProblem();
    // Changes the key of the open file; the stored key follows only on success.
    bool rekey(const QByteArray &newKey);
    QByteArray key() const { return m_key; }

    // Runs a statement, throwing DbError on failure.
    void exec(const QString &sql, const QVariantList &params = {});
    // The connection's Execute routine: runs a statement and reports success, swallowing errors.
    bool execute(const QString &sql, const QVariantList &params = {}) noexcept;
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // All rows of a query, each as a list of values in column order.
    std::vector<QVariantList> rows(const QString &sql, const QVariantList &params = {});

    // Column probe: true when "select column from table" can be prepared ("*" tests the table).
    bool columnExists(const QString &table, const QString &column);
    // True when the database holds a table or an index ("table" / "index") of that name,
    // whatever the case of its letters.
    bool hasSchemaObject(const QString &type, const QString &name);
    // Add column: alter table, then fill the existing rows; errors of both are ignored.
    void addColumn(const QString &table, const QString &definition, const QString &fill);

    qint64 lastInsertId() const;
    int changes() const;
    bool inTransaction() const;

    // Where failures deep in the data layer are written (errju.txt); empty: nowhere.
    void setErrorLogPath(const QString &path) { m_errorLogPath = path; }
    QString errorLogPath() const { return m_errorLogPath; }
    void logError(const QString &message) const;

    // The local file's connection (backups, rekeying); null on a server.
    sqlite3 *handle() const { return m_db; }

    // The connection's extension of a kind (a DatabaseExtension made from the connection).
    template <class T> T &extension()
    {
        std::unique_ptr<DatabaseExtension> &slot = m_extensions[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_unique<T>(*this);
        return static_cast<T &>(*slot);
    }

private:
    friend class Statement;
    std::map<std::type_index, std::unique_ptr<DatabaseExtension>> m_extensions;
    sqlite3 *m_db = nullptr;
    std::unique_ptr<ServerConnection> m_server;
    QString m_path;
    QByteArray m_key;
    QString m_lastError;
    QString m_errorLogPath;
};

// Rolls back unless committed. Nested use is not supported: one change, one transaction.
class Transaction
{
public:
    explicit Transaction(Database &db, const char *begin = "begin");
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit(const char *statement = "commit");

private:
    Database &m_db;
    bool m_done = false;
};

} // namespace pyt
