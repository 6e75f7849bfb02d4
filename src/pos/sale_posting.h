#pragma once

#include "db/data_module.h"
#include "db/database.h"
#include "pos/sale_basket.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace pyt {

// The inputs of one posting, named as the settlement hands them over.
struct SaleOrder
{
    QString OutDanho;   // the bill number shown on the sale screen
    QString adder;      // customer name or address
    bool binfa = false; // wholesale box ticked
    Money addsoft;      // amount agreed, before any card discount
    Money yusoft;       // sum of the basket's line amounts
    int cXiaotype = 0;
    QString ccName; // receiver
};

// What the lines of a posting added up to, for the work-log row.
struct PostingTotals
{
    qint64 quantity = 0;
    Money cost;
    Money discounted;
    // What the customer paid for the goods: the agreed amount at the rate the card had when he
    // paid. The bill, the ledger and the work log book this, never more than changed hands.
    Money received;
    std::vector<BasketLine> lines;
};

// Turns the basket into a finished sale: sold lines, stock decrement, sale bill, ledger income,
// work-log row and the member card's step, all in one transaction; then empties the basket.
class SalePosting
{
public:
    SalePosting(Database &db, std::vector<Tfeitype> &cardTypes, QString shopName,
                QString currentUser);

    // Cash sale. `aabb` receives one receipt entry per sold line; `hh` is the card record the
    // settlement prepared and may be replaced by the card's new level. False leaves every table
    // and the basket as they were; lastError() then says why.
    bool AddOUtSainbinsql(const SaleOrder &order, QStringList &aabb, Tfeitype &hh);

    // The shared posting with the work-log row (and whatever else belongs to the same sale)
    // written by the caller inside the transaction; the credit sale uses it.
    using WorkLogWriter = std::function<void(Database &, const SaleOrder &, const PostingTotals &)>;
    bool post(const SaleOrder &order, QStringList &aabb, Tfeitype &hh,
              const WorkLogWriter &workLog);

    QString lastError() const { return m_lastError; }

    // The receipt entry of one sold line: name;unit;quantity;unit price;line amount.
    static QString receiptEntry(const BasketLine &line, Money lineAmount);

private:
    void cardStep(Tfeitype &hh);
    void writeCashWorkLog(const SaleOrder &order, const PostingTotals &totals);

    Database &m_db;
    std::vector<Tfeitype> &m_cardTypes;
    QString m_shopName;
    QString m_currentUser;
    QString m_lastError;
};

// The level a card reaches with its stored totals, from the card-type list in table order;
// nullptr when no type is reached.
const Tfeitype *cardLevel(const std::vector<Tfeitype> &cardTypes, const Tfeitype &card);

} // namespace pyt
