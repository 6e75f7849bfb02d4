#include "app/instance_lock.h"

namespace pyt {

QString instanceLockPath(const QString &programDir)
{
    return programDir + QStringLiteral("/puyitong.lock");
}

std::unique_ptr<QLockFile> lockProgramFolder(const QString &programDir)
{
    auto lock = std::make_unique<QLockFile>(instanceLockPath(programDir));
    // Only a dead owner makes the lock stale, never its age: a shop runs for days.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

} // namespace pyt
