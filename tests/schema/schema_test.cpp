// Tables, indexes and seed rows of a new database; the upgrade list on older files.

#include "db/database.h"
#include "db/schema.h"
#include "db/textfmt.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <vector>

using pyt::Database;
using pyt::DbError;

namespace {

class SchemaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // QTemporaryDir can fail to create its directory; the assertion ends the test before a
        // file path inside it is used.
        ASSERT_TRUE(m_dir.isValid());
        // Each test gets its own empty file opened with key "k"; on failure the assertion prints
        // Database::lastError and the test body does not run.
        ASSERT_TRUE(m_db.open(m_dir.filePath(QStringLiteral("wqdat.wqa")), "k"))
            << m_db.lastError().toStdString();
    }
    // Passes a null QDateTime to setFixedNow after every test, so a time fixed by one test is not
    // left in place for the next.
    void TearDown() override { pyt::setFixedNow(QDateTime()); }

    QStringList names(const QString &sql, const QVariantList &params = {})
    {
        // Collects the first column of each row as text, in the order the query returns them; a
        // query with no rows gives an empty list.
        QStringList out;
        for (const QVariantList &row : m_db.rows(sql, params))
            out << row.value(0).toString();
        return out;
    }
    qint64 count(const QString &sql, const QVariantList &params = {})
    {
        // Reads the first value of the result as qint64; besides count(*) it serves sums and
        // single values, such as chensu of P2 giving 7.
        return m_db.scalar(sql, params).toLongLong();
    }
    // Row count of every table, and the text of every table and index.
    std::map<QString, qint64> snapshot()
    {
        // Keys are "sql:<name>:<sql text>" with value 0 for every schema object, plus "<table
        // name>" mapped to its row count. Comparing two snapshots therefore catches an added,
        // dropped or altered table or index and any change in row counts, but not a changed value
        // inside a row, which is why tests check renamed cells separately.
        std::map<QString, qint64> out;
        for (const QVariantList &row :
             m_db.rows(QStringLiteral("select type, name, sql from sqlite_master"))) {
            const QString name = row.value(1).toString();
            out[QStringLiteral("sql:") + name + QStringLiteral(":") + row.value(2).toString()] = 0;
            // Only tables get a row count; indexes, triggers and any other type are recorded by
            // their sql text alone.
            if (row.value(0).toString() == QLatin1String("table"))
                out[name] = count(QStringLiteral("select count(*) from ") + name);
        }
        return out;
    }
    // PRAGMA table_info rows: cid, name, type, notnull, dflt_value, pk (this SQLCipher lacks
    // the table-valued pragma functions).
    std::vector<QVariantList> tableInfo(const QString &table)
    {
        // SQLite returns no rows for a table that does not exist, so an absent table gives an
        // empty vector here.
        return m_db.rows(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
    }
    QStringList indexColumns(const QString &index)
    {
        QStringList out;
        for (const QVariantList &row :
             m_db.rows(QStringLiteral("PRAGMA index_info(") + index + QLatin1Char(')')))
            out << row.value(2).toString();
        return out;
    }
    QStringList tableNamesList()
    {
        int n = 0;
        // tableNames writes the number of entries to n and returns an array of C strings, copied
        // here as Latin-1 in the array's order.
        const char *const *list = pyt::schema::tableNames(&n);
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << QString::fromLatin1(list[i]);
        return out;
    }

    // Declared before m_db, so members are destroyed in reverse order: the database object goes
    // first, then the directory and its file are removed.
    QTemporaryDir m_dir;
    Database m_db;
};

// ---- A new database
// ------------------------------------------------------------------------------

TEST_F(SchemaTest, TableNamesAreTheThirtyInCreationOrder)
{
    // clang-format off
    const QStringList expected = {
        "Sainbin",    "Sainbin_JPG", "FEICAtype",  "PASS",          "Jibenxing",
        "LinSainbin", "waidanSainbin", "OutSainbinoutDanHo", "OutSainbin", "saozizhongtable",
        "OutZanMutype", "duahao",    "yaingong",   "xaoli",         "danweifu",
        "jiandan",    "Wandaiwei",   "Zaorizi",    "InZanMu",       "jinSainbin",
        "FEICA",      "canku",       "sandan",     "Outdan",        "zibiaoDanHo",
        "Saincatype", "Labeldemo",   "OutZanMu",   "danlaobeizidan", "Saintype"};
    // clang-format on
    EXPECT_EQ(tableNamesList(), expected);
}

// Besides the thirty listed tables, createAll makes ten more, which must follow them in creation
// order.
TEST_F(SchemaTest, CreatesThirtyTablesInOrderAndCommits)
{
    pyt::schema::createAll(m_db);
    // createAll must leave no transaction open behind it.
    EXPECT_FALSE(m_db.inTransaction());
    // Ordering sqlite_master by rowid gives the order in which the tables were created.
    const QStringList tables =
        names(QStringLiteral("select name from sqlite_master where type='table' order by rowid"));
    // The thirty tables, the sales day totals that the triggers keep, the return bills, the cash
    // counts, the stock movements, counts, write-offs and returns to suppliers.
    EXPECT_EQ(tables.size(), 40);
    // The thirty names from tableNamesList are followed by the ten later tables: 30 + 10 = 40.
    EXPECT_EQ(tables, tableNamesList()
                          << QStringLiteral("OutdanDayTotals") << QStringLiteral("Tuidan")
                          << QStringLiteral("TuiSainbin") << QStringLiteral("jiaoban")
                          << QStringLiteral("KucunLiushui") << QStringLiteral("Pandian")
                          << QStringLiteral("PandianSainbin") << QStringLiteral("Baosun")
                          << QStringLiteral("Tuigong") << QStringLiteral("TuigongSainbin"));

    // The file is committed: a second connection with the key sees the tables.
    m_db.close();
    // A separate Database object opens the same file after m_db is closed; passing the same key
    // must still show all 40 tables.
    Database again;
    ASSERT_TRUE(again.open(m_dir.filePath(QStringLiteral("wqdat.wqa")), "k", true));
    EXPECT_EQ(again.scalar(QStringLiteral("select count(*) from sqlite_master where type='table'"))
                  .toInt(),
              40);
}

