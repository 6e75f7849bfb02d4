/*
 * Keeps stock counts in two tables: Pandian holds one header row per count, and PandianSainbin
 * holds one line per counted product. A count is opened while no other count is open, then filled
 * by count(), which stores the purchase price and system stock the first time a product is
 * counted. post() turns each line's difference into stock movements, books the total gain and loss
 * in the ledger, and marks the header posted. The sheet and report methods only build queries and
 * column layouts for grids. Every header read shares kHeaderColumns with headerFrom.
 */
#include "stock/stocktake.h"

#include "db/bill_numbers.h"
#include "db/period.h"
#include "db/schema_stock.h"
#include "db/textfmt.h"
#include "finance/ledger_posting.h"
#include "stock/stock_moves.h"

namespace pyt {

namespace {
// headerFrom reads these columns by position 0 to 9, so adding or reordering a name here means
// changing its indices too.
const char kHeaderColumns[] = "ID, pdDanHo, fanwei, bianma, fanweiName, zhuangtai, cExOutdate, "
                              "guoDate, panying, pankui";
} // namespace

// Takes the zutype of the lowest-ID OutZanMutype row with this name.
int itemTypeCode(Database &db, const QString &name, int fallback)
{
    const QVariant code = db.scalar(
        QStringLiteral("select zutype from OutZanMutype where ZanMuName=? order by ID limit 1"),
        {name});
    // An invalid value means no row matched, and a null one means the row has no zutype; both give
    // the fallback.
    return code.isValid() && !code.isNull() ? code.toInt() : fallback;
}

int Stocktake::gainCode()
{
    return itemTypeCode(m_db, QString::fromUtf8(schema::countGainName()), schema::kCountGainCode);
}

int Stocktake::lossCode()
{
    return itemTypeCode(m_db, QString::fromUtf8(schema::countLossName()), schema::kCountLossCode);
}

// A nonzero zhuangtai means posted, and 0 means open. The number and the category code are
// trimmed, and the other texts are kept as stored.
CountHeader Stocktake::headerFrom(const Statement &st)
{
    CountHeader h;
    h.id = st.integer(0);
    h.number = st.text(1).trimmed();
    h.scope = CountScope(st.integer(2));
    h.code = st.text(3).trimmed();
    h.scopeName = st.text(4);
    h.posted = st.integer(5) != 0;
    h.created = st.text(6);
    h.postedAt = st.text(7);
    h.gain = Money::fromStored(st.value(8));
    h.loss = Money::fromStored(st.value(9));
    return h;
}

CountHeader Stocktake::open(CountScope scope, const QString &code, const QString &scopeName,
                            const QDateTime &when)
{
    // The open-count check, the daily number draw and the insert commit together. A thrown
    // CountStillOpen leaves the transaction uncommitted.
    Transaction tx(m_db);
    if (const std::optional<CountHeader> open = openCount())
        throw CountStillOpen(
            QStringLiteral("盘点单 %1 还没有过账，请先把它过账或作废。").arg(open->number));
    CountHeader h;
    h.number = BillNumbers(m_db).drawDaily(QStringLiteral("PD"), when);
    h.scope = scope;
    // Only a category count keeps a code; the other scopes store "-". An empty scope name is also
    // stored as "-".
    h.code = scope == CountScope::Category ? code.trimmed() : QStringLiteral("-");
    h.scopeName = scopeName.isEmpty() ? QStringLiteral("-") : scopeName;
    h.created = dateTimeText(when);
    m_db.exec(QStringLiteral("insert into Pandian (pdDanHo, fanwei, bianma, fanweiName, "
                             "zhuangtai, cExOutdate, wanlin, YesDenLuMi) values (?,?,?,?,0,?,?,?)"),
              {h.number, int(scope), h.code, h.scopeName, h.created, m_user, m_shopLogin});
    h.id = m_db.lastInsertId();
    tx.commit();
    return h;
}

std::optional<CountHeader> Stocktake::header(const QString &number)
{
    // The number is trimmed before matching, so " PD..." with stray spaces still finds its header.
    Statement st(m_db, QStringLiteral("select %1 from Pandian where pdDanHo=?")
                           .arg(QLatin1String(kHeaderColumns)));
    st.bind(1, number.trimmed());
    if (!st.step())
        return std::nullopt;
    return headerFrom(st);
}

std::optional<CountHeader> Stocktake::openCount()
{
    // If several rows are still open, the one with the highest ID is returned.
    Statement st(m_db, QStringLiteral("select %1 from Pandian where zhuangtai=0 order by ID desc "
                                      "limit 1")
                           .arg(QLatin1String(kHeaderColumns)));
    if (!st.step())
        return std::nullopt;
    return headerFrom(st);
}

std::vector<CountHeader> Stocktake::counts()
{
    Statement st(m_db, QStringLiteral("select %1 from Pandian order by ID desc")
                           .arg(QLatin1String(kHeaderColumns)));
    std::vector<CountHeader> out;
    while (st.step())
        out.push_back(headerFrom(st));
    return out;
}

// Barcodes are tried before product codes, and within each column the newest row wins. A typed
// "123" that is one product's barcode and another's code finds the barcode's product. Empty or
// blank input finds nothing.
std::optional<CountProduct> Stocktake::find(const QString &typed)
{
    const QString code = typed.trimmed();
    if (code.isEmpty())
        return std::nullopt;
    for (const char *column : {"barcode", "cbiho"}) {
        Statement st(m_db, QStringLiteral("select cbiho, barcode, cName, danwei, bianma from "
                                          "Sainbin where %1=? order by ID desc limit 1")
                               .arg(QLatin1String(column)));
        st.bind(1, code);
        if (st.step())
            return CountProduct{st.text(0).trimmed(), st.text(1).trimmed(), st.text(2).trimmed(),
                                st.text(3).trimmed(), st.text(4).trimmed()};
    }
    return std::nullopt;
}

// Shop and warehouse counts accept every product. A category count accepts the product when any of
// its Sainbin rows meets the prefix condition on bianma with the count's code.
bool Stocktake::inScope(const CountHeader &count, const QString &cbiho)
{
    if (count.scope != CountScope::Category)
        return true;
    const SqlCondition under = prefixCondition(QStringLiteral("bianma"), count.code);
    return m_db.scalar(QStringLiteral("select count(*) from Sainbin where cbiho=? and ") +
                           under.sql,
                       QVariantList{cbiho.trimmed()} + under.params)
               .toLongLong() > 0;
}

// NoCount and Closed return before anything is written. The header check and the line write happen
// in one transaction, so a line cannot be written to a count that was posted in between.
Stocktake::Counted Stocktake::count(const QString &number, const CountProduct &product,
                                    qint64 quantity, bool add)
{
    Transaction tx(m_db);
    const std::optional<CountHeader> h = header(number);
    if (!h)
        return Counted::NoCount;
    if (h->posted)
        return Counted::Closed;
    const QVariant line =
        m_db.scalar(QStringLiteral("select ID from PandianSainbin where pdDanHo=? and cbiho=?"),
                    {h->number, product.cbiho});
    // For an existing line, a scan adds and a typed quantity replaces. With shisu 5 and a quantity
    // of 2, add gives 7, and replace gives 2.
    if (line.isValid()) {
        m_db.exec(add ? QStringLiteral("update PandianSainbin set shisu=shisu+? where ID=?")
                      : QStringLiteral("update PandianSainbin set shisu=? where ID=?"),
                  {quantity, line});
    } else {
        // This is the first count of the product. The price comes from the row with the latest
        // cinputdate, and on ties the highest ID. xitongsu takes the stock at this moment. Both
        // stay fixed for the life of the count, and post() uses them.
        const QVariant price = m_db.scalar(QStringLiteral("select cinpujian from Sainbin where "
                                                          "cbiho=? order by cinputdate desc, "
                                                          "ID desc limit 1"),
                                           {product.cbiho});
        m_db.exec(QStringLiteral("insert into PandianSainbin (pdDanHo, cbiho, barcode, cName, "
                                 "danwei, cinpujian, xitongsu, shisu, cExOutdate) values "
                                 "(?,?,?,?,?,?,?,?,?)"),
                  {h->number, product.cbiho, product.barcode, product.cName, product.danwei,
                   Money::fromStored(price).toSql(),
                   StockMoves(m_db, m_user).stockOf(product.cbiho), quantity, nowText()});
    }
    tx.commit();
    return Counted::Counted;
}

// The header is deleted only while zhuangtai is 0. If no row is deleted, the count is missing or
// posted: false is returned and its lines are left alone.
bool Stocktake::discard(const QString &number)
{
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("delete from Pandian where pdDanHo=? and zhuangtai=0"),
              {number.trimmed()});
    if (m_db.changes() != 1)
        return false;
    m_db.exec(QStringLiteral("delete from PandianSainbin where pdDanHo=?"), {number.trimmed()});
    tx.commit();
    return true;
}

