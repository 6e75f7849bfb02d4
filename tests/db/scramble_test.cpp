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
    const QString cases[] = {"rova628tqe", "4739", "a", "longer than the key text 12345",
                             QString(QChar(0xE9)) + "t\u00FF"};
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

TEST(Scramble, Code255ComesBackAndZeroBecomes255)
{
    EXPECT_EQ(roundTrip(QString(QChar(255))), QString(QChar(255)));
    EXPECT_EQ(roundTrip(QString(QChar(0))), QString(QChar(255)));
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
