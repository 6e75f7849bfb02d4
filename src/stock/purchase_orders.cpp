/*
 * Stores purchase orders as rows of jinSainbin that share one DanHo number, and takes an order
 * into stock. Order numbers come from BillNumbers: proposeNumber only reads, while drawNumber,
 * which runs when an order gets its first line, advances the counter stored in zibiaoDanHo. Every
 * write checks the line total with lineTotal first. convert copies an order's lines into Sainbin
 * as new products, records their stock moves, and posts a ledger entry and an expense row, all in
 * one transaction. clipboardText formats an order as padded text.
 */
#include "stock/purchase_orders.h"

#include "db/bill_numbers.h"
#include "db/textfmt.h"
#include "finance/ledger_posting.h"
#include "stock/stock_moves.h"

#include <type_traits>

namespace pyt {

namespace {

const QString kPrefix = QStringLiteral("DI");
const QString kStockInExpense = QStringLiteral("进货支出");

QString orDash(const QString &text)
{
    // Blank or whitespace-only text is stored as "-".
    return text.trimmed().isEmpty() ? QStringLiteral("-") : text;
}

QVariant timeOrNull(const QDateTime &when)
{
    // An invalid date-time is stored as NULL instead of text.
    return when.isValid() ? QVariant(dateTimeText(when)) : QVariant();
}

// The count at the end of a DI number; -1 when it is not a number.
qlonglong sequenceOf(const QString &number)
{
    bool ok = false;
    // Only the last three characters count: a number ending in 012 gives 12, and one ending in
    // letters gives -1.
    const qlonglong n = number.right(3).toLongLong(&ok);
    return ok ? n : -1;
}

// The posting routine's amount field, whether it holds a double or a Money.
template <typename Amount> Amount ledgerAmount(Money m)
{
    // For a floating-point amount the fen count is divided by 100, so 1250 fen becomes 12.5.
    if constexpr (std::is_same_v<Amount, Money>)
        return m;
    else
        return Amount(m.fen()) / 100;
}

} // namespace

QStringList PurchaseOrders::orderNumbers()
{
    QStringList out;
    // Grouping gives each order number once, in text order.
    for (const QVariantList &row :
         m_db.rows(QStringLiteral("select DanHo from jinSainbin group by DanHo order by DanHo")))
        out << row.value(0).toString();
    return out;
}

BoundQuery PurchaseOrders::allLines()
{
    return {QStringLiteral("select * from jinSainbin"), {}};
}

BoundQuery PurchaseOrders::linesOf(const QString &order)
{
    return {QStringLiteral("select * from jinSainbin where DanHo=?"), {order}};
}

GridColumns PurchaseOrders::lineColumns()
{
    return {
        GridColumn(QStringLiteral("序号"), QStringLiteral("ID"), 50).footer(QStringLiteral("小计")),
        GridColumn(QStringLiteral("商品名称"), QStringLiteral("cName"), 150),
        GridColumn(QStringLiteral("单价"), QStringLiteral("cinpujian"), 70).format("0.00"),
        GridColumn(QStringLiteral("数量"), QStringLiteral("cinputsu"), 68).sum(),
        GridColumn(QStringLiteral("总价格"), QStringLiteral("zhoncinpu"), 90)
            .format(QStringLiteral("￥0.00"))
            .sum(),
        GridColumn(QStringLiteral("定购时间"), QStringLiteral("cinputdate"), 140),
        GridColumn(QStringLiteral("联系人"), QStringLiteral("cxinho"), 70),
        GridColumn(QStringLiteral("联系人电话"), QStringLiteral("cbiho"), 100),
        GridColumn(QStringLiteral("完成日期"), QStringLiteral("cExOutdate"), 140),
        GridColumn(QStringLiteral("供货单位"), QStringLiteral("gongdan"), 120),
        GridColumn(QStringLiteral("操作员"), QStringLiteral("wanlin"), 70),
    };
}

QString PurchaseOrders::proposeNumber(const QDateTime &when)
{
    BillNumbers numbers(m_db);
    // With no stored DI counter, the first number is DI, then the eight-digit date, then 001;
    // otherwise BillNumbers gives the next number.
    if (numbers.stored(kPrefix).isEmpty())
        return kPrefix + when.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("001");
    return numbers.nextOrder(when);
}

std::optional<Money> PurchaseOrders::lineTotal(Money price, qint64 quantity)
{
    // A negative price or quantity is refused, and a zero in either gives a zero total. Otherwise
    // the quantity is compared with kMaxFen divided by the price in fen before multiplying, so the
    // product cannot overflow; the zero check before it also keeps that division from dividing by
    // zero. At a price of 1250 fen, any quantity above kMaxFen/1250 is refused.
    if (quantity < 0 || price.isNegative())
        return std::nullopt;
    if (price.isZero() || quantity == 0)
        return Money();
    if (quantity > Money::kMaxFen / price.fen())
        return std::nullopt;
    return price * quantity;
}

QString PurchaseOrders::drawNumber(const QString &proposed, const QDateTime &when)
{
    BillNumbers numbers(m_db);
    const QString counter = numbers.stored(kPrefix);
    // The first DI number ever drawn is stored as the counter itself.
    if (counter.isEmpty()) {
        m_db.exec(QStringLiteral("insert into zibiaoDanHo (DanHo) values (?)"), {proposed});
        return proposed;
    }
    // A number at or below the counter was drawn before (its lines since deleted): keep it.
    if (sequenceOf(proposed) >= 0 && sequenceOf(proposed) <= sequenceOf(counter))
        return proposed;
    // Otherwise the next number replaces the counter row. For a counter ending 005, a proposed
    // number ending 003 is kept, while one ending 006 draws a new number.
    const QString next = numbers.nextOrder(when);
    m_db.exec(QStringLiteral("update zibiaoDanHo set DanHo=? where DanHo=?"), {next, counter});
    return next;
}

QString PurchaseOrders::addLine(const QString &order, const OrderLine &line, const QDateTime &when)
{
    const auto total = lineTotal(line.cinpujian, line.cinputsu);
    // Quantities below 1 are refused here as well as overflowing totals, with the same message.
    if (line.cinputsu < 1 || !total)
        throw OrderRefused(QStringLiteral("总价格太大了。"));
    Transaction tr(m_db);
    // Only an order with no lines yet draws a number; further lines reuse the order number as
    // given.
    const bool hasLines =
        m_db.scalar(QStringLiteral("select count(*) from jinSainbin where DanHo=?"), {order})
            .toLongLong() > 0;
    const QString number = hasLines ? order : drawNumber(order, when);
    insertLine(number, line, *total);
    // The number draw and the insert commit together.
    tr.commit();
    return number;
}

QString PurchaseOrders::writeOrder(const std::vector<OrderLine> &lines, const QDateTime &when)
{
    std::vector<Money> totals;
    // Every line is checked before anything is written, so one bad line refuses the whole order.
    for (const OrderLine &line : lines) {
        const auto total = lineTotal(line.cinpujian, line.cinputsu);
        if (line.cinputsu < 1 || !total)
            throw OrderRefused(QStringLiteral("总价格太大了。"));
        totals.push_back(*total);
    }
    if (lines.empty())
        throw OrderRefused(QStringLiteral("订单中没有商品。"));
    // The number is proposed and drawn at once, and then every line is written under it.
    const QString number = drawNumber(proposeNumber(when), when);
    for (std::size_t i = 0; i < lines.size(); ++i)
        insertLine(number, lines[i], totals[i]);
    return number;
}

void PurchaseOrders::insertLine(const QString &number, const OrderLine &line, Money total)
{
    const QString supplier = orDash(line.gongdan);
    const QString unit = orDash(line.danwei);
    // The supplier fills both gongdan and candi, and the unit fills both indanwei and danwei.
    // catypepaid and catypeid are 0, and barcode and bazu are '-'.
    m_db.exec(
        QStringLiteral("insert into jinSainbin (cName,cinpujian,cinputsu,zhoncinpu,catypepaid,"
                       "catypeid,bianma,gongdan,cinputdate,cxinho,cbiho,DanHo,cExOutdate,"
                       "wanlin,barcode,indanwei,danwei,candi,bazu) "
                       "values (?,?,?,?,0,0,?,?,?,?,?,?,?,?,'-',?,?,?,'-')"),
        {line.cName, line.cinpujian.toSql(), line.cinputsu, total.toSql(), line.bianma, supplier,
         timeOrNull(line.cinputdate), orDash(line.cxinho), orDash(line.cbiho), number,
         timeOrNull(line.cExOutdate), line.wanlin, unit, unit, supplier});
}

bool PurchaseOrders::modifyLine(qint64 id, const OrderLine &line)
{
    const auto total = lineTotal(line.cinpujian, line.cinputsu);
    if (line.cinputsu < 1 || !total)
        throw OrderRefused(QStringLiteral("总价格太大了。"));
    // A modification does not update the supplier, unit, barcode or bazu columns.
    QString sql = QStringLiteral("update jinSainbin set cName=?,cinpujian=?,cinputsu=?,"
                                 "zhoncinpu=?,cinputdate=?,cxinho=?,cbiho=?,cExOutdate=?,wanlin=?");
    QVariantList params{line.cName,         line.cinpujian.toSql(),      line.cinputsu,
                        total->toSql(),     timeOrNull(line.cinputdate), orDash(line.cxinho),
                        orDash(line.cbiho), timeOrNull(line.cExOutdate), line.wanlin};
    // An empty category code keeps the stored bianma.
    if (!line.bianma.isEmpty()) {
        sql += QStringLiteral(",bianma=?");
        params << line.bianma;
    }
    sql += QStringLiteral(" where ID=?");
    params << id;
    m_db.exec(sql, params);
    // Returns true only when exactly one row changed, so an unknown ID returns false.
    return m_db.changes() == 1;
}

bool PurchaseOrders::removeLine(qint64 id)
{
    m_db.exec(QStringLiteral("delete from jinSainbin where ID=?"), {id});
    return m_db.changes() == 1;
}

int PurchaseOrders::removeOrder(const QString &order)
{
    m_db.exec(QStringLiteral("delete from jinSainbin where DanHo=?"), {order});
    // Returns how many lines were deleted, which is 0 for an unknown order.
    return m_db.changes();
}

std::vector<OrderPartner> PurchaseOrders::partners()
{
    std::vector<OrderPartner> out;
    // Rows come in ID order; the page relies on this fixed order to keep its three partner lists
    // aligned by index.
    for (const QVariantList &row :
         m_db.rows(QStringLiteral("select cName,cNainName,cTilew,cYinzan,cYinName,cKaiYinzan "
                                  "from Wandaiwei order by ID"))) {
        auto text = [&row](int i) { return row.value(i).toString(); };
        out.push_back({text(0), text(1), text(2), text(3), text(4), text(5)});
    }
    return out;
}

std::optional<OrderConversion> PurchaseOrders::convert(const QString &order,
                                                       const OrderArrival &arrival,
                                                       const QString &codePrefix,
                                                       const QDateTime &when)
{
    // A blank supplier makes no conversion and writes nothing, because the check comes before the
    // transaction opens.
    if (arrival.gongdan.trimmed().isEmpty())
        return std::nullopt;
    const QString moment = dateTimeText(when);

    Transaction tr(m_db);
    Statement lines(m_db, QStringLiteral("select cName,catypeid,catypepaid,cinputsu,cinpujian,"
                                         "indanwei,zhoncinpu,danwei,candi,bianma "
                                         "from jinSainbin where DanHo=? order by ID"));
    lines.bind(1, order);
    std::vector<QVariantList> rows;
    // All lines are read before the stock-in number is drawn, so an empty order is refused before
    // any number is taken.
    while (lines.step())
        rows.push_back(lines.row());
    if (rows.empty())
        throw OrderRefused(QStringLiteral("订单中没有商品。"));

    OrderConversion out;
    BillNumbers numbers(m_db);
    // One stock-in number covers every product made from the order.
    out.stockInBill = numbers.drawStockInForOrder(when);
    Catalogue catalogue(m_db);
    for (const QVariantList &r : rows) {
        const QString name = r.value(0).toString();
        const Money price = Money::fromStored(r.value(4));
        const Money amount = Money::fromStored(r.value(6));
        out.total += amount;
        // Each line becomes a new product with a fresh code from codePrefix. A NULL catypeid or
        // catypepaid becomes 0, the quantity fills both cinputsu and chensu, danjain is twice the
        // price, and a NULL bianma becomes '-'.
        m_db.exec(
            QStringLiteral(
                "insert into Sainbin(cbiho,barcode,cName,cjiName,cxinho,DanHo,cweige,catypeid,"
                "catypepaid,cinputsu,cinpujian,indanwei,zhoncinpu,danwei,danjain,candi,chensan,"
                "chenxai,chensu,YesDenLuMi,wanlin,yesprn,cinputdate,cExOutdate,bianma,bazu) "
                "VALUES(?,?,?,'-','-',?,'-',?,?,?,?,?,?,?,?,?,1000,1,?,?,?,0,?,?,?,?)"),
            {catalogue.nextProductCode(codePrefix),
             Catalogue::nameBarcode(name),
             name,
             out.stockInBill,
             r.value(1).isNull() ? QVariant(0) : r.value(1),
             r.value(2).isNull() ? QVariant(0) : r.value(2),
             r.value(3).toLongLong(),
             price.toSql(),
             r.value(5),
             amount.toSql(),
             r.value(7),
             (price * 2).toSql(),
             r.value(8),
             r.value(3).toLongLong(),
             m_shopLogin,
             m_user,
             moment,
             moment,
             r.value(9).isNull() ? QVariant(QStringLiteral("-")) : r.value(9),
             arrival.bazu});
        // The new product's ID is kept for the result and used for its stock-in move.
        out.productIds.push_back(m_db.lastInsertId());
        StockMoves(m_db, m_user)
            .recordRow(out.productIds.back(), r.value(3).toLongLong(), StockMoveKind::StockIn,
                       out.stockInBill);
    }
    // The order total is checked only after all products are inserted, and throwing here happens
    // before the commit.
    if (!out.total.fitsColumn())
        throw OrderRefused(QStringLiteral("订单总价格太大了。"));

    LedgerEntry entry;
    entry.jioutDanHo = out.stockInBill;
    entry.amount = ledgerAmount<decltype(entry.amount)>(out.total);
    entry.sztype = kLedgerStockInExpense;
    entry.saoziOption = kStockInExpense;
    entry.YesDenLuMi = m_shopLogin;
    entry.wanlin = m_user;
    entry.gongdan = arrival.gongdan;
    entry.gongdanHao = arrival.gongdanHao;
    entry.feigauhao = arrival.feigauhao;
    entry.feigauDate = dateText(arrival.feigauDate);
    entry.bazu = arrival.bazu;
    postLedgerEntry(m_db, entry);

    // The expense row gets its own number, separate from the stock-in bill.
    out.expenseBill = numbers.drawExpenseForOrder(when);
    m_db.exec(QStringLiteral("insert into OutZanMu (ZanMuName,DanHo,xianmu,zutype,zizu,zuDate,"
                             "inDate,wanlin,bazu) VALUES(?,?,?,?,?,?,?,?,?)"),
              {kStockInExpense, out.expenseBill, kStockInExpense, kLedgerStockInExpense,
               out.total.toSql(), moment, moment, m_user, arrival.bazu});
    // Products, moves, the ledger entry and the expense row are committed together.
    tr.commit();
    return out;
}

QString PurchaseOrders::paddedName(const QString &name)
{
    // Characters below 256 count as half a column and all others as one, so width = narrow/2 +
    // wide. Names of width 8 or less get 2*(9-width) spaces, then 1 more space for an odd narrow
    // count or 2 for an even one. For abc, width 1 gives 16 + 1 = 17 spaces; for two wide
    // characters it gives 14 + 2 = 16.
    int narrow = 0;
    int wide = 0;
    for (const QChar c : name)
        (c.unicode() < 256 ? narrow : wide) += 1;
    const int width = narrow / 2 + wide;
    QString out = name;
    if (width <= 8)
        out += QString(2 * (8 - width + 1), QLatin1Char(' '));
    out += QString(narrow % 2 ? 1 : 2, QLatin1Char(' '));
    return out;
}

QString PurchaseOrders::clipboardText(const std::vector<std::pair<QString, qint64>> &lines)
{
    QString out;
    for (const auto &[name, quantity] : lines)
        out += paddedName(name) + QString::number(quantity) + QStringLiteral("\r\n");
    return out;
}

} // namespace pyt
