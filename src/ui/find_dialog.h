#pragma once

#include <QDateTime>
#include <QDialog>
#include <QStringList>
#include <optional>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;

namespace pyt {

// The shared find dialog: a field list filled by the caller and a text box, or a date or time
// picker when the field's name says it holds a date ("日期") or a time ("时间").
class findForm1 : public QDialog
{
    Q_OBJECT
public:
    enum class Input { Text, Date, Time };

    explicit findForm1(QWidget *parent = nullptr);

    // Fills the field list; the first entry is preselected.
    void setFields(const QStringList &names);

    QString fieldName() const;
    Input input() const;
    // The typed text (for a text field) as typed, never trimmed: a search finds what was typed.
    QString text() const;
    // The picked value (for a date or time field).
    QDateTime pickedValue() const;

    static Input inputFor(const QString &fieldName);

    QLineEdit *Edit1;
    QDateTimeEdit *DateTimePicker1;
    QComboBox *ComboBox1;

private:
    void fieldChanged();
};

// What the user asked for after OK: the field's name and the typed text or the picked value.
struct FindRequest
{
    QString field;
    findForm1::Input input = findForm1::Input::Text;
    QString text;
    QDateTime picked;
};

// Opens the dialog modally; nothing when the user cancels.
std::optional<FindRequest> askFind(const QStringList &fields, QWidget *parent);

} // namespace pyt
