/*
 * Checks how amounts become sequences of sound files and how Tplaymp3 plays them. amountFiles is
 * fed decimal text, and its files, cut down to bare words by words(), are compared with the
 * Chinese reading. The recorder below counts calls in progress under a mutex, so two players
 * sharing one output show whether their sequences ever overlap. A player's sequence is built with
 * Start, AddAmount and AddFile, sent with Play and awaited with waitUntilSilent. A last test hands
 * WavePlayer one file that is missing and one that is malformed.
 */
#include "pos/spoken_amounts.h"

#include <QMutex>
#include <QThread>
#include <gtest/gtest.h>

namespace pyt::testing {
namespace {

QString words(const QStringList &files)
{
    QStringList out;
    for (QString f : files) {
        // Turns sound/百.wav into 百; the words are joined with spaces.
        f.remove(QStringLiteral("sound/")).remove(QStringLiteral(".wav"));
        out << f;
    }
    return out.join(QLatin1Char(' '));
}

TEST(AmountFiles, SpeaksAmountsTheWayAChineseCashierReadsThem)
{
    struct Case
    {
        const char *amount;
        const char *spoken;
    };
    // A run of inner zeros is read as a single 零 (105 is 1 百 零 5), trailing zeros are not read
    // (100 is 1 百), 十 heads the 万 group without a 1 (100000 is 十 万), and the digits after the
    // point are read one by one (0.05 is 零 点 零 5).
    const Case cases[] = {
        {"120", "1 百 2 十 元"},
        {"105", "1 百 零 5 元"},
        {"12.5", "1 十 2 点 5 元"},
        {"0.5", "零 点 5 元"},
        {"0.05", "零 点 零 5 元"},
        {"3.07", "3 点 零 7 元"},
        {"0", "零 元"},
        {"10005", "1 万 零 5 元"},
        {"100", "1 百 元"},
        {"50", "5 十 元"},
        {"7.5", "7 点 5 元"},
        {"9", "9 元"},
        {"2468", "2 千 4 百 6 十 8 元"},
        {"100000", "十 万 元"},
        {"120000", "十 2 万 元"},
        {"1000000", "1 百 万 元"},
        {"123456", "十 2 万 3 千 4 百 5 十 6 元"},
        {"1001000", "1 百 万 1 千 元"},
        {"100010", "十 万 零 1 十 元"},
        {"300000000", "3 亿 元"},
        {"100050000.1", "1 亿 零 5 万 点 1 元"},
        {"-5", "- 5 元"}, // not a plain decimal: files that do not exist, nothing spoken
    };
    for (const Case &c : cases)
        EXPECT_EQ(words(amountFiles(QString::fromUtf8(c.amount))), QString::fromUtf8(c.spoken))
            << c.amount;
}

// Records what would be played, and notices when two sequences overlap.
class RecordingOutput : public SoundOutput
{
public:
    void play(const QString &path) override
    {
        {
            QMutexLocker lock(&m_mutex);
            // The counter goes up before the pause and down after it, so a second play that enters
            // during the 5 ms sleep finds it above 1 and sets the flag.
            ++m_playing;
            m_overlapped = m_overlapped || m_playing > 1;
            m_played << path.section(QLatin1Char('/'), -1);
        }
        QThread::msleep(5); // long enough for an unguarded second sequence to cut in
        QMutexLocker lock(&m_mutex);
        --m_playing;
    }
    QStringList played()
    {
        QMutexLocker lock(&m_mutex);
        return m_played;
    }
    bool overlapped() const { return m_overlapped; }

private:
    QMutex m_mutex;
    int m_playing = 0;
    bool m_overlapped = false;
    QStringList m_played;
};

TEST(Tplaymp3, SequencesFromTwoPlayersNeverInterleave)
{
    auto out = std::make_shared<RecordingOutput>();
    // Both players share one output and play at the same time; their sequences may come in either
    // order, but each must arrive whole.
    Tplaymp3 first("/base", out);
    Tplaymp3 second("/base", out);
    first.Start();
    first.AddAmount("50");
    first.AddFile("sound/应找.wav");
    first.AddAmount("7.5");
    second.Start();
    second.AddAmount("2468");
    first.Play();
    second.Play();
    first.waitUntilSilent();
    second.waitUntilSilent();

    EXPECT_FALSE(out->overlapped());
    const QString all = out->played().join(QLatin1Char(' ')).remove(QStringLiteral(".wav"));
    const QString a = "5 十 元 应找 7 点 5 元";
    const QString b = "2 千 4 百 6 十 8 元";
    EXPECT_TRUE(all == a + " " + b || all == b + " " + a) << all.toStdString();
}

TEST(Tplaymp3, DisabledOrEmptyPlaysNothing)
{
    auto out = std::make_shared<RecordingOutput>();
    Tplaymp3 player("/base", out);
    // Play with nothing queued plays nothing; after 5 is queued, clearing enabled keeps the second
    // Play silent.
    player.Play();
    player.AddAmount("5");
    player.enabled = false;
    player.Play();
    player.waitUntilSilent();
    EXPECT_TRUE(out->played().isEmpty());
}

} // namespace
} // namespace pyt::testing

#include "pos/wave_player_widget.h"

#include <QTemporaryDir>

namespace pyt::testing {
namespace {

TEST(WavePlayer, MissingOrBrokenFilesAreSkippedQuietly)
{
    // One file has a RIFF header followed by junk, the other path does not exist; reaching SUCCEED
    // means play returned for both.
    QTemporaryDir dir;
    QFile broken(dir.filePath("5.wav"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("RIFF....WAVEjunk");
    broken.close();
    WavePlayer player;
    player.play(dir.filePath("元.wav"));
    player.play(dir.filePath("5.wav"));
    SUCCEED();
}

} // namespace
} // namespace pyt::testing
