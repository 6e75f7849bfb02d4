/*
 * Runs SQL on a PostgreSQL server through libpqxx and hands results back as Qt values. open builds
 * a connection and one nontransaction. run rewrites an outermost savepoint and its release into
 * begin and commit. runStatement then turns QVariant parameters into text, executes, and tracks
 * affected rows, transaction state and a cache of which tables have an id column. ServerRows wraps
 * a pqxx::result and converts each field by its type oid, so numbers, booleans and bytes come back
 * typed and everything else as text.
 */
#include "db/server_connection.h"

#include "db/database.h"
#include "db/textfmt.h"

#include <pqxx/pqxx>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace pyt {
namespace {

// Type codes of pg_type that are read as numbers or bytes.
enum Oid : unsigned {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kNumeric = 1700,
};

// Returns nullopt for an invalid or null QVariant, which runStatement sends as an SQL NULL.
// Booleans become "1" or "0", and every integer kind goes through toLongLong. Doubles use 17
// significant digits so the server parses back the same double. Byte arrays use the "\x" hex bytea
// form, and dates use the shared text formats.
std::optional<std::string> paramText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return std::string(value.toBool() ? "1" : "0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return std::to_string(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 17).toStdString();
    case QMetaType::QByteArray:
        return "\\x" + value.toByteArray().toHex().toStdString();
    case QMetaType::QDateTime:
        return dateTimeText(value.toDateTime()).toStdString();
    case QMetaType::QDate:
        return dateText(value.toDate()).toStdString();
    default:
        return value.toString().toStdString();
    }
}

// Which statements open and close a transaction on the connection.
enum class TxChange { None, Begins, Ends };
// Matches only at the start of the text. "rollback to ..." is excluded because it undoes to a
// savepoint and leaves the transaction open.
TxChange txChange(const QString &sql)
{
    static const QRegularExpression begins(QStringLiteral("^\\s*(begin|start\\s+transaction)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ends(
        QStringLiteral("^\\s*(commit|end|rollback(?!\\s+to\\b)|abort)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (begins.match(sql).hasMatch())
        return TxChange::Begins;
    if (ends.match(sql).hasMatch())
        return TxChange::Ends;
    return TxChange::None;
}

} // namespace

// ---- ServerRows --------------------------------------------------------------------------------

struct ServerRows::Data
{
    pqxx::result result;
};

// The constructor allocates d so runStatement can fill d->result directly.
ServerRows::ServerRows() : d(std::make_unique<Data>()) {}
ServerRows::~ServerRows() = default;
// Defaulted here, where Data is complete, because std::unique_ptr needs the full type to destroy
// it.
ServerRows::ServerRows(ServerRows &&) noexcept = default;
ServerRows &ServerRows::operator=(ServerRows &&) noexcept = default;

int ServerRows::rowCount() const
{
    return int(d->result.size());
}

int ServerRows::columnCount() const
{
    return int(d->result.columns());
}

QString ServerRows::columnName(int column) const
{
    return QString::fromUtf8(d->result.column_name(pqxx::row::size_type(column)));
}

bool ServerRows::isNull(int row, int column) const
{
    return d->result[pqxx::result::size_type(row)][pqxx::row::size_type(column)].is_null();
}

QVariant ServerRows::value(int row, int column) const
{
    const pqxx::field f = d->result[pqxx::result::size_type(row)][pqxx::row::size_type(column)];
    if (f.is_null())
        return QVariant();
    const char *text = f.c_str();
    switch (unsigned(f.type())) {
    case kBool:
        // The text form of a boolean is "t" or "f"; it becomes 1 or 0 as a qlonglong.
        return QVariant(qlonglong(text[0] == 't' ? 1 : 0));
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return QVariant(qlonglong(std::strtoll(text, nullptr, 10)));
    case kFloat4:
    case kFloat8:
        return QVariant(std::strtod(text, nullptr));
    case kNumeric: {
        // As the local file's numeric columns: whole values are integers.
        const double v = std::strtod(text, nullptr);
        // 9.0e15 is below 2^53, so whole values in range convert to qlonglong exactly: "12.00"
        // returns 12, while "12.5" stays the double 12.5.
        if (std::floor(v) == v && std::fabs(v) < 9.0e15)
            return QVariant(qlonglong(v));
        return QVariant(v);
    }
    case kBytea: {
        // Decodes the escaped bytea text into raw bytes.
        const pqxx::binarystring bytes(f);
        return QVariant(QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size())));
    }
    default:
        return QVariant(QString::fromUtf8(text, int(f.size())));
    }
}

// ---- ServerConnection --------------------------------------------------------------------------

struct ServerConnection::Link
{
    std::unique_ptr<pqxx::connection> connection;
    // Statements run one by one; transactions are the program's own begin/commit.
    std::unique_ptr<pqxx::nontransaction> work;
};

ServerConnection::ServerConnection() : m_link(std::make_unique<Link>()) {}

