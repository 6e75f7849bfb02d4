/*
 * Stores and checks employee passwords as "pbkdf2-sha256$iterations$salt-hex$hash-hex", using
 * PBKDF2-HMAC-SHA256 with a random 16-byte salt and 60000 iterations. An empty or "-" value means
 * no password. Verification takes the iteration count and hash length from the stored string and
 * compares the hashes in constant time. checkEmployeePassword compares any other stored value as
 * plain text and, on a match, replaces it in the row with a hash.
 */
#include "db/password.h"

#include "db/database.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QStringList>

namespace pyt {

namespace {
constexpr int kIterations = 60000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
const QString kScheme = QStringLiteral("pbkdf2-sha256");

// The length is the stored hash's own, so a hash made with other parameters keeps verifying.
QByteArray derive(const QByteArray &password, const QByteArray &salt, int iterations,
                  int length = kHashBytes)
{
    QByteArray out(length, '\0');
    // An OpenSSL failure returns an empty array, which verifyPassword treats as a mismatch.
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), length,
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        return {};
    return out;
}
} // namespace

bool isNoPassword(const QString &stored)
{
    const QString s = stored.trimmed();
    return s.isEmpty() || s == QLatin1String("-");
}

bool isPasswordHash(const QString &stored)
{
    // Exactly three separators are required, so a value with missing or extra fields is not taken
    // as a hash.
    return stored.startsWith(kScheme + QLatin1Char('$')) && stored.count(QLatin1Char('$')) == 3;
}

QString hashPassword(const QString &plain)
{
    if (plain.isEmpty())
        return QStringLiteral("-");
    QByteArray salt(kSaltBytes, '\0');
    RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes);
    const QByteArray hash = derive(plain.toUtf8(), salt, kIterations);
    return kScheme + QLatin1Char('$') + QString::number(kIterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toHex()) + QLatin1Char('$') + QString::fromLatin1(hash.toHex());
}

bool verifyPassword(const QString &typed, const QString &stored)
{
    if (isNoPassword(stored))
        return typed.isEmpty();
    if (!isPasswordHash(stored))
        return false; // a clear-text value is never accepted
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations <= 0)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    if (expected.size() < 16)
        return false; // a stub of a hash would let almost any password in
    const QByteArray actual = derive(typed.toUtf8(), salt, iterations, int(expected.size()));
    return actual.size() == expected.size() && !actual.isEmpty() &&
           CRYPTO_memcmp(actual.constData(), expected.constData(), size_t(actual.size())) == 0;
}

bool checkEmployeePassword(Database &db, qint64 rowId, const QString &typed, const QString &stored)
{
    if (isNoPassword(stored) || isPasswordHash(stored))
        return verifyPassword(typed, stored);
    // The plain comparison is exact, so blanks around the stored value must be typed too.
    if (typed != stored)
        return false;
    try {
        // The update also matches the old value, so it leaves a row alone if its password changed
        // in between. A failed write is only logged, and the login still succeeds.
        db.exec(QStringLiteral("update Jibenxing set MIMA=? where ID=? and trim(MIMA)=?"),
                {hashPassword(typed), rowId, stored});
    } catch (const DbError &e) {
        db.logError(QStringLiteral("Savepass ") + e.message());
    }
    return true;
}

} // namespace pyt
