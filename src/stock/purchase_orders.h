#pragma once

#include "db/database.h"
#include "db/grid_column.h"
#include "db/money.h"
#include "stock/catalogue.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace pyt {

// One order line as the order page writes it into `jinSainbin`; several product columns carry
// order data there (contact in cxinho, telephone in cbiho, supplier in gongdan and candi).
struct OrderLine
{
    QString cName;
    Money cinpujian;      // unit price
    qint64 cinputsu = 1;  // quantity ordered, at least 1
    QString bianma;       // category; empty on a change keeps the stored one
    QString gongdan;      // supplier
    QString cxinho;       // contact person
    QString cbiho;        // contact telephone
    QDateTime cinputdate; // order date
    QDateTime cExOutdate; // completion date
    QString wanlin;       // operator
    QString danwei;       // unit
};

// One business partner as the page's three linked lists carry it.
struct OrderPartner
{
    QString cName;
    QString cNainName;
    QString cTilew;
    QString cYinzan;
    QString cYinName;
    QString cKaiYinzan;
};

// What the arrival dialog hands over when an order is taken into stock.
struct OrderArrival
{
    QString gongdan;    // supplier
    QString bazu;       // remark
    QString gongdanHao; // supplier's bill number
    QString feigauhao;  // remittance number
    QDate feigauDate;   // remittance date
    QString canku;      // warehouse, shown for choice only
};

// What a conversion wrote.
struct OrderConversion
{
    QString stockInBill;
    QString expenseBill;
    Money total;
    std::vector<qint64> productIds;
};

// A request the order book refuses before writing anything; the text is for the user.
class OrderRefused : public std::runtime_error
{
public:
    explicit OrderRefused(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Purchase orders: rows of `jinSainbin` sharing a "DI" number, and their conversion into a
// stock-in bill with its ledger entry and an expense bill.
class PurchaseOrders
{
public:
    PurchaseOrders(Database &db, QString shopLogin, QString user)
        : m_db(db), m_shopLogin(std::move(shopLogin)), m_user(std::move(user))
    {
    }

    static constexpr const char *kRootText = "订单列表";

    // Every order number that has lines, in number order.
    QStringList orderNumbers();
    static BoundQuery allLines();
    static BoundQuery linesOf(const QString &order);
    static GridColumns lineColumns();

    // The number "新建订单" offers. Writes nothing: the number is drawn with its first line.
    // Throws BillNumberError when the stored number's sequence is not a number.
    QString proposeNumber(const QDateTime &when);

    // price × quantity, or nothing when it does not fit a money column.
    static std::optional<Money> lineTotal(Money price, qint64 quantity);

    // Appends a line. An order without lines yet draws its number in the same transaction, so
    // the line may land under a later number than the one proposed; the number used is returned.
    QString addLine(const QString &order, const OrderLine &line, const QDateTime &when);
    // Rewrites a line's name, price, quantity, total, dates, contact, telephone, operator and,
    // when given, category; supplier and unit stay. False when there is no such line.
    bool modifyLine(qint64 id, const OrderLine &line);
    // A whole new order under the next number, inside the caller's transaction (the number is
    // drawn with the lines and commits with them); returns the number. Throws OrderRefused for a
    // quantity below 1 or a total too large, DbError.
    QString writeOrder(const std::vector<OrderLine> &lines, const QDateTime &when);
    bool removeLine(qint64 id);
    // Deletes every line of an order; returns how many.
    int removeOrder(const QString &order);

    // The partners the supplier, contact and telephone lists offer, in table order.
    std::vector<OrderPartner> partners();

    // Takes the whole order into stock in one transaction: a stock-in bill ("SA") with one
    // product per line (consecutive codes, name barcodes, retail twice the purchase price) and
    // its type-7 ledger entry, and an expense bill ("ZI") of the order's total. Nothing is
    // written when the supplier is blank (nullopt). Throws DbError, BillNumberError or
    // OrderRefused; a throw leaves no trace.
    std::optional<OrderConversion> convert(const QString &order, const OrderArrival &arrival,
                                           const QString &codePrefix, const QDateTime &when);

    // The text copied for the supplier: each name padded so the quantities line up in a
    // fixed-pitch chat window where a character below 256 is half as wide as any other.
    static QString paddedName(const QString &name);
    static QString clipboardText(const std::vector<std::pair<QString, qint64>> &lines);

private:
    QString drawNumber(const QString &proposed, const QDateTime &when);
    void insertLine(const QString &number, const OrderLine &line, Money total);

    Database &m_db;
    QString m_shopLogin;
    QString m_user;
};

} // namespace pyt