TEST_F(SchemaTest, ColumnCountsOfEveryTable)
{
    // clang-format off
    const std::map<QString, int> expected = {
        {"Sainbin", 49},      {"Sainbin_JPG", 5},   {"FEICAtype", 8},
        {"PASS", 6},          {"Jibenxing", 15},    {"LinSainbin", 32},
        {"waidanSainbin", 39}, {"OutSainbinoutDanHo", 10}, {"OutSainbin", 39},
        {"saozizhongtable", 19}, {"OutZanMutype", 5}, {"duahao", 13},
        {"yaingong", 14},     {"xaoli", 12},        {"danweifu", 11},
        {"jiandan", 14},      {"Wandaiwei", 16},    {"Zaorizi", 6},
        {"InZanMu", 10},      {"jinSainbin", 42},   {"FEICA", 21},
        {"canku", 5},         {"sandan", 2},        {"Outdan", 15},
        {"zibiaoDanHo", 2},   {"Saincatype", 5},    {"Labeldemo", 13},
        {"OutZanMu", 12},     {"danlaobeizidan", 9}, {"Saintype", 5}};
    // clang-format on
    pyt::schema::createAll(m_db);
    // std::map visits the tables in key order; SCOPED_TRACE names the table in any failure inside
    // the loop.
    for (const auto &[table, columns] : expected) {
        SCOPED_TRACE(table.toStdString());
        const auto info = tableInfo(table);
        // ASSERT ends the test on a wrong count, so info[0] below is never read from an empty
        // result.
        ASSERT_EQ(int(info.size()), columns);
        // The first column is the row key, and the only key column.
        EXPECT_EQ(info[0].value(1).toString(), QStringLiteral("ID"));
        EXPECT_EQ(info[0].value(2).toString(), QStringLiteral("INTEGER"));
        EXPECT_EQ(info[0].value(3).toInt(), 1);
        // The pk field (index 5) must be 1 for cid 0 and 0 for every other column, so ID is the
        // single primary-key column.
        for (const QVariantList &column : info)
            EXPECT_EQ(column.value(5).toInt(), column.value(0).toInt() == 0 ? 1 : 0);
    }
}

// One expected table_info row, identified by table and column name.
struct ColumnCase
{
    const char *table;
    const char *column;
    const char *type;
    bool notNull;
    const char *defaultValue; // as pragma table_info shows it; nullptr: none
};

TEST_F(SchemaTest, ColumnTypesDefaultsAndConstraints)
{
    // Types are compared as the declared text, case included, so "varCHAR(20)" and "varcHAR(20)"
    // are distinct expectations. Text defaults keep their quotes, as in "'-'", while numeric
    // defaults appear bare, as in "0" and "1000".
    const ColumnCase cases[] = {
        {"Sainbin", "barcode", "char(20)", true, nullptr},
        {"Sainbin", "danjain", "Numeric(12,2)", false, "0"},
        {"Sainbin", "binbai", "varCHAR(20)", false, "'-'"},
        {"Sainbin", "chensan", "integer", false, "1000"},
        {"Sainbin", "cinputdate", "DateTime", false, nullptr},
        {"Sainbin", "bianma", "varCHAR(20)", true, nullptr},
        {"LinSainbin", "feilu", "Numeric(6,2)", false, "100"},
        {"OutSainbin", "cxinho", "varcHAR(20)", false, nullptr},
        {"PASS", "JIANXIAN", "INTEGER", true, "0"},
        {"FEICA", "riji", "Date", false, nullptr},
        {"Jibenxing", "cDate", "date", false, nullptr},
        {"jiandan", "bazu", "varchar(254)", false, "'-'"},
        {"zibiaoDanHo", "DanHo", "CHAR(16)", true, nullptr},
        {"Labeldemo", "dainho", "char(20)", false, "'-'"},
        {"xaoli", "xiaogui", "varCHAR(250)", false, nullptr},
    };
    pyt::schema::createAll(m_db);
    for (const ColumnCase &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        // The search keeps the last column whose name matches; if none matches, info stays empty
        // and the ASSERT below stops the case.
        QVariantList info;
        for (const QVariantList &column : tableInfo(QString::fromLatin1(c.table))) {
            if (column.value(1).toString() == QLatin1String(c.column))
                info = column;
        }
        ASSERT_FALSE(info.isEmpty());
        EXPECT_EQ(info.value(2).toString(), QString::fromLatin1(c.type));
        EXPECT_EQ(info.value(3).toInt(), c.notNull ? 1 : 0);
        // With no default, table_info reports SQL NULL, which the test expects to arrive as a null
        // QVariant.
        if (c.defaultValue)
            EXPECT_EQ(info.value(4).toString(), QString::fromLatin1(c.defaultValue));
        else
            EXPECT_TRUE(info.value(4).isNull());
    }
}

