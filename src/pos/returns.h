#pragma once

#include "db/database.h"
#include "db/money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace pyt {

// One sold line of a bill as the return window shows it.
struct ReturnableLine
{
    qint64 outSainbinId = 0;
    qint64 sainbinId = 0;
    QString cName;
    QString danwei;
    qint64 sold = 0;
    qint64 returned = 0;
    Money received; // this line's share of what the bill received
    Money refunded; // already paid back on this line
    Money cost;     // the line's cost as sold
    qint64 left() const { return sold - returned; }
};

struct ReturnableBill
{
    QString outDanHo;
    Money received; // what the bill received, the lines' shares add up to it
    bool credit = false;
    std::vector<ReturnableLine> lines;
};

struct ReturnRequest
{
    QString outDanHo;
    struct Pick
    {
        qint64 outSainbinId = 0;
        qint64 quantity = 0;
    };
    std::vector<Pick> picks;
    QString cardNumber; // the member card the sale was made on, empty without
    QString allowedBy;  // the user whose right or password allowed the return
};

struct ReturnedLine
{
    QString cName;
    qint64 quantity = 0;
    Money refund;
};

struct ReturnResult
{
    bool ok = false;
    QString error;
    QString tuiDanHo;
    Money refund;      // the whole refund
    Money cashOut;     // paid back from the drawer
    Money debtLowered; // taken off a credit sale's debt
    QString outDanHo;
    QString allowedBy;
    std::vector<ReturnedLine> lines;
};

// The refund receipt "退货单", laid out like the sale receipt (fields split by ";").
QStringList returnReceiptLines(const ReturnResult &r, const QDateTime &when);

// Splits `total` over `weights` to the fen: shares in proportion, the left-over fen going to the
// largest remainders, so the shares always add up to `total`.
std::vector<Money> shareOut(Money total, const std::vector<Money> &weights);

// Returns of sold goods: the return bill, stock back, and the books lowered, in one transaction.
class Returns
{
public:
    Returns(Database &db, QString shopName, QString currentUser);

    // The bill's lines with what can still be taken back. Throws DbError with the message to show
    // when the bill is not found or is held.
    ReturnableBill load(const QString &outDanHo);

    // Nothing is written unless everything is accepted.
    ReturnResult post(const ReturnRequest &request);

    // The number the next return of the day gets (the counter is the return bills themselves).
    QString nextNumber(const QDateTime &when);

private:
    Database &m_db;
    QString m_shopName;
    QString m_currentUser;
};

} // namespace pyt
