#include "common/backend_fixture.h"

#include "db/schema.h"
#include "db/sql_dialect.h"

#include <QDate>

namespace {

using namespace pyt;
using pyt::testing::Backend;
using pyt::testing::BackendFixture;

class DatabaseOnBoth : public BackendFixture
{
protected:
    // Written as the local file's tables are written; the server gets its own types.
    void createGoods()
    {
        db().exec(QStringLiteral("CREATE TABLE Goods (\n"
                                 "    ID        INTEGER NOT NULL PRIMARY KEY,\n"
                                 "    cName     varCHAR(32) NOT NULL,\n"
                                 "    danjain   Numeric(12,2) default 0,\n"
                                 "    chensu    integer default 0,\n"
                                 "    cinputdate DateTime\n)"));
    }
    qint64 addGoods(const QString &name, const QVariant &price, int stock, const QVariant &when)
    {
        db().exec(QStringLiteral("insert into Goods (cName, danjain, chensu, cinputdate) "
                                 "values (?, ?, ?, ?)"),
                  {name, price, stock, when});
        return db().lastInsertId();
    }
};

TEST_P(DatabaseOnBoth, StatementsReadBackWhatTheyWrote)
{
    createGoods();
    EXPECT_EQ(addGoods(QStringLiteral("茶杯 Cup"), 99.99, 3, QStringLiteral("2026-03-01 09:30:00")),
              1);
    EXPECT_EQ(addGoods(QStringLiteral("ABC笔"), 12, -2, QDate(2026, 3, 2)), 2);
    // A figure bound as text is stored as a number on both sides.
    EXPECT_EQ(addGoods(QStringLiteral("abd"), QStringLiteral("7.04"), 0, QVariant()), 3);

    // Every column, in order, with the local file's kinds of value.
    const auto rows = db().rows(
        QStringLiteral("select ID, cName, danjain, chensu, cinputdate from Goods order by ID"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (QVariantList{1LL, QStringLiteral("茶杯 Cup"), 99.99, 3LL,
                                     QStringLiteral("2026-03-01 09:30:00")}));
    EXPECT_EQ(rows[1].at(2).typeId(), QMetaType::LongLong); // 12.00 reads as a whole number
    EXPECT_EQ(rows[1].at(2).toLongLong(), 12);
    EXPECT_EQ(rows[1].at(3).toLongLong(), -2);
    EXPECT_EQ(rows[1].at(4).toString().left(10), QStringLiteral("2026-03-02"));
    EXPECT_EQ(rows[2].at(2).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(rows[2].at(2).toDouble(), 7.04);
    EXPECT_FALSE(rows[2].at(4).isValid());

    EXPECT_EQ(db().scalar(QStringLiteral("select sum(chensu) from Goods")).toLongLong(), 1);
    EXPECT_FALSE(db().scalar(QStringLiteral("select ID from Goods where ID=?"), {99}).isValid());

    // Case-blind LIKE on Latin letters, as the local file has always matched.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from Goods where cName like ?"),
                          {QStringLiteral("ab%")})
                  .toLongLong(),
              2);

    db().exec(QStringLiteral("update Goods set chensu=chensu+? where chensu<=?"), {5, 0});
    EXPECT_EQ(db().changes(), 2);

    // One statement bound, run and reset again and again.
    Statement st(db(), QStringLiteral("select cName from Goods where ID=?"));
    for (const auto &[id, name] : {std::pair{3, "abd"}, std::pair{1, "茶杯 Cup"}}) {
        st.bind(1, id);
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.columnIndex(QStringLiteral("CNAME")), 0);
        EXPECT_EQ(st.text(0), QString::fromUtf8(name));
        EXPECT_FALSE(st.step());
        st.reset();
    }
}

