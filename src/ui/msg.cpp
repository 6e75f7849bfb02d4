/*
 * Routes every message box through one show function, which hands the box to an installed
 * interceptor instead of displaying it when one is set. Recorder installs a recording interceptor
 * for its lifetime and puts back whatever hook was there when it ends, so Recorders nest in stack
 * order.
 */
#include "ui/msg.h"

#include <QMessageBox>

namespace pyt::msg {

namespace {

Interceptor &hook()
{
    static Interceptor h;
    return h;
}

bool show(QWidget *parent, Kind kind, const QString &caption, const QString &text)
{
    // With a hook set, its return value is the answer; for boxes that are not questions the
    // callers ignore it.
    if (hook())
        return hook()(Shown{kind, caption, text});
    switch (kind) {
    case Kind::Information:
        QMessageBox::information(parent, caption, text);
        return true;
    case Kind::Warning:
        QMessageBox::warning(parent, caption, text);
        return true;
    case Kind::Error:
        QMessageBox::critical(parent, caption, text);
        return true;
    case Kind::Question:
        // No is the default button, so pressing Enter without choosing answers false.
        return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }
    return false;
}

} // namespace

void info(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, Kind::Information, caption, text);
}

void warn(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, Kind::Warning, caption, text);
}

void error(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, Kind::Error, caption, text);
}

bool ask(QWidget *parent, const QString &text, const QString &caption)
{
    return show(parent, Kind::Question, caption, text);
}

bool confirmDelete(QWidget *parent, const QString &text, const QString &caption)
{
    // Same as ask except for the default text and caption.
    return show(parent, Kind::Question, caption, text);
}

void setInterceptor(Interceptor h)
{
    hook() = std::move(h);
}

Recorder::Recorder(bool answer) : m_answer(answer), m_previous(hook())
{
    // The hook captures this; the destructor restores the previous hook, so the hook never
    // outlives its Recorder.
    hook() = [this](const Shown &s) {
        m_shown.push_back(s);
        // Non-questions answer true, matching what show returns for a real box.
        return s.kind == Kind::Question ? m_answer : true;
    };
}

Recorder::~Recorder()
{
    hook() = m_previous;
}

bool Recorder::contains(const QString &text) const
{
    for (const Shown &s : m_shown)
        if (s.text == text)
            return true;
    return false;
}

} // namespace pyt::msg
