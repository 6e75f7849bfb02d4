#pragma once

#include <QString>

namespace pyt {

// Stored form of a login password: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
// "-" or an empty text means the account has no password.
QString hashPassword(const QString &plain);
// Exact match of the typed password against the stored form; an account without a password
// accepts only an empty typed password.
bool verifyPassword(const QString &typed, const QString &stored);
bool isNoPassword(const QString &stored);
bool isPasswordHash(const QString &stored);

} // namespace pyt
