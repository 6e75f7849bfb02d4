#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace pyt {

// The small input dialog "添加：": one prompt, one line of text, "确定" and "取消".
class TlabelAdForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TlabelAdForm1(QWidget *parent = nullptr);

    void setPrompt(const QString &prompt);
    void setText(const QString &text);
    QString text() const;
    QLineEdit *edit() const { return m_edit; }

    // The text typed when confirmed, nothing when cancelled.
    static std::optional<QString> ask(QWidget *parent, const QString &prompt,
                                      const QString &text = {});

private:
    QLabel *m_prompt;
    QLineEdit *m_edit;
};

// How a window asks for a text; tests put their own answer in its place.
using TextAsker = std::function<std::optional<QString>(QWidget *parent, const QString &prompt,
                                                       const QString &text)>;

} // namespace pyt
