/*
 * Builds the restocking list from one SQL statement over sold lines, returns and batches, then
 * works out each product's days of stock left and a suggested quantity, and sorts the lines by
 * supplier. The lines, with any quantities the user has edited, come back in for three uses.
 * setLowerLimit writes a limit to every batch of the given codes. makeOrders writes one purchase
 * order per supplier through PurchaseOrders in a single transaction. stage fills a temporary table
 * that the print (laid out by printColumns) and the export read. Restocking holds only a reference
 * to the database, and each method opens its own statements and transactions.
 */
#include "stock/restocking.h"

#include "stock/purchase_orders.h"

#include <algorithm>
#include <map>

namespace pyt {

namespace {

// Sold lines of the period (a range on the stored dates, on their date index) less what came
// back; the batches of each product code through the code-and-stock index, the bare columns
// taken from the batch with the highest ID; the supplier from the stock-in bills' ledger rows.
const char kListSql[] = R"(
with sold as (
    select o.cbiho as code,
           sum(coalesce(o.chensu, 0))
             - sum(coalesce((select sum(t.chensu) from TuiSainbin t
                             where t.OutSainbinID = o.ID), 0)) as qty
    from OutSainbin o
    where o.cExOutdate >= ?1 and o.cExOutdate < ?2
    group by o.cbiho),
held as (
    select cbiho as code, sum(coalesce(chensu, 0)) as stock, max(ID) as lastId,
           coalesce(chenxai, 0) as lower
    from Sainbin
    group by cbiho),
cat as (
    select bianma, min(cName) as name from Saincatype group by bianma)
select h.code, p.ID, p.cName, p.bianma, c.name, h.stock, h.lower, coalesce(p.chensan, 0),
       coalesce(s.qty, 0), p.cinpujian,
       coalesce(nullif(trim(coalesce(p.indanwei, '')), ''), nullif(p.danwei, '-'), p.danwei),
       (select z.gongdan from Sainbin b
          join saozizhongtable z on z.jioutDanHo = b.DanHo and +z.sztype = 7
        where b.cbiho = h.code and trim(coalesce(z.gongdan, '')) not in ('', '-')
        order by b.ID desc limit 1) as supplier
from held h
left join sold s on s.code = h.code
cross join Sainbin p
left join cat c on c.bianma = p.bianma
where p.ID = h.lastId and (h.stock <= h.lower or (s.qty > 0 and h.stock * ?4 < ?3 * s.qty))
)";

// Divides and rounds up, giving 0 for a zero or negative dividend; b is expected to be positive.
// For example, ceilDiv(14, 30) = (14 + 29) / 30 = 1 and ceilDiv(0, 30) = 0.
qint64 ceilDiv(qint64 a, qint64 b)
{
    return a <= 0 ? 0 : (a + b - 1) / b;
}

} // namespace

QString RestockLine::daysLeftText() const
{
    // With no sales there is no pace, so the text is empty rather than a number.
    if (!daysLeftTenths)
        return {};
    // Splits the tenths into whole days and one decimal digit: 73 gives "7.3" and 5 gives "0.5".
    // The value is never negative because lines() clamps the stock at 0.
    return QStringLiteral("%1.%2").arg(*daysLeftTenths / 10).arg(*daysLeftTenths % 10);
}

qint64 Restocking::suggestedQuantity(const RestockLine &line, int warningDays, RestockMode mode)
{
    // In DaysOfSales mode the target is twice the warning days at the daily pace, rounded up. For
    // example, 7 warning days and 45 sold give ceilDiv(2 * 7 * 45, 30) = ceilDiv(630, 30) = 21;
    // negative sales count as 0.
    const qint64 target =
        mode == RestockMode::UpToUpperLimit
            ? line.upperLimit
            : ceilDiv(2 * qint64(warningDays) * std::max<qint64>(line.sold, 0), kSalesDays);
    // The target is raised to at least one above the lower limit, then the stock is taken off.
    // With stock 3, lower limit 5 and target 21 the result is max(21, 6) - 3 = 18. If the stock
    // already exceeds the target, the result is 0.
    return std::max<qint64>(0, std::max(target, line.lowerLimit + 1) - line.stock);
}

