#pragma once

class QWidget;

namespace pyt {

struct AppContext;

// Starts the hourly backup of the database file into the program folder's backup folder and
// tells the user when the folder or its list cannot be written. Returns false only then.
bool runBackup(AppContext &ctx, QWidget *parent);

} // namespace pyt
