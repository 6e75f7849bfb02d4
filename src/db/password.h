#pragma once

#include <QString>

namespace pyt {

class Database;

// Stored form of a login password: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
// "-" or an empty text means the account has no password.
QString hashPassword(const QString &plain);
// Exact match of the typed password against the stored form; an account without a password
// accepts only an empty typed password.
bool verifyPassword(const QString &typed, const QString &stored);
bool isNoPassword(const QString &stored);
bool isPasswordHash(const QString &stored);

// The login check of an employee row (`Jibenxing`, by ID) against its stored `MIMA`. A value an
// older database kept in the clear is compared exactly once: when it matches, it is replaced by
// its hash in the same step (a failed write still lets the user in and goes to the error log).
bool checkEmployeePassword(Database &db, qint64 rowId, const QString &typed, const QString &stored);

} // namespace pyt