TEST_P(DatabaseOnBoth, TransactionsCommitOrRollBackWhole)
{
    createGoods();
    {
        Transaction tx(db(), "begin immediate");
        EXPECT_TRUE(db().inTransaction());
        addGoods(QStringLiteral("kept"), 1.5, 1, QVariant());
        // A failing statement the caller skips leaves the transaction usable.
        EXPECT_FALSE(db().execute(QStringLiteral("insert into NoSuchTable values (1)")));
        EXPECT_FALSE(db().lastError().isEmpty());
        addGoods(QStringLiteral("kept too"), 2.5, 2, QVariant());
        tx.commit();
    }
    EXPECT_FALSE(db().inTransaction());
    {
        Transaction tx(db());
        addGoods(QStringLiteral("dropped"), 3.5, 3, QVariant());
    } // not committed
    EXPECT_FALSE(db().inTransaction());
    const auto rows = db().rows(QStringLiteral("select cName from Goods order by ID"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at(0).toString(), QStringLiteral("kept"));
    EXPECT_EQ(rows[1].at(0).toString(), QStringLiteral("kept too"));
    // The rolled-back row's ID may be used again (local) or not (server); either way the
    // ID handed back is the new row's.
    const qint64 id = addGoods(QStringLiteral("after"), 1, 1, QVariant());
    EXPECT_EQ(db().scalar(QStringLiteral("select cName from Goods where ID=?"), {id}).toString(),
              QStringLiteral("after"));
}

TEST_P(DatabaseOnBoth, ErrorsAreDbErrors)
{
    EXPECT_THROW(db().exec(QStringLiteral("select * from NoSuchTable")), DbError);
    EXPECT_THROW(db().scalar(QStringLiteral("selec 1")), DbError);
    try {
        db().rows(QStringLiteral("select nosuchcolumn from (select 1 as a) x"));
        ADD_FAILURE() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nosuchcolumn"))) << e.what();
        EXPECT_TRUE(e.sql().contains(QStringLiteral("nosuchcolumn")));
    }
    EXPECT_FALSE(db().execute(QStringLiteral("drop table NoSuchTable")));
    EXPECT_TRUE(db().isReadable());
}

TEST_P(DatabaseOnBoth, ColumnProbeAndAddColumn)
{
    createGoods();
    addGoods(QStringLiteral("a"), 1, 1, QVariant());
    EXPECT_TRUE(db().columnExists(QStringLiteral("Goods"), QStringLiteral("*")));
    EXPECT_TRUE(db().columnExists(QStringLiteral("goods"), QStringLiteral("CNAME")));
    EXPECT_FALSE(db().columnExists(QStringLiteral("Goods"), QStringLiteral("bazu")));
    EXPECT_FALSE(db().columnExists(QStringLiteral("NoSuchTable"), QStringLiteral("*")));
    EXPECT_TRUE(db().hasSchemaObject(QStringLiteral("table"), QStringLiteral("GOODS")));
    EXPECT_FALSE(db().hasSchemaObject(QStringLiteral("index"), QStringLiteral("Goods_x")));

    db().addColumn(QStringLiteral("Goods"), QStringLiteral("bazu  varCHAR(30) default '-'"),
                   QStringLiteral("bazu='-'"));
    db().addColumn(QStringLiteral("Goods"), QStringLiteral("jinfen integer default 0"),
                   QStringLiteral("jinfen=7"));
    EXPECT_TRUE(db().columnExists(QStringLiteral("Goods"), QStringLiteral("bazu")));
    addGoods(QStringLiteral("b"), 2, 2, QVariant());
    const auto rows = db().rows(QStringLiteral("select bazu, jinfen from Goods order by ID"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (QVariantList{QStringLiteral("-"), 7LL})); // filled
    EXPECT_EQ(rows[1], (QVariantList{QStringLiteral("-"), 0LL})); // the default
    // Adding it again is skipped quietly.
    db().addColumn(QStringLiteral("Goods"), QStringLiteral("bazu varCHAR(30)"),
                   QStringLiteral("bazu='x'"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from Goods where bazu='x'")).toLongLong(),
              2); // the fill still ran, as the local file's upgrade list always did
}

// A new shop database: the same tables and seed rows on both sides, made in one transaction.
TEST_P(DatabaseOnBoth, NewDatabaseHasEveryTableAndSeedRow)
{
    schema::createAll(db());
    EXPECT_FALSE(db().inTransaction());
    int n = 0;
    const char *const *names = schema::tableNames(&n);
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(db().hasSchemaObject(QStringLiteral("table"), QString::fromLatin1(names[i])))
            << names[i];
    EXPECT_TRUE(schema::missingCoreTables(db()).isEmpty());

    // The figures of a local file made the same way.
    pyt::testing::BackendDatabase localSide;
    Database local;
    ASSERT_TRUE(localSide.open(local, Backend::Local));
    schema::createAll(local);
    const auto tableCount = [](Database &d) {
        return d.scalar(dialect::tableCountSql(d.isServer())).toLongLong();
    };
    EXPECT_EQ(tableCount(db()), tableCount(local));
    for (const QVariantList &t :
         local.rows(QStringLiteral("select name from sqlite_master where type='table'"))) {
        const QString table = t.at(0).toString();
        const QString countSql = QStringLiteral("select count(*) from ") + table;
        EXPECT_EQ(db().scalar(countSql).toLongLong(), local.scalar(countSql).toLongLong())
            << table.toStdString();
        // Every column of the local table is there too.
        Statement columns(local, QStringLiteral("select * from ") + table);
        for (int c = 0; c < columns.columnCount(); ++c)
            EXPECT_TRUE(db().columnExists(table, columns.columnName(c)))
                << table.toStdString() << "." << columns.columnName(c).toStdString();
    }
    // And every index of the local file (its own unnamed ones for UNIQUE aside).
    const auto indexes = local.rows(
        QStringLiteral("select name from sqlite_master where type='index' and sql is not null"));
    EXPECT_GT(indexes.size(), 30u);
    for (const QVariantList &i : indexes)
        EXPECT_TRUE(db().hasSchemaObject(QStringLiteral("index"), i.at(0).toString()))
            << i.at(0).toString().toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from Labeldemo where bintype=? and "
                                         "demoName=?"),
                          {QStringLiteral("成衣类"), QStringLiteral("模板3")})
                  .toLongLong(),
              1);
    // A new row after the seed rows that name their ID gets the next one.
    db().exec(QStringLiteral("insert into Saincatype (paID, bianma, cName) values (?, ?, ?)"),
              {1, QStringLiteral("QJS001"), QStringLiteral("文具")});
    EXPECT_EQ(db().lastInsertId(), 2);
    localSide.close(local);
}

