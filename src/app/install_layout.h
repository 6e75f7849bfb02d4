#pragma once

#include <QString>

namespace pyt {

// Installed, the executable sits in <prefix>/bin and its read-only files in
// <prefix>/share/puyitong; run from the build folder, both are that folder.
bool isInstalledLayout(const QString &executableDir);

// Where the shop's files go unless --home names a folder: the build folder when run from the
// tree, the user's data folder (~/.local/share/puyitong) when installed, whoever runs it.
QString defaultProgramFolder(const QString &executableDir);

// Where the read-only files (sound/...) are: the shop's own sound folder when it has one, else
// the installed share folder, else the executable's folder.
QString resourceFolder(const QString &executableDir, const QString &programDir);

} // namespace pyt
