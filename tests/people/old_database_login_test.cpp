// A database written by the earlier program keeps its employees' passwords in the clear: they
// still log in, and the first login that matches leaves only the hash behind.

#include "common/fixture.h"
#include "db/password.h"
#include "people/accounts.h"

namespace pyt::testing {

TEST_F(HomeFixture, OldClearTextPasswordsLogInAndAreHashed)
{
    db().exec("insert into Jibenxing (cbiho,cName,denNAME,MIMA,jiexian) "
              "values ('0002','李娜','lina','8866',?)",
              {16777088});
    db().exec("update Jibenxing set MIMA='4739' where denNAME='Admin'");
    Accounts accounts(ctx());
    const auto stored = [this](const char *login) {
        return db().scalar("select MIMA from Jibenxing where denNAME=?", {login}).toString();
    };

    EXPECT_FALSE(accounts.checkLogin("lina", "8867").ok);
    EXPECT_EQ(stored("lina"), "8866");
    EXPECT_TRUE(accounts.checkLogin("lina", "8866").ok);
    EXPECT_TRUE(isPasswordHash(stored("lina")));
    EXPECT_TRUE(accounts.checkLogin("lina", "8866").ok);
    EXPECT_EQ(ctx().currentUser, "lina");

    // The rights check reads the same column and upgrades it the same way.
    EXPECT_EQ(accounts.rightsFor("Admin", "4738"), 0);
    EXPECT_EQ(accounts.rightsFor("Admin", "4739"), 16777088);
    EXPECT_TRUE(isPasswordHash(stored("Admin")));
    EXPECT_EQ(accounts.rightsFor("Admin", "4739"), 16777088);
}

} // namespace pyt::testing