// The upgrade list, run at every start, adds what an older database lacks on either side.
TEST_P(DatabaseOnBoth, UpgradeListAddsMissingColumns)
{
    schema::createAll(db());
    EXPECT_EQ(schema::runUpgrades(db()), schema::UpgradeResult::UpToDate);

    // The bill-row table as the oldest files have it: no remark column yet.
    db().exec(QStringLiteral("drop table jiandan"));
    db().exec(QStringLiteral("CREATE TABLE jiandan (ID INTEGER NOT NULL PRIMARY KEY, "
                             "danNAME varCHAR(32) NOT NULL)"));
    db().exec(QStringLiteral("insert into jiandan (danNAME) values (?)"), {QStringLiteral("旧")});
    EXPECT_EQ(schema::runUpgrades(db()), schema::UpgradeResult::Upgraded);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(db().rows(QStringLiteral("select danNAME, bazu from jiandan")),
              (std::vector<QVariantList>{{QStringLiteral("旧"), QStringLiteral("-")}}));
    EXPECT_EQ(schema::runUpgrades(db()), schema::UpgradeResult::UpToDate);
}

TEST_P(DatabaseOnBoth, SaysWhichBackendItRunsOn)
{
    const bool server = GetParam() == Backend::Server;
    EXPECT_EQ(db().isServer(), server);
    EXPECT_EQ(db().handle() == nullptr, server); // the file's handle, for backups, only locally
    EXPECT_EQ(db().serverVersion().startsWith(QStringLiteral("PostgreSQL ")), server)
        << db().serverVersion().toStdString();
    EXPECT_EQ(db().rekey(QByteArray("other key")), !server);
}

// A server that does not answer is a reason to show, not an end of the program.
TEST(ServerDatabase, UnreachableServerGivesTheReason)
{
    Database db;
    EXPECT_FALSE(db.openServer(QStringLiteral(
        "postgresql://puyitong@127.0.0.1:1/puyitong?connect_timeout=2")));
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(db.lastError().isEmpty());
    EXPECT_THROW(db.exec(QStringLiteral("select 1")), DbError);
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseOnBoth,
                         ::testing::Values(Backend::Local, Backend::Server),
                         pyt::testing::backendName);

} // namespace
