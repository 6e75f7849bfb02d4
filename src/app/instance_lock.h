#pragma once

#include <QString>

#include <memory>

namespace pyt {

// One program per program folder: a second start on the same folder would apply a pending key
// change under the first. The lock is the system's lock on a file in the folder, so it goes
// with the process however that ends, killed included; the file itself stays and only names
// the holder's process.
class InstanceLock
{
public:
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // The held lock, or null when a running program holds it.
    static std::unique_ptr<InstanceLock> acquire(const QString &programDir);

private:
    explicit InstanceLock(int fd) : m_fd(fd) {}
    int m_fd;
};

QString instanceLockPath(const QString &programDir);

} // namespace pyt
