#pragma once

#include "db/database.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <map>
#include <optional>
#include <vector>

namespace pyt {

// The rows of one statement of the connection, fetched a page at a time so a large result shows
// its first screen at once. Several views may share one model; setQuery() and refresh() reset all.
class QueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit QueryModel(Database &db, QObject *parent = nullptr);

    // How the footer totals of a statement are read.
    struct Totals
    {
        Totals(QString statement = {}) : sql(std::move(statement)) {}
        // The same rows with the same values in a form the planner sums faster (an index that
        // holds the figures); sums and counts read it instead of the statement.
        QString sql;
        // Sums already known (read together elsewhere), by field, case-blind, and the row count;
        // refresh() forgets them.
        std::map<QString, double> known;
        std::optional<qint64> rows;
    };

    // Runs a statement; values are bound by position. Errors leave the model empty (see lastError).
    bool setQuery(const QString &sql, const QVariantList &params = {}, const Totals &totals = {});
    // Runs the current statement again (after the tables changed).
    bool refresh();
    // Forgets the statement: no rows, no fields.
    void clear();

    QString sql() const { return m_sql; }
    QVariantList params() const { return m_params; }
    bool isActive() const { return !m_sql.isEmpty() && m_error.isEmpty(); }
    QString lastError() const { return m_error; }

    int pageSize() const { return m_pageSize; }
    void setPageSize(int rows) { m_pageSize = rows > 0 ? rows : 256; }
    // Rows fetched so far; rowCount() of the model.
    int fetchedRows() const { return int(m_rows.size()); }
    bool allFetched() const { return m_atEnd; }
    void fetchAll();

    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString &field) const; // case-blind, -1 when absent
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &field) const;
    QVariantMap record(int row) const;
    // Makes sure `row` is fetched when the result has it; false when the result is shorter.
    bool ensureRow(int row);

    // Aggregates over every row of the statement, fetched or not: "select sum(f) from (<sql>)".
    double sum(const QString &field) const;
    std::vector<double> sums(const QStringList &fields) const;
    // Counts all rows of the statement.
    qint64 totalRows() const;

    // QAbstractTableModel: raw values in Qt::DisplayRole and Qt::EditRole.
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    Database &database() const { return m_db; }

signals:
    // After every setQuery/refresh/clear, once the first page is in.
    void queryChanged();

private:
    bool run();
    void fetchPage();

    Database &m_db;
    QString totalsStatement() const { return m_totals.sql.isEmpty() ? m_sql : m_totals.sql; }

    QString m_sql;
    Totals m_totals;
    QVariantList m_params;
    QString m_error;
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
    int m_pageSize = 256;
    bool m_atEnd = true;
};

} // namespace pyt
