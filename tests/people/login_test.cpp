// Logins and rights: the login check, the rights of a typed password, card codes.

#include "common/fixture.h"
#include "db/password.h"
#include "people/accounts.h"
#include "people/employees.h"
#include "people/guili_dialog.h"
#include "people/rights.h"
#include "ui/msg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace pyt::testing {

namespace {

// Fixture helper writes accounts straight into Jibenxing. Each case therefore controls exactly
// what MIMA holds: an empty QString, a lone "-", or a hash from hashPassword.
class LoginTest : public HomeFixture
{
protected:
    // The login goes into both cName and denNAME, and cbiho becomes "E" plus the login, so
    // addAccount("zhang", …) gives cbiho "Ezhang". storedPassword is written unchanged, so the
    // caller decides whether it is hashed.
    void addAccount(const QString &login, const QVariant &storedPassword, qint64 rights)
    {
        db().exec(QStringLiteral("insert into Jibenxing (cbiho,cName,denNAME,MIMA,jiexian) "
                                 "values (?,?,?,?,?)"),
                  {QStringLiteral("E") + login, login, login, storedPassword, rights});
    }
};

// One row of the table-driven login test. name only labels the SCOPED_TRACE output; ok and text
// are the LoginResult fields the check must return.
struct LoginCase
{
    const char *name;
    const char *login;
    const char *typed;
    bool ok;
    const char *text;
};

} // namespace

// An account whose stored value is empty or "-" accepts any typed text. A hashed account accepts
// only the exact text: no substring, no prefix. An unknown login gets a text of its own, distinct
// from the wrong-password text.
TEST_F(LoginTest, LoginCheckAcceptsOnlyTheExactPasswordOrAnAccountWithoutOne)
{
    addAccount(QStringLiteral("empty"), QString(), 4096);
    addAccount(QStringLiteral("dash"), QStringLiteral("-"), 4096);
    addAccount(QStringLiteral("zhang"), hashPassword(QStringLiteral("pw12")), 4096);

    const LoginCase cases[] = {
        {"empty stored, nothing typed", "empty", "", true, "现在由\"empty\"来管理"},
        {"empty stored, anything typed", "empty", "abc", true, "现在由\"empty\"来管理"},
        {"dash stored", "dash", "xyz", true, "现在由\"dash\"来管理"},
        {"exact", "zhang", "pw12", true, "现在由\"zhang\"来管理"},
        {"wrong", "zhang", "pw13", false, "密码不对和管理员用户名不对！"},
        {"stored inside extra characters", "zhang", "xpw12y", false,
         "密码不对和管理员用户名不对！"},
        {"stored as prefix", "zhang", "pw123", false, "密码不对和管理员用户名不对！"},
        {"unknown user", "nobody", "pw12", false, "没有这个用户，怎么登录？"},
    };
    for (const LoginCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting to the sentinel "before" on every pass proves that a failed check leaves
        // currentUser alone. Without it, a value left over from the previous successful case could
        // make the expectation pass.
        ctx().currentUser = QStringLiteral("before");
        int captionUpdates = 0;
        // The counter shows that loginChanged fires exactly once on success and never on failure.
        ctx().loginChanged = [&] { ++captionUpdates; };
        // A fresh Accounts per case, so no state from an earlier check can carry over.
        const LoginResult r =
            Accounts(ctx()).checkLogin(QString::fromUtf8(c.login), QString::fromUtf8(c.typed));
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.text, QString::fromUtf8(c.text));
        EXPECT_EQ(ctx().currentUser, c.ok ? QString::fromUtf8(c.login) : QStringLiteral("before"));
        EXPECT_EQ(captionUpdates, c.ok ? 1 : 0);
    }
}

// lookupAccount has side effects on the context: a hit fills operatorName and operatorRights, and
// a miss resets them to an empty name and 0.
TEST_F(LoginTest, AccountLookupFillsTheOperatorRecordAndClearsItWhenNotFound)
{
    Accounts accounts(ctx());
    const AccountRow admin = accounts.lookupAccount(QStringLiteral("Admin"));
    ASSERT_TRUE(admin.found);
    EXPECT_TRUE(isPasswordHash(admin.stored)); // never the clear text
    EXPECT_EQ(ctx().operatorName, QStringLiteral("Admin"));
    EXPECT_EQ(ctx().operatorRights, kAllRights);

    // Lower-case "admin" misses, so the lookup is case-sensitive; the miss also wipes the record
    // left by the previous hit.
    EXPECT_FALSE(accounts.lookupAccount(QStringLiteral("admin")).found);
    EXPECT_EQ(ctx().operatorName, QString());
    EXPECT_EQ(ctx().operatorRights, 0);
}

