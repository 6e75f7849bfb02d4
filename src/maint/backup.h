#pragma once

#include <QDateTime>
#include <QString>

namespace pyt {

class Database;

// At most one copy of the database file per clock hour, the four newest kept.
struct BackupOutcome
{
    enum class Kind { Copied, AlreadyThisHour, Failed } kind = Kind::Failed;
    QString backupFile;
    // For the user when the folder or the list could not be handled ("备份文件出错:…").
    QString message;
};

// The folder the copies go to: root + "datbak", or the root itself when it already names it.
QString backupFolderFor(const QString &backupRoot);
QString backupFileName(const QString &backupFolder, const QDateTime &when);

// Copies `sourceFile` into the backup folder of `backupRoot`. `db` (may be null) is the open
// connection of that file: no copy is taken while it has a transaction open, so the copy is
// always a consistent, keyed database. Copy failures go to `errorLogPath`.
BackupOutcome backupDatabase(const QString &backupRoot, const QString &sourceFile,
                             const QDateTime &when, Database *db, const QString &errorLogPath);

} // namespace pyt