// Each entry is "name(col1,col2,...)", the same form the loop below builds from the database.
struct IndexCase
{
    const char *table;
    QStringList indexes; // name(columns)
};

TEST_F(SchemaTest, IndexesWithNamesAndColumns)
{
    // The cases also cover tables outside the thirty, such as jiaoban and KucunLiushui, and the
    // two empty lists assert that PASS and Labeldemo have no explicit index.
    const IndexCase cases[] = {
        {"Sainbin",
         {"Sainbin_bianma(bianma)", "Sainbin_cbihoStock(cbiho,chensu,chenxai)",
          "Sainbin_cinputdate(cinputdate,ID,chensu,cinpujian,cinputsu,zhoncinpu)",
          "Sainbin_DanHo(DanHo)", "Sainbin_IDX1(cName)", "Sainbin_IDX2(cbiho)",
          "Sainbin_barcode(barcode)", "Sainbin_catypeid(catypeid)",
          "Sainbin_catypepaid(catypeid,catypepaid)", "Sainbin_catypepaidDanHo(DanHo,catypepaid)",
          "Sainbin_catypeparid(catypepaid)", "Sainbin_chensuIDX1(chensu)"}},
        {"jinSainbin",
         {"jinSainbin_DanHo(DanHo)", "jinSainbin_IDX1(cName)", "jinSainbin_IDX2(cbiho)",
          "jinSainbin_barcode(barcode)", "jinSainbin_catypeid(catypeid)",
          "jinSainbin_catypepaid(catypeid,catypepaid)",
          "jinSainbin_catypepaidDanHo(DanHo,catypepaid)", "jinSainbin_catypeparid(catypepaid)",
          "jinSainbin_chensuIDX1(chensu)"}},
        {"waidanSainbin",
         {"waidanSainbin_IDX1(cName)", "waidanSainbin_IDX2(cbiho)",
          "waidanSainbin_barcode(barcode)"}},
        {"OutSainbin",
         {"OutSainbin_IDX1(cName)", "OutSainbin_IDX2(cbiho)", "OutSainbin_barcode(barcode)",
          "OutSainbin_catypeid(catypeid)", "OutSainbin_catypepaid(catypeid,catypepaid)",
          "OutSainbin_cExOutdate(cExOutdate)", "OutSainbin_outDanHo(outDanHo)",
          "OutSainbin_dateFigures(cExOutdate,cbiho,bianma,chensu,danjain,sabenjian)"}},
        {"Outdan", {"Outdan_IDX1(outDanHo)", "Outdan_cExOutdate(cExOutdate)"}},
        {"saozizhongtable",
         {"saozizhongtable_IDX1(outDanHo)", "saozizhongtable_IDX2(jioutDanHo)",
          "saozizhongtable_IDX3(sztype)",
          "saozizhongtable_sztypeDate(sztype,cExOutdate,jioutDanHo,saorufei,zizufei)"}},
        {"FEICA", {"FEICA_CAHO(CAHO)", "FEICA_cName(cName)"}},
        {"OutSainbinoutDanHo", {"OutSainbinoutDanHo_outDanHo(outDanHo)"}},
        {"jiaoban", {"jiaoban_jbDate(jbDate)"}},
        {"KucunLiushui", {"KucunLiushui_cbiho(cbiho,cExOutdate,ID)", "KucunLiushui_DanHo(DanHo)"}},
        {"Pandian", {"Pandian_pdDanHo(pdDanHo)", "Pandian_zhuangtai(zhuangtai)"}},
        {"PandianSainbin", {"PandianSainbin_line(pdDanHo,cbiho)"}},
        {"Baosun", {"Baosun_cbiho(cbiho,cExOutdate)"}},
        {"Tuigong", {"Tuigong_DanHo(DanHo)"}},
        {"TuigongSainbin",
         {"TuigongSainbin_SainbinID(SainbinID)", "TuigongSainbin_tgDanHo(tgDanHo)"}},
        {"PASS", {}},
        {"Labeldemo", {}},
    };
    pyt::schema::createAll(m_db);
    for (const IndexCase &c : cases) {
        SCOPED_TRACE(c.table);
        QStringList found;
        // Indexes that SQLite creates itself for PRIMARY KEY or UNIQUE constraints have NULL sql,
        // so "sql is not null" keeps only indexes created by a statement.
        for (const QString &index :
             names(QStringLiteral("select name from sqlite_master where type='index' and "
                                  "tbl_name=? and sql is not null order by name"),
                   {QString::fromLatin1(c.table)})) {
            const QStringList columns = indexColumns(index);
            found << index + QLatin1Char('(') + columns.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        // Both lists are sorted with the same QStringList sort, so the order of entries in a case
        // and the SQL collation do not affect the comparison.
        QStringList expected = c.indexes;
        expected.sort();
        found.sort();
        EXPECT_EQ(found, expected);
    }
    // The listed cases hold 51 indexes, so the total of 56 also covers 5 on tables not listed,
    // such as TuiSainbin_OutSainbinID; an extra index anywhere fails this check.
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from sqlite_master where type='index' and sql is not null")),
              56);
}

