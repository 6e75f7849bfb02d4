#include "app/instance_lock.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pyt {

QString instanceLockPath(const QString &programDir)
{
    return programDir + QStringLiteral("/puyitong.lock");
}

std::unique_ptr<InstanceLock> InstanceLock::acquire(const QString &programDir)
{
    // Not inherited by programs started from here (the spreadsheet, the browser): the lock
    // must end with this process.
    const int fd = ::open(QFile::encodeName(instanceLockPath(programDir)).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0)
        (void)!::write(fd, pid.constData(), size_t(pid.size()));
    return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

InstanceLock::~InstanceLock()
{
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
}

} // namespace pyt
