/*
 * Turns an amount string into the wave files that read it aloud in Chinese, and plays such lists
 * on worker threads. Tplaymp3 collects file names in a queue. Play hands the list to a new
 * TsoungThread, and every thread holds one process-wide mutex for its whole list, so sequences
 * from all players play one after another. Workers delete themselves when done, and the player
 * tracks them with QPointer so it can drop them or wait for them.
 */
#include "pos/spoken_amounts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace pyt {

namespace {

// One sequence at a time for the whole program.
QMutex &soundLock()
{
    // Created on first use and shared by every TsoungThread in the process.
    static QMutex lock;
    return lock;
}

} // namespace

QString soundFile(const QString &name)
{
    return QStringLiteral("sound/") + name + QStringLiteral(".wav");
}

QStringList amountFiles(const QString &amountText)
{
    // Only digits with an optional fraction match; "-5", "1,200" or ".5" fall to the per-character
    // branch.
    static const QRegularExpression plain(QStringLiteral("^(\\d+)(?:\\.(\\d+))?$"));
    const QRegularExpressionMatch m = plain.match(amountText);
    QStringList files;
    if (!m.hasMatch()) {
        // Not a plain decimal: each character's own file, which simply does not exist.
        for (const QChar ch : amountText)
            files << soundFile(ch == QLatin1Char('.') ? QStringLiteral("点") : QString(ch));
        files << soundFile(QStringLiteral("元"));
        return files;
    }
    QString whole = m.captured(1);
    // "007" reads as 7, while "000" keeps one 0 and reads as 零.
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    const QString fraction = m.captured(2);
    const QString zero = soundFile(QStringLiteral("零"));

    if (whole == QLatin1String("0")) {
        files << zero;
    } else {
        static const QString posUnits[] = {QString(), QStringLiteral("十"), QStringLiteral("百"),
                                           QStringLiteral("千")};
        static const QString groupUnits[] = {QString(), QStringLiteral("万"), QStringLiteral("亿")};
        // Four-digit groups are counted from the right: 123456 gives 12 and 3456, and g counts
        // down from the top group.
        const int groups = int((whole.size() + 3) / 4);
        bool pendingZero = false;
        for (int g = groups - 1; g >= 0; --g) {
            const qsizetype end = whole.size() - qsizetype(g) * 4;
            const qsizetype begin = std::max<qsizetype>(0, end - 4);
            bool groupSpoken = false;
            for (qsizetype i = begin; i < end; ++i) {
                const int pos = int(end - 1 - i);
                const QChar ch = whole.at(i);
                if (ch == QLatin1Char('0')) {
                    // A zero is spoken once, just before the next non-zero digit, and never first:
                    // 1005 gives 1 千 零 5 元.
                    pendingZero = !files.isEmpty();
                    continue;
                }
                if (pendingZero)
                    files << zero;
                pendingZero = false;
                // 十万 rather than 一十万; the units group keeps 一十二 as the till always said.
                const bool leadingTen =
                    files.isEmpty() && pos == 1 && ch == QLatin1Char('1') && g > 0;
                if (!leadingTen)
                    files << soundFile(QString(ch));
                if (pos > 0)
                    files << soundFile(posUnits[pos]);
                groupSpoken = true;
            }
            if (groupSpoken)
                pendingZero = false; // 一百万一千: a group's own trailing zeros are not read
            // A group above the 亿 group (more than 12 digits) takes both 万 and 亿.
            if (groupSpoken && g >= 3)
                files << soundFile(groupUnits[1]) << soundFile(groupUnits[2]);
            else if (groupSpoken && g > 0)
                files << soundFile(groupUnits[g]);
        }
    }
    // Fraction digits are read one by one, trailing zeros too: 0.50 gives 零 点 5 零 元.
    if (!fraction.isEmpty()) {
        files << soundFile(QStringLiteral("点"));
        for (const QChar ch : fraction)
            files << (ch == QLatin1Char('0') ? zero : soundFile(QString(ch)));
    }
    files << soundFile(QStringLiteral("元"));
    return files;
}

TsoungThread::TsoungThread(QStringList files, QString basePath, std::shared_ptr<SoundOutput> output)
    : m_files(std::move(files)), m_basePath(std::move(basePath)), m_output(std::move(output))
{
    // Once this deletion has run, the QPointer kept by Tplaymp3 turns null.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TsoungThread::run()
{
    // The lock is held for the whole list, so another sequence starts only after this one's last
    // file.
    QMutexLocker hold(&soundLock());
    for (const QString &file : m_files) {
        const QString path = QDir::isAbsolutePath(file) ? file : QDir(m_basePath).filePath(file);
        m_output->play(path);
    }
}

Tplaymp3::Tplaymp3(QString basePath, std::shared_ptr<SoundOutput> output)
    : m_basePath(std::move(basePath)), m_output(std::move(output))
{
}

Tplaymp3::~Tplaymp3()
{
    waitUntilSilent();
}

bool Tplaymp3::has(const QString &relative) const
{
    return QFileInfo::exists(QDir(m_basePath).filePath(relative));
}

void Tplaymp3::Play()
{
    if (!enabled || !m_output || m_queue.isEmpty())
        return;
    std::erase_if(m_workers, [](const QPointer<TsoungThread> &w) { return w.isNull(); });
    // The queue stays as it is and only Start empties it, so a second Play repeats the same
    // sequence.
    auto *worker = new TsoungThread(m_queue, m_basePath, m_output);
    m_workers.emplace_back(worker);
    worker->start();
}

void Tplaymp3::waitUntilSilent()
{
    for (const QPointer<TsoungThread> &worker : m_workers) {
        if (worker)
            worker->wait();
    }
}

} // namespace pyt
