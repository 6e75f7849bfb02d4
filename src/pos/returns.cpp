/*
 * Posts customer returns against settled sales. load reads a bill's lines, together with the
 * pieces and money already returned, and spreads the bill's received amount over the lines with
 * shareOut. post reloads the bill inside one transaction, checks the requested counts and works
 * out refund and cost per line. It then lowers any credit debt first and writes the return head,
 * its lines, the stock, the ledger, the profit row and the card balance before committing. A
 * DbError empties the result and leaves only the message.
 */
#include "pos/returns.h"

#include "db/textfmt.h"
#include "finance/ledger_posting.h"
#include "stock/stock_moves.h"

#include <algorithm>
#include <numeric>

namespace pyt {

// Splits total in fen in proportion to the weights, counting negative weights as zero; the shares
// always add up to total exactly. For 10.00 over weights 1, 1, 1, each part is 333 fen with
// remainder 1, and the leftover fen goes to the first line: 3.34, 3.33, 3.33.
std::vector<Money> shareOut(Money total, const std::vector<Money> &weights)
{
    std::vector<Money> shares(weights.size());
    // No weights gives no shares, even for a nonzero total.
    if (weights.empty())
        return shares;
    qint64 sum = 0;
    for (Money w : weights)
        sum += std::max<qint64>(0, w.fen());
    // When every weight is zero, the whole total lands on the last line.
    if (sum == 0) {
        shares.back() = total;
        return shares;
    }
    struct Rest
    {
        size_t index;
        __int128 remainder;
    };
    std::vector<Rest> rests;
    qint64 given = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // The 128-bit product keeps a large amount times a large weight from overflowing before
        // the division.
        const __int128 part = __int128(total.fen()) * std::max<qint64>(0, weights[i].fen());
        const qint64 whole = qint64(part / sum);
        shares[i] = Money::fromFen(whole);
        given += whole;
        rests.push_back({i, part % sum});
    }
    // A stable sort keeps the earlier line first on equal remainders.
    std::stable_sort(rests.begin(), rests.end(),
                     [](const Rest &a, const Rest &b) { return a.remainder > b.remainder; });
    // Division truncates toward zero, so a negative total also falls short by whole fen, and the
    // top-up then steps downward.
    const qint64 step = total.fen() >= 0 ? 1 : -1;
    // The shortfall is below one fen per line, so the loop ends within one pass over rests.
    for (size_t k = 0; given != total.fen(); k = (k + 1) % rests.size()) {
        shares[rests[k].index] += Money::fromFen(step);
        given += step;
    }
    return shares;
}

QStringList returnReceiptLines(const ReturnResult &r, const QDateTime &when)
{
    const QString rule(47, QLatin1Char('-'));
    QStringList lines;
    lines << QString(10, QLatin1Char(' ')) + QStringLiteral("退货单");
    lines << QStringLiteral("退货单号:") + r.tuiDanHo;
    lines << QStringLiteral("原销售单:") + r.outDanHo;
    lines << QStringLiteral("批准:") + r.allowedBy + QStringLiteral("  ") +
                 when.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    lines << rule;
    // Lines up with receiptLayout's four columns: name, quantity, an empty price column, and the
    // refund.
    lines << QStringLiteral("商品名称;数量;;退款;");
    qint64 quantity = 0;
    for (const ReturnedLine &l : r.lines) {
        lines << l.cName + QLatin1Char(';') + QString::number(l.quantity) + QStringLiteral(";;") +
                     l.refund.toString() + QLatin1Char(';');
        quantity += l.quantity;
    }
    lines << rule;
    lines << QStringLiteral("数量:") + QString::number(quantity) + QStringLiteral(";退款合计:;;") +
                 r.refund.toString() + QLatin1Char(';');
    // The debt line appears only when debt was lowered; the cash line always prints, even at 0.
    if (r.debtLowered > Money())
        lines << QStringLiteral("冲减欠款;;;") + r.debtLowered.toString() + QLatin1Char(';');
    lines << QStringLiteral("退还现金;;;") + r.cashOut.toString() + QLatin1Char(';');
    return lines;
}