struct CountCase
{
    const char *sql;
    qint64 expected;
};

TEST_F(SchemaTest, SeedRows)
{
    // Queries hold UTF-8 text and are converted with fromUtf8 in the loop; each case counts the
    // rows that carry exact seeded values, and the last rows check that the other tables start
    // empty.
    const CountCase cases[] = {
        {"select count(*) from FEICAtype", 8},
        {"select count(*) from FEICAtype where xiaotype=1 and jinfen=1", 4},
        {"select count(*) from FEICAtype where CAHOtype='消费金卡' and usfei=1000 and feilu=95 "
         "and ctype=3 and bazu='金卡优惠5%'",
         1},
        {"select count(*) from FEICAtype where CAHOtype='积分银卡' and jinfen=500 and ctype=6 "
         "and xiaotype=0 and bazu='优惠2%'",
         1},
        {"select count(*) from OutZanMutype", 13},
        {"select count(*) from OutZanMutype where wanlin='Admin' and bazu='Auto'", 13},
        {"select count(*) from canku", 1},
        {"select count(*) from canku where ZanMuName='主仓库' and caiwali='Admin' "
         "and zuDate='2024-03-05 14:07:09' and YesDenLuMi='-'",
         1},
        {"select count(*) from sandan", 11},
        {"select count(*) from Saincatype", 1},
        {"select count(*) from Saincatype where ID=1 and paID=0 and bianma='QJS' "
         "and cName='商店分类'",
         1},
        {"select count(*) from Saintype", 1},
        {"select count(*) from Saintype where bianma='CS' and cName='商店分类'", 1},
        {"select count(*) from Labeldemo", 6},
        {"select count(*) from Labeldemo where dainho='-' and labdi='-'", 6},
        {"select count(*) from Labeldemo where bintype='成衣类' and demoName='模板3' and "
         "cbiho='品名' and cName='成份' and cxinho='款号' and danwei='尺码' and candi='产地' "
         "and danjain='单价'",
         1},
        {"select count(*) from Labeldemo where bintype='家电类' and cbiho='品名' and "
         "cName='型号' and cxinho='-' and danwei='单位' and candi='-'",
         1},
        {"select count(*) from PASS", 0},
        {"select count(*) from Jibenxing", 0},
        {"select count(*) from Sainbin", 0},
        {"select count(*) from zibiaoDanHo", 0},
    };
    // The clock is fixed before createAll, so the time seeded into canku.zuDate is this moment
    // written as text, which the canku case compares exactly.
    pyt::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    pyt::schema::createAll(m_db);
    // On failure the query text is printed with the mismatch.
    for (const CountCase &c : cases)
        EXPECT_EQ(count(QString::fromUtf8(c.sql)), c.expected) << c.sql;
}

TEST_F(SchemaTest, SeedListsInOrder)
{
    pyt::schema::createAll(m_db);
    // Ordering by ID checks the order in which seed rows were inserted, not only their set.
    EXPECT_EQ(names(QStringLiteral("select ZanMuName from sandan order by ID")),
              QString::fromUtf8("个 盒 包 台 张 条 片 套 瓶 筒 捆").split(QLatin1Char(' ')));
    // The codes run 0 to 9 and then 61, 48, 47 in ID order; the upgrade test further down relies
    // on 47 and 48 being taken by these seeds.
    EXPECT_EQ(
        names(QStringLiteral("select zutype || ' ' || ZanMuName from OutZanMutype order by ID")),
        QString::fromUtf8("0 工资支出|1 税务支出|2 工商支出|3 房租支出|4 车辆支出|"
                          "5 差旅费支出|6 垃圾费支出|7 进货支出|8 电费支出|9 其它支出|"
                          "61 盘盈收入|48 盘亏支出|47 报损支出")
            .split(QLatin1Char('|')));
    // SeedRows finds ctype 3 and ctype 6 on the rows at positions 3 and 6 (from zero) of this
    // list.
    EXPECT_EQ(names(QStringLiteral("select CAHOtype from FEICAtype order by ctype")),
              QString::fromUtf8(
                  "消费普通卡 消费铜卡 消费银卡 消费金卡 积分普通卡 积分铜卡 积分银卡 积分金卡")
                  .split(QLatin1Char(' ')));
}

