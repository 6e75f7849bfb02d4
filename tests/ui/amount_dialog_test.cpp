/*
 * Checks that myinputForm1 opens on 0 and accepts only an amount of at least 0.01. accept() checks
 * Edit1, shows a message and stays open on bad input, and amount() then gives the typed value as
 * exact money.
 */
#include "ui/amount_dialog.h"
#include "ui/msg.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace pyt {
namespace {

TEST(AmountDialog, OffersZeroAndClosesOnlyOnAnAmountAboveZero)
{
    myinputForm1 dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("输入："));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("已交金额："));
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("0"));
    EXPECT_NE(dialog.Edit1->validator(), nullptr);

    struct Case
    {
        const char *typed;
        const char *message; // empty: accepted
    };
    const Case cases[] = {
        {"0", "已交金额不能小于0.01。"},
        {"", "已交金额必须是数字。"},
        {"x1", "已交金额必须是数字。"},
        {"-3", "已交金额不能小于0.01。"},
        {" 12.5 ", ""},
    };
    msg::Recorder shown;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        shown.clear();
        // Reset before each try so an earlier acceptance can't carry into this case's result.
        dialog.setResult(QDialog::Rejected);
        dialog.Edit1->setText(QString::fromUtf8(c.typed));
        dialog.accept();
        const bool accepted = QString::fromUtf8(c.message).isEmpty();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, accepted);
        EXPECT_EQ(shown.lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(dialog.amount().has_value(), accepted);
    }
    EXPECT_EQ(dialog.text(), QStringLiteral("12.5"));
    // Spaces are trimmed off, and 12.5 yuan is 1250 fen.
    EXPECT_EQ(*dialog.amount(), Money::fromFen(1250));
}

} // namespace
} // namespace pyt
