/*
 * Keeps expense bills as lines of OutZanMu that share a "ZI" number, and posts each line's amount
 * to the ledger. treeSource, tree and placeBill build a year, month, day and bill tree and add to
 * it. linesSql turns a node of that tree into a filter over the lines. A number is only proposed
 * until its bill's first line is saved: addLine then draws it through drawNumber, which moves the
 * counter row in zibiaoDanHo inside the same transaction that writes the line and its ledger
 * entry. removeLine deletes a line and posts the negated amount when the bill has ledger entries.
 */
#include "finance/expense_bills.h"

#include "db/bill_numbers.h"
#include "db/textfmt.h"
#include "finance/ledger_posting.h"

#include <type_traits>

namespace pyt {

namespace {

// Both the start of every number built here and the key that BillNumbers::stored is asked for to
// read the last drawn number.
const QString kPrefix = QStringLiteral("ZI");

// addLine passes its four text fields through this, so an empty field is stored as "-" rather than
// as empty text.
QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// The posting routine's amount field, whether it holds a double or a Money.
template <typename Amount> Amount ledgerAmount(Money m)
{
    // Chosen at compile time: a Money is passed through, and any other type gets the fen divided
    // by 100, e.g. 12345 fen gives 123.45.
    if constexpr (std::is_same_v<Amount, Money>)
        return m;
    else
        return Amount(m.fen()) / 100;
}

void postToLedger(Database &db, LedgerEntry entry, Money amount)
{
    // decltype lets this compile against whichever type LedgerEntry gives its amount field.
    entry.amount = ledgerAmount<decltype(entry.amount)>(amount);
    postLedgerEntry(db, entry);
}

// The count at the end of a ZI number; -1 when it is not a number.
qlonglong sequenceOf(const QString &number)
{
    bool ok = false;
    // Only the last five characters are read: a number ending "00012" gives 12. If they are not
    // all digits, toLongLong fails and the result is -1. A number shorter than five characters is
    // read whole.
    const qlonglong n = number.right(5).toLongLong(&ok);
    return ok ? n : -1;
}

} // namespace

DateTreeSource ExpenseBills::treeSource()
{
    DateTreeSource s;
    // One row per bill, dated by its latest line, so a bill sits under one day only.
    s.table = QStringLiteral("(select DanHo, max(zuDate) as bb from OutZanMu group by DanHo)");
    // These must name the subquery's own columns, bb and DanHo, not columns of OutZanMu.
    s.dateColumn = QStringLiteral("bb");
    s.billColumn = QStringLiteral("DanHo");
    s.days = true;
    return s;
}

DateTreeNode ExpenseBills::tree() const
{
    // kRootText is a UTF-8 char pointer, so it is converted before it labels the root.
    return DateTreeQuery(m_db, treeSource()).build(QString::fromUtf8(kRootText));
}

// A depth-first search of the whole tree runs first, and a bill that already has a Bill node
// anywhere is left where it is, so repeated calls add nothing. Otherwise the year, month and day
// nodes are found by level and text, or appended, and the bill goes under the day. For day 7 of
// month 3, the path is QString::number(year), then monthNodeText(3), then dayNodeText(7).
void ExpenseBills::placeBill(DateTreeNode &root, const QString &bill, const QDate &day)
{
    DateTreeKey key;
    key.year = day.year();
    key.month = day.month();
    key.day = day.day();
    key.bill = bill;
    // Matches on level and text only, so an existing node is reused even if its key differs. The
    // key is taken by value so that each level can set its own level.
    const auto child = [](DateTreeNode &parent, DateTreeKey k, DateTreeKey::Level level,
                          const QString &text) -> DateTreeNode & {
        k.level = level;
        for (DateTreeNode &c : parent.children)
            if (c.key.level == level && c.text == text)
                return c;
        parent.children.push_back({k, text, {}});
        return parent.children.back();
    };
    // An explicit stack replaces recursion. Each node's children are pushed in turn, so every node
    // is visited once.
    std::vector<const DateTreeNode *> stack{&root};
    while (!stack.empty()) {
        const DateTreeNode *n = stack.back();
        stack.pop_back();
        if (n->key.level == DateTreeKey::Bill && n->key.bill == bill)
            return;
        for (const DateTreeNode &c : n->children)
            stack.push_back(&c);
    }
    DateTreeKey k = key;
    // The year node's key has month and day zeroed, and the month node's key has day zeroed. Only
    // the bill node gets the full key.
    k.month = k.day = 0;
    // Each returned reference is only used to push into its own children, never into its parent's
    // vector again. A reallocation therefore never moves a node that is still being held.
    DateTreeNode &y = child(root, k, DateTreeKey::Year, QString::number(key.year));
    k.month = key.month;
    DateTreeNode &m = child(y, k, DateTreeKey::Month, monthNodeText(key.month));
    k.day = key.day;
    DateTreeNode &d = child(m, k, DateTreeKey::Day, dayNodeText(key.day));
    child(d, key, DateTreeKey::Bill, bill);
}

// Adds at most one condition and appends its single value to params, keeping whatever the caller
// had there already. The date filters test each line's own zuDate, so a bill whose lines fall on
// several days is listed under each of them, while the tree puts the bill under its latest day
// only.
QString ExpenseBills::linesSql(const DateTreeKey &key, QVariantList &params)
{
    QString sql = QStringLiteral("select * from OutZanMu");
    switch (key.level) {
    case DateTreeKey::Root:
    case DateTreeKey::Group:
        break;
    case DateTreeKey::Year:
        sql += QStringLiteral(" where strftime('%Y', zuDate)=?");
        params << key.yearText();
        break;
    case DateTreeKey::Month:
        // '%Y%m' has no separator, so yearMonthText must give the year followed by a two-digit
        // month.
        sql += QStringLiteral(" where strftime('%Y%m', zuDate)=?");
        params << key.yearMonthText();
        break;
    case DateTreeKey::Day:
        sql += QStringLiteral(" where strftime('%Y-%m-%d', zuDate)=?");
        params << key.dateText();
        break;
    case DateTreeKey::Bill:
        sql += QStringLiteral(" where DanHo=?");
        params << key.bill;
        break;
    }
    return sql;
}

QString ExpenseBills::proposeNumber(const QDateTime &when)
{
    BillNumbers numbers(m_db);
    // With no counter stored yet, the first number is the prefix, the date of `when` as yyyyMMdd
    // and "00001". Nothing is written.
    if (numbers.stored(kPrefix).isEmpty())
        return kPrefix + when.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00001");
    return numbers.nextExpense(when);
}

QString ExpenseBills::amountProblem(const QString &text)
{
    // The checks run in this order, and the first failure wins. A non-number gets the number
    // message, then more than two digits after the first '.' fails ("12.345" has three, "12.50"
    // passes), then zero or a negative amount, then an amount too large for the column.
    const QString t = text.trimmed();
    const auto amount = Money::parse(t);
    if (!amount)
        return QStringLiteral("支出金额必须是数字。");
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    if (point >= 0 && t.size() - point - 1 > 2)
        return QStringLiteral("支出金额最多只能有两位小数。");
    if (*amount <= Money())
        return QStringLiteral("支出金额必须大于0。");
    if (!amount->fitsColumn())
        return QStringLiteral("支出金额太大了。");
    return {};
}

// The counter holds the last drawn number, and the comparison uses only its last five digits. With
// the counter at 00007, a proposal ending 00005 is kept unchanged and the counter stays. A
// proposal ending 00008 makes the method draw nextExpense instead. A proposal whose tail is not
// digits reads as -1 and is kept too.
QString ExpenseBills::drawNumber(const QString &proposed, const QDateTime &when)
{
    BillNumbers numbers(m_db);
    const QString counter = numbers.stored(kPrefix);
    // A number at or below the counter was drawn before (its lines since deleted): keep it.
    if (!counter.isEmpty() && sequenceOf(proposed) <= sequenceOf(counter))
        return proposed;
    // The first number ever drawn is written as the counter row itself.
    if (counter.isEmpty()) {
        const QString first =
            kPrefix + when.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00001");
        m_db.exec(QStringLiteral("insert into zibiaoDanHo (DanHo) values (?)"), {first});
        return first;
    }
    const QString next = numbers.nextExpense(when);
    // The counter row is moved from the old number to the new one, and this rolls back together
    // with the caller's transaction.
    m_db.exec(QStringLiteral("update zibiaoDanHo set DanHo=? where DanHo=?"), {next, counter});
    return next;
}

QString ExpenseBills::addLine(const QString &bill, const ExpenseLine &line, const QDateTime &when)
{
    // This repeats amountProblem's sign and size checks, so a caller that skipped that check still
    // cannot write a bad amount.
    if (line.zizu <= Money() || !line.zizu.fitsColumn())
        throw ExpenseLineError("支出金额必须大于0");
    // The milliseconds are dropped, so inDate, the spent time and any number drawn all use one
    // whole-second moment.
    const QDateTime moment = when.addMSecs(-when.time().msec());
    // The line's chosen day is used when it is valid, otherwise the moment's date. Either way it
    // takes the moment's time of day.
    const QDateTime spent(line.day.isValid() ? line.day : moment.date(), moment.time());

    Transaction tr(m_db);
    // A bill that already has lines keeps its number. Only its first line draws one, and the
    // number returned may then differ from `bill`.
    const bool hasLines =
        m_db.scalar(QStringLiteral("select count(*) from OutZanMu where DanHo=?"), {bill})
            .toLongLong() > 0;
    const QString number = hasLines ? bill : drawNumber(bill, moment);
    m_db.exec(QStringLiteral("insert into OutZanMu (DanHo,ZanMuName,xianmu,jinsao,zizu,zuDate,"
                             "inDate,zutype,wanlin,bazu) values (?,?,?,?,?,?,?,?,?,?)"),
              {number, orDash(line.ZanMuName), orDash(line.xianmu), orDash(line.jinsao),
               line.zizu.toSql(), dateTimeText(spent), dateTimeText(moment), line.zutype, m_user,
               orDash(line.bazu)});
    // The entry names the bill number, the type code, the item type name as saoziOption, the shop,
    // the user and the remark. postToLedger sets the amount.
    LedgerEntry entry;
    entry.jioutDanHo = number;
    entry.sztype = line.zutype;
    entry.saoziOption = orDash(line.xianmu);
    entry.YesDenLuMi = m_shop;
    entry.wanlin = m_user;
    entry.bazu = orDash(line.bazu);
    postToLedger(m_db, entry, line.zizu);
    tr.commit();
    return number;
}

bool ExpenseBills::removeLine(qint64 id)
{
    // When no row matches, the method returns before commit, so nothing is written.
    Transaction tr(m_db);
    const auto rows =
        m_db.rows(QStringLiteral("select DanHo, zizu from OutZanMu where ID=?"), {id});
    if (rows.empty())
        return false;
    // The bill and amount are read before the delete, because the reversing entry needs them
    // afterwards.
    const QString bill = rows.front().value(0).toString();
    const Money amount = Money::fromStored(rows.front().value(1));
    m_db.exec(QStringLiteral("delete from OutZanMu where ID=?"), {id});
    // An order conversion's expense line has no entry under its own number: its amount is
    // booked with the stock-in bill, whose goods are still there.
    const bool posted =
        m_db.scalar(QStringLiteral("select count(*) from saozizhongtable where jioutDanHo=? and "
                                   "sztype<>100"),
                    {bill})
            .toLongLong() > 0;
    if (posted) {
        LedgerEntry entry;
        entry.jioutDanHo = bill;
        // The negated amount is posted against the bill number, undoing the deleted line's share.
        postToLedger(m_db, entry, -amount);
    }
    tr.commit();
    return true;
}

std::vector<std::pair<QString, int>> ExpenseBills::itemTypes()
{
    std::vector<std::pair<QString, int>> out;
    for (const QVariantList &row :
         // An income item (盘盈收入) is no expense to book by hand.
         m_db.rows(QStringLiteral("select ZanMuName, zutype from OutZanMutype where zutype<50 "
                                  "order by ID")))
        out.emplace_back(row.value(0).toString(), row.value(1).toInt());
    return out;
}

QStringList ExpenseBills::handlers()
{
    // Employee names from Jibenxing in ID order, one per row.
    QStringList out;
    for (const QVariantList &row :
         m_db.rows(QStringLiteral("select cName from Jibenxing order by ID")))
        out << row.value(0).toString();
    return out;
}

} // namespace pyt