TEST_F(SchemaTest, BillCounterTextIsUnique)
{
    pyt::schema::createAll(m_db);
    // A bill text inserted once; the same text again must raise DbError from exec.
    m_db.exec(QStringLiteral("insert into zibiaoDanHo (DanHo) values (?)"), {"SA20240305001"});
    EXPECT_THROW(
        m_db.exec(QStringLiteral("insert into zibiaoDanHo (DanHo) values (?)"), {"SA20240305001"}),
        DbError);
    // Different text is accepted, and the final count of 2 shows the refused insert left no row
    // behind.
    EXPECT_NO_THROW(
        m_db.exec(QStringLiteral("insert into zibiaoDanHo (DanHo) values (?)"), {"OA20240305001"}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from zibiaoDanHo")), 2);
}

TEST_F(SchemaTest, NewProductGetsTheDefaults)
{
    pyt::schema::createAll(m_db);
    // Only the four NOT NULL columns without defaults are given; every other column takes its
    // declared default.
    m_db.exec(
        QStringLiteral("insert into Sainbin (barcode, cbiho, cName, bianma) values (?,?,?,?)"),
        {"6901", "P1", "笔", "QJS"});
    const auto row = m_db.rows(QStringLiteral(
        "select ID, rexiao, newbin, chensan, binbai, danjain, YesDenLuMi from Sainbin"));
    ASSERT_EQ(row.size(), 1u);
    // ID is 1 because the table was empty, then rexiao and newbin 0, chensan 1000, binbai "-" and
    // danjain 0; YesDenLuMi has no default and stays NULL.
    EXPECT_EQ(row[0].value(0).toInt(), 1);
    EXPECT_EQ(row[0].value(1).toInt(), 0);
    EXPECT_EQ(row[0].value(2).toInt(), 0);
    EXPECT_EQ(row[0].value(3).toInt(), 1000);
    EXPECT_EQ(row[0].value(4).toString(), QStringLiteral("-"));
    EXPECT_EQ(row[0].value(5).toDouble(), 0.0);
    EXPECT_TRUE(row[0].value(6).isNull());
    // A missing NOT NULL column is refused.
    EXPECT_THROW(m_db.exec(QStringLiteral(
                     "insert into Sainbin (barcode, cbiho, cName) values ('a','b','c')")),
                 DbError);
}

// ---- Starting again -----------------------------------------------------------------------------

TEST_F(SchemaTest, SecondRunChangesNothing)
{
    pyt::schema::createAll(m_db);
    pyt::schema::runUpgrades(m_db);
    // The rename is a value inside a row, which snapshot cannot see, so it is checked by itself
    // after the second run.
    m_db.exec(QStringLiteral("update Saincatype set cName='改名' where ID=1"));
    const auto before = snapshot();
    // The eight seed rows of FEICAtype are present before the rerun; an equal snapshot afterwards
    // means no seed was inserted twice.
    EXPECT_EQ(before.at(QStringLiteral("FEICAtype")), 8);

    pyt::schema::createAll(m_db);
    pyt::schema::runUpgrades(m_db);
    EXPECT_FALSE(m_db.inTransaction());
    EXPECT_EQ(snapshot(), before);
    // A second createAll must not rewrite the seeded root category over the renamed one.
    EXPECT_EQ(m_db.scalar(QStringLiteral("select cName from Saincatype where ID=1")).toString(),
              QString::fromUtf8("改名"));
}

TEST_F(SchemaTest, UpgradesOnANewDatabaseFindEveryColumn)
{
    pyt::schema::createAll(m_db);
    // A fresh file already has every column and object the upgrades look for, so runUpgrades adds
    // nothing and the snapshot stays equal.
    const auto before = snapshot();
    pyt::schema::runUpgrades(m_db);
    EXPECT_EQ(snapshot(), before);
}

// ---- An older file ------------------------------------------------------------------------------

class OldDatabaseTest : public SchemaTest
{
protected:
    void SetUp() override
    {
        // The base SetUp opens the empty file first; the statements below then write only five
        // tables, each with a few columns and rows, as an older file would have.
        SchemaTest::SetUp();
        const char *const statements[] = {
            "CREATE TABLE Sainbin (ID INTEGER NOT NULL PRIMARY KEY, barcode char(20) NOT NULL, "
            "cbiho CHAR(20) NOT NULL, cName varCHAR(32) NOT NULL, chensu integer default 0)",
            "insert into Sainbin (barcode, cbiho, cName, chensu) values ('6901', 'P1', '笔', 5)",
            "insert into Sainbin (barcode, cbiho, cName, chensu) values ('6902', 'P2', '纸', 7)",
            "CREATE TABLE Saincatype (ID INTEGER NOT NULL PRIMARY KEY, cName varCHAR(50) NOT NULL, "
            "binyin CHAR(15), paID integer)",
            "insert into Saincatype (ID, cName, binyin, paID) values (1, '旧分类', 'x', 7)",
            "insert into Saincatype (ID, cName, binyin, paID) values (2, '文具', 'wj', 1)",
            "CREATE TABLE jiandan (ID INTEGER NOT NULL PRIMARY KEY, danNAME varCHAR(32) NOT NULL, "
            "zigongjain Numeric(12,2) default 0)",
            "insert into jiandan (danNAME, zigongjain) values ('张三', 12.5)",
            "CREATE TABLE saozizhongtable (ID INTEGER NOT NULL PRIMARY KEY, "
            "outDanHo CHAR(16) NOT NULL, jioutDanHo CHAR(16) NOT NULL, "
            "saorufei Numeric(12,2) default 0)",
            "insert into saozizhongtable (outDanHo, jioutDanHo, saorufei) values ('-', 'OA1', 3)",
            "CREATE TABLE Labeldemo (ID INTEGER NOT NULL PRIMARY KEY, bintype varchar(50) NOT "
            "NULL)",
            "insert into Labeldemo (bintype) values ('成衣类')",
        };
        // Row 1 of Saincatype carries paID 7 and a name other than the root's, so the upgrade's
        // handling of row 1 can be seen.
        for (const char *sql : statements)
            m_db.exec(QString::fromUtf8(sql));
    }
};

// One column the upgrade must add, with the value it must give every old row.
struct FillCase
{
    const char *table;
    const char *column;
    // Compared through toString, so int 1 and the text "1" count as equal.
    QVariant expected; // value of every row present before the upgrade
};

TEST_F(OldDatabaseTest, MissingColumnsAreAddedAndFilled)
{
    // Old products get 1 in rexiao and newbin, while products inserted later get 0 (see
    // ProductsAddedAfterTheUpgradeAreNotOffersOrNew); text columns get "-" and the other numeric
    // ones 0.
    const FillCase cases[] = {
        {"Sainbin", "rexiao", 1},
        {"Sainbin", "newbin", 1},
        {"Sainbin", "jinfen", 0},
        {"Sainbin", "bianma", "-"},
        {"Sainbin", "binbai", "-"},
        {"Sainbin", "cima", "-"},
        {"Sainbin", "bincolor", "-"},
        {"Sainbin", "gunzhi", "-"},
        {"Sainbin", "maosu", "-"},
        {"Sainbin", "memohelp", "-"},
        {"Sainbin", "dainho", "-"},
        {"Sainbin", "sjpgpath", "-"},
        {"Sainbin", "sjpgNetpath", "-"},
        {"Saincatype", "bianma", "-"},
        {"jiandan", "bazu", "-"},
        {"saozizhongtable", "gongdanHao", "-"},
        {"saozizhongtable", "feigauhao", "-"},
        {"saozizhongtable", "feigauDate", 0},
        {"saozizhongtable", "gongdan", "-"},
        {"saozizhongtable", "adder", "-"},
        {"saozizhongtable", "ccName", "-"},
        {"saozizhongtable", "cXiaotype", 0},
        {"Labeldemo", "dainho", "-"},
    };
    pyt::schema::runUpgrades(m_db);
    for (const FillCase &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const QString table = QString::fromLatin1(c.table);
        const QString column = QString::fromLatin1(c.column);
        // The column must exist before its values are read; ASSERT stops the case otherwise.
        ASSERT_TRUE(m_db.columnExists(table, column));
        // Row 1 of Saincatype is the re-inserted root (checked in CategoryRowOneBecomesTheRoot).
        const auto values =
            m_db.rows(QStringLiteral("select ") + column + QStringLiteral(" from ") + table +
                          QStringLiteral(" where ID<>1 or ?<>'Saincatype'"),
                      {table});
        // Without at least one row the loop below would check nothing and pass.
        ASSERT_FALSE(values.empty());
        for (const QVariantList &v : values)
            EXPECT_EQ(v.value(0).toString(), c.expected.toString());
    }
}

TEST_F(OldDatabaseTest, PageIndexesOnTheColumnsTheFileHas)
{
    // The old Sainbin lacks the stock-in time column and the old saozizhongtable lacks the type
    // and date columns, so only the index on bianma, added by the upgrade, can be built.
    pyt::schema::runUpgrades(m_db);
    // The old product table has a category code after the upgrade, but no stock-in time; the
    // old book has neither type nor date.
    EXPECT_EQ(names(QStringLiteral("select name from sqlite_master where type='index' and "
                                   "tbl_name in ('Sainbin','saozizhongtable') order by name")),
              QStringList({"Sainbin_bianma"}));
    // Nothing is left for a second start to do.
    EXPECT_EQ(pyt::schema::runUpgrades(m_db), pyt::schema::UpgradeResult::UpToDate);
}

// Old rows are filled with 1 in rexiao and newbin, while a later insert gets the column defaults
// of 0.
TEST_F(OldDatabaseTest, ProductsAddedAfterTheUpgradeAreNotOffersOrNew)
{
    pyt::schema::runUpgrades(m_db);
    m_db.exec(QStringLiteral("insert into Sainbin (barcode, cbiho, cName) values (?,?,?)"),
              {"6903", "P3", "尺"});
    // Each string is cbiho, then rexiao, newbin and jinfen run together, then binbai: "P1:110-"
    // reads 1, 1, 0, "-".
    EXPECT_EQ(names(QStringLiteral("select cbiho || ':' || rexiao || newbin || jinfen || binbai "
                                   "from Sainbin order by ID")),
              QStringList({"P1:110-", "P2:110-", "P3:000-"}));
    // Existing values survive.
    EXPECT_EQ(count(QStringLiteral("select chensu from Sainbin where cbiho='P2'")), 7);
}

TEST_F(OldDatabaseTest, CategoryRowOneBecomesTheRoot)
{
    // Row 1 is replaced by the root with paID 0, bianma QJS and the root name; row 2 keeps its
    // name and parent 1 and gets bianma "-", and no row is added.
    pyt::schema::runUpgrades(m_db);
    const auto rows =
        m_db.rows(QStringLiteral("select ID, paID, bianma, cName from Saincatype order by ID"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], QVariantList({1, 0, QStringLiteral("QJS"), QString::fromUtf8("商店分类")}));
    EXPECT_EQ(rows[1], QVariantList({2, 1, QStringLiteral("-"), QString::fromUtf8("文具")}));
}

TEST_F(OldDatabaseTest, SecondCategoryTableIsCreatedWithItsRow)
{
    // columnExists with "*" serves here as a check that the table exists, and Saintype is absent
    // from the old file.
    ASSERT_FALSE(m_db.columnExists(QStringLiteral("Saintype"), QStringLiteral("*")));
    pyt::schema::runUpgrades(m_db);
    EXPECT_EQ(names(QStringLiteral("select bianma || '/' || cName from Saintype")),
              QStringList({QString::fromUtf8("CS/商店分类")}));
    // The created table has the same 5 columns as in a new database.
    EXPECT_EQ(tableInfo(QStringLiteral("Saintype")).size(), 5u);
}

TEST_F(OldDatabaseTest, AbsentTablesStayAbsentAndASecondRunChangesNothing)
{
    // Only objects the upgrade list handles are created; LinSainbin and Outdan, absent from the
    // old file, stay absent.
    pyt::schema::runUpgrades(m_db);
    EXPECT_FALSE(m_db.columnExists(QStringLiteral("LinSainbin"), QStringLiteral("*")));
    EXPECT_FALSE(m_db.columnExists(QStringLiteral("Outdan"), QStringLiteral("*")));
    EXPECT_FALSE(m_db.inTransaction());

    // Both changes touch values the upgrade filled or seeded; a second run must not set rexiao
    // back to 1 or rename the root again.
    m_db.exec(QStringLiteral("update Saincatype set cName='改名' where ID=1"));
    m_db.exec(QStringLiteral("update Sainbin set rexiao=0"));
    const auto before = snapshot();
    pyt::schema::runUpgrades(m_db);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(count(QStringLiteral("select sum(rexiao) from Sainbin")), 0);
    EXPECT_EQ(m_db.scalar(QStringLiteral("select cName from Saincatype where ID=1")).toString(),
              QString::fromUtf8("改名"));
}

TEST_F(OldDatabaseTest, StockTablesStartFromAnOpeningBalancePerProduct)
{
    // A second row of P1 and a product without stock: one opening row per product with stock.
    m_db.exec(QStringLiteral("insert into Sainbin (barcode, cbiho, cName, chensu) values "
                             "('6901', 'P1', '笔', 3), ('6909', 'P9', '尺', 0)"));
    pyt::schema::runUpgrades(m_db);
    // Opening rows are grouped by product: P1 gets 5 + 3 = 8, P2 gets 7, and P9 with 0 gets no
    // row; each carries lstype 0, DanHo "-" and SainbinID 0.
    EXPECT_EQ(names(QStringLiteral("select cbiho || ':' || cName || ':' || lstype || ':' || "
                                   "chensu || ':' || bazu || ':' || DanHo || ':' || SainbinID "
                                   "from KucunLiushui order by ID")),
              QStringList({QString::fromUtf8("P1:笔:0:8:期初:-:0"),
                           QString::fromUtf8("P2:纸:0:7:期初:-:0")}));
    // Every opening row gets a date, so none is left with a NULL cExOutdate.
    EXPECT_EQ(count(QStringLiteral("select count(*) from KucunLiushui where cExOutdate is null")),
              0);
    // A second start writes no second opening balance.
    EXPECT_EQ(pyt::schema::runUpgrades(m_db), pyt::schema::UpgradeResult::UpToDate);
    EXPECT_EQ(count(QStringLiteral("select count(*) from KucunLiushui")), 2);
}

TEST_F(SchemaTest, AnItemTypeWhoseCodeIsTakenGetsTheLowestFreeExpenseCode)
{
    // After createAll the seeds hold codes 61, 48 and 47. Deleting 47 and 48 and giving 48 to
    // another item leaves the upgrade to add both types again.
    pyt::schema::createAll(m_db);
    m_db.exec(QStringLiteral("delete from OutZanMutype where zutype in (47, 48)"));
    m_db.exec(QStringLiteral("insert into OutZanMutype (ZanMuName, zutype) values ('自用', 48)"));
    // 47 is free again and is reused; 48 is taken, so that type gets 10, the lowest code not used
    // after 0 to 9.
    EXPECT_EQ(pyt::schema::runUpgrades(m_db), pyt::schema::UpgradeResult::Upgraded);
    // Ordering by ID shows the two types added by the upgrade come after the user's row.
    EXPECT_EQ(names(QStringLiteral("select zutype || ' ' || ZanMuName from OutZanMutype "
                                   "where zutype>9 order by ID")),
              QString::fromUtf8("61 盘盈收入|48 自用|10 盘亏支出|47 报损支出").split('|'));
}

TEST_F(OldDatabaseTest, ReturnTablesAreAddedOnce)
{
    pyt::schema::runUpgrades(m_db);
    // The return tables are created with 14 and 10 columns even though the old file has no sales
    // tables.
    EXPECT_EQ(tableInfo(QStringLiteral("Tuidan")).size(), 14u);
    EXPECT_EQ(tableInfo(QStringLiteral("TuiSainbin")).size(), 10u);
    m_db.exec(
        QStringLiteral("insert into Tuidan (tuiDanHo,outDanHo) values ('TH20260315001','-')"));
    // A second run finds the table and neither recreates nor empties it, so the inserted bill
    // remains.
    pyt::schema::runUpgrades(m_db);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Tuidan")), 1);
}

} // namespace

// ---- Progress of the upgrade --------------------------------------------------------------------

namespace {

// Records each status that runUpgrades reports through its progress callback.
class UpgradeProgressTest : public OldDatabaseTest
{
protected:
    pyt::schema::UpgradeProgress recorder(const QString &stopAt = {})
    {
        // The lambda captures this, so every status lands in the fixture's statuses; returning
        // false asks the upgrade to stop. The default empty stopAt only matches a step with empty
        // text, so the run continues through every named step.
        return [this, stopAt](const pyt::schema::UpgradeStatus &s) {
            statuses.push_back(s);
            return s.step != stopAt;
        };
    }
    std::vector<pyt::schema::UpgradeStatus> statuses;
};

TEST_F(UpgradeProgressTest, EveryStepIsToldAndTheCommitCannotBeStopped)
{
    // The per-step counts in the comment below add up to 1 + 13 + 1 + 7 + 1 + 1 + 2 + 1 + 1 + 1 =
    // 29.
    EXPECT_EQ(pyt::schema::runUpgrades(m_db, recorder()), pyt::schema::UpgradeResult::Upgraded);
    // Saintype, 13 product columns, 1 credit, 7 ledger, 1 label column, the category code, the
    // return tables, the cash counts, the page indexes (the category code of the products), the
    // stock tables; the sales tables are absent, so neither their indexes nor their day totals
    // are steps.
    const int total = 1 + 13 + 1 + 7 + 1 + 1 + 2 + 1 + 1 + 1;
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front().step, QString::fromUtf8("建立表 Saintype"));
    // A step may be reported more than once as done rises, so distinct names are collected in
    // order of first report.
    QStringList steps;
    int done = 0;
    for (const auto &s : statuses) {
        EXPECT_EQ(s.total, total);
        // done must never decrease from one report to the next.
        EXPECT_GE(s.done, done);
        done = s.done;
        if (!steps.contains(s.step))
            steps << s.step;
        // canStop is false only for the final commit step; every earlier step can be stopped.
        EXPECT_EQ(s.canStop, s.step != QString::fromUtf8("保存升级结果")) << s.step.toStdString();
    }
    EXPECT_EQ(steps.size(), total);
    EXPECT_TRUE(steps.contains(QString::fromUtf8("增加字段 Sainbin.rexiao")));
    EXPECT_TRUE(steps.contains(QString::fromUtf8("增加字段 Saincatype.bianma")));
    EXPECT_TRUE(steps.contains(QString::fromUtf8("建立页面索引")));
    EXPECT_TRUE(steps.contains(QString::fromUtf8("建立库存流水表")));
    // The last report marks all 29 steps as done.
    EXPECT_EQ(statuses.back().done, total);
    EXPECT_FALSE(m_db.inTransaction());

    statuses.clear();
    // With nothing left to upgrade, the callback is never called.
    EXPECT_EQ(pyt::schema::runUpgrades(m_db, recorder()), pyt::schema::UpgradeResult::UpToDate);
    EXPECT_TRUE(statuses.empty());
}

TEST_F(UpgradeProgressTest, StoppingLeavesTheFileAsItWasAndTheNextStartUpgrades)
{
    // Both the snapshot and the full column list of Sainbin are taken before any attempt, since an
    // added column changes the table's sql text and its table_info rows.
    const auto before = snapshot();
    const auto productColumns = tableInfo(QStringLiteral("Sainbin"));
    // Stops once at the first step and once at a later column step; both runs must be Cancelled
    // and leave no trace or open transaction.
    for (const char *stopAt : {"建立表 Saintype", "增加字段 saozizhongtable.adder"}) {
        SCOPED_TRACE(stopAt);
        EXPECT_EQ(pyt::schema::runUpgrades(m_db, recorder(QString::fromUtf8(stopAt))),
                  pyt::schema::UpgradeResult::Cancelled);
        EXPECT_FALSE(m_db.inTransaction());
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(tableInfo(QStringLiteral("Sainbin")), productColumns);
    }
    // Without a stop, the following run completes the upgrade, and the old products get rexiao 1.
    EXPECT_EQ(pyt::schema::runUpgrades(m_db), pyt::schema::UpgradeResult::Upgraded);
    EXPECT_TRUE(m_db.columnExists(QStringLiteral("saozizhongtable"), QStringLiteral("adder")));
    EXPECT_EQ(names(QStringLiteral("select rexiao from Sainbin")), QStringList({"1", "1"}));
}

TEST_F(UpgradeProgressTest, AMissingIndexOrTotalsTableIsAStepOfItsOwn)
{
    // From a complete database one sales index, the day totals table and one return index are
    // removed, so each is missing by itself.
    pyt::schema::createAll(m_db);
    m_db.exec(QStringLiteral("drop index Outdan_cExOutdate"));
    m_db.exec(QStringLiteral("drop table OutdanDayTotals"));
    m_db.exec(QStringLiteral("drop index TuiSainbin_OutSainbinID"));
    EXPECT_EQ(pyt::schema::runUpgrades(m_db, recorder()), pyt::schema::UpgradeResult::Upgraded);
    QStringList steps;
    for (const auto &s : statuses)
        if (!steps.contains(s.step))
            steps << s.step;
    // Each missing object is reported under its own step name, and the count of 3 afterwards shows
    // all three were created again.
    EXPECT_TRUE(steps.contains(QString::fromUtf8("建立销售记录索引")));
    EXPECT_TRUE(steps.contains(QString::fromUtf8("汇总每日销售额")));
    EXPECT_TRUE(steps.contains(QString::fromUtf8("建立退货表")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from sqlite_master where name in "
                                   "('Outdan_cExOutdate', 'OutdanDayTotals', "
                                   "'TuiSainbin_OutSainbinID')")),
              3);
}

} // namespace
