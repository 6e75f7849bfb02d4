#pragma once

#include "db/upgrade_run.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace pyt {

// The progress window of long work (a QProgressDialog): what is being done, the step under way,
// a bar, and 取消 only while stopping leaves nothing half-written. Shown at once; closing the
// window or Escape counts as 取消. Modal unless told otherwise (work on a worker thread leaves
// the other windows usable).
class WorkProgress
{
public:
    WorkProgress(const QString &title, const QString &what, QWidget *owner = nullptr,
                 Qt::WindowModality modality = Qt::ApplicationModal);
    ~WorkProgress();

    // A new step: its text under the heading, the bar's length, whether 取消 may stop it now.
    void step(const QString &text, int maximum, bool cancellable);
    // Moves the bar; the window is repainted (and 取消 heard) a few times a second and at the
    // end. False once 取消 was pressed.
    bool setValue(int value);
    bool cancelled() const { return m_cancelled; }

    QProgressDialog *dialog() const;

private:
    void repaint();

    QString m_what;
    std::unique_ptr<QProgressDialog> m_dialog;
    QElapsedTimer m_sincePaint;
    bool m_cancellable = true;
    bool m_cancelled = false;
};

// The progress window of the upgrade of an older database at start: made at its first step,
// closed when the functor is dropped.
schema::UpgradeProgress upgradeProgressWindow();

} // namespace pyt
