#include "maint/backup.h"

#include "db/error_log.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <chrono>

namespace pyt {

namespace {

const QString kListName = QStringLiteral("feibak.txt");

QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    return path;
}

QString failureText(const QString &file, const QString &folder)
{
    const qsizetype colon = folder.indexOf(QLatin1Char(':'));
    const QString drive = colon >= 0 ? folder.left(colon + 1) : QString();
    return QStringLiteral("备份文件出错:") + file +
           QStringLiteral("请在设置系统中检查备份目录是否正确！或者") + drive +
           QStringLiteral("盘没有空间了！！") + QStringLiteral("或者根本就没有") + drive +
           QStringLiteral("盘?");
}

// Steps before the copy: the folder, this hour's name and the list of the four newest.
BackupOutcome prepare(const QString &backupRoot, const QDateTime &when)
{
    BackupOutcome out;
    const QString folder = backupFolderFor(backupRoot);
    out.backupFile = backupFileName(folder, when);

    if (!QDir().mkpath(folder)) {
        out.message = failureText(out.backupFile, folder);
        return out;
    }
    if (QFileInfo::exists(out.backupFile)) {
        out.kind = BackupOutcome::Kind::AlreadyThisHour;
        return out;
    }

    const QString listPath = folder + kListName;
    QStringList names;
    QFile listFile(listPath);
    if (listFile.exists()) {
        if (!listFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
            out.message = failureText(out.backupFile, folder);
            return out;
        }
        const QString text = QString::fromUtf8(listFile.readAll());
        listFile.close();
        for (const QString &line : text.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                names << line.trimmed();
    }
    // A copy of this hour that failed earlier is listed once, not once per attempt.
    if (!names.contains(out.backupFile))
        names << out.backupFile;
    while (names.size() >= 5) {
        QFile::remove(names.first()); // a copy that cannot be deleted is only forgotten
        names.removeFirst();
    }
    QSaveFile save(listPath);
    if (!save.open(QIODevice::WriteOnly | QIODevice::Text)) {
        out.message = failureText(out.backupFile, folder);
        return out;
    }
    save.write((names.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    if (!save.commit()) {
        out.message = failureText(out.backupFile, folder);
        return out;
    }
    out.kind = BackupOutcome::Kind::Started;
    return out;
}

bool fail(const BackupJob &job, const QString &why)
{
    appendErrorLog(job.errorLogPath, QStringLiteral("备份文件复制失败:") + job.backupFile +
                                         QStringLiteral(" ") + why);
    return false;
}

// Runs the online backup step by step; between steps the source is free for the till.
bool copyPages(Database &source, Database &target, const BackupJob &job,
               const std::atomic<bool> &cancel, QString *error)
{
    sqlite3_backup *backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (!backup) {
        *error = QString::fromUtf8(sqlite3_errmsg(target.handle()));
        return false;
    }
    int rc = SQLITE_OK;
    while (!cancel) {
        rc = sqlite3_backup_step(backup, job.pagesPerStep);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        // A short pause leaves the disk to the till's commit, if one is waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(rc == SQLITE_OK ? 1 : 20));
    }
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE && !cancel)
        return true;
    *error = cancel ? QStringLiteral("cancelled") : QString::fromUtf8(sqlite3_errstr(rc));
    return false;
}

// True when the copy opens with the key and SQLite finds nothing wrong in it.
bool checkCopy(const QString &path, const QByteArray &key, QString *error)
{
    Database copy;
    if (!copy.open(path, key, true) || !copy.isReadable()) {
        *error = QStringLiteral("the copy does not open with the key: ") + copy.lastError();
        return false;
    }
    try {
        const auto rows = copy.rows(QStringLiteral("PRAGMA integrity_check"));
        if (rows.size() == 1 && rows.front().value(0).toString() == QLatin1String("ok"))
            return true;
        *error = QStringLiteral("integrity_check: ") +
                 (rows.empty() ? QString() : rows.front().value(0).toString());
    } catch (const DbError &e) {
        *error = e.message();
    }
    return false;
}

} // namespace

QString backupFolderFor(const QString &backupRoot)
{
    const QString root = withSlash(backupRoot);
    if (root.contains(QLatin1String("datbak")))
        return root;
    return root + QStringLiteral("datbak/");
}

QString backupFileName(const QString &backupFolder, const QDateTime &when)
{
    return withSlash(backupFolder) + when.toString(QStringLiteral("yyyyMMdd_hh")) +
           QStringLiteral("FIdb.bak");
}

bool copyDatabase(const BackupJob &job, const std::atomic<bool> &cancel)
{
    if (!QFileInfo(job.sourceFile).isFile())
        return fail(job, QStringLiteral("no such file: ") + job.sourceFile);
    const QString part = job.backupFile + QStringLiteral(".part");
    QFile::remove(part);
    QString error;
    bool copied = false;
    {
        Database source;
        Database target;
        if (!source.open(job.sourceFile, job.key, true))
            error = source.lastError();
        else if (!target.open(part, job.key))
            error = target.lastError();
        else
            copied = copyPages(source, target, job, cancel, &error);
    }
    if (copied && !cancel)
        copied = checkCopy(part, job.key, &error);
    if (copied && !cancel) {
        QFile::remove(job.backupFile);
        copied = QFile::rename(part, job.backupFile);
        if (!copied)
            error = QStringLiteral("cannot rename ") + part;
    }
    if (!copied || cancel) {
        QFile::remove(part);
        return fail(job, cancel ? QStringLiteral("cancelled") : error);
    }
    return true;
}

BackupRunner::~BackupRunner()
{
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

BackupOutcome BackupRunner::start(const QString &backupRoot, const QDateTime &when,
                                  const QString &errorLogPath)
{
    const QString file = backupFileName(backupFolderFor(backupRoot), when);
    if (m_running) {
        // One copy at a time; the next sale after it asks again.
        BackupOutcome busy;
        busy.kind = BackupOutcome::Kind::AlreadyThisHour;
        busy.backupFile = file;
        return busy;
    }
    if (m_worker.joinable())
        m_worker.join();
    BackupOutcome out = prepare(backupRoot, when);
    if (out.kind != BackupOutcome::Kind::Started)
        return out;
    BackupJob job{m_db.path(), m_db.key(), out.backupFile, errorLogPath, m_pagesPerStep};
    m_running = true;
    m_lastOk = false;
    m_cancel = false;
    m_worker = std::thread([this, job] {
        m_lastOk = copyDatabase(job, m_cancel);
        m_running = false;
    });
    return out;
}

bool BackupRunner::wait()
{
    if (m_worker.joinable())
        m_worker.join();
    return m_lastOk;
}

BackupOutcome backupDatabase(Database &db, const QString &backupRoot, const QDateTime &when,
                             const QString &errorLogPath)
{
    BackupRunner &runner = db.extension<BackupRunner>();
    runner.wait();
    BackupOutcome out = runner.start(backupRoot, when, errorLogPath);
    if (out.kind == BackupOutcome::Kind::Started)
        out.kind = runner.wait() ? BackupOutcome::Kind::Copied : BackupOutcome::Kind::Failed;
    return out;
}

} // namespace pyt
