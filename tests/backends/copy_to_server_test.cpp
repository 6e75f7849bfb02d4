/*
 * Tests copying a local shop file onto an empty PostgreSQL schema. SetUp skips the test when no
 * server URL is set, then creates and fills the file, closes it, hashes it, reopens it and opens
 * the server backend. The first test checks the progress callback, the per-table counts,
 * column-by-column equality, the server's next ID and that the file hash is unchanged. The second
 * test cancels part way and expects no tables on the server, then copies fully, edits one row, and
 * expects a second copy to be refused with the server and the file left as they were.
 */
#include "common/backend_fixture.h"

#include "db/money.h"
#include "db/schema.h"
#include "maint/copy_to_server.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace pyt;
using pyt::testing::Backend;
using pyt::testing::BackendDatabase;
using pyt::testing::serverUrl;

// A small shop file: products with gaps in their IDs, a sale bill and its rows, an employee,
// all with fractions of a yuan and Chinese names; then a copy onto an empty server schema.
class CopyToServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (serverUrl().isEmpty())
            GTEST_SKIP() << "PYT_PG_URL is not set: no PostgreSQL server for the copy tests";
        // The file is filled, closed and hashed before being reopened for the copy, so the hash
        // covers the finished contents and any later write to the file would change it.
        ASSERT_TRUE(m_local.open(m_dir.filePath(QStringLiteral("shop.db")), "test key"));
        schema::createAll(m_local);
        fillShop();
        m_local.close();
        m_fileHash = fileHash();
        ASSERT_TRUE(m_local.open(m_dir.filePath(QStringLiteral("shop.db")), "test key", true));
        ASSERT_TRUE(m_backend.open(m_server, Backend::Server)) << m_server.lastError().toStdString();
    }
    void TearDown() override
    {
        m_backend.close(m_server);
        m_local.close();
    }

    // Prices go through Money::parse and toSql, and rates through Rate::parse, so the stored
    // values use the app's own format; the product IDs 7, 12 and 40 leave gaps that the copy must
    // keep.
    void fillShop()
    {
        const auto product = [this](int id, const QString &name, const char *price,
                                    const char *cost, int stock) {
            m_local.exec(QStringLiteral("insert into Sainbin (ID, barcode, cbiho, cName, bianma, "
                                        "danjain, cinpujian, chensu, cinputdate) "
                                        "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {id, QStringLiteral("690%1").arg(id), QStringLiteral("B%1").arg(id), name,
                          QStringLiteral("01"), Money::parse(QString::fromLatin1(price))->toSql(),
                          Money::parse(QString::fromLatin1(cost))->toSql(), stock,
                          QStringLiteral("2026-03-01 09:30:00")});
        };
        product(7, QStringLiteral("茶杯（青花）"), "99.99", "61.35", 12);
        // The stock of -3 is a negative figure the copy has to carry over unchanged.
        product(12, QStringLiteral("毛笔 Brush"), "2.35", "1.07", -3);
        product(40, QStringLiteral("宣纸"), "0.05", "0.01", 500);
        m_local.exec(QStringLiteral("insert into Outdan (ID, outDanHo, cExOutdate, sabenjian, "
                                    "yujiaojain, sidanjain, feilu, CAHO, wanlin) "
                                    "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {5, QStringLiteral("SA2603010001"), QStringLiteral("2026-03-01 10:00:00"),
                      Money::parse(QStringLiteral("7.04"))->toSql(),
                      Money::parse(QStringLiteral("102.00"))->toSql(),
                      Money::parse(QStringLiteral("94.99"))->toSql(),
                      Rate::parse(QStringLiteral("95"))->toSql(), QStringLiteral("-"),
                      QStringLiteral("张三")});
        // The 450 identical sale rows all belong to the bill inserted above and reference product
        // 12; with more rows than one insert carries, the callback is called several times for
        // this table.
        for (int i = 0; i < 450; ++i) // more rows than one insert carries
            m_local.exec(QStringLiteral("insert into OutSainbin (cbiho, cName, DanHo, outDanHo, "
                                        "SainbinID, cinputsu, danjain, sijindanjain, feilu, CAHO, "
                                        "bianma) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {QStringLiteral("B12"), QStringLiteral("毛笔 Brush"), QStringLiteral("-"),
                          QStringLiteral("SA2603010001"), 12, 3,
                          Money::parse(QStringLiteral("2.35"))->toSql(),
                          Money::parse(QStringLiteral("7.04"))->toSql(),
                          Rate::parse(QStringLiteral("95"))->toSql(), QStringLiteral("-"),
                          QStringLiteral("01")});
    }

    // Returns an empty array when the file cannot be opened, otherwise the SHA-256 of the whole
    // file.
    QByteArray fileHash()
    {
        QFile f(m_dir.filePath(QStringLiteral("shop.db")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    // Adds up count(*) over every table in the current schema; the refusal test uses the total to
    // show that nothing was added or removed.
    qint64 serverRows()
    {
        qint64 n = 0;
        for (const QVariantList &t : m_server.rows(QStringLiteral(
                 "select table_name from information_schema.tables where "
                 "table_schema=current_schema()")))
            n += m_server.scalar(QStringLiteral("select count(*) from ") + t.at(0).toString())
                     .toLongLong();
        return n;
    }

    QTemporaryDir m_dir;
    Database m_local;
    Database m_server;
    BackendDatabase m_backend;
    QByteArray m_fileHash;
};

TEST_F(CopyToServer, CopiesEveryRowWithItsIdAndFigures)
{
    QStringList seen;
    qint64 lastDone = -1;
    const CopyResult r =
        copyToServer(m_local, m_server, [&](const QString &table, qint64 done, qint64 total) {
            if (table == QStringLiteral("OutSainbin")) {
                EXPECT_EQ(total, 450);
                EXPECT_GT(done, lastDone);
                lastDone = done;
            }
            if (!seen.contains(table))
                seen << table;
            return true;
        });
    ASSERT_EQ(r.outcome, CopyResult::Outcome::Copied) << r.message.toStdString();
    EXPECT_TRUE(r.differences.isEmpty());
    EXPECT_EQ(lastDone, 450);

    // Every table of the file, counted on both sides and equal.
    const qint64 localTables =
        m_local.scalar(QStringLiteral("select count(*) from sqlite_master where type='table' "
                                      "and name not like 'sqlite%'"))
            .toLongLong();
    // Both the result's counts and the tables the callback reported must match the file's own
    // tables, leaving out SQLite's internal ones.
    EXPECT_EQ(qint64(r.counts.size()), localTables);
    EXPECT_EQ(qint64(seen.size()), localTables);
    for (const TableRowCount &c : r.counts)
        EXPECT_EQ(c.local, c.server) << c.table.toStdString();

    // Column by column for the tables written above and a seeded one.
    for (const char *sql :
         {"select ID, barcode, cbiho, cName, bianma, danjain, cinpujian, chensu, cinputdate "
          "from Sainbin order by ID",
          "select ID, outDanHo, cExOutdate, sabenjian, yujiaojain, sidanjain, feilu, CAHO, wanlin "
          "from Outdan order by ID",
          "select ID, cName, outDanHo, SainbinID, cinputsu, danjain, sijindanjain, feilu "
          "from OutSainbin order by ID",
          "select * from Jibenxing order by ID", "select * from zibiaoDanHo order by ID"}) {
        // Each row is compared by its toString() values, so the two backends must agree on the
        // text of every value, dates and money included.
        const auto local = m_local.rows(QString::fromLatin1(sql));
        const auto server = m_server.rows(QString::fromLatin1(sql));
        ASSERT_EQ(local.size(), server.size()) << sql;
        for (size_t i = 0; i < local.size(); ++i) {
            ASSERT_EQ(local[i].size(), server[i].size()) << sql;
            for (qsizetype c = 0; c < local[i].size(); ++c)
                EXPECT_EQ(local[i][c].toString(), server[i][c].toString())
                    << sql << " row " << i << " column " << c;
        }
    }
    // Money::fromStored turns the server's stored price back into 99.99, which shows the fraction
    // of a yuan was kept.
    EXPECT_EQ(Money::fromStored(m_server.scalar(QStringLiteral("select danjain from Sainbin "
                                                               "where ID=7")))
                  .toString(),
              QStringLiteral("99.99"));
    EXPECT_EQ(m_server.scalar(QStringLiteral("select cName from Sainbin where ID=7")).toString(),
              QStringLiteral("茶杯（青花）"));

    // A new row on the server comes after the copied IDs.
    m_server.exec(QStringLiteral("insert into Sainbin (barcode, cbiho, cName, bianma) "
                                 "values (?, ?, ?, ?)"),
                  {QStringLiteral("1"), QStringLiteral("B41"), QStringLiteral("新"),
                   QStringLiteral("01")});
    // The server's ID sequence must continue after the highest copied ID, 40, so the new row gets
    // 41 and cannot collide with a copied row.
    EXPECT_EQ(m_server.lastInsertId(), 41);

    // The file is read, never written.
    m_local.close();
    // The local database is closed first so that the file on disk is final before it is hashed.
    EXPECT_EQ(fileHash(), m_fileHash);
}

TEST_F(CopyToServer, RefusesAServerThatHoldsTheShopAndStopsWhenCancelled)
{
    // Cancelled halfway through the big table: the server stays as empty as it was.
    const CopyResult cancelled =
        copyToServer(m_local, m_server, [](const QString &table, qint64 done, qint64) {
            // Returning false once OutSainbin reaches 200 rows cancels the copy; the server must
            // then have no tables at all, not a partial copy.
            return !(table == QStringLiteral("OutSainbin") && done >= 200);
        });
    EXPECT_EQ(cancelled.outcome, CopyResult::Outcome::Cancelled);
    EXPECT_EQ(m_server.scalar(QStringLiteral("select count(*) from information_schema.tables "
                                             "where table_schema=current_schema()"))
                  .toLongLong(),
              0);

    // After a full copy, one row is edited so that an overwrite by a second copy would show up as
    // a changed name.
    ASSERT_EQ(copyToServer(m_local, m_server).outcome, CopyResult::Outcome::Copied);
    const qint64 before = serverRows();
    m_server.exec(QStringLiteral("update Sainbin set cName=? where ID=7"),
                  {QStringLiteral("改过")});

    const CopyResult again = copyToServer(m_local, m_server);
    EXPECT_EQ(again.outcome, CopyResult::Outcome::Refused);
    EXPECT_TRUE(again.message.contains(QStringLiteral("已经有铺易通的数据")))
        << again.message.toStdString();
    // The refusal must leave the total row count and the edited name as they were, and the file's
    // hash must still match.
    EXPECT_EQ(serverRows(), before);
    EXPECT_EQ(m_server.scalar(QStringLiteral("select cName from Sainbin where ID=7")).toString(),
              QStringLiteral("改过"));
    m_local.close();
    EXPECT_EQ(fileHash(), m_fileHash);
}

} // namespace
