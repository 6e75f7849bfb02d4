/*
 * Shows the result of one SQL statement in Qt views, reading it a page at a time with limit/offset
 * so no statement stays open between reads. setQuery() and refresh() both go through run(), which
 * resets the model, takes the column names from a prepared probe and loads the first page. Views
 * then pull more pages through canFetchMore()/fetchMore(), and code can do the same through
 * ensureRow() and fetchAll(). Sums and counts run separate aggregate statements over the totals
 * statement, falling back to the main one, and use values already held in Totals where given.
 * m_atEnd is the shared flag that stops paging.
 */
#include "db/query_model.h"

#include "db/money.h"

#include <QDebug>

#include <algorithm>

namespace pyt {

namespace {

// Removes surrounding whitespace and every trailing semicolon so the statement can be nested in a
// subquery: "select 1 ;; " becomes "select 1".
QString trimmedStatement(const QString &sql)
{
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s = s.chopped(1).trimmed();
    return s;
}

// Double quotes keep a column name one identifier even with blanks in it; an inner quote is
// doubled, so a"b becomes "a""b".
QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// "select <aggregates> from ..." over the rows of a statement. A plain "select * from ..." gets
// its aggregates in place of the star: summed over a subquery, SQLite reads every column and
// cannot answer from an index that holds the summed ones.
QString aggregateOver(const QString &statement, const QString &aggregates)
{
    // Matches only a single-table star select with an optional where tail; joins, a column list or
    // an order by without a where fall to the subquery form.
    static const QRegularExpression plain(QStringLiteral("^select\\s+\\*\\s+from\\s+(\\w+)"
                                                         "(\\s+where\\s.*)?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    // Words that change which rows or how many the statement yields; with one in the where tail,
    // "select * from t where a=1 limit 10" keeps its limit only inside the subquery form.
    static const QRegularExpression reshaping(
        QStringLiteral("\\b(group|limit|union|intersect|except|having|window)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch one = plain.match(statement);
    // Example: "select * from Outdan where x=?" with "count(*)" gives "select count(*) from Outdan
    // where x=?", so the bound values keep their positions.
    if (one.hasMatch() && !reshaping.match(one.captured(2)).hasMatch())
        return QStringLiteral("select %1 from %2%3")
            .arg(aggregates, one.captured(1), one.captured(2));
    return QStringLiteral("select %1 from (%2)").arg(aggregates, statement);
}

} // namespace

// Holds a reference to the connection, which must outlive the model.
QueryModel::QueryModel(Database &db, QObject *parent) : QAbstractTableModel(parent), m_db(db) {}

bool QueryModel::setQuery(const QString &sql, const QVariantList &params, const Totals &totals)
{
    // Both statements are kept without trailing semicolons because fetchPage(), sums() and
    // totalRows() nest them; the totals statement is bound with the same params, so it needs the
    // same placeholders in the same order.
    m_sql = trimmedStatement(sql);
    m_totals = totals;
    m_totals.sql = trimmedStatement(totals.sql);
    m_params = params;
    return run();
}

// Keeps the statement, params and totals statement, and drops only the cached sums and row count,
// so the next sums() and totalRows() query again.
bool QueryModel::refresh()
{
    // Totals known at the time of setQuery may no longer hold: they are read again.
    m_totals.known.clear();
    m_totals.rows.reset();
    return run();
}

void QueryModel::clear()
{
    // With m_atEnd true canFetchMore() is false, and with m_sql empty isActive() is false, so
    // sums() gives zeros and totalRows() gives 0.
    beginResetModel();
    m_sql.clear();
    m_totals = {};
    m_params.clear();
    m_error.clear();
    m_fields.clear();
    m_rows.clear();
    m_atEnd = true;
    endResetModel();
    emit queryChanged();
}

// A DbError from the probe or from the first page lands in the catch, which leaves no fields and
// no rows; the return value and isActive() both follow m_error.
bool QueryModel::run()
{
    beginResetModel();
    m_error.clear();
    m_fields.clear();
    m_rows.clear();
    m_atEnd = true;
    if (!m_sql.isEmpty()) {
        try {
            // Prepared only for its column names; its rows are never stepped.
            Statement probe(m_db, m_sql);
            for (int c = 0; c < probe.columnCount(); ++c)
                m_fields << probe.columnName(c);
            // Must be cleared before fetchPage(), which returns at once while m_atEnd is set.
            m_atEnd = false;
            fetchPage();
        } catch (const DbError &e) {
            m_error = e.message();
            m_fields.clear();
            m_rows.clear();
            m_atEnd = true;
            qWarning().noquote() << "query failed:" << e.message() << "in" << m_sql;
        }
    }
    // The reset brackets the whole read, so attached views see only the final state.
    endResetModel();
    emit queryChanged();
    return m_error.isEmpty();
}

// Pages are read with limit/offset over the statement so no statement stays open between
// fetches: an open read would block schema changes and hold stale rows across postings.
void QueryModel::fetchPage()
{
    // The offset is the number of rows already held: with a page size of 256 and 512 rows held,
    // the call reads rows 512 to 767.
    if (m_atEnd)
        return;
    std::vector<QVariantList> page;
    try {
        Statement st(m_db, QStringLiteral("select * from (%1) limit ? offset ?").arg(m_sql));
        st.bindAll(m_params);
        // The limit and offset placeholders come right after the statement's own: with two params
        // they are the 3rd and 4th.
        st.bind(m_params.size() + 1, m_pageSize);
        st.bind(m_params.size() + 2, qint64(m_rows.size()));
        while (st.step())
            page.push_back(st.row());
    } catch (const DbError &) {
        // Statements that cannot be wrapped (pragma and the like) are read whole.
        page.clear();
        // The unwrapped statement is read to the end at once; if it fails too, its DbError leaves
        // fetchPage() for the caller's catch.
        Statement st(m_db, m_sql);
        st.bindAll(m_params);
        while (st.step())
            page.push_back(st.row());
        m_atEnd = true;
    }
    // A short page ends paging; a full page leaves m_atEnd false, so a result that is an exact
    // multiple of the page size costs one more, empty read.
    if (int(page.size()) < m_pageSize)
        m_atEnd = true;
    m_rows.insert(m_rows.end(), std::make_move_iterator(page.begin()),
                  std::make_move_iterator(page.end()));
}

// Each page goes through fetchMore(), so views are told of every batch.
void QueryModel::fetchAll()
{
    while (canFetchMore())
        fetchMore();
}

// Reads pages until the row is held or the result ends; a negative row returns false without
// reading.
bool QueryModel::ensureRow(int row)
{
    while (row >= int(m_rows.size()) && canFetchMore())
        fetchMore();
    return row >= 0 && row < int(m_rows.size());
}

// Linear scan; when names repeat, the first column wins.
int QueryModel::fieldIndex(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An out-of-range row or column, including the -1 fieldIndex() gives for an unknown name, yields
// an invalid QVariant.
QVariant QueryModel::value(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= m_fields.size())
        return {};
    return m_rows[size_t(row)][column];
}

QVariant QueryModel::value(int row, const QString &field) const
{
    return value(row, fieldIndex(field));
}

// Repeated field names collapse in the map, and the later column's value wins.
QVariantMap QueryModel::record(int row) const
{
    QVariantMap out;
    if (row < 0 || row >= int(m_rows.size()))
        return out;
    for (int c = 0; c < m_fields.size(); ++c)
        out.insert(m_fields[c], m_rows[size_t(row)][c]);
    return out;
}

// Gives one value per requested field, in order: cached sums fill their places directly, the rest
// come from one aggregate row, and names absent from the result ask for the constant 0 so the
// positions still line up. On a DbError the unread places stay 0.
std::vector<double> QueryModel::sums(const QStringList &fields) const
{
    std::vector<double> out(size_t(fields.size()), 0.0);
    if (fields.isEmpty() || !isActive())
        return out;
    QStringList parts;
    std::vector<size_t> read; // the places of the sums the statement gives
    for (size_t k = 0; k < size_t(fields.size()); ++k) {
        const QString &f = fields[qsizetype(k)];
        const auto known =
            std::find_if(m_totals.known.begin(), m_totals.known.end(), [&f](const auto &kv) {
                return kv.first.compare(f, Qt::CaseInsensitive) == 0;
            });
        if (known != m_totals.known.end()) {
            out[k] = known->second;
            continue;
        }
        const int i = fieldIndex(f);
        // Summed in whole hundredths: money columns add up to the fen, not to a double's drift.
        parts << (i < 0 ? QStringLiteral("0")
                        : QStringLiteral("total(%1)/100.0").arg(fenSql(quoted(m_fields[i]))));
        // Maps aggregate column i back to its place: for fields {a, b, c} with b cached, parts
        // hold a and c and read is {0, 2}.
        read.push_back(k);
    }
    // When every sum is cached, no statement runs.
    if (read.empty())
        return out;
    try {
        const auto rows =
            m_db.rows(aggregateOver(totalsStatement(), parts.join(QLatin1Char(','))), m_params);
        if (!rows.empty())
            for (size_t i = 0; i < read.size(); ++i)
                out[read[i]] = rows.front()[int(i)].toDouble();
    } catch (const DbError &e) {
        qWarning().noquote() << "sum failed:" << e.message();
    }
    return out;
}

// Goes through sums() so the cache and the error handling are shared.
double QueryModel::sum(const QString &field) const
{
    return sums({field}).front();
}

qint64 QueryModel::totalRows() const
{
    if (!isActive())
        return 0;
    // A count supplied in Totals is used without a query until refresh() clears it.
    if (m_totals.rows)
        return *m_totals.rows;
    try {
        return m_db.scalar(aggregateOver(totalsStatement(), QStringLiteral("count(*)")), m_params)
            .toLongLong();
    } catch (const DbError &) {
        // On failure, the rows fetched so far are reported.
        return m_rows.size();
    }
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

// Only the display and edit roles carry the raw stored value; other roles get nothing.
QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return value(index.row(), index.column());
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_fields.size() ? QVariant(m_fields[section]) : QVariant();
    // Vertical header numbers rows from 1.
    return section + 1;
}

bool QueryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd;
}

// fetchPage() appends rows before the views are told, so the new rows are moved out, the vector is
// cut back to its old size, and they are moved in again between beginInsertRows() and
// endInsertRows(); views thus see them absent at begin and present at end.
void QueryModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_atEnd)
        return;
    const int first = int(m_rows.size());
    // Read first, then announce exactly the rows that arrived.
    const size_t oldSize = m_rows.size();
    try {
        fetchPage();
    } catch (const DbError &e) {
        m_error = e.message();
        m_atEnd = true;
    }
    const int added = int(m_rows.size() - oldSize);
    // No new rows means no insert signal.
    if (added <= 0)
        return;
    // Rows are already stored; the begin/end pair only informs the views.
    std::vector<QVariantList> fresh(std::make_move_iterator(m_rows.begin() + first),
                                    std::make_move_iterator(m_rows.end()));
    m_rows.resize(oldSize);
    beginInsertRows({}, first, first + added - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(fresh.begin()),
                  std::make_move_iterator(fresh.end()));
    endInsertRows();
}

} // namespace pyt
