#pragma once

#include <QString>

namespace pyt {

// Salted reversible scramble of the keys kept in the settings file. On any error the output
// argument is left as it was and false is returned.
bool Scramble(const QString &plain, const QString &key, QString &out);
bool Unscramble(const QString &scrambled, const QString &key, QString &out);

// The same with the program's key text; an error leaves `fallback`.
QString scrambleStored(const QString &plain);
QString unscrambleStored(const QString &scrambled, const QString &fallback = QString());

} // namespace pyt
