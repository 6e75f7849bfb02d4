#pragma once

#include "db/database.h"

#include <QString>

#include <vector>

namespace pyt {

// The kinds of a stock movement (KucunLiushui.lstype).
enum class StockMoveKind {
    Opening = 0,        // 期初: the stock a product held when its movements started
    StockIn = 1,        // 进货 (and its corrections and deletions)
    Sale = 2,           // 销售
    Return = 3,         // 退货: a customer's return
    Count = 4,          // 盘点
    WriteOff = 5,       // 报损
    SupplierReturn = 6, // 退供应商
};
QString stockMoveKindText(int kind);

// One change of one product row's stock.
struct RowChange
{
    qint64 sainbinId = 0;
    qint64 quantity = 0; // signed
};

// Every change of stock goes through here: the product rows (`Sainbin`, one per stock-in line)
// change and one movement row per change is written, in the caller's transaction. A product is
// the rows sharing its code (cbiho).
//
// The spread rule for a difference that names only a product: a decrease comes from the rows
// that hold stock, the oldest stock-in first (stock-in date, then row); an increase goes on the
// newest row.
class StockMoves
{
public:
    StockMoves(Database &db, QString user) : m_db(db), m_user(std::move(user)) {}

    // The product's stock: the sum over its rows.
    qint64 stockOf(const QString &cbiho);

    // Applies `difference` to the product's rows by the spread rule and writes the movement
    // rows; returns the row changes. Throws DbError when a decrease exceeds what the rows hold
    // or the product has no row.
    std::vector<RowChange> spread(const QString &cbiho, qint64 difference, StockMoveKind kind,
                                  const QString &bill, const QString &remark = {});
    // The rows a difference would change, without changing anything.
    std::vector<RowChange> plan(const QString &cbiho, qint64 difference);

    // Changes one product row's stock by `quantity` and writes its movement row; a row that no
    // longer exists changes nothing and writes nothing.
    void changeRow(qint64 sainbinId, qint64 quantity, StockMoveKind kind, const QString &bill,
                   const QString &remark = {});
    // Writes the movement row of a change the caller made to a row itself.
    void record(const QString &cbiho, qint64 sainbinId, const QString &cName, qint64 quantity,
                StockMoveKind kind, const QString &bill, const QString &remark = {});
    // The same for a row by its ID (code and name read from the row); false when it is gone.
    bool recordRow(qint64 sainbinId, qint64 quantity, StockMoveKind kind, const QString &bill,
                   const QString &remark = {});

private:
    Database &m_db;
    QString m_user;
};

} // namespace pyt
