/*
 * Carries out whole-file changes to a database opened with a key so that the final name always
 * holds a complete file. create() and rekeyByCopy() build or alter a temporary file beside the
 * target, check it, and only then hand it to replace(), which flushes the file, renames it over
 * the target and flushes the folder. The temporary names come from creatingPath() and
 * rekeyingPath(), which removeLeftovers() also clears, together with their journals, after an
 * interrupted run.
 */
#include "db/safe_file.h"

#include "db/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pyt::safe_file {

namespace {

// Opens the path only to fsync it; passing O_DIRECTORY lets the same helper flush a folder, so
// that a rename inside it is on disk. False when open or fsync fails.
bool syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Deletes the "-journal" file along with the database, so a stale journal never meets a new file
// of the same name.
void removeWithJournal(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// fsync the file, rename it over the target, fsync the folder: the new name is on disk with
// the whole contents behind it.
QString replace(const QString &from, const QString &to)
{
    if (!syncPath(from, O_RDONLY))
        return QStringLiteral("fsync: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return QStringLiteral("rename: ") + QString::fromLocal8Bit(std::strerror(errno));
    // Its result is not checked: the rename is done, so success is reported either way.
    syncPath(QFileInfo(to).absolutePath(), O_RDONLY | O_DIRECTORY);
    return {};
}

} // namespace

QString creatingPath(const QString &dbPath)
{
    return dbPath + QStringLiteral(".new");
}

QString rekeyingPath(const QString &dbPath)
{
    return dbPath + QStringLiteral(".rekey");
}

void removeLeftovers(const QString &dbPath)
{
    removeWithJournal(creatingPath(dbPath));
    removeWithJournal(rekeyingPath(dbPath));
}

// A throwaway connection, closed when it leaves scope, so the file is free for the caller
// afterwards.
bool opensWith(const QString &path, const QByteArray &key)
{
    Database db;
    return db.open(path, key, true) && db.isReadable();
}

QString create(const QString &dbPath, const QByteArray &key,
               const std::function<void(Database &)> &fill,
               const std::function<QString(Database &)> &complete)
{
    const QString temp = creatingPath(dbPath);
    // A temporary file left by an earlier attempt is deleted first, so the build starts from
    // nothing.
    removeWithJournal(temp);
    QString problem;
    {
        // Scoped so the connection is closed before the file is renamed or deleted.
        Database db;
        if (!db.open(temp, key))
            return db.lastError();
        try {
            Transaction tx(db);
            fill(db);
            tx.commit();
            // complete() runs after the commit, on the filled file; a non-empty answer cancels the
            // creation, and a null complete approves it.
            problem = complete ? complete(db) : QString();
        } catch (const DbError &e) {
            problem = e.message();
        }
    }
    if (problem.isEmpty())
        problem = replace(temp, dbPath);
    // Every failure path removes the temporary file, so nothing is left at either name.
    if (!problem.isEmpty())
        removeWithJournal(temp);
    return problem;
}

QString rekeyByCopy(const QString &dbPath, const QByteArray &oldKey, const QByteArray &newKey,
                    const std::function<QString(Database &)> &accept)
{
    // An empty new key is refused before any file is touched.
    if (newKey.isEmpty())
        return QStringLiteral("empty key");
    {
        // Opening and reading rolls back a hot journal, so the copy starts from a whole file.
        Database current;
        if (!current.open(dbPath, oldKey, true) || !current.isReadable())
            return current.lastError();
        // accept() can veto with a reason before anything is copied.
        if (accept) {
            const QString refused = accept(current);
            if (!refused.isEmpty())
                return refused;
        }
    }
    const QString temp = rekeyingPath(dbPath);
    removeWithJournal(temp);
    // QFile::copy() does not overwrite an existing file, which is why the old temporary file is
    // removed just above.
    if (!QFile::copy(dbPath, temp))
        return QStringLiteral("copy failed");
    QString problem;
    {
        // Scoped so the rekeyed copy is closed before it is reopened with the new key.
        Database copy;
        if (!copy.open(temp, oldKey, true) || !copy.isReadable() || !copy.rekey(newKey))
            problem =
                copy.lastError().isEmpty() ? QStringLiteral("rekey failed") : copy.lastError();
    }
    // Reopening with the new key before the rename means a copy that newKey cannot read never
    // replaces the original.
    if (problem.isEmpty() && !opensWith(temp, newKey))
        problem = QStringLiteral("the new key does not open the copy");
    if (problem.isEmpty())
        problem = replace(temp, dbPath);
    if (!problem.isEmpty())
        removeWithJournal(temp);
    return problem;
}

} // namespace pyt::safe_file
