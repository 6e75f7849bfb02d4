#pragma once

#include <QString>
#include <functional>
#include <map>

class QWidget;

namespace pyt {

struct AppContext;

// How the main window reaches the pages and windows of the subsystems without knowing them.
// Page keys are the captions of the section and sub-section buttons: "报价", "销售", "销售单",
// "赊账单", "进货", "订货", "库存", "收支". Tool keys are the captions of the management buttons.
class Registry
{
public:
    using PageFactory = std::function<QWidget *(AppContext &, QWidget *parent)>;
    using ToolOpener = std::function<void(AppContext &, QWidget *parent)>;

    void addPage(const QString &key, PageFactory factory) { m_pages[key] = std::move(factory); }
    void addTool(const QString &caption, ToolOpener opener) { m_tools[caption] = std::move(opener); }

    bool hasPage(const QString &key) const { return m_pages.count(key) > 0; }
    bool hasTool(const QString &caption) const { return m_tools.count(caption) > 0; }
    QWidget *makePage(const QString &key, AppContext &ctx, QWidget *parent) const
    {
        auto it = m_pages.find(key);
        return it == m_pages.end() ? nullptr : it->second(ctx, parent);
    }
    void openTool(const QString &caption, AppContext &ctx, QWidget *parent) const
    {
        auto it = m_tools.find(caption);
        if (it != m_tools.end())
            it->second(ctx, parent);
    }

private:
    std::map<QString, PageFactory> m_pages;
    std::map<QString, ToolOpener> m_tools;
};

// Fills the registry with every page and window the program has (ui/wiring.cpp).
void wireAll(Registry &registry);

} // namespace pyt
