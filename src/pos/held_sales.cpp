/*
 * Moves the till basket (LinSainbin) into held-sale storage (waidanSainbin) and back, keyed by
 * OutDanHo. Holding copies every basket line along with the shop, hold time, customer, receiver
 * and wholesale flag. It then empties the basket and advances the sale number, all in one
 * transaction. Recall copies a held sale's lines back only into an empty basket and deletes them
 * from storage, also in one transaction.
 */
#include "pos/held_sales.h"

#include "db/bill_numbers.h"
#include "db/textfmt.h"

namespace pyt {

namespace {

// Text columns are cut to fixed lengths and SainbinID takes IDD. The five placeholders bind
// YesDenLuMi, guadantime, adder, ccName and cXiaotype in that order, matching the values passed at
// the hold.
const QString kHoldSql = QStringLiteral(
    "insert into waidanSainbin (IDD,SainbinID,cbiho,cName,cxinho,feilu,caho,barcode,danwei,DanHo,"
    "OutDanHo,danjain,bifajian,mindanjain,mandanjain,sijindanjain,chensu,saofei,cExOutdate,"
    "wanlin,cinpujian,candi,cinputdate,YesDenLuMi,guadantime,adder,ccName,cXiaotype,bianma) "
    "select IDD,IDD,substr(cbiho,1,20),substr(cName,1,32),substr(cxinho,1,20),feilu,"
    "substr(CAHO,1,20),substr(barcode,1,20),substr(danwei,1,16),substr(DanHo,1,16),"
    "trim(outDanHo),danjain,bifajian,mindanjain,mandanjain,sijindanjain,chensu,saofei,"
    "cExOutdate,trim(substr(wanlin,1,15)),cinpujian,trim(substr(candi,1,30)),cinputdate,"
    "?,?,?,?,?,substr(bianma,1,20) from LinSainbin order by ID");

// The held sale's own type goes back onto its lines, so the basket reads "批发" again.
const QString kRecallSql = QStringLiteral(
    "insert into LinSainbin (IDD,SainbinID,cName,cbiho,cxinho,feilu,caho,barcode,danwei,DanHo,"
    "OutDanHo,danjain,bifajian,mindanjain,mandanjain,sijindanjain,chensu,saofei,cExOutdate,"
    "wanlin,cinpujian,candi,bianma,cinputdate,cXiaotype,catypeid,catypepaid) "
    "select IDD,SainbinID,cName,cbiho,cxinho,feilu,caho,barcode,danwei,DanHo,OutDanHo,danjain,"
    "bifajian,mindanjain,mandanjain,sijindanjain,chensu,saofei,cExOutdate,wanlin,cinpujian,"
    "candi,bianma,cinputdate,cXiaotype,0,0 from waidanSainbin where OutDanHo=? order by ID");

} // namespace

// One placeholder: the held sale's number.
QString HeldSales::linesSql()
{
    return QStringLiteral("select * from waidanSainbin where OutDanHo=? order by ID");
}

HoldResult HeldSales::wagaiAddOUtSainbinsql(const QString &adder, const QString &ccName,
                                            bool wholesale, const QDateTime &when)
{
    HoldResult result;
    try {
        // The held number comes from the basket's first line by ID. An empty basket gives no
        // value, and the result returns with its default outcome, not Held.
        const QVariant first = m_db.scalar(
            QStringLiteral("select trim(outDanHo) from LinSainbin order by ID limit 1"));
        if (!first.isValid())
            return result;
        result.heldNumber = first.toString();
        {
            // A DbError thrown before the commit leaves this block and is caught below, which
            // reports Failed with no next number.
            Transaction tx(m_db, "begin transaction");
            m_db.exec(kHoldSql, {m_shopName, dateTimeText(when), adder, ccName, wholesale ? 1 : 0});
            // Emptying the basket belongs to the hold: a commit without it would sell the goods
            // and keep them held.
            m_db.exec(QStringLiteral("delete from LinSainbin"));
            // The held number is used up with the hold, in the same transaction.
            result.nextNumber = BillNumbers(m_db).advanceSale(result.heldNumber, when);
            tx.commit("commit transaction");
        }
        result.outcome = HoldResult::Held;
    } catch (const DbError &e) {
        result.outcome = HoldResult::Failed;
        result.nextNumber.clear();
        result.error = e.message();
        m_db.logError(QStringLiteral("wagaiAddOUtSainbinsql ") + e.message());
    }
    return result;
}

qint64 HeldSales::heldLineCount()
{
    // Counts held lines, not held sales.
    return m_db.scalar(QStringLiteral("select count(*) from waidanSainbin")).toLongLong();
}

QString HeldSales::singleLineNumber()
{
    // Fetching two rows is enough to tell whether exactly one line is held. Example: two lines,
    // even of the same sale, give an empty string.
    const auto rows = m_db.rows(QStringLiteral("select outDanHo from waidanSainbin limit 2"));
    return rows.size() == 1 ? rows.front().value(0).toString().trimmed() : QString();
}

std::vector<HeldSale> HeldSales::heldSales()
{
    std::vector<HeldSale> sales;
    QString previous;
    bool first = true;
    for (const QVariantList &row :
         m_db.rows(QStringLiteral("select outDanHo,guadantime from waidanSainbin order by ID"))) {
        const QString number = row.value(0).toString().trimmed();
        // Lines are grouped by consecutive equal numbers in ID order. Each sale's time comes from
        // its first line, and a number that reappears after another sale's lines is listed again.
        if (first || number != previous)
            sales.push_back({number, row.value(1).toString()});
        previous = number;
        first = false;
    }
    return sales;
}

RecallResult HeldSales::recall(const QString &number)
{
    RecallResult result;
    result.number = number.trimmed();
    try {
        // The customer, receiver and type are read from the held sale's first line before anything
        // moves.
        const auto held = m_db.rows(
            QStringLiteral("select adder,ccName,cXiaotype from waidanSainbin where OutDanHo=? "
                           "order by ID limit 1"),
            {result.number});
        // An unknown number returns the default outcome and changes nothing.
        if (held.empty())
            return result;
        // A basket with any lines refuses the recall, so held lines are never mixed into another
        // sale.
        if (m_db.scalar(QStringLiteral("select count(*) from LinSainbin")).toLongLong() > 0) {
            result.outcome = RecallResult::BasketNotEmpty;
            return result;
        }
        Transaction tx(m_db, "begin transaction");
        m_db.exec(kRecallSql, {result.number});
        m_db.exec(QStringLiteral("delete from waidanSainbin where OutDanHo=?"), {result.number});
        tx.commit("commit transaction");
        // The result fields are filled only after the commit, from the row read before the
        // transaction.
        result.adder = held.front().value(0).toString();
        result.ccName = held.front().value(1).toString();
        result.wholesale = held.front().value(2).toInt() != 0;
        result.outcome = RecallResult::Recalled;
    } catch (const DbError &e) {
        result.outcome = RecallResult::Failed;
        result.error = e.message();
        m_db.logError(QStringLiteral("tidan ") + e.message());
    }
    return result;
}

void HeldSales::remove(const QString &number)
{
    // Deletes every line of that number, outside any transaction; an unknown number deletes
    // nothing.
    m_db.exec(QStringLiteral("delete from waidanSainbin where OutDanHo=?"), {number.trimmed()});
}

} // namespace pyt
