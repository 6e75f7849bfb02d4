#pragma once

class QWidget;

namespace pyt {

struct AppContext;

// Backs up the database file into the program folder's backup folder (once an hour) and tells
// the user when the folder or its list cannot be written. Returns true when a copy exists.
bool runBackup(AppContext &ctx, QWidget *parent);

} // namespace pyt
