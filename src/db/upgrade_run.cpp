#include "db/upgrade_run.h"

#include "db/database.h"

#include <QElapsedTimer>

#include <sqlite3.h>

namespace pyt::schema {

namespace {

// Lets a long statement (a column filled over a million rows) keep the progress window alive
// and stop when asked: SQLite calls this every few thousand instructions.
struct Watch
{
    const UpgradeProgress *progress = nullptr;
    UpgradeStatus status;
    bool stop = false;
    QElapsedTimer lastReport;

    bool report()
    {
        lastReport.restart();
        if (*progress && !(*progress)(status))
            stop = true;
        return !stop;
    }
};

int watchStatement(void *context)
{
    auto *w = static_cast<Watch *>(context);
    if (!w->stop && w->lastReport.elapsed() >= 100)
        w->report();
    return w->stop ? 1 : 0;
}

} // namespace

void UpgradeRun::add(const QString &text, std::function<void()> work)
{
    m_steps.push_back({text, [work = std::move(work)] {
                           work();
                           return true;
                       }});
}

void UpgradeRun::addUndoable(const QString &text, std::function<bool()> work)
{
    m_steps.push_back({text, std::move(work), true});
}

UpgradeResult UpgradeRun::run(Database &db, const UpgradeProgress &progress)
{
    if (m_steps.empty())
        return UpgradeResult::UpToDate;
    Watch watch;
    watch.progress = &progress;
    watch.status.total = int(m_steps.size()) + 1;
    watch.lastReport.start();
    const auto reach = [&](const QString &step, int done) {
        watch.status.step = step;
        watch.status.done = done;
        return watch.report();
    };

    if (!reach(m_steps.front().text, 0))
        return UpgradeResult::Cancelled;
    // A savepoint, so the upgrade is also whole inside a caller's transaction.
    if (!db.execute(QStringLiteral("savepoint upgrade")))
        return UpgradeResult::Failed;
    const auto undo = [&db] {
        // An interrupted statement may already have ended the transaction.
        if (db.inTransaction()) {
            db.execute(QStringLiteral("rollback to upgrade"));
            db.execute(QStringLiteral("release upgrade"));
        }
    };
    // The local file's statements can be interrupted between steps; the server's run whole.
    if (db.handle())
        sqlite3_progress_handler(db.handle(), 20000, watchStatement, &watch);
    int done = 0;
    for (const Step &s : m_steps) {
        if (!reach(s.text, done))
            break;
        if (s.ownSavepoint) {
            db.execute(QStringLiteral("savepoint upgradeStep"));
            if (!s.work() && !watch.stop)
                db.execute(QStringLiteral("rollback to upgradeStep"));
            if (db.inTransaction())
                db.execute(QStringLiteral("release upgradeStep"));
        } else {
            s.work();
        }
        if (watch.stop)
            break;
        ++done;
    }
    if (db.handle())
        sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
    if (watch.stop) {
        undo();
        return UpgradeResult::Cancelled;
    }
    // The commit cannot be stopped half-way: it is shown without a way to cancel.
    watch.status.canStop = false;
    reach(QStringLiteral("保存升级结果"), done);
    if (!db.execute(QStringLiteral("release upgrade"))) {
        undo();
        return UpgradeResult::Failed;
    }
    reach(QStringLiteral("保存升级结果"), watch.status.total);
    return UpgradeResult::Upgraded;
}

} // namespace pyt::schema
