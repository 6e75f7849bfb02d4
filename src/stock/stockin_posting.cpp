#include "stock/stockin_posting.h"

#include "db/bill_numbers.h"
#include "db/textfmt.h"
#include "finance/ledger_posting.h"

namespace pyt {

namespace {

// The zero of the product's date-times: a line taken in has no second date yet.
const QString kZeroDate = QStringLiteral("1899-12-30 00:00:00");

QString cut(const QString &text, int width)
{
    return text.left(width);
}

QVariant timeOrNull(const QDateTime &when)
{
    return when.isValid() ? QVariant(dateTimeText(when)) : QVariant();
}

} // namespace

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
    auto s = [&](const char *name) { return row.value(QString::fromLatin1(name)).toString(); };
    auto d = [&](const char *name) { return row.value(QString::fromLatin1(name)).toDouble(); };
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
    r.cinpujian = d("cinpujian");
    r.danwei = s("danwei");
    r.bifajian = d("bifajian");
    r.danjain = d("danjain");
    r.mindanjain = d("mindanjain");
    r.mandanjain = d("mandanjain");
    r.candi = s("candi");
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

QString priceCode(const QDate &day, double price, qint64 id)
{
    return day.toString(QStringLiteral("yyMMdd")) + numText(price) + QStringLiteral("0") +
           QString::number(id);
}

ProposedPrices proposePrices(double x)
{
    if (x <= 50)
        return {x + 0.2 * x, x + x, x + 0.1 * x};
    if (x <= 100)
        return {x + 0.2 * x, x + 0.6 * x, x + 0.1 * x};
    if (x < 500)
        return {x + 0.15 * x, x + 0.4 * x, x + 0.045 * x};
    return {x + 0.08 * x, x + 0.25 * x, x + 0.035 * x};
}

qint64 StockInPosting::AddSainbin(const TSainbin &hh, const StockInHeader &header,
                                  const QString &canku)
{
    Q_UNUSED(canku);
    const qint64 q = hh.cinputsu;
    const double p = hh.cinpujian;
    Transaction tx(m_db);
    // The bill's first line records its number in the same transaction: a crash leaves both
    // or neither, so the number is never handed out again for a second bill.
    const bool firstLine = !m_db.scalar(QStringLiteral("select ID from saozizhongtable "
                                                       "where jioutDanHo=? and sztype=?"),
                                        {hh.DanHo, kLedgerStockInExpense})
                                .isValid();
    if (firstLine)
        BillNumbers(m_db).recordFirstLine(hh.DanHo);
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
               p,
               hh.indanwei,
               roundCents(q * p),
               hh.danwei,
               hh.candi,
               hh.chensan,
               hh.chenxai,
               q, // a new line's stock is what was taken in
               hh.mindanjain,
               hh.mandanjain,
               hh.bifajian,
               hh.danjain,
               m_shopLogin,
               m_user,
               timeOrNull(hh.cinputdate),
               kZeroDate,
               hh.sjpgpath,
               hh.sjpgNetpath,
               hh.rexiao,
               hh.newbin,
               hh.bazu});
    const qint64 id = m_db.lastInsertId();
    m_db.exec(QStringLiteral("Update Sainbin set dainho=? where id=?"),
              {priceCode(now().date(), p, id), id});
    book(hh.DanHo, q * p, hh, header);
    tx.commit();
    return id;
}

void StockInPosting::RenSainbin(qint64 id, const TSainbin &hh, const TSainbin &hhe,
                                const StockInHeader &header)
{
    const double before = hh.cinputsu * hh.cinpujian;
    const double after = hhe.cinputsu * hhe.cinpujian;
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("Update Sainbin set cbiho=?,barcode=?,cName=?,cjiName=?,cxinho=?,"
                             "cweige=?,catypeid=?,catypepaid=?,cinputsu=?,cinpujian=?,"
                             "zhoncinpu=?,danwei=?,danjain=?,candi=?,chensan=?,chenxai=?,"
                             "chensu=?,mindanjain=?,bifajian=?,mandanjain=?,sjpgpath=?,"
                             "YesDenLuMi=?,bianma=?,bazu=? where ID=?"),
              {hhe.cbiho,         hhe.barcode,  hhe.cName,      hhe.cjiName,  hhe.cxinho,
               hhe.cweige,        hhe.catypeid, hhe.catypepaid, hhe.cinputsu, hhe.cinpujian,
               roundCents(after), hhe.danwei,   hhe.danjain,    hhe.candi,    hhe.chensan,
               hhe.chenxai,       hhe.chensu,   hhe.mindanjain, hhe.bifajian, hhe.mandanjain,
               hhe.sjpgpath,      m_shopLogin,  hhe.bianma,     hhe.bazu,     id});
    if (m_db.changes() != 1)
        throw DbError(QStringLiteral("该商品已不存在"));
    // A bill without its entry gets one for the whole line, as a first posting would.
    const QVariant exists = m_db.scalar(
        QStringLiteral("select ID from saozizhongtable where jioutDanHo=? and sztype=?"),
        {hh.DanHo, kLedgerStockInExpense});
    book(hh.DanHo, exists.isValid() ? after - before : after, hhe, header);
    tx.commit();
}

void StockInPosting::book(const QString &bill, double amount, const TSainbin &line,
                          const StockInHeader &h)
{
    LedgerEntry e;
    e.jioutDanHo = bill;
    e.amount = roundCents(amount);
    e.sztype = kLedgerStockInExpense;
    e.saoziOption = QStringLiteral("进货支出");
    e.YesDenLuMi = m_shopLogin;
    e.wanlin = m_user;
    e.gongdan = h.gongdan;
    e.gongdanHao = h.gongdanHao;
    e.feigauhao = h.feigauhao;
    e.feigauDate = dateText(now().date());
    e.bazu = line.bazu;
    if (postLedgerEntry(m_db, e) == LedgerPosted::Added) {
        // Every line posted carries the header the page holds now.
        m_db.exec(QStringLiteral("Update saozizhongtable set gongdan=?,gongdanHao=?,feigauhao=? "
                                 "where jioutDanHo=? and sztype=?"),
                  {h.gongdan, h.gongdanHao, h.feigauhao, bill, kLedgerStockInExpense});
    }
}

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
    return row ? row->value(QStringLiteral("cName")).toString().trimmed() : QString();
}

} // namespace pyt
