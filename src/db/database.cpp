/*
 * Implements a connection with two backends. Each Statement either prepares against the local
 * SQLCipher handle or, when the Database holds a server connection, keeps a rewritten statement
 * and its bound values and runs it on the first step or column query. Database opens, probes and
 * closes either backend and builds exec, execute, scalar and rows on one temporary Statement each.
 * Transaction runs its begin statement when made and rolls back in its destructor unless commit
 * ran. Failures travel as DbError, and several paths also copy the message into the Database's
 * last error before throwing.
 */
#include "db/database.h"

#include "db/error_log.h"
#include "db/server_connection.h"
#include "db/sql_dialect.h"
#include "db/textfmt.h"

#include <sqlcipher/sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

namespace pyt {

// The what() text appends the statement in brackets only when one is given, e.g. "no such table: x
// [select * from x]"; message() keeps the bare text.
DbError::DbError(const QString &message, const QString &sql, const QString &code)
    : std::runtime_error((message + (sql.isEmpty() ? QString() : " [" + sql + "]")).toStdString()),
      m_message(message), m_sql(sql), m_code(code)
{
}

// ---- Statement on the server -------------------------------------------------------------------

struct Statement::Server
{
    QString sql; // in the server's dialect
    QVariantList params;
    // When true, the rewritten insert ends in a returning clause and its first value becomes the
    // connection's last insert ID.
    bool returnsId = false; // an insert that hands back its new ID, read as lastInsertId
    // Step and columnCount run the statement only while this is false; reset clears it again.
    bool ran = false;
    ServerRows rows;
    // Index of the current row; -1 before the first step, so the first step moves it to 0.
    int row = -1;
};

// Runs the statement with its bound values and keeps every returned row; a server error is
// recorded as the connection's last error and rethrown unchanged.
void Statement::runOnServer()
{
    Server &s = *m_server;
    try {
        s.rows = m_db->m_server->run(s.sql, s.params);
    } catch (const DbError &e) {
        m_db->m_lastError = e.message();
        throw;
    }
    s.ran = true;
    s.row = -1;
    // For an insert given a returning clause, the first column of the first row is the new ID; the
    // rows are then dropped so step reports no row, as a local insert would.
    if (s.returnsId) {
        if (s.rows.rowCount() > 0)
            m_db->m_server->setLastInsertId(s.rows.value(0, 0).toLongLong());
        s.rows = ServerRows(); // the caller asked for no rows
    }
}

// ---- Statement -------------------------------------------------------------------------------

Statement::Statement(Database &db, const QString &sql) : m_db(&db), m_sql(sql)
{
    // No prepare happens here on a server: the text is rewritten into the server dialect now and
    // sent only on the first step or column query, so a syntax error surfaces then, not from this
    // constructor.
    if (db.m_server) {
        m_server = std::make_unique<Server>();
        m_server->sql = dialect::toServer(sql);
        const QString table = dialect::insertTable(m_server->sql);
        // Only inserts into a table the server reports as having an ID column get the returning
        // clause, so lastInsertId keeps working for callers written for the local file.
        if (!table.isEmpty() && db.m_server->hasIdColumn(table)) {
            m_server->sql = dialect::withReturningId(m_server->sql);
            m_server->returnsId = true;
        }
        return;
    }
    if (!db.m_db)
        throw DbError(QStringLiteral("database is not open"), sql);
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db.m_db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) !=
        SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db.m_db));
        // A failed prepare can leave a handle in m_stmt; it is finalized and cleared so the
        // destructor does not touch it again.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        db.m_lastError = msg;
        throw DbError(msg, sql);
    }
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_sql(std::move(other.m_sql)),
      m_server(std::move(other.m_server))
{
    // The moved-from statement must not finalize the handle it handed over.
    other.m_stmt = nullptr;
}