// The line's ID must also belong to this bill, so an ID from another count deletes nothing and
// gives false.
bool Stocktake::removeLine(const QString &number, qint64 lineId)
{
    const std::optional<CountHeader> h = header(number);
    if (!h || h->posted)
        return false;
    m_db.exec(QStringLiteral("delete from PandianSainbin where ID=? and pdDanHo=?"),
              {lineId, h->number});
    return m_db.changes() == 1;
}

std::vector<CountLine> Stocktake::lines(const QString &number)
{
    Statement st(m_db, QStringLiteral("select ID, cbiho, barcode, cName, danwei, cinpujian, "
                                      "xitongsu, shisu from PandianSainbin where pdDanHo=? "
                                      "order by ID"));
    st.bind(1, number.trimmed());
    std::vector<CountLine> out;
    while (st.step())
        out.push_back({st.integer(0), st.text(1).trimmed(), st.text(2).trimmed(),
                       st.text(3).trimmed(), st.text(4).trimmed(), Money::fromStored(st.value(5)),
                       st.integer(6), st.integer(7)});
    return out;
}

// Products are grouped by trimmed code. Stock (chensu) is summed over all of a product's rows, and
// name and unit take the maximum value. A category count adds the prefix condition as a where
// clause.
std::vector<SheetRow> Stocktake::sheet(const CountHeader &count)
{
    QString sql = QStringLiteral("select trim(cbiho), max(cName), max(danwei), sum(chensu) "
                                 "from Sainbin");
    QVariantList params;
    if (count.scope == CountScope::Category) {
        const SqlCondition under = prefixCondition(QStringLiteral("bianma"), count.code);
        sql += QStringLiteral(" where ") + under.sql;
        params = under.params;
    }
    sql += QStringLiteral(" group by trim(cbiho) order by trim(cbiho)");
    Statement st(m_db, sql);
    st.bindAll(params);
    std::vector<SheetRow> out;
    while (st.step())
        out.push_back({st.text(0), st.text(1).trimmed(), st.text(2).trimmed(), st.integer(3)});
    return out;
}

