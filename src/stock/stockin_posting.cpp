/*
 * Turns one stock-in line into database writes. AddSainbin inserts the product row, gives it a
 * price code, records the stock movement and books the line's amount on the bill's ledger entry;
 * RenSainbin rewrites a row and books only the change in amount. Both share book(), which posts a
 * kLedgerStockInExpense entry keyed by the bill number, and both commit only after every step has
 * run. TSainbin carries the line between the window and the database. StockInLookup gives the
 * window single-row reads by code, barcode, ID and category code.
 */
#include "stock/stockin_posting.h"

#include "db/bill_numbers.h"
#include "db/textfmt.h"
#include "finance/ledger_posting.h"
#include "stock/stock_moves.h"

namespace pyt {

namespace {

// The zero of the product's date-times: a line taken in has no second date yet.
const QString kZeroDate = QStringLiteral("1899-12-30 00:00:00");

// Keeps the first width characters; shorter text comes back unchanged.
QString cut(const QString &text, int width)
{
    return text.left(width);
}

// An invalid date-time is stored as SQL null rather than as text.
QVariant timeOrNull(const QDateTime &when)
{
    return when.isValid() ? QVariant(dateTimeText(when)) : QVariant();
}

} // namespace

// Works on a copy, so the record it is called on keeps its full texts; fields with no width, such
// as outDanHo, are copied as they are.
TSainbin TSainbin::fitted() const
{
    TSainbin r = *this;
    r.cbiho = cut(cbiho, 20);
    r.barcode = cut(barcode, 20);
    r.cName = cut(cName, 32);
    r.DanHo = cut(DanHo, 16);
    r.cjiName = cut(cjiName, 15);
    r.cxinho = cut(cxinho, 20);
    r.caho = cut(caho, 20);
    r.cweige = cut(cweige, 30);
    r.indanwei = cut(indanwei, 16);
    r.danwei = cut(danwei, 16);
    r.candi = cut(candi, 30);
    r.dainho = cut(dainho, 20);
    r.wanlin = cut(wanlin, 15);
    r.bazu = cut(bazu, 30);
    r.adder = cut(adder, 50);
    r.ccName = cut(ccName, 20);
    r.sjpgpath = cut(sjpgpath, 150);
    r.sjpgNetpath = cut(sjpgNetpath, 150);
    r.bianma = cut(bianma, 20);
    return r;
}

TSainbin TSainbin::fromRow(const QVariantMap &row)
{
    // These three readers look columns up by name. s gives text, which is empty for a missing
    // column, and m reads money through Money::fromStored. i gives an integer, or the fallback
    // when the value is null or the column is absent.
    auto s = [&](const char *name) { return row.value(QString::fromLatin1(name)).toString(); };
    auto m = [&](const char *name) {
        return Money::fromStored(row.value(QString::fromLatin1(name)));
    };
    auto i = [&](const char *name, qint64 otherwise) {
        const QVariant v = row.value(QString::fromLatin1(name));
        return v.isNull() ? otherwise : v.toLongLong();
    };
    TSainbin r;
    r.ID = i("ID", 0);
    r.cbiho = s("cbiho");
    r.barcode = s("barcode");
    r.cName = s("cName");
    r.DanHo = s("DanHo");
    r.cjiName = s("cjiName");
    r.cxinho = s("cxinho");
    r.cweige = s("cweige");
    r.cinputsu = i("cinputsu", 0);
    r.indanwei = s("indanwei");
    r.cinpujian = m("cinpujian");
    r.danwei = s("danwei");
    r.bifajian = m("bifajian");
    r.danjain = m("danjain");
    r.mindanjain = m("mindanjain");
    r.mandanjain = m("mandanjain");
    r.candi = s("candi");
    // A null chensan reads as 10000.
    r.chensan = i("chensan", 10000);
    r.chenxai = i("chenxai", 0);
    r.chensu = i("chensu", 0);
    r.cinputdate = parseDateTime(s("cinputdate"));
    r.dainho = s("dainho");
    r.wanlin = s("wanlin");
    r.bazu = s("bazu");
    r.sjpgpath = s("sjpgpath");
    r.sjpgNetpath = s("sjpgNetpath");
    r.bianma = s("bianma").trimmed();
    r.rexiao = int(i("rexiao", 0));
    r.newbin = int(i("newbin", 0));
    return r;
}

// The text is the day as six digits, then the price, then "0", then the ID; for row ID 57 it ends
// in "057".
QString priceCode(const QDate &day, Money price, qint64 id)
{
    return day.toString(QStringLiteral("yyMMdd")) + price.toShortString() + QStringLiteral("0") +
           QString::number(id);
}

// Example: a price of 40 yuan falls in the first band and gives 48, 80 and 44. Exactly 100 still
// takes the second band (120, 160, 110). 200 takes the third (230, 280, 209), while exactly 500
// drops to the last because that test is strict.
ProposedPrices proposePrices(Money x)
{
    // Markups in thousandths of the price: x + 0.2x is 1200/1000 of x.
    auto at = [x](qint64 perMille) { return x.scaled(perMille, 1000); };
    if (x <= Money::fromYuan(50))
        return {at(1200), at(2000), at(1100)};
    if (x <= Money::fromYuan(100))
        return {at(1200), at(1600), at(1100)};
    if (x < Money::fromYuan(500))
        return {at(1150), at(1400), at(1045)};
    return {at(1080), at(1250), at(1035)};
}

namespace {

// An amount that does not fit becomes a DbError naming the product, so no posting for the line
// goes ahead.
Money lineAmount(const TSainbin &line)
{
    const std::optional<Money> amount = line.amount();
    if (!amount)
        throw DbError(QStringLiteral("进货金额太大：") + line.cName);
    return *amount;
}

} // namespace

qint64 StockInPosting::AddSainbin(const TSainbin &hh, const StockInHeader &header,
                                  const QString &canku)
{
    Q_UNUSED(canku);
    const qint64 q = hh.cinputsu;
    const Money p = hh.cinpujian;
    const Money amount = lineAmount(hh);
    // The transaction starts before the first-line check, so the check and the number it records
    // are part of the same commit.
    Transaction tx(m_db);
    // The bill's first line records its number in the same transaction: a crash leaves both
    // or neither, so the number is never handed out again for a second bill.
    const bool firstLine = !m_db.scalar(QStringLiteral("select ID from saozizhongtable "
                                                       "where jioutDanHo=? and sztype=?"),
                                        {hh.DanHo, kLedgerStockInExpense})
                                .isValid();
    if (firstLine)
        BillNumbers(m_db).recordFirstLine(hh.DanHo);
    // yesprn is written as a literal 0, so the value list holds one entry fewer than the column
    // list; both lists must keep the same order when either changes.
    m_db.exec(QStringLiteral(
                  "insert into Sainbin (cbiho,barcode,cName,cjiName,cxinho,DanHo,cweige,catypeid,"
                  "catypepaid,bianma,cinputsu,cinpujian,indanwei,zhoncinpu,danwei,candi,chensan,"
                  "chenxai,chensu,mindanjain,mandanjain,bifajian,danjain,YesDenLuMi,wanlin,yesprn,"
                  "cinputdate,cExOutdate,sjpgpath,sjpgNetpath,rexiao,newbin,bazu) values "
                  "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,?,?,?,?,?,?)"),
              {hh.cbiho,
               hh.barcode,
               hh.cName,
               hh.cjiName,
               hh.cxinho,
               hh.DanHo,
               hh.cweige,
               hh.catypeid,
               hh.catypepaid,
               hh.bianma,
               q,
               p.toSql(),
               hh.indanwei,
               amount.toSql(),
               hh.danwei,
               hh.candi,
               hh.chensan,
               hh.chenxai,
               q, // a new line's stock is what was taken in
               hh.mindanjain.toSql(),
               hh.mandanjain.toSql(),
               hh.bifajian.toSql(),
               hh.danjain.toSql(),
               m_shopLogin,
               m_user,
               timeOrNull(hh.cinputdate),
               kZeroDate,
               hh.sjpgpath,
               hh.sjpgNetpath,
               hh.rexiao,
               hh.newbin,
               hh.bazu});
    // The ID is only known after the insert, so the price code that contains it is written by a
    // second statement.
    const qint64 id = m_db.lastInsertId();
    m_db.exec(QStringLiteral("Update Sainbin set dainho=? where id=?"),
              {priceCode(now().date(), p, id), id});
    // The stock movement and the ledger booking run inside the same transaction as the insert.
    StockMoves(m_db, m_user).record(hh.cbiho, id, hh.cName, q, StockMoveKind::StockIn, hh.DanHo);
    book(hh.DanHo, amount, hh, header);
    // Commit is the last step: an exception thrown by any step above leaves tx uncommitted.
    tx.commit();
    return id;
}

void StockInPosting::RenSainbin(qint64 id, const TSainbin &hh, const TSainbin &hhe,
                                const StockInHeader &header)
{
    // Both amounts are checked before the transaction starts, so an oversized line throws before
    // anything is read or written.
    const Money before = lineAmount(hh);
    const Money after = lineAmount(hhe);
    Transaction tx(m_db);
    Statement was(m_db, QStringLiteral("select cbiho, cName, chensu from Sainbin where ID=?"));
    was.bind(1, id);
    // When no row has this ID, the old values fall back to empty and zero; the update below then
    // changes nothing and throws.
    const bool found = was.step();
    const QString oldCode = found ? was.text(0).trimmed() : QString();
    const QString oldName = found ? was.text(1) : QString();
    const qint64 oldStock = found ? was.integer(2) : 0;
    // The read statement is reset before the update runs on the same database.
    was.reset();
    m_db.exec(QStringLiteral("Update Sainbin set cbiho=?,barcode=?,cName=?,cjiName=?,cxinho=?,"
                             "cweige=?,catypeid=?,catypepaid=?,cinputsu=?,cinpujian=?,"
                             "zhoncinpu=?,danwei=?,danjain=?,candi=?,chensan=?,chenxai=?,"
                             "chensu=?,mindanjain=?,bifajian=?,mandanjain=?,sjpgpath=?,"
                             "YesDenLuMi=?,bianma=?,bazu=? where ID=?"),
              {hhe.cbiho,
               hhe.barcode,
               hhe.cName,
               hhe.cjiName,
               hhe.cxinho,
               hhe.cweige,
               hhe.catypeid,
               hhe.catypepaid,
               hhe.cinputsu,
               hhe.cinpujian.toSql(),
               after.toSql(),
               hhe.danwei,
               hhe.danjain.toSql(),
               hhe.candi,
               hhe.chensan,
               hhe.chenxai,
               hhe.chensu,
               hhe.mindanjain.toSql(),
               hhe.bifajian.toSql(),
               hhe.mandanjain.toSql(),
               hhe.sjpgpath,
               m_shopLogin,
               hhe.bianma,
               hhe.bazu,
               id});
    // changes() counts the rows the update touched; anything other than one means the ID no longer
    // names a row.
    if (m_db.changes() != 1)
        throw DbError(QStringLiteral("该商品已不存在"));
    // A corrected stock is a movement of the bill; a new code moves the stock to that product.
    StockMoves moves(m_db, m_user);
    // Example: code A with stock 10 changed to code B with stock 7 records -10 under A and +7
    // under B. Keeping code A while going from 10 to 7 records -3.
    if (oldCode != hhe.cbiho.trimmed()) {
        if (oldStock != 0)
            moves.record(oldCode, id, oldName, -oldStock, StockMoveKind::StockIn, hh.DanHo,
                         QStringLiteral("改编号"));
        if (hhe.chensu != 0)
            moves.record(hhe.cbiho, id, hhe.cName, hhe.chensu, StockMoveKind::StockIn, hh.DanHo,
                         QStringLiteral("改编号"));
    } else if (hhe.chensu != oldStock) {
        moves.record(hhe.cbiho, id, hhe.cName, hhe.chensu - oldStock, StockMoveKind::StockIn,
                     hh.DanHo, QStringLiteral("修改"));
    }
    // A bill without its entry gets one for the whole line, as a first posting would.
    const QVariant exists = m_db.scalar(
        QStringLiteral("select ID from saozizhongtable where jioutDanHo=? and sztype=?"),
        {hh.DanHo, kLedgerStockInExpense});
    // Example: a line that was 100 and is now 120 books 20 on an existing entry, but books the
    // full 120 when the bill has no entry yet.
    book(hh.DanHo, exists.isValid() ? after - before : after, hhe, header);
    tx.commit();
}

void StockInPosting::book(const QString &bill, Money amount, const TSainbin &line,
                          const StockInHeader &h)
{
    // The entry is identified by bill number and sztype; postLedgerEntry reports whether it added
    // a new one.
    LedgerEntry e;
    e.jioutDanHo = bill;
    e.amount = amount;
    e.sztype = kLedgerStockInExpense;
    e.saoziOption = QStringLiteral("进货支出");
    e.YesDenLuMi = m_shopLogin;
    e.wanlin = m_user;
    e.gongdan = h.gongdan;
    e.gongdanHao = h.gongdanHao;
    e.feigauhao = h.feigauhao;
    // The posting date is today, not the line's stock-in date.
    e.feigauDate = dateText(now().date());
    e.bazu = line.bazu;
    if (postLedgerEntry(m_db, e) == LedgerPosted::Added) {
        // Every line posted carries the header the page holds now.
        m_db.exec(QStringLiteral("Update saozizhongtable set gongdan=?,gongdanHao=?,feigauhao=? "
                                 "where jioutDanHo=? and sztype=?"),
                  {h.gongdan, h.gongdanHao, h.feigauhao, bill, kLedgerStockInExpense});
    }
}

// Steps only once, so only the first row the query yields comes back, as a map from column name to
// value; no row gives nullopt.
std::optional<QVariantMap> StockInLookup::first(const QString &sql, const QVariantList &params)
{
    Statement st(m_db, sql);
    st.bindAll(params);
    if (!st.step())
        return std::nullopt;
    QVariantMap row;
    for (int c = 0; c < st.columnCount(); ++c)
        row.insert(st.columnName(c), st.value(c));
    return row;
}

std::optional<QVariantMap> StockInLookup::byCode(const QString &code)
{
    return first(QStringLiteral("select * from Sainbin where cbiho=?"), {code});
}

std::optional<QVariantMap> StockInLookup::byBarcode(const QString &barcode, bool newestFirst)
{
    // With newestFirst the highest ID wins; otherwise the row is whichever one the database
    // returns first.
    return first(newestFirst
                     ? QStringLiteral("select * from Sainbin where barcode=? order by id desc")
                     : QStringLiteral("select * from Sainbin where barcode=?"),
                 {barcode});
}

std::optional<QVariantMap> StockInLookup::byId(qint64 id)
{
    return first(QStringLiteral("select * from Sainbin where ID=?"), {id});
}

QString StockInLookup::categoryName(const QString &code)
{
    const auto row = first(QStringLiteral("select cName from Saincatype where bianma=?"), {code});
    // Padding around the stored name is trimmed; a missing category gives an empty string.
    return row ? row->value(QStringLiteral("cName")).toString().trimmed() : QString();
}

} // namespace pyt