std::vector<RestockLine> Restocking::lines(const QDate &today, int warningDays, RestockMode mode)
{
    // The window is the 30 days ending today inclusive: from is today minus 29 days and until is
    // tomorrow. The statement compares these yyyy-MM-dd strings with >= and <.
    const QString from = today.addDays(1 - kSalesDays).toString(QStringLiteral("yyyy-MM-dd"));
    const QString until = today.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    std::vector<RestockLine> out;
    Statement st(m_db, QString::fromUtf8(kListSql));
    // ?3 is warningDays and ?4 is kSalesDays. So "stock * 30 < 7 * sold" means the stock lasts
    // fewer than 7 days at the 30-day pace, tested in integers without dividing.
    st.bindAll({from, until, warningDays, kSalesDays});
    while (st.step()) {
        RestockLine l;
        l.code = st.text(0).trimmed();
        l.productId = st.integer(1);
        l.name = st.text(2);
        l.categoryCode = st.text(3);
        l.category = st.text(4);
        l.stock = st.integer(5);
        l.lowerLimit = st.integer(6);
        l.upperLimit = st.integer(7);
        l.sold = st.integer(8);
        l.lastPrice = Money::fromStored(st.value(9));
        l.unit = st.text(10);
        l.supplier = st.text(11).trimmed();
        // Days left in tenths, rounded down by integer division. For example, stock 12 and sold 45
        // give 12 * 30 * 10 / 45 = 80, shown as 8.0 days. A negative stock counts as 0.
        if (l.sold > 0)
            l.daysLeftTenths = std::max<qint64>(l.stock, 0) * kSalesDays * 10 / l.sold;
        l.quantity = suggestedQuantity(l, warningDays, mode);
        out.push_back(std::move(l));
    }
    // Sorted here: in the statement the supplier's subquery would run again for the order.
    std::sort(out.begin(), out.end(), [](const RestockLine &a, const RestockLine &b) {
        // A line without a supplier sorts after every named one; named suppliers sort by name,
        // then by product code.
        if (a.supplier.isEmpty() != b.supplier.isEmpty())
            return b.supplier.isEmpty();
        if (a.supplier != b.supplier)
            return a.supplier < b.supplier;
        return a.code < b.code;
    });
    return out;
}

int Restocking::setLowerLimit(const QStringList &codes, qint64 limit)
{
    // One prepared update is reused for each code. changes() after each exec adds the number of
    // batches that code matched, so a code with no batches adds 0.
    Transaction tr(m_db);
    Statement st(m_db, QStringLiteral("update Sainbin set chenxai=? where cbiho=?"));
    int changed = 0;
    for (const QString &code : codes) {
        st.reset();
        st.bindAll({limit, code});
        st.exec();
        changed += m_db.changes();
    }
    tr.commit();
    return changed;
}

std::vector<RestockOrder> Restocking::makeOrders(const std::vector<RestockLine> &lines,
                                                 const QString &user, const QDateTime &when)
{
    // Suppliers in the order the lines first name them; their lines in list order.
    std::vector<QString> suppliers;
    std::map<QString, std::vector<const RestockLine *>> bySupplier;
    // Every line is checked before anything is written, so any refusal throws while the database
    // is still untouched.
    for (const RestockLine &l : lines) {
        if (l.supplier.trimmed().isEmpty())
            throw OrderRefused(QStringLiteral("“%1”没有供货单位，不能生成订货单。").arg(l.name));
        if (l.quantity < 1)
            throw OrderRefused(QStringLiteral("“%1”的订货数量不能少于1。").arg(l.name));
        if (!PurchaseOrders::lineTotal(l.lastPrice, l.quantity))
            throw OrderRefused(QStringLiteral("“%1”的总价格太大了。").arg(l.name));
        // A supplier's first line fixes its place in suppliers; bySupplier keeps the pointers to
        // its lines in list order.
        if (!bySupplier.count(l.supplier))
            suppliers.push_back(l.supplier);
        bySupplier[l.supplier].push_back(&l);
    }

    PurchaseOrders orders(m_db, QString(), user);
    std::map<QString, OrderPartner> partners;
    for (const OrderPartner &p : orders.partners())
        partners.emplace(p.cName, p); // the first partner of a name, as the page's lists do

    std::vector<RestockOrder> out;
    Transaction tr(m_db);
    for (const QString &supplier : suppliers) {
        // A supplier with no partner of that name still gets an order, only without cxinho and
        // cbiho.
        const auto partner = partners.find(supplier);
        std::vector<OrderLine> orderLines;
        RestockOrder made;
        made.supplier = supplier;
        for (const RestockLine *l : bySupplier[supplier]) {
            OrderLine o;
            o.cName = l->name;
            o.cinpujian = l->lastPrice;
            o.cinputsu = l->quantity;
            o.bianma = l->categoryCode.isEmpty() ? QStringLiteral("-") : l->categoryCode;
            o.gongdan = supplier;
            if (partner != partners.end()) {
                o.cxinho = partner->second.cNainName;
                o.cbiho = partner->second.cTilew;
            }
            o.cinputdate = when;
            o.wanlin = user;
            o.danwei = l->unit;
            made.total += l->lastPrice * l->quantity;
            orderLines.push_back(o);
        }
        // The order total is checked after all its lines are summed, since each line can fit while
        // the sum does not.
        if (!made.total.fitsColumn())
            throw OrderRefused(QStringLiteral("“%1”的订货单总价格太大了。").arg(supplier));
        made.lines = int(orderLines.size());
        // Each order is written inside tr, and the commit comes only after the last supplier's
        // order.
        made.number = orders.writeOrder(orderLines, when);
        out.push_back(made);
    }
    tr.commit();
    return out;
}

