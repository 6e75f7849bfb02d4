#include "ui/work_progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressDialog>
#include <QPushButton>

#include <functional>

namespace pyt {

namespace {

// Closing and Escape ask to stop like 取消; the window itself stays until the work is over.
class ProgressDialog : public QProgressDialog
{
public:
    using QProgressDialog::QProgressDialog;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        emit canceled();
    }
    void reject() override { emit canceled(); }
};

} // namespace

WorkProgress::WorkProgress(const QString &title, const QString &what, QWidget *owner,
                           Qt::WindowModality modality)
    : m_what(what), m_dialog(std::make_unique<ProgressDialog>(owner))
{
    // 取消 only raises the flag; the work decides where it can stop. Qt wires canceled() to
    // cancel() by name, which a disconnect by member pointer would not find.
    QObject::disconnect(m_dialog.get(), SIGNAL(canceled()), m_dialog.get(), SLOT(cancel()));
    QObject::disconnect(m_dialog.get(), &QProgressDialog::canceled, m_dialog.get(),
                        &QProgressDialog::cancel);
    QObject::connect(m_dialog.get(), &QProgressDialog::canceled, m_dialog.get(), [this] {
        if (m_cancellable)
            m_cancelled = true;
    });
    m_dialog->setWindowTitle(title);
    m_dialog->setWindowModality(modality);
    m_dialog->setMinimumDuration(0);
    // The bar keeps its last value until the work is over and the window is closed.
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setMinimumWidth(360);
    m_dialog->setLabelText(what);
    m_dialog->setCancelButtonText(QStringLiteral("取消"));
    m_dialog->setValue(0);
    m_dialog->show();
    m_sincePaint.start();
    repaint();
}

WorkProgress::~WorkProgress() = default;

QProgressDialog *WorkProgress::dialog() const
{
    return m_dialog.get();
}

void WorkProgress::step(const QString &text, int maximum, bool cancellable)
{
    m_cancellable = cancellable;
    m_dialog->setLabelText(text.isEmpty() ? m_what : m_what + QLatin1Char('\n') + text);
    m_dialog->setRange(0, qMax(maximum, 0));
    if (auto *button = m_dialog->findChild<QPushButton *>())
        button->setEnabled(cancellable);
    repaint();
}

bool WorkProgress::setValue(int value)
{
    const int bounded = qBound(0, value, m_dialog->maximum());
    if (bounded == m_dialog->maximum() || m_sincePaint.elapsed() >= 50) {
        m_dialog->setValue(bounded);
        repaint();
    }
    return !m_cancelled;
}

void WorkProgress::repaint()
{
    m_sincePaint.restart();
    QApplication::processEvents();
}

schema::UpgradeProgress upgradeProgressWindow()
{
    auto window = std::make_shared<std::unique_ptr<WorkProgress>>();
    return [window](const schema::UpgradeStatus &status) {
        if (!*window)
            *window = std::make_unique<WorkProgress>(QStringLiteral("铺易通"),
                                                     QStringLiteral("正在升级数据库，请稍候……"));
        WorkProgress &w = **window;
        w.step(status.step, status.total, status.canStop);
        return w.setValue(status.done);
    };
}

} // namespace pyt
