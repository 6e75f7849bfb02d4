// One program per shop folder: a second start is refused while the first runs, and the lock of
// a program that died is taken over.

#include "app/instance_lock.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace pyt {

TEST(InstanceLock, OneProgramPerFolder)
{
    QTemporaryDir shop, other;
    auto first = lockProgramFolder(shop.path());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(QFile::exists(instanceLockPath(shop.path())));
    EXPECT_EQ(lockProgramFolder(shop.path()), nullptr);
    // Another folder is another shop.
    EXPECT_NE(lockProgramFolder(other.path()), nullptr);
    first.reset();
    EXPECT_NE(lockProgramFolder(shop.path()), nullptr);
}

TEST(InstanceLock, TheLockOfAKilledProgramIsTakenOver)
{
    QTemporaryDir shop;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Takes the lock and dies without a word, as a program killed with SIGKILL does.
        auto lock = lockProgramFolder(shop.path());
        _exit(lock ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(QFile::exists(instanceLockPath(shop.path())));
    EXPECT_NE(lockProgramFolder(shop.path()), nullptr);
}

} // namespace pyt
