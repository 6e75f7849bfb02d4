#include "ui/backup_ui.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "maint/backup.h"
#include "ui/msg.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace pyt {

bool runBackup(AppContext &ctx, QWidget *parent)
{
    // The list and the copy are handled by a worker: the till is free as soon as this returns.
    // What the worker cannot do with the list comes back to this thread as the same message.
    BackupRunner &runner = ctx.db().extension<BackupRunner>();
    QPointer<QWidget> owner(parent);
    runner.setNotice([owner](const QString &text) {
        QMetaObject::invokeMethod(
            qApp, [owner, text] { msg::info(owner, text); }, Qt::QueuedConnection);
    });
    const BackupOutcome out = runner.start(ctx.programDir(), now(), ctx.dm.errorLogPath());
    if (!out.message.isEmpty())
        msg::info(parent, out.message);
    return out.kind != BackupOutcome::Kind::Failed;
}

} // namespace pyt