std::vector<std::pair<QString, QString>> Stocktake::categories()
{
    std::vector<std::pair<QString, QString>> out;
    Statement st(m_db, QStringLiteral("select bianma, cName from Saincatype where bianma<>'-' "
                                      "order by bianma"));
    while (st.step())
        out.emplace_back(st.text(0).trimmed(), st.text(1).trimmed());
    return out;
}

// The warehouse name binds to the first placeholder, the "? as canku" in the select list. That is
// why it leads the parameter list, ahead of the category condition's parameters.
BoundQuery Stocktake::sheetQuery(const CountHeader &count)
{
    const QString warehouse =
        count.scope == CountScope::Warehouse ? count.scopeName : QStringLiteral("-");
    // shisu is an empty text column left blank for writing the counted quantity on the printed
    // sheet.
    QString sql = QStringLiteral("select trim(cbiho) as cbiho, max(cName) as cName, "
                                 "max(danwei) as danwei, ? as canku, sum(chensu) as xitongsu, "
                                 "'' as shisu from Sainbin");
    QVariantList params{warehouse};
    if (count.scope == CountScope::Category) {
        const SqlCondition under = prefixCondition(QStringLiteral("bianma"), count.code);
        sql += QStringLiteral(" where ") + under.sql;
        params += under.params;
    }
    sql += QStringLiteral(" group by trim(cbiho) order by trim(cbiho)");
    return {sql, params};
}

// The column fields must match the aliases that sheetQuery selects. The system column sits between
// the warehouse and the counted column only when withSystem is true.
GridColumns Stocktake::sheetColumns(bool withSystem)
{
    GridColumns c = {
        GridColumn(QStringLiteral("商品编号"), QStringLiteral("cbiho"), 100),
        GridColumn(QStringLiteral("商品名称"), QStringLiteral("cName"), 180),
        GridColumn(QStringLiteral("单位"), QStringLiteral("danwei"), 50),
        GridColumn(QStringLiteral("仓库"), QStringLiteral("canku"), 80),
    };
    if (withSystem)
        c.push_back(GridColumn(QStringLiteral("系统数量"), QStringLiteral("xitongsu"), 70));
    c.push_back(GridColumn(QStringLiteral("实盘数量"), QStringLiteral("shisu"), 110));
    return c;
}

BoundQuery Stocktake::reportQuery(const QString &number)
{
    return {QStringLiteral("select cbiho, cName, danwei, xitongsu, shisu, shisu-xitongsu as chayi, "
                           "cinpujian, round(cinpujian*(shisu-xitongsu),2) as jine "
                           "from PandianSainbin where pdDanHo=? and shisu<>xitongsu order by ID"),
            {number.trimmed()}};
}

