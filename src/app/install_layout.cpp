/*
 * Works out where the program's folders lie from whether a share folder exists next to the
 * executable's parent folder. isInstalledLayout tests for that folder, and the other two functions
 * use the answer to choose among the executable's folder, the user's data folder and the share
 * folder.
 */
#include "app/install_layout.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pyt {

namespace {
QString sharedFolder(const QString &executableDir)
{
    // cleanPath resolves the "..", so an executable folder of /usr/bin gives /usr/share/puyitong.
    return QDir::cleanPath(executableDir + QStringLiteral("/../share/puyitong"));
}
} // namespace

bool isInstalledLayout(const QString &executableDir)
{
    return QFileInfo(sharedFolder(executableDir)).isDir();
}

QString defaultProgramFolder(const QString &executableDir)
{
    if (!isInstalledLayout(executableDir))
        return QDir::cleanPath(executableDir);
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/puyitong"));
}

QString resourceFolder(const QString &executableDir, const QString &programDir)
{
    // The program folder is checked first, so a shop folder with its own sound subfolder takes
    // precedence over the installed files.
    if (QFileInfo(programDir + QStringLiteral("/sound")).isDir())
        return QDir::cleanPath(programDir);
    if (isInstalledLayout(executableDir))
        return sharedFolder(executableDir);
    return QDir::cleanPath(executableDir);
}

} // namespace pyt
