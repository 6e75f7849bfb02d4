#pragma once

#include "db/database.h"
#include "db/date_tree_query.h"
#include "db/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <stdexcept>
#include <utility>
#include <vector>

namespace pyt {

// One expense line as the expense window writes it into `OutZanMu`.
struct ExpenseLine
{
    QString ZanMuName; // free item name ("项目名称：")
    QString xianmu;    // expense item type's name ("支出项目：")
    int zutype = 0;    // that type's code: the ledger entry type
    Money zizu;        // "支出金额：", more than zero
    QDate day;         // "支出时间：", joined with the time of day of the adding
    QString jinsao;    // "经手人："
    QString bazu;      // "备注："
};

// A line that cannot be written as given (an amount that is not a positive figure).
class ExpenseLineError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Expense bills: lines of `OutZanMu` under a "ZI" number, each posted to the bill's ledger entry.
class ExpenseBills
{
public:
    ExpenseBills(Database &db, QString user, QString shop)
        : m_db(db), m_user(std::move(user)), m_shop(std::move(shop))
    {
    }

    static constexpr const char *kRootText = "支出单列表";

    // Every bill under the year, month and day of its latest line.
    static DateTreeSource treeSource();
    DateTreeNode tree() const;
    // Puts a bill not yet in the tree under the year, month and day of `day`.
    static void placeBill(DateTreeNode &root, const QString &bill, const QDate &day);

    // The lines of a tree node: all, a year, a month, a day (by each line's own date) or a bill.
    static QString linesSql(const DateTreeKey &key, QVariantList &params);

    // The number "新建单" offers: today's date with the count going on. Writes nothing; the
    // number is drawn when its first line is saved.
    QString proposeNumber(const QDateTime &when);

    // Empty when the typed amount is a positive figure of at most two decimals, else the message.
    static QString amountProblem(const QString &text);

    // Saves a line and posts its amount to the bill's ledger entry, both or neither. A number not
    // yet drawn is drawn now, so the line may land under a later number than the one proposed;
    // the number used is returned. Throws DbError, BillNumberError or ExpenseLineError.
    QString addLine(const QString &bill, const ExpenseLine &line, const QDateTime &when);

    // Deletes a line and takes its amount back out of its bill's ledger entry, both or neither.
    // False when there is no such line.
    bool removeLine(qint64 id);

    // The "支出项目：" list: each item type's name and code, in table order.
    std::vector<std::pair<QString, int>> itemTypes();
    // The "经手人：" list: every employee's name.
    QStringList handlers();

private:
    // Draws the number for a bill's first line inside the caller's transaction.
    QString drawNumber(const QString &proposed, const QDateTime &when);

    Database &m_db;
    QString m_user;
    QString m_shop;
};

} // namespace pyt
