// An exception that escapes an event handler reaches the error log and the "错误：" box, and the
// program goes on.

#include "db/database.h"
#include "ui/guarded_application.h"
#include "ui/msg.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Counts each User event before running onEvent, so an event whose handler throws is still
// counted; every other event type goes to QObject's own handling.
class Thrower : public QObject
{
public:
    std::function<void()> onEvent;
    int handled = 0;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++handled;
        if (onEvent)
            onEvent();
        return true;
    }
};

// Each test points the application's error log at a file in a fresh temporary directory. TearDown
// clears the path again so that no later test writes into a directory that is already gone.
class GuardTest : public ::testing::Test
{
protected:
    void SetUp() override { pyt::GuardedApplication::setErrorLogPath(dir.filePath("errju.txt")); }
    void TearDown() override { pyt::GuardedApplication::setErrorLogPath(QString()); }

    // Reads the whole log as UTF-8 text. A log that was never written gives an empty string, so a
    // count taken on it is zero.
    QString log()
    {
        QFile f(dir.filePath("errju.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(GuardTest, EscapedErrorsAreLoggedAndShownAndTheLoopGoesOn)
{
    const struct
    {
        const char *what;
        std::function<void()> raise;
        QString shown;
    } cases[] = {
        {"database error", [] { throw pyt::DbError("database is locked", "select 1"); },
         "database is locked"},
        {"other exception", [] { throw std::runtime_error("bad conversion"); }, "bad conversion"},
        {"anything", [] { throw 7; }, QStringLiteral("未知错误")},
    };
    // Each case gets its own Recorder and Thrower, so the number of boxes and the handled count
    // both start at zero.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        pyt::msg::Recorder boxes;
        Thrower target;
        target.onEvent = c.raise;
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Both events reached the handler; one box says what went wrong, the log has both.
        EXPECT_EQ(target.handled, 2);
        // Two failures handled in the same pass show only one box but write two log entries. The
        // third event, posted after the box, gets a second box of its own.
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.lastCaption(), QStringLiteral("错误："));
        EXPECT_EQ(boxes.lastText(), c.shown);
        // Counts the shown text in the log. Two events threw, so it appears twice. For `throw 7`
        // the text is the generic 未知错误 rather than a message.
        EXPECT_EQ(log().count(c.shown), 2);

        // After the box the next failure is shown again.
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.shown().size(), 2u);
    }
}

// The slot throws on every click. The second click still reaches it, which shows the button
// survived the first failure.
TEST_F(GuardTest, AButtonWhoseSlotFailsStaysUsable)
{
    pyt::msg::Recorder boxes;
    QPushButton button(QStringLiteral("新建入库单"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        throw pyt::DbError("'abc' is not a valid integer value");
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.lastText(), "'abc' is not a valid integer value");
    QTest::mouseClick(&button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(boxes.shown().size(), 2u);
}
