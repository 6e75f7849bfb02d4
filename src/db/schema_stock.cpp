#include "db/schema_stock.h"

#include "db/textfmt.h"

namespace pyt::schema {

namespace {

// One row per change of a product's stock; chensu is signed (in > 0, out < 0). The kinds are
// StockMoveKind's codes. The balance after each row is summed when shown, never stored.
const char kMovesSql[] = R"(CREATE TABLE IF NOT EXISTS KucunLiushui (
    ID          INTEGER NOT NULL PRIMARY KEY,
    cbiho       CHAR(20) NOT NULL,
    SainbinID   integer default 0,
    cName       varCHAR(32),
    lstype      integer default 0,
    DanHo       CHAR(16) default '-',
    chensu      integer default 0,
    cExOutdate  DateTime,
    wanlin      varchar(16),
    bazu        varCHAR(254) default '-'
))";

// A stock count: scope 0 the whole shop, 1 a category (bianma and everything below it),
// 2 a warehouse; zhuangtai 0 open, 1 posted.
const char kCountSql[] = R"(CREATE TABLE IF NOT EXISTS Pandian (
    ID          INTEGER NOT NULL PRIMARY KEY,
    pdDanHo     CHAR(16) NOT NULL,
    fanwei      integer default 0,
    bianma      varCHAR(20) default '-',
    fanweiName  varCHAR(32) default '-',
    zhuangtai   integer default 0,
    cExOutdate  DateTime,
    guoDate     DateTime,
    panying     Numeric(12,2) default 0,
    pankui      Numeric(12,2) default 0,
    wanlin      varchar(16),
    YesDenLuMi  varCHAR(30) default '-',
    bazu        varCHAR(254) default '-'
))";

// A counted product of a count: the system quantity is read when the line is first counted.
const char kCountLinesSql[] = R"(CREATE TABLE IF NOT EXISTS PandianSainbin (
    ID          INTEGER NOT NULL PRIMARY KEY,
    pdDanHo     CHAR(16) NOT NULL,
    cbiho       CHAR(20) NOT NULL,
    barcode     char(20),
    cName       varCHAR(32),
    danwei      varCHAR(16),
    cinpujian   Numeric(12,2) default 0,
    xitongsu    integer default 0,
    shisu       integer default 0,
    cExOutdate  DateTime
))";

// A write-off: stock leaving the shop broken, expired or lost, at its purchase price.
const char kWriteOffSql[] = R"(CREATE TABLE IF NOT EXISTS Baosun (
    ID          INTEGER NOT NULL PRIMARY KEY,
    bsDanHo     CHAR(16) NOT NULL,
    cbiho       CHAR(20) NOT NULL,
    cName       varCHAR(32),
    danwei      varCHAR(16),
    chensu      integer default 0,
    cinpujian   Numeric(12,2) default 0,
    jine        Numeric(12,2) default 0,
    yuanyin     varCHAR(50) default '-',
    pdDanHo     CHAR(16) default '-',
    cExOutdate  DateTime,
    wanlin      varchar(16),
    YesDenLuMi  varCHAR(30) default '-'
))";

// A return to the supplier of goods taken in on one stock-in bill.
const char kSupplierReturnSql[] = R"(CREATE TABLE IF NOT EXISTS Tuigong (
    ID          INTEGER NOT NULL PRIMARY KEY,
    tgDanHo     CHAR(16) NOT NULL,
    DanHo       CHAR(16) NOT NULL,
    gongdan     varCHAR(50) default '-',
    jine        Numeric(12,2) default 0,
    cExOutdate  DateTime,
    wanlin      varchar(16),
    YesDenLuMi  varCHAR(30) default '-',
    bazu        varCHAR(254) default '-'
))";

// A stock-in line given back, linked to the product row it came in as.
const char kSupplierReturnLinesSql[] = R"(CREATE TABLE IF NOT EXISTS TuigongSainbin (
    ID          INTEGER NOT NULL PRIMARY KEY,
    tgDanHo     CHAR(16) NOT NULL,
    DanHo       CHAR(16) NOT NULL,
    SainbinID   integer NOT NULL,
    cbiho       CHAR(20),
    cName       varCHAR(32),
    danwei      varCHAR(16),
    chensu      integer default 0,
    cinpujian   Numeric(12,2) default 0,
    jine        Numeric(12,2) default 0
))";

const char *const kTables[] = {kMovesSql,    kCountSql,          kCountLinesSql,
                               kWriteOffSql, kSupplierReturnSql, kSupplierReturnLinesSql};

