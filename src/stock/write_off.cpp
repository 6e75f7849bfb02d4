/*
 * Posts a write-off inside one database transaction. It checks the quantity and reason, compares
 * the quantity with the product's stock from StockMoves, draws a daily BS bill number and takes
 * the stock off the product's rows with StockMoves::spread. It values each row change at that
 * row's purchase price, inserts the Baosun record and, when the value is not zero, a ledger
 * expense entry. Any DbError along the way turns into a Result holding only the message, and
 * commit is reached only after every write has run.
 */
#include "stock/write_off.h"

#include "db/bill_numbers.h"
#include "db/schema_stock.h"
#include "db/textfmt.h"
#include "finance/ledger_posting.h"
#include "stock/stock_moves.h"
#include "stock/stocktake.h"

namespace pyt {

QStringList WriteOffs::reasons()
{
    return {QStringLiteral("损坏"), QStringLiteral("过期"), QStringLiteral("丢失")};
}

int WriteOffs::ledgerCode()
{
    // Resolves the ledger item type through itemTypeCode, giving it the schema's write-off name
    // and kWriteOffCode.
    return itemTypeCode(m_db, QString::fromUtf8(schema::writeOffName()), schema::kWriteOffCode);
}

WriteOffs::Result WriteOffs::post(const QString &cbiho, qint64 quantity, const QString &reason,
                                  const QDateTime &when, const QString &count)
{
    Result result;
    const QString code = cbiho.trimmed();
    const QString why = reason.trimmed();
    // Zero or negative quantities and blank reasons are refused before the database is touched.
    if (quantity <= 0) {
        result.error = QStringLiteral("报损数量要大于0。");
        return result;
    }
    if (why.isEmpty()) {
        result.error = QStringLiteral("请输入报损原因。");
        return result;
    }
    try {
        Transaction tx(m_db);
        StockMoves moves(m_db, m_user);
        // The stock is read inside the transaction, so the check is made on the same data the
        // spread then changes.
        const qint64 stock = moves.stockOf(code);
        if (quantity > stock) {
            result.error =
                QStringLiteral("报损数量 %1 超过了库存 %2，不能报损。").arg(quantity).arg(stock);
            // Returning here skips commit, and no bill number has been drawn yet.
            return result;
        }
        result.number = BillNumbers(m_db).drawDaily(QStringLiteral("BS"), when);
        Money value;
        // Each row change's quantity is negated to get the amount taken at that row's purchase
        // price. Example: changes of -3 at 2.00 and -2 at 2.50 give 6.00 + 5.00 = 11.00.
        for (const RowChange &c :
             moves.spread(code, -quantity, StockMoveKind::WriteOff, result.number, why)) {
            const Money price = Money::fromStored(m_db.scalar(
                QStringLiteral("select cinpujian from Sainbin where ID=?"), {c.sainbinId}));
            value += price * -c.quantity;
        }
        // The total is checked against the column's range before it is written; the thrown DbError
        // ends in the catch below, with no commit.
        if (!value.fitsColumn())
            throw DbError(QStringLiteral("金额太大，账目记不下"));
        result.value = value;
        // Name and unit come from the product's newest Sainbin row, the one with the highest ID.
        Statement row(m_db, QStringLiteral("select cName, danwei from Sainbin where cbiho=? "
                                           "order by ID desc limit 1"));
        row.bind(1, code);
        row.step();
        const QString name = row.text(0);
        const QString unit = row.text(1);
        row.reset();
        // The unit price of the record is the average over the rows the stock came from.
        m_db.exec(QStringLiteral("insert into Baosun (bsDanHo, cbiho, cName, danwei, chensu, "
                                 "cinpujian, jine, yuanyin, pdDanHo, cExOutdate, wanlin, "
                                 "YesDenLuMi) values (?,?,?,?,?,?,?,?,?,?,?,?)"),
                  {result.number, code, name, unit, quantity, value.scaled(1, quantity).toSql(),
                   value.toSql(), why, count.isEmpty() ? QStringLiteral("-") : count,
                   dateTimeText(when), m_user, m_shopLogin});
        // A write-off whose rows all have a zero price gets no ledger entry.
        if (value != Money()) {
            LedgerEntry e;
            e.jioutDanHo = result.number;
            e.amount = value;
            e.sztype = ledgerCode();
            e.saoziOption = QString::fromUtf8(schema::writeOffName());
            e.YesDenLuMi = m_shopLogin;
            e.wanlin = m_user;
            // The ledger remark is the product name, a space and the reason.
            e.bazu = name + QLatin1Char(' ') + why;
            insertLedgerEntry(m_db, e);
        }
        tx.commit();
        result.ok = true;
    } catch (const DbError &e) {
        // The whole Result is replaced, so a failure never carries a bill number or value drawn
        // before the error.
        result = Result();
        result.error = e.message();
    }
    return result;
}

} // namespace pyt
