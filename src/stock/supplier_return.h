#pragma once

#include "db/database.h"
#include "db/grid_column.h"
#include "db/money.h"
#include "stock/catalogue.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace pyt {

// A stock-in line as a return to its supplier sees it.
struct StockInReturnLine
{
    qint64 sainbinId = 0;
    QString cbiho;
    QString cName;
    QString danwei;
    Money price;         // purchase price
    qint64 takenIn = 0;  // cinputsu
    qint64 sold = 0;     // sold less what customers brought back
    qint64 returned = 0; // already given back to the supplier
    qint64 stock = 0;    // what the row holds now
    // Taken in − sold − already returned, and never more than the row holds.
    qint64 returnable() const;
};

struct SupplierReturnBill
{
    QString stockInBill;
    QString supplier;
    std::vector<StockInReturnLine> lines;
};

// 退货给供应商: goods of one stock-in bill go back to the supplier. The stock comes off the very
// rows of the bill, and the bill's stock-in expense (type 7) is lowered by their value.
class SupplierReturns
{
public:
    SupplierReturns(Database &db, QString shopLogin, QString user)
        : m_db(db), m_shopLogin(std::move(shopLogin)), m_user(std::move(user))
    {
    }

    SupplierReturnBill load(const QString &stockInBill);

    struct Pick
    {
        qint64 sainbinId = 0;
        qint64 quantity = 0;
    };
    struct NoteLine
    {
        QString cName;
        QString danwei;
        qint64 quantity = 0;
        Money price;
        Money amount;
    };
    struct Result
    {
        bool ok = false;
        QString error;
        QString number; // TG + date + three digits
        QString stockInBill;
        QString supplier;
        QString when;
        std::vector<NoteLine> lines;
        Money total;
    };
    // One transaction: return header and lines, stock down, movement rows, type-7 entry lowered.
    Result post(const QString &stockInBill, const std::vector<Pick> &picks, const QDateTime &when,
                const QString &remark = {});

    // The lines of a return note as printed.
    static BoundQuery noteQuery(const QString &number);
    static GridColumns noteColumns();

private:
    Database &m_db;
    QString m_shopLogin;
    QString m_user;
};

} // namespace pyt
