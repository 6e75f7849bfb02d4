/*
 * Keeps the code-100 stock-value entries of saozizhongtable in step with the stock rows of
 * Sainbin. rebuildAll deletes every code-100 entry and writes one per bill from the rows with
 * stock above zero, installing the temp triggers if the connection lacks them. refresh, once the
 * triggers exist, rewrites only the bills noted in pyt_stock_bills. Both work inside one
 * Transaction and empty the notes before committing.
 */
#include "finance/stock_value.h"

#include "db/money.h"
#include "finance/ledger_posting.h"

#include <QSet>

namespace pyt {

namespace {

// Temporary: the notes live and die with the connection, and an older program never sees them.
const char *const kWatch[] = {
    "create temp table pyt_stock_bills (DanHo)",
    "create temp trigger pyt_stock_added after insert on main.Sainbin "
    "begin insert into pyt_stock_bills values (new.DanHo); end",
    "create temp trigger pyt_stock_removed after delete on main.Sainbin "
    "begin insert into pyt_stock_bills values (old.DanHo); end",
    "create temp trigger pyt_stock_changed after update of chensu, cinpujian, cinputdate, DanHo "
    "on main.Sainbin begin insert into pyt_stock_bills values (old.DanHo); "
    "insert into pyt_stock_bills select new.DanHo where new.DanHo is not old.DanHo; end",
    "create temp trigger pyt_stock_entry_added after insert on main.saozizhongtable "
    "when new.sztype=100 begin insert into pyt_stock_bills values (new.jioutDanHo); end",
    "create temp trigger pyt_stock_entry_removed after delete on main.saozizhongtable "
    "when old.sztype=100 begin insert into pyt_stock_bills values (old.jioutDanHo); end",
    "create temp trigger pyt_stock_entry_changed after update on main.saozizhongtable "
    "when old.sztype=100 or new.sztype=100 begin "
    "insert into pyt_stock_bills values (old.jioutDanHo); "
    "insert into pyt_stock_bills values (new.jioutDanHo); end",
};

// The entry of rows without a bill number is named "-", like a bill of that number.
const QString kNoBill = QStringLiteral("-");

} // namespace

// Temp objects belong to one connection, so a new connection starts out not watching.
bool StockValueEntries::watching()
{
    return m_db.scalar(QStringLiteral("select count(*) from sqlite_temp_master "
                                      "where type='table' and name='pyt_stock_bills'"))
               .toInt() > 0;
}

void StockValueEntries::watch()
{
    // The statements have no "if not exists", so this runs only when watching() is false.
    for (const char *sql : kWatch)
        m_db.exec(QString::fromLatin1(sql));
}

// Each group is one bill; max() takes its number and latest date. The where text follows
// "+chensu>0", so it must start with " and". For example, rows of 2 at 3.50 and 1 at 1.25 total
// 825 fen, which is written as 8.25.
int StockValueEntries::write(const QString &where, const QVariantList &params)
{
    // Each line's value from its price on whole fen, as the stock-in booked it.
    Statement bills(m_db, QStringLiteral("select max(DanHo), max(cinputdate), total(%1*chensu) "
                                         "from Sainbin where +chensu>0")
                                  .arg(fenSql(QStringLiteral("cinpujian"))) +
                              where + QStringLiteral(" group by DanHo"));
    bills.bindAll(params);
    Statement ins(m_db, QStringLiteral("insert into saozizhongtable (outDanHo,jioutDanHo,"
                                       "saorufei,zizufei,cExOutdate,saoziOption,sztype,"
                                       "YesDenLuMi,wanlin,danwei,bazu) "
                                       "values ('-',?,?,0,?,?,?,'-','-','-','-')"));
    int written = 0;
    while (bills.step()) {
        ins.reset();
        // A null DanHo group is written under "-". The value goes to saorufei with zizufei 0, and
        // the bill's latest cinputdate goes to cExOutdate.
        ins.bindAll({bills.isNull(0) ? kNoBill : bills.text(0),
                     Money::fromFen(bills.integer(2)).toSql(), bills.value(1),
                     QStringLiteral("库存收入"), kLedgerStockValue});
        ins.exec();
        ++written;
    }
    return written;
}

int StockValueEntries::rebuildAll()
{
    Transaction tx(m_db);
    if (!watching())
        watch();
    // Deleting first means no bill ends up with two stock-value entries.
    m_db.exec(QStringLiteral("delete from saozizhongtable where sztype=?"), {kLedgerStockValue});
    const int written = write(QString(), {});
    // This rebuild's own deletes and inserts fired the entry triggers; the entries already match,
    // so those notes are dropped.
    m_db.exec(QStringLiteral("delete from pyt_stock_bills"));
    tx.commit();
    return written;
}

int StockValueEntries::refresh()
{
    if (!watching())
        return rebuildAll();
    // A null note becomes "-", the name that rows without a number are written under.
    QSet<QString> bills;
    for (const QVariantList &row :
         m_db.rows(QStringLiteral("select distinct DanHo from pyt_stock_bills")))
        bills.insert(row.value(0).isNull() ? kNoBill : row.value(0).toString());
    // Nothing noted means nothing to rewrite, and no transaction is opened.
    if (bills.isEmpty())
        return 0;
    Transaction tx(m_db);
    int written = 0;
    for (const QString &bill : bills) {
        m_db.exec(QStringLiteral("delete from saozizhongtable where sztype=? and jioutDanHo=?"),
                  {kLedgerStockValue, bill});
        written += write(QStringLiteral(" and DanHo=?"), {bill});
        // The delete by jioutDanHo "-" removes entries from both rows numbered "-" and rows
        // without a number, so both are written again.
        if (bill == kNoBill)
            written += write(QStringLiteral(" and DanHo is null"), {});
    }
    // The rewrites above fired the entry triggers for the same bills; those notes are cleared with
    // the rest.
    m_db.exec(QStringLiteral("delete from pyt_stock_bills"));
    tx.commit();
    return written;
}

} // namespace pyt
