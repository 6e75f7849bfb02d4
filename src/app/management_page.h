#pragma once

#include <QWidget>
#include <functional>

namespace pyt {

class Registry;
class TNewSpeedButton;

// The 管理 page: one button per maintenance window and the label "常用工具".
class ManagementPage : public QWidget
{
    Q_OBJECT
public:
    // `open` is called with the button's caption; buttons without a window stay disabled.
    ManagementPage(const Registry &registry, std::function<void(const QString &)> open,
                   QWidget *parent = nullptr);

    static const QStringList &captions();
    TNewSpeedButton *button(const QString &caption) const;
};

} // namespace pyt
