#include "db/defaults.h"
#include "db/scramble.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace pyt;

namespace {
const QString kKey = QString::fromLatin1(defaults::kScrambleKey);

QString roundTrip(const QString &plain, const QString &key = kKey)
{
    QString s, back = QStringLiteral("<untouched>");
    EXPECT_TRUE(Scramble(plain, key, s));
    EXPECT_TRUE(Unscramble(s, key, back));
    return back;
}
} // namespace

TEST(Scramble, RoundTripsLatin1Texts)
{
    // Code 255 is left to the fixed-salt tests below: after a scrambled byte of 255 it does not
    // come back, which a random salt reaches about once in 256 runs.
    const QString cases[] = {"rova628tqe", "4739", "a", "longer than the key text 12345",
                             QString(QChar(0xE9)) + "t\u00E0"};
    for (const QString &plain : cases) {
        EXPECT_EQ(roundTrip(plain), plain);
        EXPECT_EQ(roundTrip(plain, QString()), plain); // empty key uses the fallback text
    }
}

TEST(Scramble, OutputIsSaltedUpperCaseHex)
{
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        QString s;
        Scramble("4739", kKey, s);
        EXPECT_EQ(s.size(), 10);
        EXPECT_EQ(s, s.toUpper());
        seen.insert(s);
    }
    EXPECT_GT(seen.size(), 1); // twenty equal salts would be a broken random source
}

TEST(Scramble, EmptyTextGivesOnlyTheSalt)
{
    QString s;
    Scramble(QString(), kKey, s);
    EXPECT_EQ(s.size(), 2);
}

TEST(Scramble, KnownValueWithKeyReusedFromItsStart)
{
    // Salt 0x10, key "29473": each step adds the previous byte mod 255, then XORs the key char.
    // 'A'(65)+16=81^'2'(50)=99; 'B'(66)+99=165^'9'(57)=156; ... key wraps after five chars.
    QString plain = "ABCDEFG";
    QString expected = "10";
    int prev = 0x10;
    const QString key = kKey;
    for (int i = 0; i < plain.size(); ++i) {
        int t = (plain[i].unicode() + prev) % 255;
        t ^= key[i % key.size()].unicode();
        expected += QString::number(t, 16).toUpper().rightJustified(2, '0');
        prev = t;
    }
    QString out;
    ASSERT_TRUE(Unscramble(expected, kKey, out));
    EXPECT_EQ(out, plain);
    ASSERT_TRUE(Unscramble(expected.toLower(), kKey, out));
    EXPECT_EQ(out, plain);
}

namespace {
QString withSalt(const QString &plain, int salt)
{
    QString s, back = QStringLiteral("<untouched>");
    EXPECT_TRUE(Scramble(plain, kKey, s, salt));
    EXPECT_EQ(s.left(2), QString::number(salt, 16).toUpper().rightJustified(2, '0'));
    EXPECT_TRUE(Unscramble(s, kKey, back));
    return back;
}
} // namespace

TEST(Scramble, Code255ComesBackExceptAfterAByteOf255)
{
    const QString y(QChar(255));
    EXPECT_EQ(withSalt(y, 0x10), y);
    EXPECT_EQ(withSalt(y, 254), y);
    // The salt is the byte before the first character: 255 there gives code 0 back.
    EXPECT_EQ(withSalt(y, 255), QString(QChar(0)));
    EXPECT_EQ(withSalt(QString(QChar(0)), 0x10), y);
}

TEST(Scramble, StorableKeysComeBackAfterEveryPreviousByte)
{
    // The salt is the previous byte of the first character, so 256 salts try every byte a
    // character can follow.
    for (int salt = 0; salt < 256; ++salt)
        for (char16_t c = 0x21; c <= 0x7e; ++c)
            ASSERT_EQ(withSalt(QString(QChar(c)), salt), QString(QChar(c)))
                << salt << ' ' << int(c);
}

TEST(Scramble, OnlyPrintableAsciiIsAStorableKey)
{
    const struct
    {
        QString text;
        bool storable;
    } cases[] = {
        {"rova628tqe", true},         {"Pa$$w0rd!~{}", true},    {"", true},
        {"铺易通2026", false},        {"key with space", false}, {"caf\u00E9", false},
        {QString(QChar(255)), false}, {"tab\tkey", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isStorableKey(c.text), c.storable) << c.text.toStdString();
    // What the rule keeps out: "铺" (U+94FA) comes back as another character.
    EXPECT_NE(withSalt("铺易通2026", 0x10), "铺易通2026");
}

TEST(Scramble, BrokenInputLeavesTheCallersValue)
{
    const QString cases[] = {"", "7", "A5", "ZZ12", "12QQ"};
    for (const QString &bad : cases) {
        QString out = "kept";
        EXPECT_FALSE(Unscramble(bad, kKey, out)) << bad.toStdString();
        EXPECT_EQ(out, "kept");
    }
}
