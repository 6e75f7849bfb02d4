#include "app/server_start.h"

#include "maint/settings_store.h"

namespace pyt {

DatabaseChoice checkDatabaseChoice(const QString &iniPath)
{
    const SettingsForm form = readSettingsForm(iniPath);
    DatabaseChoice choice;
    choice.local = form.bendata;
    if (choice.local)
        return choice;
    choice.server = serverAddressOf(form);
    choice.probe = probeServer(choice.server);
    return choice;
}

bool openServerDatabase(TDataModule1 &dm, const DatabaseChoice &choice, QString *reason)
{
    (void)dm;
    // The server answered; the program cannot keep its data there yet, and the local file is
    // never used in its place while the settings say server.
    if (reason)
        *reason = QStringLiteral("服务器已应答（PostgreSQL %1），但本版本还不能使用网络数据库。"
                                 "请在设置中改用本地数据库。")
                      .arg(choice.probe.version);
    return false;
}

} // namespace pyt
