// A reader's characters becoming codes: gaps, lengths and the carriage return.

#include "app/reader_buffer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace pyt {

namespace {

struct Feed
{
    qint64 clock = 0;
    ReaderBuffer buffer{[this] { return clock; }};
    std::vector<QString> codes;

    // Types `text` with `gapMicros` between characters, then a carriage return.
    void type(const QString &text, qint64 gapMicros = 20000)
    {
        for (QChar c : text + QChar(13)) {
            clock += gapMicros;
            if (auto code = buffer.feed(c))
                codes.push_back(*code);
        }
    }
};

} // namespace

TEST(ReaderBuffer, CodeLengths)
{
    struct Case
    {
        const char *typed;
        std::optional<const char *> code;
    } const cases[] = {
        {"ab", std::nullopt},
        {"abc", "abc"},
        {"012345", "012345"},
        {"123456789012345", "123456789012345"}, // 15 characters still fit
        {"1234567890123456", std::nullopt},     // the 16th pushes the carriage return out
        {"ABCDEFGHIJKLMNOPQRST", "QRST"},       // restarted at the 17th character
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        Feed f;
        f.type(QString::fromLatin1(c.typed));
        if (c.code)
            EXPECT_EQ(f.codes, std::vector<QString>{QString::fromLatin1(*c.code)});
        else
            EXPECT_TRUE(f.codes.empty());
    }
}

TEST(ReaderBuffer, GapLongerThanADayMillionthStartsOver)
{
    Feed fast;
    fast.type(QStringLiteral("abcd"), 86400);
    EXPECT_EQ(fast.codes, std::vector<QString>{QStringLiteral("abcd")});

    Feed slow;
    slow.type(QStringLiteral("abcd"), 86401);
    EXPECT_TRUE(slow.codes.empty());

    // A pause in the middle keeps only what came after it.
    Feed paused;
    for (QChar c : QStringLiteral("xy")) {
        paused.clock += 1000;
        paused.buffer.feed(c);
    }
    paused.clock += 500000;
    paused.type(QStringLiteral("lina"), 1000);
    EXPECT_EQ(paused.codes, std::vector<QString>{QStringLiteral("lina")});
}

TEST(ReaderBuffer, ForeignMarkerClearsTheBuffer)
{
    Feed f;
    f.buffer.feed(QLatin1Char('a'));
    f.buffer.feed(QLatin1Char('b'));
    f.buffer.feed(QLatin1Char('c'), 999);
    EXPECT_EQ(f.buffer.pending(), QString());
    f.type(QStringLiteral("def"), 1000);
    EXPECT_EQ(f.codes, std::vector<QString>{QStringLiteral("def")});
}

TEST(ReaderBuffer, ServerNameBelongsToTheProgramFolder)
{
    EXPECT_EQ(readerServerName(QStringLiteral("/tmp/shop")),
              readerServerName(QStringLiteral("/tmp/shop/")));
    EXPECT_NE(readerServerName(QStringLiteral("/tmp/shop")),
              readerServerName(QStringLiteral("/tmp/other")));
}

} // namespace pyt
