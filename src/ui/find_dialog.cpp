/*
 * Builds the modal find dialog and turns its answer into a FindRequest. The constructor lays out a
 * value row that holds both the text box and the date-time picker, then a field row with the combo
 * box. setFields fills the combo and calls fieldChanged, which reads the chosen field's name
 * through inputFor and shows only the matching editor. askFind runs the dialog with exec and, on
 * OK, copies the field name, the input kind, the typed text and the picked value into the request.
 */
#include "ui/find_dialog.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pyt {

findForm1::findForm1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("findForm1"));
    setWindowTitle(QStringLiteral("查找："));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(220);
    // The picker starts at the current date and time and stays hidden until a date or time field
    // is chosen.
    DateTimePicker1 = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->hide();
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(140);

    // The text box and the picker share one place; only one shows at a time.
    auto *valueRow = new QHBoxLayout;
    valueRow->addWidget(Edit1, 1);
    valueRow->addWidget(DateTimePicker1, 1);

    auto *fieldRow = new QHBoxLayout;
    fieldRow->addWidget(new QLabel(QStringLiteral("按字段名："), this));
    fieldRow->addWidget(ComboBox1, 1);
    fieldRow->addWidget(new QLabel(QStringLiteral("查找"), this));

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(10);
    layout->addWidget(new QLabel(QStringLiteral("输入查找内容："), this));
    layout->addLayout(valueRow);
    layout->addLayout(fieldRow);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Changing the field swaps the visible editor and its display format; setFields also calls
    // fieldChanged directly, so an empty list still leaves the text box showing.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &findForm1::fieldChanged);
    Edit1->setFocus();
}

void findForm1::setFields(const QStringList &names)
{
    ComboBox1->clear();
    ComboBox1->addItems(names);
    if (!names.isEmpty())
        ComboBox1->setCurrentIndex(0);
    fieldChanged();
}

QString findForm1::fieldName() const
{
    return ComboBox1->currentText();
}

findForm1::Input findForm1::inputFor(const QString &fieldName)
{
    // The date test runs first, so a name containing both 日期 and 时间 gets the date picker; a name
    // with neither, or an empty name, gets the text box.
    if (fieldName.contains(QStringLiteral("日期")))
        return Input::Date;
    if (fieldName.contains(QStringLiteral("时间")))
        return Input::Time;
    return Input::Text;
}

findForm1::Input findForm1::input() const
{
    return inputFor(fieldName());
}

QString findForm1::text() const
{
    return Edit1->text();
}

QDateTime findForm1::pickedValue() const
{
    return DateTimePicker1->dateTime();
}

void findForm1::fieldChanged()
{
    const Input kind = input();
    Edit1->setVisible(kind == Input::Text);
    DateTimePicker1->setVisible(kind != Input::Text);
    // For Text the picker's format is left as it was, since the picker is hidden then.
    if (kind == Input::Date)
        DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    else if (kind == Input::Time)
        DateTimePicker1->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    if (kind == Input::Text)
        Edit1->setFocus();
    else
        DateTimePicker1->setFocus();
}

std::optional<FindRequest> askFind(const QStringList &fields, QWidget *parent)
{
    findForm1 dialog(parent);
    dialog.setFields(fields);
    // 取消, Escape and the window's close button all end in reject and give nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    FindRequest request;
    request.field = dialog.fieldName();
    request.input = dialog.input();
    request.text = dialog.text();
    // text and picked are both filled whatever the kind; the caller chooses between them by
    // request.input.
    request.picked = dialog.pickedValue();
    return request;
}

} // namespace pyt
