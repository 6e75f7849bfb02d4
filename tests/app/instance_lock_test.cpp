// One program per shop folder: a second start is refused while the first runs, and the lock of
// a program that was killed is taken over.

#include "app/instance_lock.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace pyt {

TEST(InstanceLock, OneProgramPerFolder)
{
    QTemporaryDir shop, other;
    auto first = InstanceLock::acquire(shop.path());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(QFile::exists(instanceLockPath(shop.path())));
    EXPECT_EQ(InstanceLock::acquire(shop.path()), nullptr);
    // Another folder is another shop.
    EXPECT_NE(InstanceLock::acquire(other.path()), nullptr);
    first.reset();
    EXPECT_NE(InstanceLock::acquire(shop.path()), nullptr);
}

TEST(InstanceLock, TheLockOfAKilledProgramIsTakenOver)
{
    QTemporaryDir shop;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Holds the lock until it is killed.
        const auto lock = InstanceLock::acquire(shop.path());
        const char held = lock ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        for (;;)
            pause();
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');
    EXPECT_EQ(InstanceLock::acquire(shop.path()), nullptr);
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    EXPECT_NE(InstanceLock::acquire(shop.path()), nullptr);
    close(ready[0]);
    close(ready[1]);
}

TEST(InstanceLock, AnEmptyLockFileLeftBehindDoesNotLockTheShopOut)
{
    // What a program killed between creating the file and writing its number leaves.
    QTemporaryDir shop;
    QFile empty(instanceLockPath(shop.path()));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_NE(InstanceLock::acquire(shop.path()), nullptr);
}

} // namespace pyt
