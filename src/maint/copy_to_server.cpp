/*
 * Copies a local SQLite shop file, table by table, into an empty server database. copyToServer
 * holds one read transaction on the local file and refuses a server with rows in any of the shop's
 * tables. Inside one server transaction it then creates the tables, replaces their seed rows with
 * the local rows in batched multi-row inserts, restarts the identities and commits; row counts are
 * compared afterwards. A progress callback that returns false throws Cancelled, which leaves
 * before the commit. openShopFileForCopy opens the program folder's shop file with its stored key
 * and checks that it is readable and has the core tables.
 */
#include "maint/copy_to_server.h"

#include "app/myinifile.h"
#include "db/database.h"
#include "db/defaults.h"
#include "db/schema.h"
#include "db/scramble.h"

#include <QDir>
#include <QFileInfo>

#include <QSet>

namespace pyt {
namespace {

// Rows per insert: few enough round trips, far below the server's limit of bound values.
constexpr int kBatchRows = 200;

// Thrown only from the progress checks in copyTable and caught in copyToServer, so a cancel
// unwinds out of the server transaction before its commit.
struct Cancelled
{
};

QStringList localTables(Database &local)
{
    QStringList names;
    // Tables come sorted by name, which fixes the order of the refusal check, the copying and the
    // counts.
    for (const QVariantList &r :
         local.rows(QStringLiteral("select name from sqlite_master where type='table' and "
                                   "name not like 'sqlite%' order by name")))
        names << r.at(0).toString();
    return names;
}

QStringList localColumns(Database &local, const QString &table)
{
    QStringList names;
    // The name comes from the file's own catalogue, never from a user.
    for (const QVariantList &r : local.rows(QStringLiteral("pragma table_info(\"%1\")").arg(table)))
        names << r.at(1).toString();
    return names;
}

QSet<QString> serverColumns(Database &server, const QString &table)
{
    QSet<QString> names;
    // Names are lowered because PostgreSQL keeps unquoted identifiers in lower case, so a local
    // "Goods" matches the server's "goods".
    for (const QVariantList &r : server.rows(
             QStringLiteral("select column_name from information_schema.columns where "
                            "table_schema=current_schema() and table_name=lower(?)"),
             {table}))
        names.insert(r.at(0).toString().toLower());
    return names;
}

qint64 rowCount(Database &db, const QString &table)
{
    // The table name is joined into the SQL as given; every caller passes a name from localTables.
    return db.scalar(QStringLiteral("select count(*) from ") + table).toLongLong();
}

// The first of the shop's tables the server already holds rows in, with its count.
std::pair<QString, qint64> firstFilledTable(Database &server, const QStringList &tables)
{
    // Tables the server lacks are skipped here; copyToServer creates them later and stops if one
    // is still missing.
    for (const QString &t : tables) {
        if (!server.hasSchemaObject(QStringLiteral("table"), t))
            continue;
        if (const qint64 n = rowCount(server, t); n > 0)
            return {t, n};
    }
    return {{}, 0};
}

void copyTable(Database &local, Database &server, const QString &table,
               const CopyProgress &progress)
{
    const QStringList columns = localColumns(local, table);
    const QSet<QString> onServer = serverColumns(server, table);
    // Each local column must exist on the server in any case; server columns the insert does not
    // name get their defaults.
    for (const QString &c : columns) {
        if (!onServer.contains(c.toLower()))
            throw DbError(QStringLiteral("服务器上的表 %1 没有字段 %2").arg(table, c));
    }
    const qint64 total = rowCount(local, table);
    // The schema's seed rows make way for the shop's own.
    server.exec(QStringLiteral("delete from ") + table);
    if (progress && !progress(table, 0, total))
        throw Cancelled{};
    if (columns.isEmpty() || total == 0)
        return;

    const QString list = columns.join(QStringLiteral(", "));
    QString oneRow = QStringLiteral("(");
    for (qsizetype i = 0; i < columns.size(); ++i)
        oneRow += i ? QStringLiteral(", ?") : QStringLiteral("?");
    oneRow += QLatin1Char(')');
    // Builds "insert into t (a, b) values (?, ?), (?, ?)" with one placeholder group for each row.
    const auto insertFor = [&](int rows) {
        QStringList values;
        for (int i = 0; i < rows; ++i)
            values << oneRow;
        return QStringLiteral("insert into %1 (%2) values %3")
            .arg(table, list, values.join(QStringLiteral(", ")));
    };
    // The full-size statement is built once; only the last, shorter batch needs its own text.
    const QString fullBatch = insertFor(kBatchRows);

    // Rows are read in rowid order, which is the order they reach the server.
    Statement read(local, QStringLiteral("select %1 from %2 order by rowid").arg(list, table));
    QVariantList values;
    int inBatch = 0;
    qint64 done = 0;
    const auto flush = [&] {
        if (inBatch == 0)
            return;
        // values holds the rows' values end to end: with 3 columns and 450 rows, two full flushes
        // bind 600 values each, and the last binds 150 values for 50 rows.
        server.exec(inBatch == kBatchRows ? fullBatch : insertFor(inBatch), values);
        done += inBatch;
        values.clear();
        inBatch = 0;
        if (progress && !progress(table, done, total))
            throw Cancelled{};
    };
    while (read.step()) {
        // Appending the row's list adds its values one by one, not the list as a single value.
        values << read.row();
        if (++inBatch == kBatchRows)
            flush();
    }
    flush();
}

} // namespace

CopyResult copyToServer(Database &local, Database &server, const CopyProgress &progress)
{
    CopyResult result;
    bool committed = false;
    try {
        // One read transaction: the file is seen as it was at one moment, table after table.
        local.exec(QStringLiteral("begin"));
        struct EndRead
        {
            Database &db;
            // Runs on every way out, the refusal return and thrown errors included; this code only
            // reads the local file, so the rollback just ends the read.
            ~EndRead() { db.execute(QStringLiteral("rollback")); }
        } endRead{local};
        const QStringList tables = localTables(local);
        if (const auto [table, rows] = firstFilledTable(server, tables); !table.isEmpty()) {
            result.outcome = CopyResult::Outcome::Refused;
            result.message = QStringLiteral("服务器数据库里已经有铺易通的数据（表 %1 有 %2 行），"
                                            "为免覆盖，没有复制。请指定一个空的数据库。")
                                 .arg(table)
                                 .arg(rows);
            return result;
        }

        {
            // All server work shares this transaction; committed is set only after commit()
            // returns.
            Transaction tx(server);
            schema::createTables(server);
            // A local table that createTables did not make on the server stops the whole copy.
            for (const QString &t : tables) {
                if (!server.hasSchemaObject(QStringLiteral("table"), t))
                    throw DbError(QStringLiteral("服务器上没有表 %1").arg(t));
                copyTable(local, server, t, progress);
            }
            schema::restartIdentities(server);
            tx.commit();
            committed = true;
        }

        // Counts are taken after the commit, the local ones still inside the read transaction, so
        // they describe the same state that was copied.
        for (const QString &t : tables) {
            TableRowCount c{t, rowCount(local, t), rowCount(server, t)};
            if (c.local != c.server)
                result.differences << QStringLiteral("表 %1：本地 %2 行，服务器 %3 行")
                                          .arg(t)
                                          .arg(c.local)
                                          .arg(c.server);
            result.counts.push_back(c);
        }
        qint64 rows = 0;
        for (const TableRowCount &c : result.counts)
            rows += c.local;
        // Any difference makes the outcome Failed, even though the rows are already committed.
        if (result.differences.isEmpty()) {
            result.outcome = CopyResult::Outcome::Copied;
            result.message = QStringLiteral("已复制到服务器：%1 张表，共 %2 行，各表行数一致。")
                                 .arg(result.counts.size())
                                 .arg(rows);
        } else {
            result.outcome = CopyResult::Outcome::Failed;
            result.message = QStringLiteral("已复制到服务器，但行数不一致：\n") +
                             result.differences.join(QLatin1Char('\n'));
        }
    } catch (const Cancelled &) {
        result.outcome = CopyResult::Outcome::Cancelled;
        result.message = QStringLiteral("已取消复制，服务器数据库没有改动。");
    } catch (const DbError &e) {
        result.outcome = CopyResult::Outcome::Failed;
        result.message = QStringLiteral("错误：") + e.message();
        // committed is true only when the error came after the commit, while counting, so only
        // then does the message not claim the server was untouched.
        if (!committed)
            result.message += QStringLiteral("\n服务器数据库没有改动。");
    }
    return result;
}

QString openShopFileForCopy(Database &local, const QString &programDir)
{
    const QString dir = QDir::cleanPath(programDir);
    const QString path = dir + QStringLiteral("/wqdat/wqdat.wqa");
    // A missing or zero-length file is reported before any open is tried.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
        return QStringLiteral("没有找到本地数据库文件 %1。").arg(QDir::toNativeSeparators(path));
    QString key;
    {
        TMyIniFile ini(dir + QStringLiteral("/wqu.ini"));
        // The stored key is read from wqu.ini and unscrambled; when none is stored, the built-in
        // default key is used.
        key = unscrambleStored(
            ini.readString(QStringLiteral("SaJicajing"), QStringLiteral("netsrmiws"), QString()));
    }
    if (key.isEmpty())
        key = QString::fromLatin1(defaults::kDatabaseKey);
    const QString name = QDir::toNativeSeparators(path);
    if (!local.open(path, key.toUtf8(), true))
        return QStringLiteral("无法打开数据库文件 %1：%2").arg(name, local.lastError());
    // A file that opens but cannot be read is closed again, so the caller is not left holding it.
    if (!local.isReadable()) {
        local.close();
        return QStringLiteral("数据库文件 %1 无法用保存的密码打开（密码不对或文件已损坏）。")
            .arg(name);
    }
    if (const QStringList missing = schema::missingCoreTables(local); !missing.isEmpty()) {
        local.close();
        return QStringLiteral("数据库文件 %1 里没有本程序的数据表（缺少 %2）。")
            .arg(name, missing.join(QStringLiteral("、")));
    }
    // On success local stays open for copyToServer.
    return {};
}

} // namespace pyt
