#pragma once

#include "db/database.h"

#include <QString>

#include <vector>

namespace pyt {

struct HistoryRow
{
    QString when;
    int kind = 0;
    QString kindText;
    QString bill;
    qint64 in = 0;
    qint64 out = 0;
    qint64 balance = 0; // after this movement
    QString remark;
    QString user;
};

struct StockHistory
{
    QString cbiho;
    QString cName;
    std::vector<HistoryRow> rows;
    qint64 stock = 0; // what the product's rows hold now
    qint64 end() const { return rows.empty() ? 0 : rows.back().balance; }
    // The movements add up to the stock.
    bool addsUp() const { return end() == stock; }
};

// 库存流水: every movement of one product in order, with the balance after each.
class StockHistories
{
public:
    explicit StockHistories(Database &db) : m_db(db) {}
    StockHistory of(const QString &cbiho);
    // The product code of a barcode or a code as typed, empty when no product has it.
    QString codeFor(const QString &typed);
    // The product code of a product row, empty when it is gone.
    QString codeOfRow(qint64 sainbinId);

private:
    Database &m_db;
};

} // namespace pyt
