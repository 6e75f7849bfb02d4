#pragma once

#include "db/database.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace pyt {

// At most one copy of the database file per clock hour, the four newest kept.
struct BackupOutcome
{
    enum class Kind { Copied, Started, AlreadyThisHour, Failed } kind = Kind::Failed;
    QString backupFile;
    // For the user when the folder or the list could not be handled ("备份文件出错:…").
    QString message;
};

// The folder the copies go to: root + "datbak", or the root itself when it already names it.
QString backupFolderFor(const QString &backupRoot);
QString backupFileName(const QString &backupFolder, const QDateTime &when);

// What the copy reads and writes, and where its failures are written down.
struct BackupJob
{
    QString sourceFile;
    QByteArray key; // of the source; the copy gets the same
    QString backupFile;
    QString errorLogPath;
    int pagesPerStep = 256;
    // Older copies the list let go of, deleted by the worker before it copies.
    QStringList dropped;
    // Told on the worker thread: pages copied of all pages, then the check of the copy.
    std::function<void(int done, int total)> copied;
    std::function<void()> checking;
};

// How far the copy under way is, for a progress window.
struct BackupProgress
{
    bool running = false;
    bool checking = false; // the pages are copied, the copy is being checked
    int pagesDone = 0;
    int pagesTotal = 0;
};

// Copies the database through a connection of its own with SQLite's online backup, a few pages
// at a time, so the connection the till writes through is never held; a commit meanwhile makes
// the copy start again. The copy is checked (it opens with the key and passes integrity_check)
// under a temporary name before it takes its own. Returns false (written to the error log) when
// any of that fails or `cancel` is raised.
bool copyDatabase(const BackupJob &job, const std::atomic<bool> &cancel);

// The hourly backup of one connection's file. The folder and the name are settled at once; the
// list of copies and the copy itself are handled by a worker thread, one copy at a time.
class BackupRunner : public DatabaseExtension
{
public:
    explicit BackupRunner(Database &db) : m_db(db) {}
    ~BackupRunner() override;

    // Starts this hour's copy of the connection's file into the backup folder of `backupRoot`
    // and returns at once: Started, AlreadyThisHour (a copy of this hour exists or is being
    // made), or Failed with the message for the user when the folder cannot be made. When the
    // worker cannot read or write the list, it hands the same message to the notice.
    BackupOutcome start(const QString &backupRoot, const QDateTime &when,
                        const QString &errorLogPath);
    // Waits for the copy under way; true when the last copy ended checked and named.
    bool wait();
    bool running() const { return m_running; }
    BackupProgress progress() const;
    // Stops the copy under way as closing does: no half copy is left, its name stays listed and
    // the next sale of the hour tries again.
    void cancel() { m_cancel = true; }
    // Pages copied between two pauses (small in tests, to copy in many steps).
    void setPagesPerStep(int pages) { m_pagesPerStep = pages; }
    // Called on the worker thread with the message for the user ("备份文件出错:…").
    void setNotice(std::function<void(const QString &)> notice);
    // That message from the last start, empty when there was none.
    QString message() const;

private:
    Database &m_db;
    std::thread m_worker;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_lastOk{false};
    std::atomic<bool> m_checking{false};
    std::atomic<int> m_pagesDone{0};
    std::atomic<int> m_pagesTotal{0};
    int m_pagesPerStep = BackupJob().pagesPerStep;
    mutable std::mutex m_noticeLock;
    std::function<void(const QString &)> m_notice;
    QString m_message;
};

// Starts the hourly backup and waits for the copy; for callers without an event loop.
BackupOutcome backupDatabase(Database &db, const QString &backupRoot, const QDateTime &when,
                             const QString &errorLogPath);

} // namespace pyt