TEST_F(LoginTest, SeededAdministratorLogsInWith4739)
{
    // Appending "0" to the correct text is refused, so no prefix of the typed text is accepted.
    EXPECT_TRUE(Accounts(ctx()).checkLogin(QStringLiteral("Admin"), QStringLiteral("4739")).ok);
    EXPECT_FALSE(Accounts(ctx()).checkLogin(QStringLiteral("Admin"), QStringLiteral("47390")).ok);
}

TEST_F(LoginTest, RightsCheckComparesThePasswordExactlyAndTestsEveryBit)
{
    // 16777088 is 0xFFFF80 (bits 7 to 23) and 4194303 is 0x3FFFFF (bits 0 to 21). So "seed" lacks
    // 0x400000 and 0x800000, while "boss" has both.
    addAccount(QStringLiteral("boss"), hashPassword(QStringLiteral("pw")), 16777088);
    addAccount(QStringLiteral("seed"), hashPassword(QStringLiteral("pw")), 4194303);
    // "clerk" holds only bits 0x1000 and 0x4000: it is granted 0x1000 but not kRightManage.
    addAccount(QStringLiteral("clerk"), hashPassword(QStringLiteral("pw")), 0x1000 | 0x4000);
    // "open" stores "-", so an empty typed password still yields its full rights.
    addAccount(QStringLiteral("open"), QStringLiteral("-"), 16777088);

    struct Case
    {
        const char *login;
        const char *typed;
        qint64 right;
        bool granted;
    } const cases[] = {
        {"boss", "pw", kRightManage, true},    {"boss", "pw", 0x800000, true},
        {"boss", "pw ", kRightManage, false}, // typed text is not trimmed
        {"boss", "xpwx", kRightManage, false}, {"seed", "pw", kRightManage, true},
        {"seed", "pw", 0x400000, false},       {"seed", "pw", 0x800000, false},
        {"clerk", "pw", kRightManage, false},  {"clerk", "pw", 0x1000, true},
        {"open", "", kRightManage, true},      {"nobody", "", kRightManage, false},
    };
    Accounts accounts(ctx());
    for (const Case &c : cases) {
        // The typed text is quoted in the trace so a trailing space, as in "pw ", is visible when
        // a case fails.
        SCOPED_TRACE(std::string(c.login) + " / '" + c.typed + "' / " + std::to_string(c.right));
        const qint64 rights =
            accounts.rightsFor(QString::fromUtf8(c.login), QString::fromUtf8(c.typed));
        // For an unknown login or a wrong password the expected outcome is that no right is
        // granted.
        EXPECT_EQ(grantsRight(rights, c.right), c.granted);
    }
}

TEST_F(LoginTest, CardCodesAreNormalisedAndLookedUpInLowerCase)
{
    // A six-character code with a leading zero loses that zero, while seven characters and a
    // 13-digit code stay unchanged. Surrounding whitespace and "\r" are stripped first, so "
    // 012345\r" also becomes "12345".
    EXPECT_EQ(Accounts::normaliseCardCode(QStringLiteral("012345")), QStringLiteral("12345"));
    EXPECT_EQ(Accounts::normaliseCardCode(QStringLiteral("0123456")), QStringLiteral("0123456"));
    EXPECT_EQ(Accounts::normaliseCardCode(QStringLiteral(" 012345\r")), QStringLiteral("12345"));
    EXPECT_EQ(Accounts::normaliseCardCode(QStringLiteral("6901234567892")),
              QStringLiteral("6901234567892"));

    addAccount(QStringLiteral("12345"), hashPassword(QStringLiteral("x")), 0);
    addAccount(QStringLiteral("lina"), hashPassword(QStringLiteral("x")), 0);
    // The stored login "Wang" keeps its capital, which the card cases below rely on.
    addAccount(QStringLiteral("Wang"), hashPassword(QStringLiteral("x")), 0);
    Accounts accounts(ctx());
    struct Case
    {
        const char *code;
        const char *found; // login name signed in, or empty
    } const cases[] = {
        {"012345", "12345"}, {"0123456", ""}, {"LINA", "lina"}, {"WANG", ""}, {"Wang", ""},
    };
    // "LINA" finds "lina", but "WANG" and "Wang" both miss the stored "Wang": the code is
    // lower-cased and then compared exactly. "0123456" normalises to itself, which matches no
    // login.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Cleared first, so an empty expected login means the card signed nobody in.
        ctx().currentUser.clear();
        const LoginResult r = accounts.cardLogin(QString::fromUtf8(c.code));
        // A non-empty C string in found means a sign-in is expected.
        EXPECT_EQ(r.ok, *c.found != 0);
        EXPECT_EQ(ctx().currentUser, QString::fromUtf8(c.found));
    }
}

