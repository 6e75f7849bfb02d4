#pragma once

#include "db/database.h"

#include <QDateTime>
#include <QString>

namespace pyt {

// Bill numbers: a two-letter prefix, a date and a sequence, one counter row per prefix in
// zibiaoDanHo. Every function takes the moment the number is made.
//
// A number is used and advanced in one transaction: the postings call advanceSale() and
// recordFirstLine() inside their own transaction, so a crash leaves both or neither.
//
//   Transaction tx(db);
//   ... insert the bill's first line under `number` ...
//   BillNumbers(db).recordFirstLine(number);
//   tx.commit();
class BillNumbers
{
public:
    explicit BillNumbers(Database &db) : m_db(db) {}

    // The row's number for a prefix ("OA", "SA", "DI", "ZI"), empty when there is none.
    QString stored(const QString &prefix);

    // Sale bills. The number to show when the sale page opens with an empty basket, given what
    // the label shows now: creates the first row, or advances as after a sale.
    QString saleNumberOnShow(const QString &shown, const QDateTime &when);
    // Advance after a settlement or a hold, given the number shown; returns the number to show.
    // A posting calls it inside its transaction, before the commit.
    QString advanceSale(const QString &shown, const QDateTime &when);

    // Stock-in bills: the number a new bill gets; the row is not written.
    QString nextStockIn(const QDateTime &when);
    // The order-to-stock variant: a sequence that is not a number counts as -1; writes the row,
    // so call it inside the conversion's transaction.
    QString drawStockInForOrder(const QDateTime &when);
    // Purchase orders: the date part of the stored number is kept.
    QString nextOrder(const QDateTime &when);
    // Expense bills: today's date with the count going on.
    QString nextExpense(const QDateTime &when);
    // The order-to-stock variant: keeps the stored date part; writes the row, so call it inside
    // the conversion's transaction.
    QString drawExpenseForOrder(const QDateTime &when);

    // Stock counts ("PD"), write-offs ("BS") and returns to suppliers ("TG"): prefix, today's
    // date and three digits, today's count going on; writes the row, so call it inside the
    // transaction that uses the number.
    QString drawDaily(const QString &prefix, const QDateTime &when);

    // When the first line of a stock-in, order or expense bill is saved, inside the transaction
    // that saves it: the prefix row takes the bill's number. Throws DbError, so the line goes
    // back with the number. Numbers without one of those prefixes are left alone.
    void recordFirstLine(const QString &number);

private:
    bool insertFirst(const QString &number);
    // The prefix's stored number, or `first` written as the prefix's first row.
    QString storedOrFirst(const QString &prefix, const QString &first, bool *created);
    void update(const QString &oldNumber, const QString &newNumber);

    Database &m_db;
};

// Thrown when a stored number's sequence is not a number; a database error to the windows.
class BillNumberError : public DbError
{
public:
    using DbError::DbError;
};

} // namespace pyt
