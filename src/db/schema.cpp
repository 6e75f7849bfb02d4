// Creation of a new database (tables, indexes, seed rows) and the upgrade list that
// every start runs on an older file. Every statement goes through Database::execute, so a
// failing statement is skipped and nothing is reported.

#include "db/schema.h"

#include "db/database.h"
#include "db/page_indexes.h"
#include "db/sale_day_totals.h"
#include "db/schema_returns.h"
#include "db/schema_stock.h"
#include "db/schema_tables.h"
#include "db/shift_table.h"
#include "db/textfmt.h"

#include <QString>
#include <QVariantList>

#include <array>
#include <cstring>
#include <iterator>

namespace pyt::schema {
namespace {

using detail::TableDef;

constexpr int kTableCount = 30;

// ---- Seed rows ---------------------------------------------------------------------------------

struct CardTypeSeed
{
    const char *name;
    int usfei;
    int jinfen;
    int feilu;
    int ctype;
    int xiaotype;
    const char *bazu;
};

// clang-format off
constexpr CardTypeSeed kCardTypes[] = {
    {"消费普通卡", 10, 1, 100, 0, 1, "普通卡无优惠"},
    {"消费铜卡", 100, 1, 99, 1, 1, "铜卡优惠1%"},
    {"消费银卡", 500, 1, 98, 2, 1, "银卡优惠2%"},
    {"消费金卡", 1000, 1, 95, 3, 1, "金卡优惠5%"},
    {"积分普通卡", 10, 100, 100, 4, 0, "无优惠"},
    {"积分铜卡", 10, 100, 99, 5, 0, "优惠1%"},
    {"积分银卡", 10, 500, 98, 6, 0, "优惠2%"},
    {"积分金卡", 10, 1000, 95, 7, 0, "优惠5%"},
};
// clang-format on

// Expense item types: the code of each is its position (0..9).
// clang-format off
constexpr const char *kExpenseTypes[] = {
    "工资支出", "税务支出", "工商支出", "房租支出", "车辆支出",
    "差旅费支出", "垃圾费支出", "进货支出", "电费支出", "其它支出",
};
// clang-format on

constexpr const char *kUnits[] = {"个", "盒", "包", "台", "张", "条", "片", "套", "瓶", "筒", "捆"};

struct LabelSeed
{
    const char *bintype, *labdi, *cbiho, *cName, *cxinho, *danwei, *candi, *demoName, *danjain;
};

// clang-format off
constexpr LabelSeed kLabels[] = {
    {"成衣类", "-", "编号", "品名", "型号", "单位", "产地", "模板1", "单价"},
    {"成衣类", "-", "-", "品名", "-", "单位", "产地", "模板2", "单价"},
    {"成衣类", "-", "品名", "成份", "款号", "尺码", "产地", "模板3", "单价"},
    {"电脑类", "-", "编号", "品名", "型号", "-", "-", "模板1", "单价"},
    {"电脑类", "-", "编号", "品名", "型号", "-", "-", "模板2", "单价"},
    {"家电类", "-", "品名", "型号", "-", "单位", "-", "模板1", "单价"},
};
// clang-format on

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

void seedCategoryRoot(Database &db)
{
    db.execute(
        QStringLiteral("insert into Saincatype (ID, paID, bianma, cName) values (?, ?, ?, ?)"),
        {1, 0, QStringLiteral("QJS"), u8("商店分类")});
}

void seedSaintype(Database &db)
{
    db.execute(QStringLiteral("insert into Saintype (bianma, cName) values (?, ?)"),
               {QStringLiteral("CS"), u8("商店分类")});
}

// The seed rows of one table, written right after its definition and indexes.
void seedTable(Database &db, const char *table)
{
    const auto is = [table](const char *name) { return std::strcmp(table, name) == 0; };

    if (is("FEICAtype")) {
        const QString sql = QStringLiteral(
            "insert into FEICAtype (CAHOtype, usfei, jinfen, feilu, ctype, xiaotype, bazu) "
            "values (?, ?, ?, ?, ?, ?, ?)");
        for (const CardTypeSeed &c : kCardTypes)
            db.execute(sql,
                       {u8(c.name), c.usfei, c.jinfen, c.feilu, c.ctype, c.xiaotype, u8(c.bazu)});
    } else if (is("OutZanMutype")) {
        const QString sql = QStringLiteral(
            "insert into OutZanMutype (ZanMuName, zutype, wanlin, bazu) values (?, ?, ?, ?)");
        for (int code = 0; code < int(std::size(kExpenseTypes)); ++code)
            db.execute(sql, {u8(kExpenseTypes[code]), code, QStringLiteral("Admin"),
                             QStringLiteral("Auto")});
    } else if (is("canku")) {
        db.execute(
            QStringLiteral("insert into canku (ZanMuName, caiwali, zuDate) values (?, ?, ?)"),
            {u8("主仓库"), QStringLiteral("Admin"), nowText()});
    } else if (is("sandan")) {
        const QString sql = QStringLiteral("insert into sandan (ZanMuName) values (?)");
        for (const char *unit : kUnits)
            db.execute(sql, {u8(unit)});
    } else if (is("Saincatype")) {
        seedCategoryRoot(db);
    } else if (is("Saintype")) {
        seedSaintype(db);
    } else if (is("Labeldemo")) {
        const QString sql = QStringLiteral(
            "insert into Labeldemo (bintype, labdi, cbiho, cName, cxinho, danwei, candi, demoName, "
            "danjain) values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const LabelSeed &l : kLabels)
            db.execute(sql, {u8(l.bintype), u8(l.labdi), u8(l.cbiho), u8(l.cName), u8(l.cxinho),
                             u8(l.danwei), u8(l.candi), u8(l.demoName), u8(l.danjain)});
    }
}

// Creates one table, its indexes and (only when the table is new) its seed rows. Seeding only
// a table just created keeps a repeated creation from writing the seed rows a second time.
void createTable(Database &db, const TableDef &t)
{
    const bool created = db.execute(QString::fromUtf8(t.createSql));
    for (const char *const *index = t.indexes; *index; ++index)
        db.execute(QString::fromUtf8(*index));
    if (created)
        seedTable(db, t.name);
}

// ---- Upgrade list ------------------------------------------------------------------------------

struct Upgrade
{
    const char *table;
    const char *column;
    const char *definition;
    const char *fill;
};

// Items 2..42 of the upgrade list; item 1 (Saintype) and item 43 (Saincatype) need more than a
// column and are written out in runUpgrades. Definition and fill texts exactly as older versions
// wrote them.
// clang-format off
constexpr Upgrade kUpgrades[] = {
    {"jiandan", "bazu", "bazu        varchar(254)default '-'", "bazu='-'"},                // 2
    {"saozizhongtable", "gongdanHao", "gongdanHao  CHAR(32)", "gongdanHao='-'"},         // 3
    {"saozizhongtable", "feigauhao", "feigauhao CHAR(32)", "feigauhao='-'"},             // 4
    {"saozizhongtable", "feigauDate", "feigauDate  TIMESTAMP", "feigauDate=0"},          // 5
    {"saozizhongtable", "gongdan", "gongdan  varCHAR(32)", "gongdan='-'"},               // 6
    {"Sainbin", "dainho", "dainho char(20)", "dainho='-'"},                              // 7
    {"Sainbin", "sjpgpath", "sjpgpath   varCHAR(150)", "sjpgpath='-'"},                  // 8
    {"LinSainbin", "dainho", "dainho char(20)", "dainho='-'"},                           // 9
    {"saozizhongtable", "adder", "adder varchar(50)", "adder='-'"},                      // 10
    {"saozizhongtable", "ccName", "ccName varchar(20)", "ccName='-'"},                   // 11
    {"saozizhongtable", "cXiaotype", "cXiaotype integer default 0", "cXiaotype=0"},      // 12
    {"OutSainbin", "cXiaotype", "cXiaotype integer default 0", "cXiaotype=0"},           // 13
    {"LinSainbin", "cXiaotype", "cXiaotype integer default 0", "cXiaotype=0"},           // 14
    {"Outdan", "adder", "adder varchar(50)", "adder='-'"},                               // 15
    {"Outdan", "ccName", "ccName varchar(20)", "ccName='-'"},                            // 16
    {"Outdan", "cXiaotype", "cXiaotype integer default 0", "cXiaotype=0"},               // 17
    {"Labeldemo", "dainho", "dainho char(20) default '-'", "dainho='-'"},                // 18
    {"LinSainbin", "bifajian", "bifajian Numeric(12,2) default 0", "bifajian=0"},        // 19
    {"LinSainbin", "sidanjain", "sidanjain Numeric(12,2) default 0", "sidanjain=0"},     // 20
    {"LinSainbin", "sijindanjain", "sijindanjain Numeric(12,2) default 0",
     "sijindanjain=0"},                                                                  // 21
    {"waidanSainbin", "adder", "adder varchar(50)", "adder='-'"},                        // 22
    {"waidanSainbin", "ccName", "ccName varchar(20)", "ccName='-'"},                     // 23
    {"waidanSainbin", "cXiaotype", "cXiaotype integer default 0", "cXiaotype=0"},        // 24
    {"waidanSainbin", "mindanjain", "mindanjain Numeric(12,2) default 0",
     "mindanjain=0"},                                                                    // 25
    {"waidanSainbin", "mandanjain", "mandanjain Numeric(12,2) default 0",
     "mandanjain=0"},                                                                    // 26
    {"waidanSainbin", "sijindanjain", "sijindanjain Numeric(12,2) default 0",
     "sijindanjain=0"},                                                                  // 27
    {"waidanSainbin", "bianma", "bianma varCHAR(20)", "bianma='-'"},                     // 28
    {"LinSainbin", "bianma", "bianma varCHAR(20)", "bianma='-'"},                        // 29
    {"OutSainbin", "bianma", "bianma varCHAR(20)", "bianma='-'"},                        // 30
    {"Sainbin", "bianma", "bianma varCHAR(20)", "bianma='-'"},                           // 31
    {"jinSainbin", "bianma", "bianma varCHAR(20)", "bianma='-'"},                        // 32
    {"Sainbin", "binbai", "binbai  varCHAR(20) default '-'", "binbai='-'"},              // 33
    {"Sainbin", "cima", "cima    varCHAR(20) default '-'", "cima='-'"},                  // 34
    {"Sainbin", "bincolor", "bincolor varCHAR(20) default '-'", "bincolor='-'"},         // 35
    {"Sainbin", "gunzhi", "gunzhi varCHAR(20) default '-'", "gunzhi='-'"},               // 36
    {"Sainbin", "maosu", "maosu varCHAR(20) default '-'", "maosu='-'"},                  // 37
    {"Sainbin", "memohelp", "memohelp varCHAR(20) default '-'", "memohelp='-'"},         // 38
    {"Sainbin", "jinfen", "jinfen  integer default 0", "jinfen=0"},                      // 39
    {"Sainbin", "rexiao", "rexiao  integer default 0", "rexiao=1"},                      // 40
    {"Sainbin", "newbin", "newbin  integer default 0", "newbin=1"},                      // 41
    {"Sainbin", "sjpgNetpath", "sjpgNetpath   varCHAR(150)", "sjpgNetpath='-'"},         // 42
};
// clang-format on
static_assert(std::size(kUpgrades) == 41);

} // namespace

void createAll(Database &db)
{
    db.execute(QStringLiteral("begin"));
    createTables(db);
    restartIdentities(db);
    if (!db.execute(QStringLiteral("Commit")))
        db.execute(QStringLiteral("rollback"));
}

// On the server the seed rows that name their ID leave the identity behind; new rows start
// after the highest ID.
void restartIdentities(Database &db)
{
    if (!db.isServer())
        return;
    const auto tables = db.rows(QStringLiteral(
        "select table_name from information_schema.columns where table_schema=current_schema() "
        "and column_name='id' and is_identity='YES'"));
    for (const QVariantList &t : tables)
        db.execute(QStringLiteral("select setval(pg_get_serial_sequence('%1', 'id'), "
                                  "coalesce(max(id), 0) + 1, false) from %1")
                       .arg(t.at(0).toString()));
}

void createTables(Database &db)
{
    int count = 0;
    const TableDef *defs = detail::tables(&count);
    for (int i = 0; i < count; ++i)
        createTable(db, defs[i]);
    createSaleIndexes(db);
    createSaleDayTotals(db);
    createReturnTables(db);
    upgradeShiftCounts(db);
    createPageIndexes(db);
    createStockTables(db);
}

QStringList missingCoreTables(Database &db)
{
    static const char *const core[] = {"FEICAtype",  "Jibenxing", "Sainbin",         "LinSainbin",
                                       "OutSainbin", "Outdan",    "saozizhongtable", "zibiaoDanHo"};
    QStringList missing;
    for (const char *table : core) {
        if (!db.hasSchemaObject(QStringLiteral("table"), QString::fromLatin1(table)))
            missing << QString::fromLatin1(table);
    }
    return missing;
}

UpgradeResult runUpgrades(Database &db, const UpgradeProgress &progress)
{
    // Only what the file lacks becomes a step; a table the file does not have is left absent.
    const auto hasTable = [&db](const QString &table) {
        return db.columnExists(table, QStringLiteral("*"));
    };
    UpgradeRun steps;
    QStringList added; // "table.column" of the columns the steps add

    // 1: the second category table, created whole with its seed row when missing.
    if (!hasTable(QStringLiteral("Saintype"))) {
        if (const TableDef *t = detail::findTable("Saintype"))
            steps.add(QStringLiteral("建立表 Saintype"), [&db, t] { createTable(db, *t); });
    }

    // 2..42: plain columns.
    for (const Upgrade &u : kUpgrades) {
        const QString table = QString::fromLatin1(u.table);
        const QString column = QString::fromLatin1(u.column);
        if (hasTable(table) && !db.columnExists(table, column)) {
            added << table + QLatin1Char('.') + column;
            steps.add(QStringLiteral("增加字段 %1.%2").arg(table, column), [&db, table, u] {
                db.addColumn(table, QString::fromLatin1(u.definition), QString::fromLatin1(u.fill));
            });
        }
    }

    // 43: the category code; row 1 becomes the root of the tree whatever it held before.
    if (hasTable(QStringLiteral("Saincatype")) &&
        !db.columnExists(QStringLiteral("Saincatype"), QStringLiteral("bianma"))) {
        steps.add(QStringLiteral("增加字段 Saincatype.bianma"), [&db] {
            db.addColumn(QStringLiteral("Saincatype"), QStringLiteral("bianma varCHAR(20)"),
                         QStringLiteral("bianma='-'"));
            db.execute(QStringLiteral("Delete from Saincatype where id=1"));
            seedCategoryRoot(db);
        });
    }

    // 44: what the sales pages need on a big shop: period and bill indexes, the day totals.
    if (saleIndexesMissing(db))
        steps.add(QStringLiteral("建立销售记录索引"), [&db] { createSaleIndexes(db); });
    if (saleDayTotalsMissing(db))
        steps.addUndoable(QStringLiteral("汇总每日销售额"),
                          [&db] { return createSaleDayTotals(db); });

    // 45: return bills and their rows.
    if (returnTablesMissing(db))
        steps.add(QStringLiteral("建立退货表"), [&db] { createReturnTables(db); });
    // 46: the end-of-shift cash counts.
    if (!hasTable(QStringLiteral("jiaoban")))
        steps.add(QStringLiteral("建立交班表"), [&db] { upgradeShiftCounts(db); });
    // 47: what the stock-in, category and ledger pages need on a big shop.
    const auto planned = [&added](const QString &table, const QString &column) {
        return added.contains(table + QLatin1Char('.') + column, Qt::CaseInsensitive);
    };
    if (pageIndexesMissing(db, planned))
        steps.add(QStringLiteral("建立页面索引"), [&db] { createPageIndexes(db); });
    // 48: stock movements (with an opening balance per product), counts, write-offs and returns
    // to suppliers.
    if (stockTablesMissing(db))
        steps.add(QStringLiteral("建立库存流水表"), [&db] { createStockTables(db); });

    return steps.run(db, progress);
}

const char *const *tableNames(int *count)
{
    static const auto names = [] {
        int n = 0;
        const TableDef *defs = detail::tables(&n);
        std::array<const char *, kTableCount> list{};
        for (int i = 0; i < n && i < kTableCount; ++i)
            list[i] = defs[i].name;
        return list;
    }();
    if (count)
        *count = kTableCount;
    return names.data();
}

} // namespace pyt::schema
