#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace pyt {
class Database;

namespace schema {

// How an upgrade goes: the step under way, the steps done, all steps, and whether stopping is
// possible now (not while the result is being committed).
struct UpgradeStatus
{
    QString step;
    int done = 0;
    int total = 0;
    bool canStop = true;
};

// Called as the upgrade goes. Returning false asks to stop; the upgrade then rolls back and the
// file stays exactly as it was.
using UpgradeProgress = std::function<bool(const UpgradeStatus &)>;

enum class UpgradeResult { UpToDate, Upgraded, Cancelled, Failed };

// The steps an older file needs, run in one transaction: all of them or none. A statement that
// fails is skipped as before; an undoable step that reports failure is undone alone.
class UpgradeRun
{
public:
    void add(const QString &text, std::function<void()> work);
    void addUndoable(const QString &text, std::function<bool()> work);
    bool empty() const { return m_steps.empty(); }
    int size() const { return int(m_steps.size()); }

    UpgradeResult run(Database &db, const UpgradeProgress &progress);

private:
    struct Step
    {
        QString text;
        std::function<bool()> work;
        bool ownSavepoint = false;
    };
    std::vector<Step> m_steps;
};

} // namespace schema
} // namespace pyt
