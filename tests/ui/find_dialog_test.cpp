/*
 * Tests that findForm1 offers a plain text box or a date/time picker depending on the chosen
 * field, and that typed text comes back exactly as typed. The input kind is read through
 * `input()`, and the visible widget through Edit1 and DateTimePicker1.
 */
#include "ui/find_dialog.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace pyt {
namespace {

TEST(FindDialog, FieldNameChoosesTextBoxDatePickerOrTimePicker)
{
    struct Case
    {
        QString field;
        findForm1::Input input;
        QString format;
    };
    // Each case pairs a field with the input it should get. Only the two picker cases also check
    // the display format.
    const Case cases[] = {
        {QStringLiteral("商品名称"), findForm1::Input::Text, QString()},
        {QStringLiteral("出货日期"), findForm1::Input::Date, QStringLiteral("yyyy-MM-dd")},
        {QStringLiteral("出货时间"), findForm1::Input::Time, QStringLiteral("HH:mm:ss")},
        {QStringLiteral("单号"), findForm1::Input::Text, QString()},
    };
    findForm1 dialog;
    QStringList names;
    for (const Case &c : cases)
        names << c.field;
    dialog.setFields(names);
    // The dialog is shown so that isVisible reports which of the two inputs the field switched on;
    // on a hidden dialog both would read false.
    dialog.show();
    EXPECT_EQ(dialog.fieldName(), names.first()) << "first entry preselected";
    for (const Case &c : cases) {
        dialog.ComboBox1->setCurrentText(c.field);
        EXPECT_EQ(dialog.input(), c.input) << c.field.toStdString();
        EXPECT_EQ(dialog.Edit1->isVisible(), c.input == findForm1::Input::Text);
        EXPECT_EQ(dialog.DateTimePicker1->isVisible(), c.input != findForm1::Input::Text);
        if (!c.format.isEmpty())
            EXPECT_EQ(dialog.DateTimePicker1->displayFormat(), c.format);
    }
}

TEST(FindDialog, TypedTextIsKeptExactly)
{
    findForm1 dialog;
    dialog.setFields({QStringLiteral("商品名称")});
    // Spaces, percent, underscore and a quote all survive: the text is neither trimmed nor
    // escaped.
    dialog.Edit1->setText(QStringLiteral(" 50%_'x "));
    EXPECT_EQ(dialog.text(), QStringLiteral(" 50%_'x "));
}

} // namespace
} // namespace pyt