// The startup dialog lists account names, dropping an empty name and "nmxdok" and trimming " lina
// ". It shows the hint only while "Admin" is the sole entry.
TEST_F(LoginTest, StartupDialogListsNamesAndShowsTheHintOnlyForASingleEmployee)
{
    struct Seen
    {
        QStringList names;
        bool hint = false;
    };
    // singleShot(0) queues the lambda on the event loop. It runs once startupLogin's dialog is
    // open, reads the combo box and hint, then rejects the dialog so startupLogin returns.
    auto openAndCancel = [this](Seen &seen) {
        QTimer::singleShot(0, [&seen] {
            TGuiliForm1 *d = TGuiliForm1::openInstance();
            // A failing ASSERT here returns only from the lambda, not from the test.
            ASSERT_NE(d, nullptr);
            for (int i = 0; i < d->nameBox()->count(); ++i)
                seen.names << d->nameBox()->itemText(i);
            seen.hint = d->hintVisible();
            d->reject();
        });
        return startupLogin(ctx(), nullptr);
    };

    Seen one;
    EXPECT_FALSE(openAndCancel(one)); // cancelling ends the program
    EXPECT_EQ(one.names, QStringList{QStringLiteral("Admin")});
    EXPECT_TRUE(one.hint);

    // All three are created with "-" so none needs a password; they exist only to test the name
    // list.
    addAccount(QStringLiteral("nmxdok"), QStringLiteral("-"), 0);
    addAccount(QStringLiteral(""), QStringLiteral("-"), 0);
    addAccount(QStringLiteral(" lina "), QStringLiteral("-"), 0);
    Seen many;
    openAndCancel(many);
    EXPECT_EQ(many.names, (QStringList{QStringLiteral("Admin"), QStringLiteral("lina")}));
    EXPECT_FALSE(many.hint);
}

// Three rounds through startupLogin: a typed password surrounded by spaces, a card code with the
// password cleared, and a wrong password. The third must return false.
TEST_F(LoginTest, StartupDialogConfirmsAndCardLoginNeedsNoPassword)
{
    addAccount(QStringLiteral("lina"), hashPassword(QStringLiteral("secret")), 0);
    // Records message boxes instead of showing them, so their text and caption can be checked.
    msg::Recorder shown;

    QTimer::singleShot(0, [] {
        TGuiliForm1 *d = TGuiliForm1::openInstance();
        ASSERT_NE(d, nullptr);
        d->nameBox()->setEditText(QStringLiteral("Admin"));
        // Accepted despite the spaces. This contrasts with rightsFor above, where "pw " was
        // refused.
        d->passwordEdit()->setText(QStringLiteral(" 4739 "));
        d->loginButton()->click();
    });
    EXPECT_TRUE(startupLogin(ctx(), nullptr));
    EXPECT_EQ(ctx().currentUser, QStringLiteral("Admin"));
    // The success message quotes the login name.
    EXPECT_TRUE(shown.lastText().contains(QStringLiteral("\"Admin\"")));

    QTimer::singleShot(0, [] {
        TGuiliForm1 *d = TGuiliForm1::openInstance();
        ASSERT_NE(d, nullptr);
        // The password is cleared first, so the card login succeeds without one.
        d->clearPassword();
        d->cardLogin(QStringLiteral("LINA"));
    });
    EXPECT_TRUE(startupLogin(ctx(), nullptr));
    EXPECT_EQ(ctx().currentUser, QStringLiteral("lina"));

    shown.clear();
    QTimer::singleShot(0, [] {
        TGuiliForm1 *d = TGuiliForm1::openInstance();
        ASSERT_NE(d, nullptr);
        d->passwordEdit()->setText(QStringLiteral("wrong"));
        d->loginButton()->click();
    });
    EXPECT_FALSE(startupLogin(ctx(), nullptr));
    // Failure reports a text and caption of its own, different from the checkLogin texts.
    EXPECT_EQ(shown.lastText(), QStringLiteral("登录失败，密码不对！！"));
    EXPECT_EQ(shown.lastCaption(), QStringLiteral("提示："));
}

} // namespace pyt::testing
