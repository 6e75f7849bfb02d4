#pragma once

#include <QMutex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>
#include <vector>

namespace pyt {

// Where wave files are played. play() returns when the sound has finished; a file that is
// missing or cannot be played is skipped quietly.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    virtual void play(const QString &path) = 0;
};

// The wave files, relative to the program folder, that speak an amount written in its
// shortest decimal form: 120 -> 1 百 2 十 元.
QStringList amountFiles(const QString &amountText);

// The spoken-amount sound files, relative to the program folder.
QString soundFile(const QString &name); // "sound/" + name + ".wav"

// Plays one queued sequence on its own thread, holding the process-wide sound lock so two
// sequences never overlap. Deletes itself when done.
class TsoungThread : public QThread
{
    Q_OBJECT
public:
    TsoungThread(QStringList files, QString basePath, std::shared_ptr<SoundOutput> output);

protected:
    void run() override;

private:
    QStringList m_files;
    QString m_basePath;
    std::shared_ptr<SoundOutput> m_output;
};

// The spoken-amount player: collect files, then Play() hands a copy to a worker and returns.
class Tplaymp3
{
public:
    Tplaymp3(QString basePath, std::shared_ptr<SoundOutput> output);
    ~Tplaymp3(); // waits for sequences still playing

    void Start() { m_queue.clear(); }
    void AddFile(const QString &path) { m_queue << path; }
    void AddAmount(const QString &amountText) { m_queue << amountFiles(amountText); }
    void Play();

    bool enabled = true;
    const QStringList &queue() const { return m_queue; }
    QString basePath() const { return m_basePath; }
    // True when the file exists under the base path.
    bool has(const QString &relative) const;
    // Blocks until every sequence started by this player has been played.
    void waitUntilSilent();

private:
    QString m_basePath;
    std::shared_ptr<SoundOutput> m_output;
    QStringList m_queue;
    std::vector<QPointer<TsoungThread>> m_workers;
};

} // namespace pyt
