#include "pos/spoken_amounts.h"

#include <QDir>
#include <QFileInfo>

namespace pyt {

namespace {

// One sequence at a time for the whole program.
QMutex &soundLock()
{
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
    static const QString units[] = {QStringLiteral("十"), QStringLiteral("百"),
                                    QStringLiteral("千"), QStringLiteral("万")};
    QStringList files;
    const qsizetype point = amountText.indexOf(QLatin1Char('.'));
    qsizetype k = point > 0 ? point : amountText.size();
    for (const QChar ch : amountText) {
        const bool zero = ch == QLatin1Char('0');
        if (!zero)
            files << soundFile(ch == QLatin1Char('.') ? QStringLiteral("点") : QString(ch));
        // Unit words only reach ten thousand; longer amounts are read digit by digit.
        if (k >= 2 && k <= 5) {
            if (!zero)
                files << soundFile(units[k - 2]);
            --k;
        }
    }
    files << soundFile(QStringLiteral("元"));
    return files;
}

TsoungThread::TsoungThread(QStringList files, QString basePath, std::shared_ptr<SoundOutput> output)
    : m_files(std::move(files)), m_basePath(std::move(basePath)), m_output(std::move(output))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TsoungThread::run()
{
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
