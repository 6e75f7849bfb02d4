#include "ui/backup_ui.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "maint/backup.h"
#include "ui/msg.h"
#include "ui/work_progress.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

namespace pyt {

namespace {

// Follows the worker's copy in a progress window, polled from the screen's thread.
class BackupWatch : public QObject
{
public:
    BackupWatch(BackupRunner &runner, QWidget *owner)
        : QObject(owner), m_runner(runner),
          m_window(QStringLiteral("铺易通"), QStringLiteral("正在备份数据库……"), owner,
                   Qt::NonModal)
    {
        m_window.dialog()->setObjectName(QStringLiteral("backupProgress"));
        m_window.step(QStringLiteral("复制数据"), 0, true);
        connect(&m_timer, &QTimer::timeout, this, &BackupWatch::poll);
        m_timer.start(100);
    }

private:
    void poll()
    {
        if (m_window.cancelled())
            m_runner.cancel();
        const BackupProgress p = m_runner.progress();
        if (!p.running) {
            m_timer.stop();
            deleteLater();
            return;
        }
        if (p.checking) {
            if (!m_checking)
                m_window.step(QStringLiteral("检查备份"), 0, true);
            m_checking = true;
        } else if (p.pagesTotal > 0) {
            if (p.pagesTotal != m_total)
                m_window.step(QStringLiteral("复制数据"), p.pagesTotal, true);
            m_total = p.pagesTotal;
            m_window.setValue(p.pagesDone);
        }
    }

    BackupRunner &m_runner;
    WorkProgress m_window;
    QTimer m_timer;
    int m_total = 0;
    bool m_checking = false;
};

BackupRunner &startedRunner(AppContext &ctx, QWidget *parent, BackupOutcome *out)
{
    // The list and the copy are handled by a worker: the till is free as soon as this returns.
    // What the worker cannot do with the list comes back to this thread as the same message.
    BackupRunner &runner = ctx.db().extension<BackupRunner>();
    QPointer<QWidget> owner(parent);
    runner.setNotice([owner](const QString &text) {
        QMetaObject::invokeMethod(
            qApp, [owner, text] { msg::info(owner, text); }, Qt::QueuedConnection);
    });
    *out = runner.start(ctx.programDir(), now(), ctx.dm.errorLogPath());
    if (!out->message.isEmpty())
        msg::info(parent, out->message);
    return runner;
}

} // namespace

bool runBackup(AppContext &ctx, QWidget *parent)
{
    BackupOutcome out;
    startedRunner(ctx, parent, &out);
    return out.kind != BackupOutcome::Kind::Failed;
}

bool runBackupShown(AppContext &ctx, QWidget *parent)
{
    BackupOutcome out;
    BackupRunner &runner = startedRunner(ctx, parent, &out);
    // One window however often the card is read while the copy goes on.
    static QPointer<QObject> watch;
    if (runner.running() && !watch)
        watch = new BackupWatch(runner, parent);
    return out.kind != BackupOutcome::Kind::Failed;
}

} // namespace pyt
