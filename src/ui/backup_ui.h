#pragma once

class QWidget;

namespace pyt {

struct AppContext;

// Starts the hourly backup of the database file into the program folder's backup folder and
// tells the user when the folder or its list cannot be written. Returns false only then.
bool runBackup(AppContext &ctx, QWidget *parent);

// The same backup started by hand: a window shows how the copy made by the worker goes (the one
// under way when this hour's copy has already started) and closes when it ends; 取消 stops it.
// The window is not modal: the till and the other windows stay usable meanwhile.
bool runBackupShown(AppContext &ctx, QWidget *parent);

} // namespace pyt
