/*
 * Checks the size limit of appendErrorLog. A file of up to 640127 bytes gets the message appended,
 * ending in the message and a newline. A file of 640128 bytes is deleted and not written to. The
 * next message after a deletion starts a new small file.
 */
#include "db/error_log.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pyt;

TEST(ErrorLog, DroppedOnlyWhenPastFiveThousandBlocks)
{
    const struct
    {
        qint64 sizeBefore;
        bool kept;
    } cases[] = {{0, true}, {640127, true}, {640128, false}};
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("errju.txt");
        if (c.sizeBefore > 0) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(c.sizeBefore, 'x'));
        }
        appendErrorLog(path, QStringLiteral("消息"));
        EXPECT_EQ(QFile::exists(path), c.kept) << c.sizeBefore;
        if (c.kept) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            const QString text = QString::fromUtf8(f.readAll());
            EXPECT_TRUE(text.endsWith(QStringLiteral("沐禾进销存管理：V2.55 :消息\n")));
        }
    }
    // After a drop the next message starts a new file.
    QTemporaryDir dir;
    const QString path = dir.filePath("errju.txt");
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(700000, 'x'));
    }
    // "a" finds 700000 bytes and deletes the file. "b" then starts a new file that stays under 200
    // bytes.
    appendErrorLog(path, "a");
    appendErrorLog(path, "b");
    EXPECT_LT(QFile(path).size(), 200);
}
