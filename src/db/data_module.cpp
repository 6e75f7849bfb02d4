/*
 * Owns the program's database connection and its start-up. start() reads the database key from
 * wqu.ini and settles any pending key change. It then creates the file when it is missing or empty
 * and opens it. It stops when the file cannot be opened or read, lacks the core tables, or an
 * upgrade is cancelled, and it records the reason in m_state and m_startError. settleKey finishes
 * or drops a key change so that the stored key and the file stay in step, and createDatabase
 * builds a new file through safe_file with a check it must pass first. The password helpers write
 * the pass and Jibenxing tables, and named shared query models are made on first request.
 */
#include "db/data_module.h"

#include "app/myinifile.h"
#include "db/defaults.h"
#include "db/error_log.h"
#include "db/password.h"
#include "db/query_model.h"
#include "db/safe_file.h"
#include "db/schema.h"
#include "db/scramble.h"
#include "db/textfmt.h"

#include <QDir>
#include <QFileInfo>

namespace pyt {

// cleanPath drops trailing and doubled separators, so the paths joined below have exactly one
// slash.
TDataModule1::TDataModule1(const QString &programDir)
    : m_programDir(QDir::cleanPath(programDir)),
      m_databasePath(m_programDir + QStringLiteral("/wqdat/wqdat.wqa"))
{
    // Database errors go to the same errju.txt file that logError appends to.
    m_db.setErrorLogPath(errorLogPath());
}

TDataModule1::~TDataModule1()
{
    // The shared models were built from m_db, so they are destroyed before the connection closes.
    m_sharedQueries.clear();
    m_db.close();
}

QueryModel &TDataModule1::sharedQuery(const QString &name)
{
    // operator[] inserts an empty slot for a new name, which is then filled, so later calls with
    // that name get the same model.
    auto &slot = m_sharedQueries[name];
    if (!slot)
        slot = std::make_unique<QueryModel>(m_db);
    return *slot;
}

QString TDataModule1::iniPath() const
{
    return m_programDir + QStringLiteral("/wqu.ini");
}

QString TDataModule1::errorLogPath() const
{
    return m_programDir + QStringLiteral("/errju.txt");
}

void TDataModule1::logError(const QString &message) const
{
    appendErrorLog(errorLogPath(), message);
}

namespace {

bool fileHoldsData(const QString &path)
{
    const QFileInfo fi(path);
    // A zero-byte file counts as holding no data, so start() creates the database in its place.
    return fi.exists() && fi.size() > 0;
}

const QString kKeySection = QStringLiteral("SaJicajing");

} // namespace

TDataModule1::StartState TDataModule1::start()
{
    QDir().mkpath(m_programDir + QStringLiteral("/wqdat"));
    // Card types are cleared on every start, so a start that fails before loadCardTypes leaves the
    // list empty.
    m_cardTypes.clear();
    // What an interrupted first run or key change left beside the file is never the file.
    safe_file::removeLeftovers(m_databasePath);

    QString key;
    {
        TMyIniFile ini(iniPath());
        ini.readBool(QStringLiteral("feare"), QStringLiteral("bendata"), true);
        const QString pending =
            ini.readString(kKeySection, QStringLiteral("bennewpass"), QString());
        ini.readString(QStringLiteral("feare"), QStringLiteral("IPadd"),
                       QStringLiteral("127.0.0.1"));
        key = unscrambleStored(ini.readString(kKeySection, QStringLiteral("netsrmiws"), QString()));
        // A missing or empty stored key is replaced by the built-in default and written back
        // scrambled, so later starts and settleKey read the same value.
        if (key.isEmpty()) {
            key = QString::fromLatin1(defaults::kDatabaseKey);
            ini.writeString(kKeySection, QStringLiteral("netsrmiws"), scrambleStored(key));
        }
        const QString netPass = unscrambleStored(
            ini.readString(QStringLiteral("feare"), QStringLiteral("netpass"), QString()));
        if (netPass.isEmpty())
            ini.writeString(QStringLiteral("feare"), QStringLiteral("netpass"),
                            scrambleStored(QString::fromLatin1(defaults::kNetworkPassword)));
        // The ini is written to disk here, before settleKey makes its own writes.
        ini.updateFile();
        // Returns the pending new key when the change is completed or found already done, and
        // otherwise the current key.
        key = settleKey(ini, key, pending);
    }

    const QByteArray keyBytes = key.toUtf8();
    // Only a missing or empty file is created; a file with any content is never replaced here.
    if (!fileHoldsData(m_databasePath))
        createDatabase(keyBytes);

    if (!m_db.open(m_databasePath, keyBytes, true)) {
        m_state = StartState::CannotOpen;
        m_startError = QStringLiteral("无法打开数据库文件 %1：%2")
                           .arg(QDir::toNativeSeparators(m_databasePath), m_db.lastError());
        logError(m_startError);
        return m_state;
    }
    // Each refusal below closes the connection, sets the state and message, and logs them, so the
    // caller needs only the returned state.
    if (!m_db.isReadable()) {
        // Wrong key, damaged or foreign file: it is left exactly as it is.
        m_db.close();
        m_state = StartState::Unreadable;
        m_startError = QStringLiteral("数据库文件 %1 无法用保存的密码打开（密码不对或文件已损坏）。"
                                      "程序不会修改这个文件，请恢复正确的密码或备份文件后再启动。")
                           .arg(QDir::toNativeSeparators(m_databasePath));
        logError(m_startError);
        return m_state;
    }
    const QStringList missing = schema::missingCoreTables(m_db);
    if (!missing.isEmpty()) {
        // Readable, but not this program's file: nothing is written to it.
        m_db.close();
        m_state = StartState::Foreign;
        m_startError =
            QStringLiteral("数据库文件 %1 里没有本程序的数据表（缺少 %2）。"
                           "程序不会修改这个文件，请恢复正确的数据库文件或备份后再启动。")
                .arg(QDir::toNativeSeparators(m_databasePath), missing.join(QStringLiteral("、")));
        logError(m_startError);
        return m_state;
    }
    // Upgrades run only after the core-table check has passed. The progress callback is cleared
    // afterwards, since it serves this one run.
    const schema::UpgradeResult upgrade = schema::runUpgrades(m_db, m_upgradeProgress);
    m_upgradeProgress = {};
    // A cancelled upgrade is reported as CannotOpen but flagged separately and not logged, and the
    // message says the next start upgrades again.
    if (upgrade == schema::UpgradeResult::Cancelled) {
        m_db.close();
        m_upgradeCancelled = true;
        m_state = StartState::CannotOpen;
        m_startError =
            QStringLiteral("数据库升级已取消，数据库文件没有改动；下次启动时会重新升级。");
        return m_state;
    }
    // A write problem does not stop the start; the reason is kept in m_writeProblem and logged.
    m_writeProblem = m_db.writeProblem();
    if (!m_writeProblem.isEmpty())
        logError(QStringLiteral("数据库只读，不能记账：") + m_writeProblem);
    // A table that cannot be read is a damaged file, never an empty list: no login would be asked.
    QString table = QStringLiteral("Jibenxing");
    // table always holds the name being read, so the message names where reading failed:
    // Jibenxing, stepped through row by row, then FEICAtype through loadCardTypes.
    try {
        Statement employees(m_db, QStringLiteral("select * from Jibenxing"));
        while (employees.step()) {
        }
        table = QStringLiteral("FEICAtype");
        loadCardTypes();
    } catch (const DbError &e) {
        m_db.close();
        m_state = StartState::Unreadable;
        m_startError = QStringLiteral("数据库文件 %1 的数据表 %2 无法读取：%3。"
                                      "请恢复备份文件后再启动。")
                           .arg(QDir::toNativeSeparators(m_databasePath), table, e.message());
        logError(m_startError);
        return m_state;
    }
    m_state = StartState::Ready;
    return m_state;
}

QString TDataModule1::settleKey(TMyIniFile &ini, QString key, const QString &pending)
{
    // The pending value is stored scrambled like the current key, so it is unscrambled before use.
    const QString newKey = pending.isEmpty() ? QString() : unscrambleStored(pending);
    const auto storeKey = [&](const QString &value) {
        // The current key first, the pending one dropped after: at every moment one of the
        // two settings opens the file.
        ini.writeString(kKeySection, QStringLiteral("netsrmiws"), scrambleStored(value));
        ini.updateFile();
        ini.writeString(kKeySection, QStringLiteral("bennewpass"), QString());
        ini.updateFile();
    };
    // Clears the request and flags the failure. It is used when the file still holds the old key.
    const auto drop = [&](const QString &why) {
        logError(QStringLiteral("修改失败! ") + why);
        m_keyChangeFailed = true;
        ini.writeString(kKeySection, QStringLiteral("bennewpass"), QString());
        ini.updateFile();
    };
    // With no request, the key read from the ini is used as it is.
    if (pending.isEmpty())
        return key;
    if (newKey.isEmpty()) {
        // An empty key would leave the file unencrypted: the request is dropped.
        drop(QStringLiteral("新密码为空，数据库密码未修改"));
        return key;
    }
    if (!fileHoldsData(m_databasePath)) {
        // Nothing to rekey yet: the new file is created with the new key.
        storeKey(newKey);
        return newKey;
    }
    if (newKey == key) {
        // The change went through before an interruption; only the request is left.
        storeKey(newKey);
        return newKey;
    }
    // The old key must open the file before a rekey. When it does not, the new key is tried to
    // find a change that already went through.
    if (!safe_file::opensWith(m_databasePath, key.toUtf8())) {
        if (safe_file::opensWith(m_databasePath, newKey.toUtf8())) {
            // The file took the new key and the program stopped before the setting followed.
            storeKey(newKey);
            return newKey;
        }
        // Neither key opens it: the request is kept for a start that can use it.
        logError(QStringLiteral("修改失败! 数据库文件不能用原密码或新密码打开"));
        m_keyChangeFailed = true;
        // The request stays in the ini, and the old key is returned for the open that follows.
        return key;
    }
    // The check passed in returns empty when the rekeyed database has every core table and
    // otherwise names the missing ones. A non-empty result means the change did not go through.
    const QString problem =
        safe_file::rekeyByCopy(m_databasePath, key.toUtf8(), newKey.toUtf8(), [](Database &db) {
            const QStringList missing = schema::missingCoreTables(db);
            return missing.isEmpty()
                       ? QString()
                       : QStringLiteral("缺少数据表 ") + missing.join(QLatin1Char(','));
        });
    if (!problem.isEmpty()) {
        // The file keeps its old key, and so does the setting: both stay in step.
        drop(problem);
        return key;
    }
    storeKey(newKey);
    return newKey;
}

void TDataModule1::createDatabase(const QByteArray &key)
{
    QDir().mkpath(QFileInfo(m_databasePath).absolutePath());
    // The hash is slow on purpose: made before the transaction, so the file is not held open.
    const QString adminHash = hashPassword(QString::fromLatin1(defaults::kAdminPassword));
    // safe_file::create gets a builder that fills the new database and a check that must return
    // empty. A non-empty problem is logged and leaves m_created false.
    const QString problem = safe_file::create(
        m_databasePath, key,
        [&](Database &db) {
            schema::createTables(db);
            // Admin's pass row starts with an empty password, which storePassword stores as "-".
            storePassword(db, QStringLiteral("Admin"), QString(), 0, 4194303);
            seedSuperAdministrator(db, adminHash);
        },
        [](Database &db) {
            // Only a whole file takes the final name: every table and the first accounts.
            const QStringList missing = schema::missingCoreTables(db);
            if (!missing.isEmpty())
                return QStringLiteral("no such table: ") + missing.first();
            if (db.scalar(QStringLiteral("select count(*) from Jibenxing where denNAME='Admin'"))
                    .toLongLong() == 0)
                return QStringLiteral("super-administrator missing");
            return QString();
        });
    if (!problem.isEmpty()) {
        logError(QStringLiteral("创建数据库文件CreatedataBaseFile失败！") + problem);
        return;
    }
    // This is set only after a complete file was written, so a new database can be told from an
    // existing one.
    m_created = true;
}

void TDataModule1::loadCardTypes()
{
    // Cleared first, so a throw while stepping leaves only the rows read so far.
    m_cardTypes.clear();
    Statement st(m_db,
                 QStringLiteral("select CAHOtype, usfei, jinfen, feilu, ctype, xiaotype, bazu from "
                                "FEICAtype"));
    while (st.step()) {
        Tfeitype t;
        t.CAHOtype = st.text(0);
        t.usfei = Money::fromStored(st.value(1));
        t.jinfen = int(st.integer(2));
        t.feilu = Rate::fromStored(st.value(3));
        t.ctype = int(st.integer(4));
        // A NULL xiaotype counts as false, the same as zero.
        t.xiaotype = !st.isNull(5) && st.integer(5) != 0;
        t.bazu = st.text(6);
        m_cardTypes.push_back(t);
    }
}

bool TDataModule1::changeKey(const QString &newKey)
{
    // An empty key is refused here too, so the file is never left unencrypted.
    if (newKey.isEmpty())
        return false;
    return m_db.rekey(newKey.toUtf8());
}

void TDataModule1::savePassword(const QString &name, const QString &password, int number,
                                qint64 rights)
{
    try {
        storePassword(m_db, name, password, number, rights);
    } catch (const DbError &) {
        logError(QStringLiteral("FbDatams.Savepass"));
    }
}

void TDataModule1::storePassword(Database &db, const QString &name, const QString &password,
                                 int number, qint64 rights)
{
    // An account with no name is skipped and nothing is written.
    if (name.isEmpty())
        return;
    const QString trimmed = password.trimmed();
    // A blank or all-space password is stored as "-" instead of a hash. Any other password is
    // trimmed before hashing, so leading and trailing spaces never count.
    const QString stored = trimmed.isEmpty() ? QStringLiteral("-") : hashPassword(trimmed);
    const QVariant exists =
        db.scalar(QStringLiteral("select count(*) from pass where name=?"), {name});
    // The name is looked up first, so saving the same name again updates its row instead of adding
    // another.
    if (exists.toLongLong() == 0)
        db.exec(QStringLiteral("INSERT INTO pass (name,mima,jiexian,JIANXIAN) VALUES(?,?,?,?)"),
                {name, stored, rights, number});
    else
        db.exec(QStringLiteral("UPDATE pass set mima=?,jiexian=?,JIANXIAN=? where name=?"),
                {stored, rights, number, name});
}

void TDataModule1::seedSuperAdministrator(Database &db, const QString &passwordHash)
{
    const QVariant n =
        db.scalar(QStringLiteral("select count(*) from Jibenxing where denNAME=?"), {"Admin"});
    // Seeds only when no Jibenxing row has the login name Admin, so a second call adds nothing.
    if (n.toLongLong() > 0)
        return;
    db.exec(QStringLiteral("insert into Jibenxing (cbiho,cName,cjiName,cBumei,cTilew,csaoTilew,"
                           "cQQhao,cDate,wanlin,YesDenLuMi,denNAME,MIMA,jiexian,bazu) "
                           "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {QStringLiteral("0001"), QStringLiteral("超级管理员"), QStringLiteral("超级"),
             QStringLiteral("总部"), QStringLiteral("01234"), QStringLiteral("01234"),
             QStringLiteral("5550000"), nowText(), QStringLiteral("Admin"), QStringLiteral("总部"),
             QStringLiteral("Admin"), passwordHash, 16777088, QStringLiteral("初始超级管理员")});
}

} // namespace pyt
