#pragma once

#include <QString>

namespace pyt {

// Salted reversible scramble of the keys kept in the settings file. On any error the output
// argument is left as it was and false is returned.
bool Scramble(const QString &plain, const QString &key, QString &out);
bool Unscramble(const QString &scrambled, const QString &key, QString &out);
// The scramble with a chosen salt byte (0-255) instead of a random one.
bool Scramble(const QString &plain, const QString &key, QString &out, int salt);

// True when every character comes back from the scramble whatever the salt: printable ASCII
// (letters, digits and symbols). Codes above 255 and 0 do not, nor 255 after a byte of 255.
bool isStorableKey(const QString &text);

// The same with the program's key text; an error leaves `fallback`.
QString scrambleStored(const QString &plain);
QString unscrambleStored(const QString &scrambled, const QString &fallback = QString());

} // namespace pyt
