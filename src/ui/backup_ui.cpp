#include "ui/backup_ui.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "maint/backup.h"
#include "ui/msg.h"

namespace pyt {

bool runBackup(AppContext &ctx, QWidget *parent)
{
    // The copy itself runs on a worker: the till is free as soon as this returns.
    const BackupOutcome out =
        ctx.db().extension<BackupRunner>().start(ctx.programDir(), now(), ctx.dm.errorLogPath());
    if (!out.message.isEmpty())
        msg::info(parent, out.message);
    return out.kind != BackupOutcome::Kind::Failed;
}

} // namespace pyt
