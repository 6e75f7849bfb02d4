#pragma once

#include <QApplication>
#include <QString>

namespace pyt {

// The program's application object. An exception that escapes an event handler (a database
// error no window caught) never ends the program: it is written to the error log and shown in
// a "错误：" box after the event, and the event loop goes on.
class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int &argc, char **argv);

    // The error log (errju.txt) that escaped exceptions go to; empty: none.
    static void setErrorLogPath(const QString &path);

    bool notify(QObject *receiver, QEvent *event) override;
};

// Called inside a catch block: logs the exception being handled and shows its message once the
// current event is done. While one such box is waiting or open, further ones are only logged.
void reportEscapedException() noexcept;

} // namespace pyt
