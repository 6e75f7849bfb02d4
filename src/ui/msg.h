#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace pyt::msg {

// The captions the program's message boxes carry.
inline const QString kNotice = QStringLiteral("提示：");
inline const QString kWarning = QStringLiteral("警告:");
inline const QString kWarningPlain = QStringLiteral("警告");
inline const QString kError = QStringLiteral("错误：");
inline const QString kDeleteQuestion = QStringLiteral("删除后将不能恢复，真的决定要删除吗？");

enum class Kind { Information, Warning, Error, Question };

struct Shown
{
    Kind kind;
    QString caption;
    QString text;
};

// "提示：" box with OK.
void info(QWidget *parent, const QString &text, const QString &caption = kNotice);
// "警告:" box with OK; pass kWarningPlain where the window uses "警告".
void warn(QWidget *parent, const QString &text, const QString &caption = kWarning);
// "错误：" box with OK.
void error(QWidget *parent, const QString &text, const QString &caption = kError);
// Yes/No question; true on Yes. No is the default button.
bool ask(QWidget *parent, const QString &text, const QString &caption = kNotice);
// "删除后将不能恢复，真的决定要删除吗？" under "警告"; true on Yes.
bool confirmDelete(QWidget *parent, const QString &text = kDeleteQuestion,
                   const QString &caption = kWarningPlain);

// When set, boxes are not shown: the hook receives each one and answers questions (true = Yes).
using Interceptor = std::function<bool(const Shown &)>;
void setInterceptor(Interceptor hook);

// For tests: while alive, every box is recorded instead of shown; questions get `answer`.
class Recorder
{
public:
    explicit Recorder(bool answer = true);
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    void setAnswer(bool answer) { m_answer = answer; }
    const std::vector<Shown> &shown() const { return m_shown; }
    QString lastText() const { return m_shown.empty() ? QString() : m_shown.back().text; }
    QString lastCaption() const { return m_shown.empty() ? QString() : m_shown.back().caption; }
    bool contains(const QString &text) const;
    void clear() { m_shown.clear(); }

private:
    bool m_answer;
    std::vector<Shown> m_shown;
    Interceptor m_previous;
};

} // namespace pyt::msg