BoundQuery Restocking::stage(const std::vector<RestockLine> &lines)
{
    // The table is dropped and created again on each call, so it holds only these lines. Its
    // integer ID follows insertion order, which keeps the list order in the returned query.
    m_db.exec(QStringLiteral("drop table if exists temp.buhuodan"));
    m_db.exec(QStringLiteral(
        "create temp table buhuodan (ID integer primary key, gongdan text, cbiho text, "
        "cName text, fenlei text, chensu integer, chenxai integer, chensan integer, "
        "xiaoshou integer, tianshu real, dinghuo integer, cinpujian real, jine real)"));
    Transaction tr(m_db);
    Statement st(m_db, QStringLiteral("insert into temp.buhuodan (gongdan,cbiho,cName,fenlei,"
                                      "chensu,chenxai,chensan,xiaoshou,tianshu,dinghuo,cinpujian,"
                                      "jine) values (?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (const RestockLine &l : lines) {
        const auto amount = l.lastPrice.times(l.quantity);
        st.reset();
        // An empty supplier is stored as kNoSupplier so the print has a name to group under. Days
        // left are stored as tenths / 10, or null without sales. The amount is null when price
        // times quantity gives no value.
        st.bindAll({l.supplier.isEmpty() ? QString::fromUtf8(kNoSupplier) : l.supplier, l.code,
                    l.name, l.category, l.stock, l.lowerLimit, l.upperLimit, l.sold,
                    l.daysLeftTenths ? QVariant(double(*l.daysLeftTenths) / 10) : QVariant(),
                    l.quantity, l.lastPrice.toSql(), amount ? amount->toSql() : QVariant()});
        st.exec();
    }
    tr.commit();
    return {QStringLiteral("select * from temp.buhuodan order by ID"), {}};
}

GridColumns Restocking::printColumns()
{
    // Field names match the temporary table's columns; the 30-day sales, order quantity and amount
    // columns are summed in the footer.
    return {
        GridColumn(QStringLiteral("供货单位"), QStringLiteral("gongdan"), 110)
            .footer(QStringLiteral("小计")),
        GridColumn(QStringLiteral("商品编号"), QStringLiteral("cbiho"), 80),
        GridColumn(QStringLiteral("商品名称"), QStringLiteral("cName"), 130),
        GridColumn(QStringLiteral("商品分类"), QStringLiteral("fenlei"), 80),
        GridColumn(QStringLiteral("库存"), QStringLiteral("chensu"), 50),
        GridColumn(QStringLiteral("下限"), QStringLiteral("chenxai"), 50),
        GridColumn(QStringLiteral("上限"), QStringLiteral("chensan"), 50),
        GridColumn(QStringLiteral("30天销量"), QStringLiteral("xiaoshou"), 60).sum(),
        GridColumn(QStringLiteral("可售天数"), QStringLiteral("tianshu"), 60).format("0.0"),
        GridColumn(QStringLiteral("订货数量"), QStringLiteral("dinghuo"), 60).sum(),
        GridColumn(QStringLiteral("最近进价"), QStringLiteral("cinpujian"), 70).format("0.00"),
        GridColumn(QStringLiteral("订货金额"), QStringLiteral("jine"), 80)
            .format(QStringLiteral("￥0.00"))
            .sum(),
    };
}

} // namespace pyt
