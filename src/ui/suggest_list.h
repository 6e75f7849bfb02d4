#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

namespace pyt {

// The hidden list under a text box that offers up to ten entries while the user types.
// Down arrow in the box moves into the list and selects the first entry; Enter or a double click
// picks; the list hides when the focus leaves the box for anything but the list, on Escape and
// after a pick; emptying the box offers nothing. Works inside an editable combo box too.
//
//   auto *names = new SuggestList(nameEdit1);
//   names->setProvider([this](const QString &t) { return logic.namesLike(t); });
//   connect(names, &SuggestList::picked, this, [this](const QString &text, const QVariant &v,
//           SuggestList::How how) { ... });
class SuggestList : public QListWidget
{
    Q_OBJECT
public:
    using Entry = std::pair<QString, QVariant>; // shown text, carried value
    using Provider = std::function<std::vector<Entry>(const QString &typed)>;
    enum class How { Enter, DoubleClick };

    // Lives in the edit's window, placed just under the edit, hidden.
    explicit SuggestList(QLineEdit *edit);

    void setProvider(Provider provider) { m_provider = std::move(provider); }
    // Typing refills the list (on by default); off: the window calls refill() itself.
    void setFollowTyping(bool on) { m_followTyping = on; }
    // Puts the picked text into the edit (on by default).
    void setTakeText(bool on) { m_takeText = on; }
    static constexpr int kMaxEntries = 10;

    // Asks the provider for the text; shows the list when it offers something, else hides it.
    void refill(const QString &typed);
    void setEntries(const std::vector<Entry> &entries);
    QVariant valueAt(int row) const;
    QLineEdit *edit() const { return m_edit; }

signals:
    void picked(const QString &text, const QVariant &value, pyt::SuggestList::How how);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void place();
    void pick(QListWidgetItem *item, How how);

    QPointer<QLineEdit> m_edit;
    QPointer<QWidget> m_keys; // the combo box around the edit, when there is one
    Provider m_provider;
    bool m_followTyping = true;
    bool m_takeText = true;
};

} // namespace pyt
