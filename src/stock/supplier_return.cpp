/*
 * Builds the return-to-supplier view of one stock-in bill and posts a return against it. load
 * reads each Sainbin row of the bill with its sold, already returned and current quantities, and
 * returnable caps what may go back. post reloads the bill inside a transaction and checks every
 * pick against those figures. It then writes the return header, its lines, the stock movements and
 * the lowered expense entry before committing. noteQuery and noteColumns give the print code the
 * lines of a posted return.
 */
#include "stock/supplier_return.h"

#include "db/bill_numbers.h"
#include "db/textfmt.h"
#include "finance/ledger_posting.h"
#include "stock/stock_moves.h"

#include <algorithm>

namespace pyt {

// Clamped to 0..stock: takenIn 10, sold 3, returned 2 and stock 4 give min(5, 4) = 4; if sold and
// returned already exceed takenIn the result is 0.
qint64 StockInReturnLine::returnable() const
{
    return std::max<qint64>(0, std::min(takenIn - sold - returned, stock));
}

SupplierReturnBill SupplierReturns::load(const QString &stockInBill)
{
    SupplierReturnBill bill;
    bill.stockInBill = stockInBill.trimmed();
    // The supplier is read from the ledger row of the stock-in expense type for this bill.
    bill.supplier = m_db.scalar(QStringLiteral("select gongdan from saozizhongtable where "
                                               "jioutDanHo=? and sztype=?"),
                                {bill.stockInBill, kLedgerStockInExpense})
                        .toString()
                        .trimmed();
    // Sold is what left the row by sale less what was brought back to it, returned sums what
    // already went back to the supplier, and chensu is the row's current quantity; rows are
    // ordered by ID.
    Statement st(
        m_db,
        QStringLiteral(
            "select s.ID, s.cbiho, s.cName, s.danwei, s.cinpujian, s.cinputsu, "
            "(select coalesce(sum(o.chensu),0) from OutSainbin o where o.SainbinID=s.ID) - "
            "(select coalesce(sum(t.chensu),0) from TuiSainbin t where t.SainbinID=s.ID), "
            "(select coalesce(sum(g.chensu),0) from TuigongSainbin g where g.SainbinID=s.ID), "
            "s.chensu from Sainbin s where s.DanHo=? order by s.ID"));
    st.bind(1, bill.stockInBill);
    while (st.step()) {
        StockInReturnLine l;
        l.sainbinId = st.integer(0);
        l.cbiho = st.text(1).trimmed();
        l.cName = st.text(2).trimmed();
        l.danwei = st.text(3).trimmed();
        l.price = Money::fromStored(st.value(4));
        l.takenIn = st.integer(5);
        l.sold = st.integer(6);
        l.returned = st.integer(7);
        l.stock = st.integer(8);
        bill.lines.push_back(l);
    }
    return bill;
}

BoundQuery SupplierReturns::noteQuery(const QString &number)
{
    return {QStringLiteral("select cbiho, cName, danwei, chensu, cinpujian, jine from "
                           "TuigongSainbin where tgDanHo=? order by ID"),
            {number}};
}

GridColumns SupplierReturns::noteColumns()
{
    return {
        GridColumn(QStringLiteral("商品编号"), QStringLiteral("cbiho"), 100)
            .footer(QStringLiteral("合计")),
        GridColumn(QStringLiteral("商品名称"), QStringLiteral("cName"), 200),
        GridColumn(QStringLiteral("单位"), QStringLiteral("danwei"), 50),
        GridColumn(QStringLiteral("退货数量"), QStringLiteral("chensu"), 70).sum(),
        GridColumn(QStringLiteral("进货单价"), QStringLiteral("cinpujian"), 80)
            .format(QStringLiteral("0.00")),
        GridColumn(QStringLiteral("金额"), QStringLiteral("jine"), 90)
            .format(QStringLiteral("0.00"))
            .sum(),
    };
}

// The bill is loaded again inside the transaction, so the checks use current quantities rather
// than the ones the caller saw; every early error return happens before the commit.
SupplierReturns::Result SupplierReturns::post(const QString &stockInBill,
                                              const std::vector<Pick> &picks, const QDateTime &when,
                                              const QString &remark)
{
    Result result;
    try {
        Transaction tx(m_db);
        const SupplierReturnBill bill = load(stockInBill);
        StockMoves moves(m_db, m_user);
        // Taken points into bill.lines, which is not changed after load, so the pointers stay
        // valid for the writes below.
        struct Taken
        {
            const StockInReturnLine *line;
            qint64 quantity;
            Money amount;
        };
        std::vector<Taken> taken;
        for (const Pick &p : picks) {
            // Zero picks are skipped; if every pick is zero the return is refused below.
            if (p.quantity == 0)
                continue;
            const auto it = std::find_if(
                bill.lines.begin(), bill.lines.end(),
                [&p](const StockInReturnLine &l) { return l.sainbinId == p.sainbinId; });
            if (it == bill.lines.end()) {
                result.error = QStringLiteral("这件商品不在入库单 %1 上。").arg(bill.stockInBill);
                return result;
            }
            // A negative quantity or one above returnable stops the whole return, for example a
            // pick of 5 against a returnable 4.
            if (p.quantity < 0 || p.quantity > it->returnable()) {
                result.error = QStringLiteral("%1 最多只能退 %2%3。")
                                   .arg(it->cName)
                                   .arg(it->returnable())
                                   .arg(it->danwei);
                return result;
            }
            // times gives no value on overflow; throwing DbError routes the failure through the
            // catch, which clears result.
            const std::optional<Money> amount = it->price.times(p.quantity);
            if (!amount || !amount->fitsColumn())
                throw DbError(QStringLiteral("金额太大，账目记不下"));
            taken.push_back({&*it, p.quantity, *amount});
            result.total += *amount;
        }
        if (taken.empty()) {
            result.error = QStringLiteral("请填写要退的数量。");
            return result;
        }
        if (!result.total.fitsColumn())
            throw DbError(QStringLiteral("金额太大，账目记不下"));

        result.number = BillNumbers(m_db).drawDaily(QStringLiteral("TG"), when);
        result.stockInBill = bill.stockInBill;
        result.supplier = bill.supplier;
        result.when = dateTimeText(when);
        // An empty supplier or remark is stored as a dash.
        m_db.exec(QStringLiteral("insert into Tuigong (tgDanHo, DanHo, gongdan, jine, cExOutdate, "
                                 "wanlin, YesDenLuMi, bazu) values (?,?,?,?,?,?,?,?)"),
                  {result.number, bill.stockInBill,
                   bill.supplier.isEmpty() ? QStringLiteral("-") : bill.supplier,
                   result.total.toSql(), result.when, m_user, m_shopLogin,
                   remark.trimmed().isEmpty() ? QStringLiteral("-") : remark.trimmed()});
        // The line insert is prepared once, then bound, run and reset for each line.
        Statement line(m_db, QStringLiteral("insert into TuigongSainbin (tgDanHo, DanHo, "
                                            "SainbinID, cbiho, cName, danwei, chensu, cinpujian, "
                                            "jine) values (?,?,?,?,?,?,?,?,?)"));
        for (const Taken &t : taken) {
            line.bindAll({result.number, bill.stockInBill, t.line->sainbinId, t.line->cbiho,
                          t.line->cName, t.line->danwei, t.quantity, t.line->price.toSql(),
                          t.amount.toSql()});
            line.exec();
            line.reset();
            // Stock leaves the same Sainbin row that took it in, recorded as a supplier-return
            // movement under the new return number.
            moves.changeRow(t.line->sainbinId, -t.quantity, StockMoveKind::SupplierReturn,
                            result.number, remark.trimmed());
            result.lines.push_back(
                {t.line->cName, t.line->danwei, t.quantity, t.line->price, t.amount});
        }
        // The bill's stock-in expense entry is lowered by the return total, rounded to two
        // decimals.
        m_db.exec(QStringLiteral("Update saozizhongtable set zizufei=round(zizufei-?,2) "
                                 "where jioutDanHo=? and sztype=?"),
                  {result.total.toSql(), bill.stockInBill, kLedgerStockInExpense});
        tx.commit();
        result.ok = true;
    } catch (const DbError &e) {
        // The result is reset so no number, lines or total from a failed attempt reach the caller;
        // only the message remains.
        result = Result();
        result.error = e.message();
    }
    return result;
}

} // namespace pyt
