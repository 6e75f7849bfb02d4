#pragma once

#include "db/date_tree_query.h"
#include "db/grid_column.h"
#include "db/money.h"
#include "records/sale_bills.h"

#include <QDateTime>
#include <QStringList>
#include <optional>

namespace pyt {

// One credit record (jiandan): what a customer owes for one sale on credit.
struct CreditRecord
{
    qint64 id = 0;
    QString customer;
    QString goods;
    Money total;     // zigongjain
    Money repaid;    // yesyiyao
    QString history; // bazu: "-" before the first repayment
    QString bill;    // outDanHo

    Money stillOwed() const { return total - repaid; }
};

// The address and the receiver a sale bill was made out to.
struct BillAddress
{
    QString address;
    QString receiver;
};

// The credit statement printed on the delivery-note form: one "name;unit;quantity;price;amount"
// line per goods row, their total and the customer type of the last row.
struct CreditStatement
{
    QStringList lines;
    Money total;
    int customerType = 0;
    QString billNumber;
};

struct RepayResult
{
    bool booked = false;
    QString refusal; // the message when not booked
    CreditRecord record;
};

// What a deletion on the credit tree takes away: the records and what they still owe.
struct CreditDeletion
{
    QString what;
    qint64 records = 0;
    Money stillOwed;

    // The question asked before deleting: what goes, then the deletion question.
    QString question() const;
};

// The credit records by customer, year, month and bill; their goods; repayments and deletions.
class CreditAccounts
{
public:
    explicit CreditAccounts(Database &db) : m_db(db) {}

    static QString rootText() { return QStringLiteral("赊账列表"); }
    static DateTreeSource treeSource();
    // Root, customers, years, months ("3 月") and bills from one grouped query.
    DateTreeNode tree() const;

    // The records of a node (all of them at the root).
    static RecordQuery records(const DateTreeKey &key);
    // The sold lines of the node's records' bills (customer, year, month) or of the bill; none
    // for the root, whose goods list stays as it was.
    static std::optional<RecordQuery> goods(const DateTreeKey &key);
    static RecordQuery billGoods(const QString &bill);

    std::optional<CreditRecord> record(qint64 id) const;
    std::optional<BillAddress> address(const QString &bill) const;

    // The number-box rule for a repayment: the message naming "已交金额", or empty when valid.
    static QString checkRepayment(const QString &typed);
    // One line of the repayment history: the amount as typed, seven blanks, the date and time.
    static QString repaymentLine(const QString &typed, const QDateTime &when);
    // Books a repayment on a record in one transaction: repaid total, history, date. A text that
    // is not an amount above 0 is refused and nothing changes. Throws DbError.
    RepayResult repay(qint64 id, const QString &typed, const QDateTime &when);

    // "删除" on a customer, year, month or bill node: only credit records go; sale bills, sold
    // lines and ledger entries stay.
    CreditDeletion describeDeletion(const DateTreeKey &key) const;
    qint64 deleteRecords(const DateTreeKey &key);

    // The statement of the goods a goods statement lists.
    CreditStatement statement(const RecordQuery &goods) const;

    static GridColumns recordColumns();
    static GridColumns goodsColumns();
    static GridColumns goodsPrintColumns();

private:
    Database &m_db;
};

} // namespace pyt
