/*
 * Turns a text into hex pairs: first a salt byte, then one group per character, each character
 * added to the previous output value and XORed with the next key character, cycling through the
 * key. Unscramble walks the same pairs back in order. An empty key is replaced by the fallback key
 * text. The stored helpers apply the program's own key and return a fallback on failure.
 */
#include "db/scramble.h"

#include "db/defaults.h"

#include <QRandomGenerator>

namespace pyt {

namespace {

QString effectiveKey(const QString &key)
{
    return key.isEmpty() ? QString::fromLatin1(defaults::kScrambleFallbackKey) : key;
}

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

bool pairAt(const QString &s, int index, int &value)
{
    if (index + 1 >= s.size())
        return false;
    const int hi = hexValue(s[index]);
    const int lo = hexValue(s[index + 1]);
    if (hi < 0 || lo < 0)
        return false;
    value = hi * 16 + lo;
    return true;
}

QString hex2(int v)
{
    // Pads to at least two upper-case hex digits but never cuts a longer value.
    return QString::number(v, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

} // namespace

bool Scramble(const QString &plain, const QString &key, QString &out)
{
    return Scramble(plain, key, out, int(QRandomGenerator::global()->bounded(256)));
}

bool Scramble(const QString &plain, const QString &key, QString &out, int salt)
{
    if (salt < 0 || salt > 255)
        return false;
    const QString k = effectiveKey(key);
    const int m = int(k.size());
    QString result = hex2(salt);
    int prev = salt;
    int i = 0;
    for (QChar ch : plain) {
        // With salt 16, key "k" (code 107) and plain "A" (65): t = (65+16) % 255 = 81, then 81 ^
        // 107 = 58, so the output is "103A". prev becomes 58, which chains each group to the one
        // before.
        int t = (int(ch.unicode()) + prev) % 255;
        i = i < m ? i + 1 : 1;
        t ^= int(k[i - 1].unicode());
        result += hex2(t);
        prev = t;
    }
    out = result;
    return true;
}

bool Unscramble(const QString &scrambled, const QString &key, QString &out)
{
    const QString k = effectiveKey(key);
    const int m = int(k.size());
    int prev = 0;
    if (!pairAt(scrambled, 0, prev))
        return false;
    QString result;
    int i = 0;
    int p = 2; // 0-based position of the first group after the salt
    do {
        int cur = 0;
        if (!pairAt(scrambled, p, cur))
            return false; // an empty or broken group: the caller keeps its value
        i = i < m ? i + 1 : 1;
        const int a = cur ^ int(k[i - 1].unicode());
        // This inverts the sum mod 255. For "103A" with key "k": a = 58 ^ 107 = 81, and 81 - 16 =
        // 65 gives "A".
        const int c = a > prev ? a - prev : a - prev + 255;
        result += QChar(char16_t(c));
        prev = cur;
        p += 2;
    } while (p < scrambled.size() - 1);
    out = result;
    return true;
}

bool isStorableKey(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            return false;
    return true;
}

QString scrambleStored(const QString &plain)
{
    QString out;
    Scramble(plain, QString::fromLatin1(defaults::kScrambleKey), out);
    return out;
}

QString unscrambleStored(const QString &scrambled, const QString &fallback)
{
    QString out = fallback;
    Unscramble(scrambled, QString::fromLatin1(defaults::kScrambleKey), out);
    return out;
}

} // namespace pyt
