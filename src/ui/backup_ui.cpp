#include "ui/backup_ui.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "maint/backup.h"
#include "ui/msg.h"

namespace pyt {

bool runBackup(AppContext &ctx, QWidget *parent)
{
    const BackupOutcome out = backupDatabase(ctx.programDir(), ctx.dm.databasePath(), now(),
                                             &ctx.db(), ctx.dm.errorLogPath());
    if (!out.message.isEmpty())
        msg::info(parent, out.message);
    return out.kind != BackupOutcome::Kind::Failed;
}

} // namespace pyt