Statement &Statement::bind(int position, const QVariant &value)
{
    if (m_server) {
        // Positions are 1-based as in SQLite; binding position 3 first pads positions 1 and 2 with
        // nulls, which stay null unless bound later.
        if (position < 1)
            throw DbError(QStringLiteral("bind position out of range"), m_sql);
        while (m_server->params.size() < position)
            m_server->params.append(QVariant());
        m_server->params[position - 1] = value;
        return *this;
    }
    int rc = SQLITE_OK;
    // An invalid QVariant and a null QVariant of any type both bind SQL NULL.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, position);
    } else {
        // Every integer type, bool included, is bound as a 64-bit integer, so true is stored as 1.
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(m_stmt, position, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, position, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so the local QByteArray may go out of
            // scope right after the call.
            rc =
                sqlite3_bind_blob(m_stmt, position, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            // Date-times and dates are bound as text produced by dateTimeText and dateText, not as
            // numbers.
            const QByteArray t = dateTimeText(value.toDateTime()).toUtf8();
            rc =
                sqlite3_bind_text(m_stmt, position, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate: {
            const QByteArray t = dateText(value.toDate()).toUtf8();
            rc =
                sqlite3_bind_text(m_stmt, position, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = value.toString().toUtf8();
            rc =
                sqlite3_bind_text(m_stmt, position, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    // Bind failures throw without updating the connection's last error, unlike prepare and step
    // failures.
    if (rc != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db->m_db)), m_sql);
    return *this;
}

Statement &Statement::bindAll(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
    return *this;
}

// On the server the first call runs the whole statement and later calls only walk the stored rows;
// locally each call steps SQLite once.
bool Statement::step()
{
    if (m_server) {
        if (!m_server->ran)
            runOnServer();
        return ++m_server->row < m_server->rows.rowCount();
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db->m_db));
    m_db->m_lastError = msg;
    // The message is read before the reset, so the thrown error is the step's own; the reset lets
    // the statement be run again from the start.
    sqlite3_reset(m_stmt);
    throw DbError(msg, m_sql);
}

void Statement::exec()
{
    while (step()) {
    }
}

void Statement::reset()
{
    // A server reset also forgets the bound values, matching the local reset plus clearing of
    // bindings: every value must be bound again before the next run.
    if (m_server) {
        m_server->ran = false;
        m_server->params.clear();
        m_server->rows = ServerRows();
        m_server->row = -1;
        return;
    }
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    if (m_server) {
        // The server names its columns only once the statement ran.
        if (!m_server->ran)
            const_cast<Statement *>(this)->runOnServer();
        return m_server->rows.columnCount();
    }
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    // Calling columnCount first runs a server statement that has not run yet; a column past the
    // end gives an empty name.
    if (m_server)
        return columnCount() > column ? m_server->rows.columnName(column) : QString();
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

// The first matching column wins when a result repeats a name; on the server this may run the
// statement.
int Statement::columnIndex(const QString &name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Statement::value(int column) const
{
    // On the server the value comes from the row that step last moved to.
    if (m_server)
        return m_server->rows.value(m_server->row, column);
    // Locally the QVariant type follows the stored type of this row's value, not the column's
    // declared type: integer to qlonglong, real to double, text to QString, blob to QByteArray,
    // NULL to an invalid QVariant.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        // The byte count is passed so text holding NUL characters is kept whole.
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
                              sqlite3_column_bytes(m_stmt, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                                   sqlite3_column_bytes(m_stmt, column)));
    default:
        return QVariant();
    }
}

QVariant Statement::value(const QString &name) const
{
    const int i = columnIndex(name);
    // Unlike columnIndex, a missing name throws DbError naming the column.
    if (i < 0)
        throw DbError(QStringLiteral("no column ") + name, m_sql);
    return value(i);
}

QString Statement::text(int column) const
{
    const QVariant v = value(column);
    // Reals go through numText so a stored double is formatted the program's way rather than by
    // QVariant's default conversion.
    if (v.typeId() == QMetaType::Double)
        return numText(v.toDouble());
    return v.toString();
}

qint64 Statement::integer(int column) const
{
    if (m_server)
        return value(column).toLongLong();
    // Locally SQLite converts the stored value itself, so text is read as a number and NULL gives
    // 0.
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::number(int column) const
{
    if (m_server)
        return value(column).toDouble();
    return sqlite3_column_double(m_stmt, column);
}

bool Statement::isNull(int column) const
{
    if (m_server)
        return m_server->rows.isNull(m_server->row, column);
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QVariantList Statement::row() const
{
    QVariantList out;
    const int n = columnCount();
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append(value(i));
    return out;
}

// ---- Database --------------------------------------------------------------------------------

Database::Database() = default;

Database::~Database()
{
    close();
}

bool Database::open(const QString &path, const QByteArray &key, bool mustExist)
{
    // Any earlier connection, local or server, is closed first with its extensions; path and key
    // are stored even if opening then fails.
    close();
    m_path = path;
    m_key = key;
    int flags = SQLITE_OPEN_READWRITE;
    // With mustExist a missing file fails to open instead of being created empty.
    if (!mustExist)
        flags |= SQLITE_OPEN_CREATE;
    const QByteArray p = path.toUtf8();
    if (sqlite3_open_v2(p.constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even when it fails; it is read for the message and
        // then closed. A null handle means SQLite could not allocate one.
        m_lastError =
            m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        if (m_db)
            sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    // An empty key skips keying and opens the file as plain SQLite; a wrong key is not detected
    // here but on the first read, which isReadable performs.
    if (!key.isEmpty() && sqlite3_key(m_db, key.constData(), int(key.size())) != SQLITE_OK) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
        close();
        return false;
    }
    // A 64 MB page cache keeps big scans from decrypting the same pages again.
    sqlite3_exec(m_db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    // A statement waits up to 2000 ms for a lock held by another connection before failing as
    // busy.
    sqlite3_busy_timeout(m_db, 2000);
    return true;
}

bool Database::openServer(const QString &connection)
{
    close();
    m_path.clear();
    m_key.clear();
    QString error;
    m_server = ServerConnection::open(connection, &error);
    if (!m_server) {
        m_lastError = error;
        return false;
    }
    return true;
}

QString Database::serverVersion() const
{
    return m_server ? m_server->serverVersion() : QString();
}

void Database::close()
{
    // Extensions may still use the connection (or wait for a worker) while they go.
    std::map<std::type_index, std::unique_ptr<DatabaseExtension>> extensions;
    // Swapping empties m_extensions before any extension is destroyed, and every extension is
    // destroyed before the connection itself closes.
    extensions.swap(m_extensions);
    extensions.clear();
    if (m_db) {
        // sqlite3_close_v2 defers the actual close until every statement still prepared on the
        // handle is finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_server.reset();
}

// Reads sqlite_master on the local file, which fails when the key does not match; the reason is
// kept as the last error.
bool Database::isReadable()
{
    if (!isOpen())
        return false;
    try {
        Statement st(*this, m_server ? QStringLiteral("select 1")
                                     : QStringLiteral("select count(*) from sqlite_master"));
        st.step();
        return true;
    } catch (const DbError &e) {
        m_lastError = e.message();
        return false;
    }
}

QString Database::writeProblem()
{
    if (m_server)
        return {};
    if (!m_db)
        return QStringLiteral("database is not open");
    if (sqlite3_db_readonly(m_db, "main") == 1)
        return QStringLiteral("attempt to write a readonly database");
    // A change that needs the journal and a new page, rolled back: it meets every obstacle a
    // posting would meet, and leaves nothing behind.
    try {
        // No commit follows: the Transaction destructor rolls back when the block ends, so the
        // probe table never stays. A failing begin, create or insert becomes the returned reason.
        Transaction tx(*this, "begin immediate");
        exec(QStringLiteral("create table pyt_write_probe (x)"));
        exec(QStringLiteral("insert into pyt_write_probe values (zeroblob(8192))"));
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

bool Database::rekey(const QByteArray &newKey)
{
    if (m_server) {
        m_lastError = QStringLiteral("the server's data has no file key");
        return false;
    }
    // A closed file or an empty new key returns false without setting lastError; an empty key is
    // refused, so rekey never removes the key.
    if (!m_db || newKey.isEmpty())
        return false;
    if (sqlite3_rekey(m_db, newKey.constData(), int(newKey.size())) != SQLITE_OK) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    m_key = newKey;
    return true;
}

void Database::exec(const QString &sql, const QVariantList &params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    st.exec();
}

bool Database::execute(const QString &sql, const QVariantList &params) noexcept
{
    // A failed statement spoils a server transaction; the local file just skips it, and so
    // does the server behind a savepoint.
    if (m_server && m_server->inTransaction() && !dialect::controlsTransaction(sql)) {
        // The savepoint confines a failing statement so the surrounding server transaction stays
        // usable; on failure it is rolled back to and released, and errors from that cleanup are
        // dropped to keep the noexcept promise.
        try {
            m_server->run(QStringLiteral("savepoint pyt_execute"));
            exec(sql, params);
            m_server->run(QStringLiteral("release savepoint pyt_execute"));
            return true;
        } catch (const std::exception &e) {
            m_lastError = QString::fromUtf8(e.what());
            try {
                m_server->run(QStringLiteral("rollback to savepoint pyt_execute"));
                m_server->run(QStringLiteral("release savepoint pyt_execute"));
            } catch (const std::exception &) {
            }
            return false;
        }
    }
    // Outside a server transaction, or for statements that themselves control a transaction, the
    // statement runs directly and an error only sets lastError.
    try {
        exec(sql, params);
        return true;
    } catch (const std::exception &e) {
        m_lastError = QString::fromUtf8(e.what());
        return false;
    }
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    if (st.step())
        return st.value(0);
    return QVariant();
}

std::vector<QVariantList> Database::rows(const QString &sql, const QVariantList &params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    std::vector<QVariantList> out;
    while (st.step())
        out.push_back(st.row());
    return out;
}

bool Database::columnExists(const QString &table, const QString &column)
{
    if (m_server) {
        // On the server "*" asks whether the table exists and any other name asks for that column;
        // a count above 0 means present.
        const bool whole = column == QLatin1String("*");
        const QVariant n = whole ? scalar(dialect::serverTableProbe(), {table})
                                 : scalar(dialect::serverColumnProbe(), {table, column});
        return n.toLongLong() > 0;
    }
    // Names come from code only; the probe prepares the statement without reading a row.
    try {
        // The statement is prepared but never stepped; a prepare error, such as a missing table or
        // column, means false.
        Statement st(*this, QStringLiteral("select ") + column + QStringLiteral(" from ") + table);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

bool Database::hasSchemaObject(const QString &type, const QString &name)
{
    if (m_server) {
        const QString probe = type == QLatin1String("index") ? dialect::serverIndexProbe()
                                                            : dialect::serverTableProbe();
        return scalar(probe, {name}).toLongLong() > 0;
    }
    // Because of collate nocase, a table created as Pass is found by the name pass.
    return scalar(QStringLiteral("select count(*) from sqlite_master where type=? and name=? "
                                 "collate nocase"),
                  {type, name})
               .toLongLong() > 0;
}

void Database::addColumn(const QString &table, const QString &definition, const QString &fill)
{
    // Both statements go through execute, so if the alter fails (for example because the column
    // already exists) the fill still runs over every row.
    execute(dialect::addColumnSql(table, definition, isServer()));
    execute(QStringLiteral("Update  ") + table + QStringLiteral(" set ") + fill);
}

qint64 Database::lastInsertId() const
{
    if (m_server)
        return m_server->lastInsertId();
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Database::changes() const
{
    if (m_server)
        return m_server->changes();
    return m_db ? sqlite3_changes(m_db) : 0;
}

bool Database::inTransaction() const
{
    if (m_server)
        return m_server->inTransaction();
    return m_db && !sqlite3_get_autocommit(m_db);
}

void Database::logError(const QString &message) const
{
    if (!m_errorLogPath.isEmpty())
        appendErrorLog(m_errorLogPath, message);
}

// ---- Transaction -----------------------------------------------------------------------------

Transaction::Transaction(Database &db, const char *begin) : m_db(db)
{
    // The begin runs through exec, so a failed begin throws from the constructor and no destructor
    // runs to roll back.
    m_db.exec(QString::fromLatin1(begin));
}

Transaction::~Transaction()
{
    // The rollback goes through execute so the destructor never throws; a failed rollback is only
    // recorded as lastError.
    if (!m_done)
        m_db.execute(QStringLiteral("rollback"));
}

void Transaction::commit(const char *statement)
{
    // m_done is set only after the commit statement succeeded; a failed commit throws, and the
    // destructor then rolls back.
    m_db.exec(QString::fromLatin1(statement));
    m_done = true;
}

} // namespace pyt