const char *const kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS KucunLiushui_cbiho ON KucunLiushui (cbiho, cExOutdate, ID)",
    "CREATE INDEX IF NOT EXISTS KucunLiushui_DanHo ON KucunLiushui (DanHo)",
    "CREATE INDEX IF NOT EXISTS Pandian_pdDanHo ON Pandian (pdDanHo)",
    "CREATE INDEX IF NOT EXISTS Pandian_zhuangtai ON Pandian (zhuangtai)",
    "CREATE UNIQUE INDEX IF NOT EXISTS PandianSainbin_line ON PandianSainbin (pdDanHo, cbiho)",
    "CREATE INDEX IF NOT EXISTS Baosun_cbiho ON Baosun (cbiho, cExOutdate)",
    "CREATE INDEX IF NOT EXISTS Tuigong_DanHo ON Tuigong (DanHo)",
    "CREATE INDEX IF NOT EXISTS TuigongSainbin_SainbinID ON TuigongSainbin (SainbinID)",
    "CREATE INDEX IF NOT EXISTS TuigongSainbin_tgDanHo ON TuigongSainbin (tgDanHo)",
};

struct ItemType
{
    const char *name;
    int code;
};
const ItemType kItemTypes[] = {
    {"盘盈收入", kCountGainCode},
    {"盘亏支出", kCountLossCode},
    {"报损支出", kWriteOffCode},
};

bool present(Database &db, const char *type, const QString &name)
{
    return db.hasSchemaObject(QString::fromLatin1(type), name);
}

// "CREATE [UNIQUE] INDEX IF NOT EXISTS <name> ON ..."
QString indexName(const char *sql)
{
    const QString text = QString::fromLatin1(sql);
    return text.section(QStringLiteral(" ON "), 0, 0).section(QLatin1Char(' '), -1);
}

bool itemTypePresent(Database &db, const ItemType &t)
{
    return db.scalar(QStringLiteral("select count(*) from OutZanMutype where ZanMuName=?"),
                     {QString::fromUtf8(t.name)})
               .toLongLong() > 0;
}

void addItemType(Database &db, const ItemType &t)
{
    int code = t.code;
    const auto taken = [&db](int c) {
        return db.scalar(QStringLiteral("select count(*) from OutZanMutype where zutype=?"), {c})
                   .toLongLong() > 0;
    };
    if (taken(code) && code < 50) {
        for (code = 0; code < 50 && taken(code); ++code) {
        }
        if (code == 50)
            return; // every expense code is used; postings fall back to the preferred code
    }
    db.execute(QStringLiteral("insert into OutZanMutype (ZanMuName, zutype, wanlin, bazu) "
                              "values (?, ?, ?, ?)"),
               {QString::fromUtf8(t.name), code, QStringLiteral("Admin"), QStringLiteral("Auto")});
}

} // namespace

const char *countGainName()
{
    return kItemTypes[0].name;
}
const char *countLossName()
{
    return kItemTypes[1].name;
}
const char *writeOffName()
{
    return kItemTypes[2].name;
}

void createStockTables(Database &db)
{
    const bool movesNew = !present(db, "table", QStringLiteral("KucunLiushui"));
    for (const char *table : kTables)
        db.execute(QString::fromUtf8(table));
    for (const char *index : kIndexes)
        db.execute(QString::fromLatin1(index));
    if (present(db, "table", QStringLiteral("OutZanMutype")))
        for (const ItemType &t : kItemTypes)
            if (!itemTypePresent(db, t))
                addItemType(db, t);
    if (movesNew && present(db, "table", QStringLiteral("Sainbin"))) {
        // 期初: the stock each product holds when its movements start being recorded.
        db.execute(QStringLiteral("insert into KucunLiushui (cbiho, SainbinID, cName, lstype, "
                                  "DanHo, chensu, cExOutdate, wanlin, bazu) "
                                  "select trim(cbiho), 0, max(cName), 0, '-', sum(chensu), ?, "
                                  "'Admin', ? from Sainbin group by trim(cbiho) "
                                  "having sum(chensu)<>0 order by min(ID)"),
                   {nowText(), QStringLiteral("期初")});
    }
}

bool stockTablesMissing(Database &db)
{
    for (const char *table : kTables) {
        const QString name = QString::fromLatin1(table).section(QLatin1Char(' '), 5, 5);
        if (!present(db, "table", name))
            return true;
    }
    for (const char *index : kIndexes)
        if (!present(db, "index", indexName(index)))
            return true;
    if (present(db, "table", QStringLiteral("OutZanMutype")))
        for (const ItemType &t : kItemTypes)
            if (!itemTypePresent(db, t))
                return true;
    return false;
}

} // namespace pyt::schema
