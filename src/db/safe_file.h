#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace pyt {

class Database;

// Changes to the database file that a crash at any moment must not leave half done: the work
// goes into a temporary file beside it, which takes the final name (an atomic rename) only when
// complete. Leftover temporary files are removed at the next start.
namespace safe_file {

// The temporary names beside a database file.
QString creatingPath(const QString &dbPath);
QString rekeyingPath(const QString &dbPath);
// Removes what an interrupted creation or key change left behind.
void removeLeftovers(const QString &dbPath);

// True when the file opens with the key and its contents can be read.
bool opensWith(const QString &path, const QByteArray &key);

// Creates the database in one transaction run by `fill` (which throws DbError on failure)
// into a temporary file, then renames it to `dbPath` once `complete` approves it. Returns the
// reason on failure, empty on success; on failure no file is left at either name.
QString create(const QString &dbPath, const QByteArray &key,
               const std::function<void(Database &)> &fill,
               const std::function<QString(Database &)> &complete);

// Gives the file `dbPath` the key `newKey`: a copy is rekeyed, flushed to disk and renamed over
// the original, so the file opens either with `oldKey` or with `newKey` at every moment.
// Returns the reason on failure, empty on success (the original is then untouched).
QString rekeyByCopy(const QString &dbPath, const QByteArray &oldKey, const QByteArray &newKey,
                    const std::function<QString(Database &)> &accept = {});

} // namespace safe_file
} // namespace pyt
