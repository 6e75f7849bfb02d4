#include "db/data_module.h"

#include "app/myinifile.h"
#include "db/defaults.h"
#include "db/error_log.h"
#include "db/password.h"
#include "db/query_model.h"
#include "db/schema.h"
#include "db/scramble.h"
#include "db/textfmt.h"

#include <QDir>
#include <QFileInfo>

namespace pyt {

TDataModule1::TDataModule1(const QString &programDir)
    : m_programDir(QDir::cleanPath(programDir)),
      m_databasePath(m_programDir + QStringLiteral("/wqdat/wqdat.wqa"))
{
    m_db.setErrorLogPath(errorLogPath());
}

TDataModule1::~TDataModule1()
{
    m_sharedQueries.clear();
    m_db.close();
}

QueryModel &TDataModule1::sharedQuery(const QString &name)
{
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
    return fi.exists() && fi.size() > 0;
}
} // namespace

TDataModule1::StartState TDataModule1::start()
{
    QDir().mkpath(m_programDir + QStringLiteral("/wqdat"));
    m_cardTypes.clear();

    QString key;
    {
        TMyIniFile ini(iniPath());
        ini.readBool(QStringLiteral("feare"), QStringLiteral("bendata"), true);
        const QString pending =
            ini.readString(QStringLiteral("SaJicajing"), QStringLiteral("bennewpass"), QString());
        ini.readString(QStringLiteral("feare"), QStringLiteral("IPadd"),
                       QStringLiteral("127.0.0.1"));
        key = unscrambleStored(
            ini.readString(QStringLiteral("SaJicajing"), QStringLiteral("netsrmiws"), QString()));
        if (key.isEmpty()) {
            key = QString::fromLatin1(defaults::kDatabaseKey);
            ini.writeString(QStringLiteral("SaJicajing"), QStringLiteral("netsrmiws"),
                            scrambleStored(key));
        }
        const QString netPass = unscrambleStored(
            ini.readString(QStringLiteral("feare"), QStringLiteral("netpass"), QString()));
        if (netPass.isEmpty())
            ini.writeString(QStringLiteral("feare"), QStringLiteral("netpass"),
                            scrambleStored(QString::fromLatin1(defaults::kNetworkPassword)));

        if (!pending.isEmpty()) {
            const QString newKey = unscrambleStored(pending);
            if (newKey.isEmpty()) {
                // An empty key would leave the file unencrypted: the request is dropped.
                logError(QStringLiteral("修改失败! 新密码为空，数据库密码未修改"));
                m_keyChangeFailed = true;
            } else if (!fileHoldsData(m_databasePath)) {
                // Nothing to rekey yet: the new file is created with the new key.
                key = newKey;
                ini.writeString(QStringLiteral("SaJicajing"), QStringLiteral("netsrmiws"),
                                scrambleStored(key));
            } else if (applyPendingKey(key, newKey)) {
                key = newKey;
                ini.writeString(QStringLiteral("SaJicajing"), QStringLiteral("netsrmiws"),
                                scrambleStored(key));
            } else {
                // The file keeps its old key, and so does the setting: both stay in step.
                logError(QStringLiteral("修改失败! ") + m_keyChangeError);
                m_keyChangeFailed = true;
            }
            ini.writeString(QStringLiteral("SaJicajing"), QStringLiteral("bennewpass"), QString());
        }
    }

    const QByteArray keyBytes = key.toUtf8();
    if (!fileHoldsData(m_databasePath)) {
        QDir().mkpath(QFileInfo(m_databasePath).absolutePath());
        if (!m_db.open(m_databasePath, keyBytes)) {
            logError(QStringLiteral("创建数据库文件CreatedataBaseFile失败！") + m_db.lastError());
        } else {
            schema::createAll(m_db);
            savePassword(QStringLiteral("Admin"), QString(), 0, 4194303);
            seedSuperAdministrator();
            m_created = true;
            m_db.close();
        }
    }

    if (!m_db.open(m_databasePath, keyBytes, true)) {
        m_state = StartState::CannotOpen;
        m_startError = QStringLiteral("无法打开数据库文件 %1：%2")
                           .arg(QDir::toNativeSeparators(m_databasePath), m_db.lastError());
        logError(m_startError);
        return m_state;
    }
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
    schema::runUpgrades(m_db);
    loadCardTypes();
    m_state = StartState::Ready;
    return m_state;
}

bool TDataModule1::applyPendingKey(const QString &currentKey, const QString &newKey)
{
    Database probe;
    if (!probe.open(m_databasePath, currentKey.toUtf8(), true) || !probe.isReadable()) {
        m_keyChangeError = probe.lastError();
        return false;
    }
    if (!probe.rekey(newKey.toUtf8())) {
        m_keyChangeError = probe.lastError();
        return false;
    }
    probe.close();
    // Proof that the file now opens with the new key before the setting follows it.
    Database check;
    return check.open(m_databasePath, newKey.toUtf8(), true) && check.isReadable();
}

void TDataModule1::loadCardTypes()
{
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
        t.xiaotype = !st.isNull(5) && st.integer(5) != 0;
        t.bazu = st.text(6);
        m_cardTypes.push_back(t);
    }
}

bool TDataModule1::changeKey(const QString &newKey)
{
    if (newKey.isEmpty())
        return false;
    return m_db.rekey(newKey.toUtf8());
}

void TDataModule1::savePassword(const QString &name, const QString &password, int number,
                                qint64 rights)
{
    if (name.isEmpty())
        return;
    try {
        const QString trimmed = password.trimmed();
        const QString stored = trimmed.isEmpty() ? QStringLiteral("-") : hashPassword(trimmed);
        const QVariant exists =
            m_db.scalar(QStringLiteral("select count(*) from pass where name=?"), {name});
        if (exists.toLongLong() == 0)
            m_db.exec(
                QStringLiteral("INSERT INTO pass (name,mima,jiexian,JIANXIAN) VALUES(?,?,?,?)"),
                {name, stored, rights, number});
        else
            m_db.exec(QStringLiteral("UPDATE pass set mima=?,jiexian=?,JIANXIAN=? where name=?"),
                      {stored, rights, number, name});
    } catch (const DbError &) {
        logError(QStringLiteral("FbDatams.Savepass"));
    }
}

void TDataModule1::seedSuperAdministrator()
{
    try {
        const QVariant n = m_db.scalar(
            QStringLiteral("select count(*) from Jibenxing where denNAME=?"), {"Admin"});
        if (n.toLongLong() > 0)
            return;
        m_db.exec(QStringLiteral(
                      "insert into Jibenxing (cbiho,cName,cjiName,cBumei,cTilew,csaoTilew,cQQhao,"
                      "cDate,wanlin,YesDenLuMi,denNAME,MIMA,jiexian,bazu) "
                      "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                  {QStringLiteral("0001"), QStringLiteral("超级管理员"), QStringLiteral("超级"),
                   QStringLiteral("总部"), QStringLiteral("01234"), QStringLiteral("01234"),
                   QStringLiteral("5550000"), nowText(), QStringLiteral("Admin"),
                   QStringLiteral("总部"), QStringLiteral("Admin"),
                   hashPassword(QString::fromLatin1(defaults::kAdminPassword)), 16777088,
                   QStringLiteral("初始超级管理员")});
    } catch (const DbError &e) {
        logError(QStringLiteral("FbDatams.Savepass ") + e.message());
    }
}

} // namespace pyt
