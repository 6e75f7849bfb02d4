#pragma once

class QCoreApplication;

namespace pyt {

// Makes Qt's own buttons, dialogs, menus and calendars speak Simplified Chinese whatever the
// machine's locale is. Returns false when Qt's zh_CN translation file was not found.
bool installChinese(QCoreApplication &app);

} // namespace pyt
