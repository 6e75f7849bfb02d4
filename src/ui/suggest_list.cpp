/*
 * Implements SuggestList, a drop-down of suggestions under a line edit. Typing in the edit passes
 * the text to the provider and fills the list with up to kMaxEntries entries, each carrying its
 * value in Qt::UserRole; an empty result hides the list. Event filters on the edit, and on an
 * editable combo box around it, move the focus into the list on Down and close it on Escape or
 * when the focus leaves. In the list, Enter or a double click calls pick, which hides the list,
 * may copy the text into the edit, returns the focus and emits picked.
 */
#include "ui/suggest_list.h"

#include "db/database.h"
#include "ui/msg.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace pyt {

// The list is a child of the edit's top window rather than of the edit, so it can extend past the
// edit's own bounds.
SuggestList::SuggestList(QLineEdit *edit) : QListWidget(edit->window()), m_edit(edit)
{
    setFocusPolicy(Qt::StrongFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hide();
    edit->installEventFilter(this);
    // An editable combo box takes the keys and the focus for its line edit.
    m_keys = qobject_cast<QComboBox *>(edit->parentWidget());
    if (m_keys)
        m_keys->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this](const QString &t) {
        // With m_followTyping off, typing neither fills nor hides the list.
        if (!m_followTyping)
            return;
        if (t.isEmpty())
            hide(); // an emptied box offers nothing
        else
            refill(t);
    });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { pick(item, How::DoubleClick); });
}

void SuggestList::refill(const QString &typed)
{
    if (!m_provider)
        return;
    std::vector<Entry> entries;
    try {
        // Only DbError is caught; any other exception from the provider propagates out of refill.
        entries = m_provider(typed);
    } catch (const DbError &e) {
        // No suggestions this time; the box keeps what was typed.
        hide();
        msg::error(window(), e.message());
        return;
    }
    setEntries(entries);
}

void SuggestList::setEntries(const std::vector<Entry> &entries)
{
    clear();
    for (const Entry &e : entries) {
        // Entries beyond kMaxEntries are dropped, and the rest keep their order.
        if (count() >= kMaxEntries)
            break;
        auto *item = new QListWidgetItem(e.first, this);
        item->setData(Qt::UserRole, e.second);
    }
    if (count() == 0) {
        hide();
        return;
    }
    place();
    show();
    raise();
}

QVariant SuggestList::valueAt(int row) const
{
    const QListWidgetItem *it = item(row);
    return it ? it->data(Qt::UserRole) : QVariant();
}

void SuggestList::place()
{
    if (!m_edit)
        return;
    QWidget *host = parentWidget();
    const QPoint at = m_edit->mapTo(host, QPoint(0, m_edit->height()));
    // Rows are at least the font height plus 2 tall, so a small size hint still gives readable
    // rows.
    const int rowHeight = qMax(sizeHintForRow(0), fontMetrics().height() + 2);
    const int rows = qMin(count(), kMaxEntries);
    // The list sits right under the edit, as wide as the edit but no narrower than 120 pixels, and
    // tall enough for every row plus the frame: 5 rows of 20 pixels with a 1-pixel frame make 102.
    setGeometry(at.x(), at.y(), qMax(m_edit->width(), 120), rows * rowHeight + 2 * frameWidth());
}

void SuggestList::pick(QListWidgetItem *item, How how)
{
    if (!item)
        return;
    const QString text = item->text();
    const QVariant value = item->data(Qt::UserRole);
    // The list hides before the text is set, and setText does not emit textEdited, so picking does
    // not reopen the list.
    hide();
    if (m_edit) {
        if (m_takeText)
            m_edit->setText(text);
        if (m_keys)
            m_keys->setFocus();
        else
            m_edit->setFocus();
    }
    // picked is emitted last, after the edit holds the text and the focus has moved back.
    emit picked(text, value, how);
}

bool SuggestList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit || (m_keys && watched == m_keys)) {
        // ShortcutOverride is accepted too, so a window shortcut on Down or Escape cannot take the
        // key first; only KeyPress actually moves the focus or hides the list.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool open = isVisible() && count() > 0;
            if (key->key() == Qt::Key_Down && open) {
                if (event->type() == QEvent::KeyPress) {
                    setFocus();
                    setCurrentRow(0);
                }
                event->accept();
                return true;
            }
            if (key->key() == Qt::Key_Escape && isVisible()) {
                // Escape closes the list only, not the window around the box.
                event->accept();
                if (event->type() == QEvent::KeyPress)
                    hide();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // The list itself taking the focus (Down arrow, a click) keeps it open.
            QWidget *to = QApplication::focusWidget();
            if (to != this && !isAncestorOf(to))
                hide();
        }
    }
    // Keys not handled here go on to the edit or the combo box as usual.
    return QListWidget::eventFilter(watched, event);
}

void SuggestList::keyPressEvent(QKeyEvent *event)
{
    // Enter with no current row picks nothing, because pick ignores a null item, and the key is
    // not passed on.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        pick(currentItem(), How::Enter);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        hide();
        if (m_keys)
            m_keys->setFocus();
        else if (m_edit)
            m_edit->setFocus();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void SuggestList::focusOutEvent(QFocusEvent *event)
{
    QListWidget::focusOutEvent(event);
    QWidget *to = QApplication::focusWidget();
    // A popup taking the focus, such as a context menu, leaves the list open.
    if (to != m_edit.data() && (!m_keys || to != m_keys.data()) &&
        event->reason() != Qt::PopupFocusReason)
        hide();
}

} // namespace pyt
