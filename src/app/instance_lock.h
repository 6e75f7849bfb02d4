#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace pyt {

// One program per program folder: a second start on the same folder would apply a pending key
// change under the first. The lock of a program that died is taken over.
QString instanceLockPath(const QString &programDir);
// The held lock, or null when another running program holds it.
std::unique_ptr<QLockFile> lockProgramFolder(const QString &programDir);

} // namespace pyt
