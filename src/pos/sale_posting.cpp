/*
 * Turns the basket into one sale inside a single transaction. post() reads the basket lines,
 * prices them at the card's rate and writes one sold row per line. It lowers the stock, writes the
 * bill header and the income ledger entry, and runs the caller's work-log writer. It then empties
 * the basket and advances the bill number. AddOUtSainbinsql is the cash form, passing
 * writeCashWorkLog as that writer. A DbError anywhere rolls back all of it and restores the card
 * record the caller passed in.
 */
#include "pos/sale_posting.h"

#include "db/bill_numbers.h"
#include "db/textfmt.h"
#include "finance/ledger_posting.h"
#include "people/card_level.h"
#include "stock/stock_moves.h"

namespace pyt {

// The card-type list is held by reference, so it must outlive this object; cardLevel reads it on
// every card step.
SalePosting::SalePosting(Database &db, std::vector<Tfeitype> &cardTypes, QString shopName,
                         QString currentUser)
    : m_db(db), m_cardTypes(cardTypes), m_shopName(std::move(shopName)),
      m_currentUser(std::move(currentUser))
{
}

// The line amount comes from the caller (post passes the rated amount), while the unit price is
// the line's own sijindanjain, so the two may not multiply out.
QString SalePosting::receiptEntry(const BasketLine &line, Money lineAmount)
{
    // The fields are ';'-separated, so a ';' inside a name or unit becomes the full-width one.
    const auto safe = [](QString text) { return text.replace(QLatin1Char(';'), QChar(0xFF1B)); };
    return safe(line.cName) + QLatin1Char(';') + safe(line.danwei.trimmed()) + QLatin1Char(';') +
           QString::number(line.chensu) + QLatin1Char(';') + line.sijindanjain.toShortString() +
           QLatin1Char(';') + lineAmount.toShortString();
}

namespace {

// One point per ten yuan, the spend first rounded to whole yuan.
qint64 pointsFor(Money spent)
{
    // Integer division drops the remainder: a spend rounding to 126 yuan earns 12 points, one
    // under 10 yuan earns none.
    return spent.roundedYuan() / 10;
}

} // namespace

// On entry hh.usfei holds only this sale's spend; afterwards hh.usfei holds the card's total,
// which is what cardLevel judges the level by.
void SalePosting::cardStep(Tfeitype &hh)
{
    const QString cardNumber = hh.caho;
    const Money saleSpending = hh.usfei;
    const qint64 points = pointsFor(saleSpending);
    hh.jinfen += hh.Oldjinfen;
    hh.usfei += hh.Oldusfei;

    int newType = hh.Oldctype;
    const Tfeitype *level = cardLevel(m_cardTypes, hh);
    const bool levelChanged = level && level->ctype != hh.Oldctype;
    if (levelChanged)
        newType = level->ctype;
    // Every sale counts towards the card, so its stored totals can reach the next level.
    // round(…,2) keeps the sum on whole fen however often it is added to.
    m_db.exec(QStringLiteral("Update feica set cisu=cisu+1,usfei=round(usfei+?,2),"
                             "jinfen=jinfen+?,catype=? where caho=?"),
              {saleSpending.toSql(), points, newType, cardNumber});
    // On a level change the caller's record becomes the new level's type row with its card number
    // cleared, so later steps see that level's rate and bazu.
    if (levelChanged) {
        hh = *level;
        hh.caho.clear();
    }
}

bool SalePosting::AddOUtSainbinsql(const SaleOrder &order, QStringList &aabb, Tfeitype &hh)
{
    return post(order, aabb, hh, [this](Database &, const SaleOrder &o, const PostingTotals &t) {
        writeCashWorkLog(o, t);
    });
}

bool SalePosting::post(const SaleOrder &order, QStringList &aabb, Tfeitype &hh,
                       const WorkLogWriter &workLog)
{
    m_lastError.clear();
    aabb.clear();
    // The copy lets a failed posting hand the caller back the card exactly as it came, undoing
    // cardStep's changes.
    const Tfeitype cardBefore = hh;
    try {
        SaleBasket basket(m_db);
        PostingTotals totals;
        totals.lines = basket.lines();
        // An empty basket fails before any transaction opens, so nothing is written.
        if (totals.lines.empty()) {
            m_lastError = QStringLiteral("没账可结！！");
            return false;
        }
        const QString billNumber = order.OutDanho.trimmed();

        Transaction tx(m_db);
        // Received is priced before cardStep, at the rate the card had when the customer paid. A
        // level reached by this sale does not change what he is booked as paying.
        totals.received = hh.feilu.apply(order.addsoft);
        // Only a card that was found carries a type name; a typed number alone changes nothing.
        if (hh.caho.size() > 3 && !hh.CAHOtype.isEmpty())
            cardStep(hh);
        // Taken after cardStep, so the sold lines carry the new level's rate when the sale lifts
        // the card.
        const Rate rate = hh.feilu;

        Statement sold(
            m_db, QStringLiteral("insert into OutSainbin (SainbinID,cbiho,cName,cxinho,barcode,"
                                 "danwei,DanHo,feilu,CAHO,OutDanHo,danjain,chensu,sabenjian,"
                                 "cExOutdate,wanlin,catypeid,catypepaid,bianma,cinpujian,candi,"
                                 "cinputdate,cXiaotype,bifajian,mindanjain,mandanjain,YesDenLuMi)"
                                 " values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        Statement stock(m_db, QStringLiteral("UpDate Sainbin set chensu=chensu-? where ID=?"));
        StockMoves moves(m_db, m_currentUser);
        for (const BasketLine &l : totals.lines) {
            const qint64 q = l.chensu;
            totals.quantity += q;
            const Money a = rate.apply(l.saofei);
            // times() gives nothing when the cost overflows; the throw rolls back the whole sale,
            // including lines already written.
            const std::optional<Money> cost = l.cinpujian.times(q);
            if (!cost)
                throw DbError(QStringLiteral("进货成本太大：") + l.cName);
            const Money c = *cost;
            totals.cost += c;
            totals.discounted += a;
            aabb << receiptEntry(l, a);

            sold.bindAll({l.SainbinID,
                          l.cbiho.trimmed(),
                          l.cName.trimmed(),
                          l.cxinho.trimmed(),
                          l.barcode.trimmed(),
                          l.danwei.trimmed(),
                          l.DanHo.trimmed(),
                          rate.toSql(),
                          l.CAHO.trimmed(),
                          billNumber,
                          a.toSql(),
                          q,
                          c.toSql(),
                          l.cExOutdate,
                          l.wanlin,
                          l.catypeid,
                          l.catypepaid,
                          l.bianma.trimmed(),
                          l.cinpujian.toSql(),
                          l.candi,
                          l.cinputdate,
                          order.cXiaotype,
                          l.bifajian.toSql(),
                          l.mindanjain.toSql(),
                          l.mandanjain.toSql(),
                          m_shopName});
            sold.exec();
            // Reset lets each prepared statement be bound again for the next basket line.
            sold.reset();
            stock.bindAll({q, l.SainbinID});
            stock.exec();
            stock.reset();
            // A stock move is recorded only when exactly one stock row was lowered; a line whose
            // stock row is gone is still sold, without a move.
            if (m_db.changes() == 1)
                moves.record(l.cbiho, l.SainbinID, l.cName, -q, StockMoveKind::Sale, billNumber);
        }

        // The bill's seller is taken from the last basket line.
        const QString seller = totals.lines.back().wanlin.trimmed();
        m_db.exec(QStringLiteral("INSERT INTO Outdan (outDanHo,cExOutdate,sabenjian,yujiaojain,"
                                 "sidanjain,cuilu,feilu,CAHO,wanlin,YesDenLuMi,adder,ccName,"
                                 "cXiaotype,bazu) VALUES(?,?,?,?,?,0,?,'-',?,?,?,?,?,'-')"),
                  {billNumber, nowText(), totals.cost.toSql(), order.yusoft.toSql(),
                   totals.received.toSql(), rate.toSql(), seller, m_shopName, order.adder,
                   order.ccName, order.cXiaotype});

        LedgerEntry income;
        income.jioutDanHo = billNumber;
        income.amount = totals.received;
        income.sztype = kLedgerSaleIncome;
        income.saoziOption = QStringLiteral("售货收入");
        income.YesDenLuMi = m_shopName;
        income.wanlin = m_currentUser;
        income.adder = order.adder;
        income.ccName = order.ccName;
        income.cXiaotype = order.cXiaotype;
        // After a level change this is the new level's bazu, not the card's earlier one.
        income.bazu = hh.bazu;
        insertLedgerEntry(m_db, income);

        SaleOrder trimmed = order;
        trimmed.OutDanho = billNumber;
        // The writer runs inside the transaction, so a throw from it also undoes the sale.
        workLog(m_db, trimmed, totals);

        // Emptying the basket belongs to the sale: a basket left full after a commit would sell
        // the same goods twice.
        m_db.exec(QStringLiteral("delete from LinSainbin"));
        // The number advances with the sale it numbers: after a crash it is either used and
        // advanced, or neither.
        if (!billNumber.isEmpty())
            BillNumbers(m_db).advanceSale(billNumber, now());
        tx.commit();
        return true;
    } catch (const DbError &e) {
        // The transaction guard has rolled back; the card record goes back with it.
        hh = cardBefore;
        // Entries added before the failure are dropped so no receipt is printed for a rolled-back
        // sale.
        aabb.clear();
        m_lastError = e.message();
        m_db.logError(QStringLiteral("AddOUtSainbinsql ") + e.message());
        return false;
    }
}

// Profit is received minus cost: received 90 against cost 60 books 30. A single-line sale names
// its product; several lines get one collective label.
void SalePosting::writeCashWorkLog(const SaleOrder &order, const PostingTotals &totals)
{
    const bool oneLine = totals.lines.size() == 1;
    const QString item = oneLine ? totals.lines.front().cName : QStringLiteral("出售一批商品");
    const QString remark = oneLine ? QStringLiteral("销售商品") : QStringLiteral("出售一批商品");
    m_db.exec(QStringLiteral("insert into yaingong(cbiho,outDanHo,ximu,liyun,danjain,yujiaojain,"
                             "benjain,sidanjain,bazu,jeiDate,wili)values (?,?,?,?,?,?,?,?,?,?,?)"),
              {totals.lines.back().wanlin.trimmed(), order.OutDanho, item,
               (totals.received - totals.cost).toSql(), totals.discounted.toSql(),
               order.yusoft.toSql(), totals.cost.toSql(), totals.received.toSql(), remark,
               nowText(), m_currentUser});
}

} // namespace pyt