ServerConnection::~ServerConnection()
{
    // The nontransaction refers to the connection, so it is released first.
    if (m_link) {
        m_link->work.reset();
        m_link->connection.reset();
    }
}

// On any exception this returns nullptr and, when error is given, stores the trimmed message. A
// connection that fails the datestyle command is discarded too.
std::unique_ptr<ServerConnection> ServerConnection::open(const QString &connection, QString *error)
{
    std::unique_ptr<ServerConnection> c(new ServerConnection);
    try {
        c->m_link->connection = std::make_unique<pqxx::connection>(connection.toStdString());
        c->m_link->work = std::make_unique<pqxx::nontransaction>(*c->m_link->connection);
        // Dates are written and read as the local file's texts.
        c->m_link->work->exec("set datestyle to ISO, YMD");
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what()).trimmed();
        return nullptr;
    }
    return c;
}

ServerRows ServerConnection::run(const QString &sql, const QVariantList &params)
{
    static const QRegularExpression savepoint(QStringLiteral("^\\s*savepoint\\s+(\\w+)\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression release(
        QStringLiteral("^\\s*release\\s+(savepoint\\s+)?(\\w+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // An outermost savepoint becomes begin plus the savepoint, and m_outerSavepoint records its
    // name in lower case. A later release of that name, matched case-insensitively, becomes
    // commit, while inner releases pass through. If the savepoint fails, the begin is rolled back
    // before the error is rethrown.
    if (!m_inTransaction) {
        const QRegularExpressionMatch m = savepoint.match(sql);
        if (m.hasMatch()) {
            runStatement(QStringLiteral("begin"), {});
            m_outerSavepoint = m.captured(1).toLower();
            try {
                return runStatement(sql, params);
            } catch (const DbError &) {
                m_outerSavepoint.clear();
                runStatement(QStringLiteral("rollback"), {});
                throw;
            }
        }
    } else if (!m_outerSavepoint.isEmpty()) {
        const QRegularExpressionMatch m = release.match(sql);
        if (m.hasMatch() && m.captured(2).toLower() == m_outerSavepoint) {
            m_outerSavepoint.clear();
            return runStatement(QStringLiteral("commit"), {});
        }
    }
    return runStatement(sql, params);
}

ServerRows ServerConnection::runStatement(const QString &sql, const QVariantList &params)
{
    // texts holds the strings so the pointers stay valid until exec_params returns. A nullopt
    // gives a null pointer, which is sent as SQL NULL.
    std::vector<std::optional<std::string>> texts;
    texts.reserve(std::size_t(params.size()));
    for (const QVariant &v : params)
        texts.push_back(paramText(v));
    std::vector<const char *> pointers;
    pointers.reserve(texts.size());
    for (const auto &t : texts)
        pointers.push_back(t ? t->c_str() : nullptr);

    ServerRows rows;
    try {
        rows.d->result = m_link->work->exec_params(sql.toStdString(),
                                                   pqxx::prepare::make_dynamic_params(pointers));
    } catch (const pqxx::sql_error &e) {
        throw DbError(QString::fromUtf8(e.what()).trimmed(), sql,
                      QString::fromStdString(e.sqlstate()));
    } catch (const std::exception &e) {
        throw DbError(QString::fromUtf8(e.what()).trimmed(), sql);
    }
    m_changes = int(rows.d->result.affected_rows());
    // Any create, alter or drop may add or remove an id column, so the hasIdColumn cache is
    // cleared.
    static const QRegularExpression ddl(QStringLiteral("^\\s*(create|alter|drop)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (ddl.match(sql).hasMatch())
        m_hasId.clear();
    // Tracking begin and commit tells run whether a savepoint is outermost; ending a transaction
    // also forgets the savepoint.
    switch (txChange(sql)) {
    case TxChange::Begins:
        m_inTransaction = true;
        break;
    case TxChange::Ends:
        m_inTransaction = false;
        m_outerSavepoint.clear();
        break;
    case TxChange::None:
        break;
    }
    return rows;
}

bool ServerConnection::hasIdColumn(const QString &table)
{
    // Lower-cased because information_schema stores unquoted names in lower case. The answer is
    // cached per name until the next DDL statement.
    const QString key = table.toLower();
    const auto it = m_hasId.find(key);
    if (it != m_hasId.end())
        return it->second;
    const ServerRows r =
        run(QStringLiteral("select count(*) from information_schema.columns where "
                           "table_schema=current_schema() and table_name=$1 and column_name='id'"),
            {key});
    const bool has = r.value(0, 0).toLongLong() > 0;
    m_hasId[key] = has;
    return has;
}

QString ServerConnection::serverVersion() const
{
    const int v = m_link->connection->server_version();
    // server_version gives major*10000 + minor, so 160002 becomes "PostgreSQL 16.2".
    return QStringLiteral("PostgreSQL %1.%2").arg(v / 10000).arg(v % 10000);
}

} // namespace pyt