// The footer of the first column carries the label "合计". The difference and amount columns are
// summed into that footer row.
GridColumns Stocktake::reportColumns()
{
    return {
        GridColumn(QStringLiteral("商品编号"), QStringLiteral("cbiho"), 90)
            .footer(QStringLiteral("合计")),
        GridColumn(QStringLiteral("商品名称"), QStringLiteral("cName"), 150),
        GridColumn(QStringLiteral("单位"), QStringLiteral("danwei"), 40),
        GridColumn(QStringLiteral("系统数量"), QStringLiteral("xitongsu"), 60),
        GridColumn(QStringLiteral("实盘数量"), QStringLiteral("shisu"), 60),
        GridColumn(QStringLiteral("差异"), QStringLiteral("chayi"), 50).sum(),
        GridColumn(QStringLiteral("进货单价"), QStringLiteral("cinpujian"), 70)
            .format(QStringLiteral("0.00")),
        GridColumn(QStringLiteral("差异金额"), QStringLiteral("jine"), 80)
            .format(QStringLiteral("0.00"))
            .sum(),
    };
}

// A scope value outside the three cases gives an empty text.
QString Stocktake::scopeText(const CountHeader &count)
{
    switch (count.scope) {
    case CountScope::Shop:
        return QStringLiteral("全店");
    case CountScope::Category:
        return QStringLiteral("分类：") + count.scopeName;
    case CountScope::Warehouse:
        return QStringLiteral("仓库：") + count.scopeName;
    }
    return {};
}

// Any DbError from the body, including those thrown here, resets the result to its defaults. The
// caller then sees ok false with zero totals and only the message, never partial sums.
Stocktake::Posted Stocktake::post(const QString &number, const QDateTime &when)
{
    Posted result;
    try {
        Transaction tx(m_db);
        const std::optional<CountHeader> h = header(number);
        if (!h) {
            result.error = QStringLiteral("没有这张盘点单。");
            return result;
        }
        if (h->posted) {
            result.error = QStringLiteral("这张盘点单已经过账了，不能再过账。");
            return result;
        }
        StockMoves moves(m_db, m_user);
        // result.lines counts every line, including those with no difference, which book nothing.
        for (const CountLine &l : lines(h->number)) {
            ++result.lines;
            const qint64 d = l.difference();
            if (d == 0)
                continue;
            // The difference's sign picks the direction: positive for a gain, negative for a loss.
            // The amount always adds the price times the absolute difference, so price 2.50 and d
            // -3 add 7.50 to loss.
            moves.spread(l.cbiho, d, StockMoveKind::Count, h->number,
                         d > 0 ? QStringLiteral("盘盈") : QStringLiteral("盘亏"));
            (d > 0 ? result.gain : result.loss) += l.price * (d > 0 ? d : -d);
        }
        // Both totals are checked against the column's range before any ledger entry or header
        // update is written.
        if (!result.gain.fitsColumn() || !result.loss.fitsColumn())
            throw DbError(QStringLiteral("金额太大，账目记不下"));
        // A zero amount writes no entry, so a count with only gains books no expense row.
        const auto book = [&](Money amount, int code, const QString &item) {
            if (amount == Money())
                return;
            LedgerEntry e;
            e.jioutDanHo = h->number;
            e.amount = amount;
            e.sztype = code;
            e.saoziOption = item;
            e.YesDenLuMi = m_shopLogin;
            e.wanlin = m_user;
            e.bazu = QStringLiteral("盘点");
            insertLedgerEntry(m_db, e);
        };
        // The ledger codes are looked up by item name. When no item type of that name exists, the
        // schema's default codes are used.
        book(result.gain, gainCode(), QString::fromUtf8(schema::countGainName()));
        book(result.loss, lossCode(), QString::fromUtf8(schema::countLossName()));
        // The update is guarded by zhuangtai=0. If the header was already marked posted, no row
        // changes and the throw below keeps the transaction from committing.
        m_db.exec(QStringLiteral("update Pandian set zhuangtai=1, guoDate=?, panying=?, pankui=? "
                                 "where ID=? and zhuangtai=0"),
                  {dateTimeText(when), result.gain.toSql(), result.loss.toSql(), h->id});
        if (m_db.changes() != 1)
            throw DbError(QStringLiteral("这张盘点单已经过账了，不能再过账。"));
        tx.commit();
        result.ok = true;
    } catch (const DbError &e) {
        result = Posted();
        result.error = e.message();
    }
    return result;
}

} // namespace pyt
