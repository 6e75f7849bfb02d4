/*
 * Keeps exceptions from escaping the Qt event loop. notify wraps each event delivery in a try
 * block. reportEscapedException names the exception in flight, appends it to the error log when a
 * path was set, and queues one error box for after the current event. The log path and the pending
 * flag are file-level state shared by every call.
 */
#include "ui/guarded_application.h"

#include "db/database.h"
#include "db/error_log.h"
#include "ui/msg.h"

#include <QTimer>

#include <exception>

namespace pyt {

namespace {

QString &logPath()
{
    static QString path;
    return path;
}

// A box waiting or open: a handler that throws on every paint must not pile boxes up.
bool g_boxPending = false;

QString describeCurrent()
{
    try {
        // Rethrows the exception currently being handled so its type can be matched; this only
        // works when called from inside a catch block.
        throw;
    } catch (const DbError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

void GuardedApplication::setErrorLogPath(const QString &path)
{
    logPath() = path;
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportEscapedException();
        // Returning false tells Qt the event was not handled.
        return false;
    }
}

void reportEscapedException() noexcept
{
    try {
        const QString text = describeCurrent();
        if (!logPath().isEmpty())
            appendErrorLog(logPath(), QStringLiteral("notify ") + text);
        if (g_boxPending || !QCoreApplication::instance())
            return;
        g_boxPending = true;
        // A zero-delay timer shows the box from the event loop after the current event, and the
        // flag is cleared only once the box has been closed.
        QTimer::singleShot(0, QCoreApplication::instance(), [text] {
            msg::error(QApplication::activeWindow(), text);
            g_boxPending = false;
        });
    } catch (...) {
        g_boxPending = false;
    }
}

} // namespace pyt
