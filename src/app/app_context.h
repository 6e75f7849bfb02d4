#pragma once

#include "app/settings.h"
#include "db/data_module.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace pyt {

// What every window needs besides its own state: the data module, the loaded settings and the
// working state of the logins. One per running program, owned by main().
struct AppContext
{
    explicit AppContext(TDataModule1 &module) : dm(module) {}

    TDataModule1 &dm;
    AppSettings settings;
    // Where the read-only files (sound/...) are; the program folder when empty.
    QString resourceFolder;

    // Login name of the last successful login; written into the rows postings create.
    QString currentUser;
    // Filled by every account lookup: trimmed login name and rights mask.
    QString operatorName;
    qint64 operatorRights = 0;

    // The label template chosen with "标签样式" (empty: the fixed layout) and its label format.
    QStringList labelTemplate;
    bool labelFormatOne = true;

    // The last receipt or refund receipt the till printed, for "重打小票".
    QStringList lastReceipt;

    // The rights check (user name and password dialog); installed by the main window.
    // Without one installed every check fails.
    std::function<bool(qint64 right)> checkRight;
    // Called after the settings file changed, so cached values are read again.
    std::function<void()> settingsChanged;
    // Called after every successful login check, so the main window renews its caption.
    std::function<void()> loginChanged;
    // The sale screen registers this to receive the name of the user who passed a rights check.
    std::function<void(const QString &name)> handlerChosen;
    // Shows the page "订货" on a purchase order; installed by the main window.
    std::function<void(const QString &order)> showOrder;

    Database &db() { return dm.db(); }
    QString programDir() const { return dm.programDir(); }
    QString iniPath() const { return dm.iniPath(); }
    QString resourceDir() const { return resourceFolder.isEmpty() ? programDir() : resourceFolder; }

    bool hasRight(qint64 right) { return checkRight && checkRight(right); }
};

// The one right the program tests: the first "支出管理" row.
inline constexpr qint64 kRightManage = 0x2000;

} // namespace pyt
