/*
 * Makes the hourly encrypted copy of the shop's SQLite file on a worker thread. start() settles
 * the folder and this hour's name at once. The worker then updates feibak.txt, deletes the copies
 * it lets go of, copies the pages into a ".part" file with SQLite's online backup, checks that
 * part with integrity_check and renames it into place. The worker reports through atomics that
 * progress() reads, and through a message and notice guarded by m_noticeLock. m_cancel is raised
 * by cancel() or the destructor; it is polled at each backup step and by the check's progress
 * handler.
 */
#include "maint/backup.h"

#include "db/error_log.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>

namespace pyt {

namespace {

const QString kListName = QStringLiteral("feibak.txt");

// Adds a separator unless the path already ends in either kind, so a file name can be appended
// directly.
QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    return path;
}

QString failureText(const QString &file, const QString &folder)
{
    // The drive is everything up to and including the first colon: "D:/bak/datbak/" gives "D:",
    // and a folder without a colon leaves the drive empty in the message.
    const qsizetype colon = folder.indexOf(QLatin1Char(':'));
    const QString drive = colon >= 0 ? folder.left(colon + 1) : QString();
    return QStringLiteral("备份文件出错:") + file +
           QStringLiteral("请在设置系统中检查备份目录是否正确！或者") + drive +
           QStringLiteral("盘没有空间了！！") + QStringLiteral("或者根本就没有") + drive +
           QStringLiteral("盘?");
}

// The list of the four newest copies with this hour's name added once (a copy of this hour that
// failed earlier is not listed twice). The copies it lets go of go into `dropped`. The list is a
// few lines written in place, with no wait for the disk. False when it cannot be read or written.
bool updateList(const QString &folder, const QString &backupFile, QStringList *dropped)
{
    const QString listPath = folder + kListName;
    QStringList names;
    QFile listFile(listPath);
    if (listFile.exists()) {
        if (!listFile.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        const QString text = QString::fromUtf8(listFile.readAll());
        listFile.close();
        for (const QString &line : text.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                names << line.trimmed();
    }
    // Example: with a, b, c, d listed, adding e gives five names and the loop below drops a,
    // leaving four; with a, b, c, e listed and e again, nothing is dropped.
    if (!names.contains(backupFile))
        names << backupFile;
    // Names are appended at the end, so the front holds the oldest and takeFirst hands those to
    // the caller for deletion until four remain.
    while (names.size() >= 5)
        *dropped << names.takeFirst();
    QFile save(listPath);
    // Each name ends with a newline, and reading trims lines and skips blank ones, so the file
    // reads back as the same list.
    const QByteArray text = (names.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    return save.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) &&
           save.write(text) == text.size() && save.flush();
}

// Always returns false, so callers can return fail(...) directly after the log line is written.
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
    // A server's data is backed up by the server (pg_dump), never copied page by page.
    if (!source.handle() || !target.handle()) {
        *error = QStringLiteral("not a local database file");
        return false;
    }
    // Both sides use their "main" schema; from here on the backup object is released by
    // sqlite3_backup_finish on every path.
    sqlite3_backup *backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (!backup) {
        *error = QString::fromUtf8(sqlite3_errmsg(target.handle()));
        return false;
    }
    int rc = SQLITE_OK;
    // Each pass copies up to pagesPerStep pages. BUSY and LOCKED mean the source was held for the
    // moment, and the step is retried. Any code other than OK or DONE ends the loop, and rc is
    // kept for the error text.
    while (!cancel) {
        rc = sqlite3_backup_step(backup, job.pagesPerStep);
        // The total is read again after each step, since the source may grow meanwhile; with a
        // total of 1000 and 744 remaining, the callback gets 256 of 1000.
        if (job.copied) {
            const int total = sqlite3_backup_pagecount(backup);
            job.copied(total - sqlite3_backup_remaining(backup), total);
        }
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        // A short pause leaves the disk to the till's commit, if one is waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(rc == SQLITE_OK ? 1 : 20));
    }
    sqlite3_backup_finish(backup);
    // A raised cancel wins even when the last step reached DONE, so a cancelled copy is never
    // reported as finished.
    if (rc == SQLITE_DONE && !cancel)
        return true;
    *error = cancel ? QStringLiteral("cancelled") : QString::fromUtf8(sqlite3_errstr(rc));
    return false;
}

// True when the copy opens with the key and SQLite finds nothing wrong in it. A raised `cancel`
// stops the check within a moment (the program is closing).
bool checkCopy(const QString &path, const QByteArray &key, const std::atomic<bool> &cancel,
               QString *error)
{
    Database copy;
    // The part is opened on a connection of its own with the source's key; a file that opens but
    // is not readable is reported as not opening with the key.
    if (!copy.open(path, key, true) || !copy.isReadable()) {
        *error = QStringLiteral("the copy does not open with the key: ") + copy.lastError();
        return false;
    }
    // SQLite calls the handler about every 10000 virtual machine instructions; a nonzero return,
    // here the raised cancel flag, interrupts the running integrity_check.
    sqlite3_progress_handler(
        copy.handle(), 10000,
        [](void *flag) { return int(static_cast<const std::atomic<bool> *>(flag)->load()); },
        const_cast<std::atomic<bool> *>(&cancel));
    try {
        const auto rows = copy.rows(QStringLiteral("PRAGMA integrity_check"));
        // integrity_check gives the single row "ok" when it finds nothing; otherwise its rows
        // describe the problems, and only the first goes into the error.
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
    // Example: "/srv/shop" gives "/srv/shop/datbak/", while "/mnt/datbak/x" is kept as
    // "/mnt/datbak/x/" because the test matches "datbak" anywhere in the path.
    const QString root = withSlash(backupRoot);
    if (root.contains(QLatin1String("datbak")))
        return root;
    return root + QStringLiteral("datbak/");
}

QString backupFileName(const QString &backupFolder, const QDateTime &when)
{
    // The name holds only the date and the hour, so every start within one clock hour maps to the
    // same file; start() tests that file to skip a second copy.
    return withSlash(backupFolder) + when.toString(QStringLiteral("yyyyMMdd_hh")) +
           QStringLiteral("FIdb.bak");
}

bool copyDatabase(const BackupJob &job, const std::atomic<bool> &cancel)
{
    // Dropped copies are removed before anything else, even when the copy below then fails.
    for (const QString &old : job.dropped)
        QFile::remove(old); // a copy that cannot be deleted is only forgotten
    if (!QFileInfo(job.sourceFile).isFile())
        return fail(job, QStringLiteral("no such file: ") + job.sourceFile);
    // A part left from an earlier attempt is removed, so the backup writes into a new file.
    const QString part = job.backupFile + QStringLiteral(".part");
    QFile::remove(part);
    QString error;
    bool copied = false;
    {
        // Leaving this block ends both connections before the part is checked by its own
        // connection and then renamed.
        Database source;
        Database target;
        if (!source.open(job.sourceFile, job.key, true))
            error = source.lastError();
        else if (!target.open(part, job.key))
            error = target.lastError();
        else
            copied = copyPages(source, target, job, cancel, &error);
    }
    if (copied && !cancel) {
        if (job.checking)
            job.checking();
        copied = checkCopy(part, job.key, cancel, &error);
    }
    if (copied && !cancel) {
        // QFile::rename does not replace an existing file, so an old file of this name is removed
        // first.
        QFile::remove(job.backupFile);
        copied = QFile::rename(part, job.backupFile);
        if (!copied)
            error = QStringLiteral("cannot rename ") + part;
    }
    // A failure or a cancel at any stage removes the part and writes the reason to the error log.
    if (!copied || cancel) {
        QFile::remove(part);
        return fail(job, cancel ? QStringLiteral("cancelled") : error);
    }
    return true;
}

BackupRunner::~BackupRunner()
{
    // Raising the flag first makes a running copy stop at its next step or check interrupt, so the
    // join does not wait for a whole copy.
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

BackupOutcome BackupRunner::start(const QString &backupRoot, const QDateTime &when,
                                  const QString &errorLogPath)
{
    BackupOutcome out;
    const QString folder = backupFolderFor(backupRoot);
    out.backupFile = backupFileName(folder, when);
    // One copy at a time; the next sale after it asks again.
    if (m_running || QFileInfo::exists(out.backupFile)) {
        out.kind = BackupOutcome::Kind::AlreadyThisHour;
        return out;
    }
    // A finished worker must still be joined before m_worker takes a new thread; assigning over a
    // joinable std::thread terminates the program.
    if (m_worker.joinable())
        m_worker.join();
    // kind stays Failed, its default, and the message names the drive that may be full or missing.
    if (!QDir().mkpath(folder)) {
        out.message = failureText(out.backupFile, folder);
        return out;
    }
    // The job is copied into the worker, so a later start cannot change what a running copy reads
    // or writes.
    BackupJob job{m_db.path(), m_db.key(), out.backupFile, errorLogPath, m_pagesPerStep};
    job.copied = [this](int done, int total) {
        m_pagesTotal = total;
        m_pagesDone = done;
    };
    job.checking = [this] { m_checking = true; };
    // The flags are reset and m_running set before the thread exists, so progress() never shows
    // the previous copy's numbers and a start meanwhile sees a copy under way.
    m_pagesDone = 0;
    m_pagesTotal = 0;
    m_checking = false;
    m_running = true;
    m_lastOk = false;
    m_cancel = false;
    {
        const std::lock_guard<std::mutex> hold(m_noticeLock);
        m_message.clear();
    }
    // The lambda holds `this`, and the destructor joins the thread first; the lambda is mutable so
    // that updateList can fill job.dropped.
    m_worker = std::thread([this, job, folder]() mutable {
        // The copy yields the processor to the till whenever both want it.
        setpriority(PRIO_PROCESS, gettid(), 10);
        // The list is written before the copy, so a copy that later fails or is cancelled stays
        // listed and counts among the four.
        if (updateList(folder, job.backupFile, &job.dropped)) {
            m_lastOk = copyDatabase(job, m_cancel);
        } else {
            const QString text = failureText(job.backupFile, folder);
            std::function<void(const QString &)> notice;
            {
                const std::lock_guard<std::mutex> hold(m_noticeLock);
                m_message = text;
                // The notice is copied under the lock and called outside it, so it may call
                // message() or setNotice() without blocking on the same mutex.
                notice = m_notice;
            }
            if (notice)
                notice(text);
        }
        // Cleared after m_lastOk is stored, so a reader that sees running false also sees that
        // copy's result.
        m_running = false;
    });
    out.kind = BackupOutcome::Kind::Started;
    return out;
}

BackupProgress BackupRunner::progress() const
{
    BackupProgress p;
    p.running = m_running;
    p.checking = m_checking;
    p.pagesDone = m_pagesDone;
    p.pagesTotal = m_pagesTotal;
    return p;
}

void BackupRunner::setNotice(std::function<void(const QString &)> notice)
{
    const std::lock_guard<std::mutex> hold(m_noticeLock);
    m_notice = std::move(notice);
}

QString BackupRunner::message() const
{
    const std::lock_guard<std::mutex> hold(m_noticeLock);
    return m_message;
}

bool BackupRunner::wait()
{
    if (m_worker.joinable())
        m_worker.join();
    // m_lastOk is false from start() until a copy succeeds, so a failed list update or a cancel
    // gives false.
    return m_lastOk;
}

BackupOutcome backupDatabase(Database &db, const QString &backupRoot, const QDateTime &when,
                             const QString &errorLogPath)
{
    BackupRunner &runner = db.extension<BackupRunner>();
    // Waiting first lets a copy under way finish, so AlreadyThisHour here means this hour's file
    // is already on disk.
    runner.wait();
    BackupOutcome out = runner.start(backupRoot, when, errorLogPath);
    if (out.kind == BackupOutcome::Kind::Started) {
        out.kind = runner.wait() ? BackupOutcome::Kind::Copied : BackupOutcome::Kind::Failed;
        // The message is set only when the worker could not handle the list; a failed copy leaves
        // it empty, and its reason is in the error log.
        out.message = runner.message();
    }
    return out;
}

} // namespace pyt