Returns::Returns(Database &db, QString shopName, QString currentUser)
    : m_db(db), m_shopName(std::move(shopName)), m_currentUser(std::move(currentUser))
{
}

ReturnableBill Returns::load(const QString &outDanHo)
{
    // Trimmed, so a number typed or scanned with spaces around it still matches.
    const QString number = outDanHo.trimmed();
    ReturnableBill bill;
    bill.outDanHo = number;
    const auto head =
        m_db.rows(QStringLiteral("select sidanjain from Outdan where outDanHo=?"), {number});
    // A number absent from the settled sales but present among held lines gets its own message,
    // because a held sale is not yet settled.
    if (head.empty()) {
        if (m_db.scalar(QStringLiteral("select count(*) from waidanSainbin where outDanHo=?"),
                        {number})
                .toLongLong() > 0)
            throw DbError(QStringLiteral("这张单是挂单，还没有结账：") + number);
        throw DbError(QStringLiteral("找不到销售单：") + number);
    }
    bill.received = Money::fromStored(head.front().value(0));
    // Any jiandan row marks the bill as sold on credit, and post then lowers the debt before
    // paying out cash.
    bill.credit =
        m_db.scalar(QStringLiteral("select count(*) from jiandan where outDanHo=?"), {number})
            .toLongLong() > 0;

    // The two subqueries total what earlier returns of each line took back, in pieces and in
    // money. Ordering by ID gives the row order the dialog maps by.
    const auto rows = m_db.rows(
        QStringLiteral("select o.ID,o.SainbinID,o.cName,o.danwei,o.chensu,o.danjain,o.sabenjian,"
                       "(select coalesce(sum(t.chensu),0) from TuiSainbin t "
                       " where t.OutSainbinID=o.ID),"
                       "(select coalesce(sum(t.tuifei),0) from TuiSainbin t "
                       " where t.OutSainbinID=o.ID) "
                       "from OutSainbin o where o.outDanHo=? order by o.ID"),
        {number});
    std::vector<Money> weights;
    for (const QVariantList &r : rows) {
        ReturnableLine l;
        l.outSainbinId = r.value(0).toLongLong();
        l.sainbinId = r.value(1).toLongLong();
        l.cName = r.value(2).toString().trimmed();
        l.danwei = r.value(3).toString().trimmed();
        l.sold = r.value(4).toLongLong();
        l.cost = Money::fromStored(r.value(6));
        l.returned = r.value(7).toLongLong();
        l.refunded = Money::fromStored(r.value(8));
        // The weights are each line's danjain column, so shareOut spreads the received total in
        // proportion to it, and the shares add up to that total.
        weights.push_back(Money::fromStored(r.value(5)));
        bill.lines.push_back(l);
    }
    const std::vector<Money> shares = shareOut(bill.received, weights);
    for (size_t i = 0; i < bill.lines.size(); ++i)
        bill.lines[i].received = shares[i];
    return bill;
}

QString Returns::nextNumber(const QDateTime &when)
{
    const QString prefix = QStringLiteral("TH") + when.date().toString(QStringLiteral("yyyyMMdd"));
    const QString last =
        m_db.scalar(QStringLiteral("select max(tuiDanHo) from Tuidan where substr(tuiDanHo,1,?)=?"),
                    {prefix.size(), prefix})
            .toString()
            .trimmed();
    // When the day's highest number ends in 007 the next ends in 008, and a day's first number
    // ends in 001; past 999 the number simply grows to four digits.
    const int seq = last.isEmpty() ? 0 : last.mid(prefix.size()).toInt();
    return prefix + QStringLiteral("%1").arg(seq + 1, 3, 10, QLatin1Char('0'));
}

