// Stored login passwords: hashes made with other parameters, clear text of older databases.

#include "common/fixture.h"
#include "db/password.h"

#include <QFile>

using namespace pyt;

namespace {

// Made outside the program (PBKDF2-HMAC-SHA256 of "铺子4739", salt 0011223344556677) with
// parameters the program does not use itself: 1,000 and 120,000 iterations, 64 and 32 bytes.
const QString kFewIterations = QStringLiteral(
    "pbkdf2-sha256$1000$0011223344556677$f99cc6100444180771756bee92b816675d6d9f072713862221acb4"
    "fe030f838bfe7379709e7fa37b4a08b1fc6d331a4a3380d41f24a372434025884c92545c5d");
const QString kManyIterations = QStringLiteral(
    "pbkdf2-sha256$120000$0011223344556677$85ecf45357df5c9adbc613198fcaf009320c2bef1801b5828fd"
    "ea6319c602cae");

} // namespace

// Each stored text names its own iteration count, salt and digest, so both constants must verify
// with the right password and refuse a one-character change or an empty string.
TEST(Password, AStoredHashCarriesItsOwnParameters)
{
    for (const QString &stored : {kFewIterations, kManyIterations}) {
        EXPECT_TRUE(verifyPassword(QStringLiteral("铺子4739"), stored));
        EXPECT_FALSE(verifyPassword(QStringLiteral("铺子4738"), stored));
        EXPECT_FALSE(verifyPassword(QString(), stored));
    }
    // A damaged or too short hash never lets anyone in.
    QString damaged = kFewIterations;
    // The constant ends in 'd', so writing 'e' changes the last digest byte while the text stays
    // valid hex.
    damaged[damaged.size() - 1] = QLatin1Char('e');
    EXPECT_FALSE(verifyPassword(QStringLiteral("铺子4739"), damaged));
    // lastIndexOf('$') finds the separator before the digest; adding 9 keeps that separator and 8
    // hex digits, a 4-byte digest that is a true prefix of the right one.
    EXPECT_FALSE(verifyPassword(QStringLiteral("铺子4739"),
                                kFewIterations.left(kFewIterations.lastIndexOf('$') + 9)));
    // A zero iteration count and, on the next line, an empty digest are refused as well.
    EXPECT_FALSE(verifyPassword(QStringLiteral("铺子4739"), "pbkdf2-sha256$0$00$00"));
    EXPECT_FALSE(verifyPassword(QStringLiteral("铺子4739"), "pbkdf2-sha256$1000$0011$"));
}

class OldPasswordTest : public pyt::testing::HomeFixture
{
protected:
    // Inserts one employee row with the given MIMA value and returns its ID for storedOf and
    // checkEmployeePassword.
    qint64 addEmployee(const QString &stored)
    {
        db().exec("insert into Jibenxing (cbiho,cName,denNAME,MIMA,jiexian) "
                  "values ('0009','老张','zhang',?,4096)",
                  {stored});
        return db().lastInsertId();
    }
    QString storedOf(qint64 id)
    {
        return db().scalar("select MIMA from Jibenxing where ID=?", {id}).toString();
    }
};

TEST_F(OldPasswordTest, ClearTextIsComparedOnceAndReplacedByItsHash)
{
    // The column holds "pw12 " with a trailing space while every check passes "pw12" as the stored
    // value, so storedOf shows whether the row itself was rewritten.
    const qint64 id = addEmployee("pw12 ");
    // Wrong, longer or shorter: refused, and the stored value stays as it was.
    for (const char *typed : {"pw13", "xpw12y", "pw1", ""}) {
        EXPECT_FALSE(checkEmployeePassword(db(), id, QString::fromUtf8(typed), "pw12")) << typed;
        EXPECT_EQ(storedOf(id), "pw12 ");
    }
    // Only a match replaces the row's value with a hash; that hash must then verify, while a clear
    // text that differs is still refused.
    EXPECT_TRUE(checkEmployeePassword(db(), id, "pw12", "pw12"));
    const QString now = storedOf(id);
    EXPECT_TRUE(isPasswordHash(now));
    EXPECT_FALSE(now.contains("pw12"));
    EXPECT_TRUE(checkEmployeePassword(db(), id, "pw12", now));
    EXPECT_FALSE(checkEmployeePassword(db(), id, "pw12", "pw13"));
}

TEST_F(OldPasswordTest, AFailedUpgradeStillLetsTheUserIn)
{
    const qint64 id = addEmployee("pw12");
    // The trigger aborts every update of Jibenxing, so writing the hash fails; the login must
    // succeed anyway, the old value must stay, and the trigger's message must reach the error log.
    db().exec("create trigger readonly before update on Jibenxing "
              "begin select raise(abort, 'attempt to write a readonly database'); end");
    EXPECT_TRUE(checkEmployeePassword(db(), id, "pw12", "pw12"));
    EXPECT_EQ(storedOf(id), "pw12");
    QFile log(dm().errorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("readonly"));
}
