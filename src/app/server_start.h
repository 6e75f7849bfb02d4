#pragma once

#include "maint/server_probe.h"

#include <QString>

namespace pyt {

class TDataModule1;

// What the settings' database choice asks of the start: the local file, or the server and how
// it answered.
struct DatabaseChoice
{
    bool local = true;
    ServerAddress server;
    ProbeResult probe;
};

// Reads [feare] bendata and, with the server chosen, probes it; the local choice touches no
// network.
DatabaseChoice checkDatabaseChoice(const QString &iniPath);

// The one place the start opens the server database into the data module. Until the server
// backend exists it opens nothing: false, with the sentence to show in reason.
bool openServerDatabase(TDataModule1 &dm, const DatabaseChoice &choice, QString *reason);

} // namespace pyt