ReturnResult Returns::post(const ReturnRequest &request)
{
    ReturnResult result;
    try {
        // Zero counts are dropped here; negative counts stay in and are refused below.
        std::vector<ReturnRequest::Pick> picks;
        for (const ReturnRequest::Pick &p : request.picks)
            if (p.quantity != 0)
                picks.push_back(p);
        if (picks.empty())
            throw DbError(QStringLiteral("没有要退的商品。"));

        // The bill is loaded again here, inside the transaction, rather than taken from what the
        // dialog showed.
        Transaction tx(m_db);
        const ReturnableBill bill = load(request.outDanHo);
        struct Taken
        {
            const ReturnableLine *line;
            qint64 quantity;
            Money refund;
            Money cost;
        };
        std::vector<Taken> taken;
        for (const ReturnRequest::Pick &p : picks) {
            const auto it =
                std::find_if(bill.lines.begin(), bill.lines.end(), [&p](const ReturnableLine &l) {
                    return l.outSainbinId == p.outSainbinId;
                });
            if (it == bill.lines.end())
                throw DbError(QStringLiteral("这一行不在销售单上。"));
            qint64 already = 0;
            for (const Taken &t : taken)
                if (t.line == &*it)
                    already += t.quantity;
            // A line picked twice is checked on the sum of its picks: picks of 2 and 2 against 3
            // left fail on the second pick with "可退 1".
            if (p.quantity < 0 || already + p.quantity > it->left())
                throw DbError(QStringLiteral("退货数量超过可退数量：") + it->cName +
                              QStringLiteral("（可退 %1）").arg(it->left() - already));
            // The pointers into bill.lines stay valid because bill is const and never resized.
            taken.push_back({&*it, p.quantity, Money(), Money()});
        }
        // Refund and cost follow the quantity taken back so far, rounded once on the running
        // total: the refunds of a line never pass its share and its last piece clears it.
        for (Taken &t : taken) {
            const ReturnableLine &l = *t.line;
            qint64 before = l.returned;
            Money refundedBefore = l.refunded;
            for (const Taken &o : taken) {
                if (&o == &t)
                    break;
                if (o.line == t.line) {
                    before += o.quantity;
                    refundedBefore += o.refund;
                }
            }
            // Cost follows the same running-total rule as the refund.
            const Money costBefore = l.cost.scaled(before, l.sold);
            const qint64 after = before + t.quantity;
            const Money refundedAfter =
                after == l.sold ? l.received : l.received.scaled(after, l.sold);
            t.refund = refundedAfter - refundedBefore;
            t.cost = l.cost.scaled(after, l.sold) - costBefore;
        }

        qint64 quantity = 0;
        for (const Taken &t : taken) {
            result.refund += t.refund;
            quantity += t.quantity;
        }
        Money cost;
        for (const Taken &t : taken)
            cost += t.cost;

        if (bill.credit) {
            const Money owed = Money::fromStored(m_db.scalar(
                QStringLiteral("select coalesce(sum(zigongjain-coalesce(yesyiyao,0)),0) from "
                               "jiandan where outDanHo=?"),
                {bill.outDanHo}));
            // The refund first cuts what is still owed, never below zero. A refund of 30.00 with
            // 20.00 owed lowers the debt by 20.00 and pays 10.00 in cash; with nothing owed, or
            // less than nothing, all 30.00 is paid in cash.
            result.debtLowered = std::clamp(result.refund, Money(), std::max(owed, Money()));
            result.cashOut = result.refund - result.debtLowered;
            // Only the lowest-ID jiandan row of the sale is lowered.
            m_db.exec(QStringLiteral("update jiandan set zigongjain=round(zigongjain-?,2) "
                                     "where ID=(select min(ID) from jiandan where outDanHo=?)"),
                      {result.debtLowered.toSql(), bill.outDanHo});
        } else {
            result.cashOut = result.refund;
        }

        const QDateTime when = now();
        // Numbered inside the same transaction as the rows that use the number.
        result.tuiDanHo = nextNumber(when);
        const QString card = request.cardNumber.trimmed();
        // bazu always gets "-", and an empty card number is stored as "-".
        m_db.exec(QStringLiteral("insert into Tuidan (tuiDanHo,outDanHo,cExOutdate,tuifei,"
                                 "tuixian,tuiqian,sabenjian,chensu,CAHO,wili,pizhun,YesDenLuMi,"
                                 "bazu) values (?,?,?,?,?,?,?,?,?,?,?,?,'-')"),
                  {result.tuiDanHo, bill.outDanHo, nowText(), result.refund.toSql(),
                   result.cashOut.toSql(), result.debtLowered.toSql(), cost.toSql(), quantity,
                   card.isEmpty() ? QStringLiteral("-") : card, m_currentUser, request.allowedBy,
                   m_shopName});
        // Both statements are prepared once and reset after each line, so the loop reuses them.
        Statement row(m_db, QStringLiteral("insert into TuiSainbin (tuiDanHo,outDanHo,OutSainbinID,"
                                           "SainbinID,cName,danwei,chensu,tuifei,sabenjian) values "
                                           "(?,?,?,?,?,?,?,?,?)"));
        Statement stock(m_db, QStringLiteral("update Sainbin set chensu=chensu+? where ID=?"));
        StockMoves moves(m_db, m_currentUser);
        for (const Taken &t : taken) {
            row.bindAll({result.tuiDanHo, bill.outDanHo, t.line->outSainbinId, t.line->sainbinId,
                         t.line->cName, t.line->danwei, t.quantity, t.refund.toSql(),
                         t.cost.toSql()});
            row.exec();
            row.reset();
            stock.bindAll({t.quantity, t.line->sainbinId});
            stock.exec();
            stock.reset();
            // A stock move is logged only when exactly one product row was updated.
            if (m_db.changes() == 1)
                moves.recordRow(t.line->sainbinId, t.quantity, StockMoveKind::Return,
                                result.tuiDanHo);
        }

        LedgerEntry income;
        income.jioutDanHo = result.tuiDanHo;
        // The income is booked negative, under the return number, with the sale number in bazu.
        income.amount = -result.refund;
        income.sztype = kLedgerSaleIncome;
        income.saoziOption = QStringLiteral("退货退款");
        income.YesDenLuMi = m_shopName;
        income.wanlin = m_currentUser;
        income.bazu = bill.outDanHo;
        postLedgerEntry(m_db, income);

        // A single-line return names its product in ximu; a return of several lines gets a generic
        // text instead.
        const bool oneLine = taken.size() == 1;
        // liyun is cost minus refund, and the money columns carry the refund or the cost negated.
        m_db.exec(QStringLiteral("insert into yaingong(cbiho,outDanHo,ximu,liyun,danjain,"
                                 "yujiaojain,benjain,sidanjain,bazu,jeiDate,wili)values "
                                 "(?,?,?,?,?,?,?,?,?,?,?)"),
                  {m_currentUser, result.tuiDanHo,
                   oneLine ? taken.front().line->cName : QStringLiteral("退回一批商品"),
                   (cost - result.refund).toSql(), (-result.refund).toSql(),
                   (-result.refund).toSql(), (-cost).toSql(), (-result.refund).toSql(),
                   QStringLiteral("退货"), nowText(), m_currentUser});

        // When a card number was given, that card's usfei is lowered by the refund.
        if (!card.isEmpty())
            m_db.exec(QStringLiteral("update feica set usfei=round(usfei-?,2) where caho=?"),
                      {result.refund.toSql(), card});
        tx.commit();
        // The success fields are filled only after the commit.
        result.ok = true;
        result.outDanHo = bill.outDanHo;
        result.allowedBy = request.allowedBy;
        for (const Taken &t : taken)
            result.lines.push_back({t.line->cName, t.quantity, t.refund});
    } catch (const DbError &e) {
        // Reset, so figures set before the throw, such as refund or cashOut, are not reported.
        result = ReturnResult();
        result.error = e.message();
    }
    return result;
}

} // namespace pyt
