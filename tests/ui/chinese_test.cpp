/*
 * Checks that standard dialog buttons, message box buttons and the default locale's month and day
 * names come out in Chinese, with zh_CN as the locale.
 */
#include <QDialogButtonBox>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The test program installs the same translations and locale as the program at start.
TEST(Chinese, StandardButtonsAndDatesSpeakChinese)
{
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                         QDialogButtonBox::No);
    const struct
    {
        QDialogButtonBox::StandardButton button;
        const char *text;
    } cases[] = {{QDialogButtonBox::Ok, "确定"},
                 {QDialogButtonBox::Cancel, "取消"},
                 {QDialogButtonBox::Yes, "是"},
                 {QDialogButtonBox::No, "否"}};
    // Mnemonic marks are removed before comparing: the & and any (Y) or (N) added to the text.
    for (const auto &c : cases)
        EXPECT_EQ(box.button(c.button)
                      ->text()
                      .remove(QLatin1Char('&'))
                      .remove(QStringLiteral("(Y)"))
                      .remove(QStringLiteral("(N)")),
                  QString::fromUtf8(c.text));
    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
    // Qt numbers months and days from 1, so 3 is March and 1 is Monday.
    EXPECT_EQ(QLocale().monthName(3), QStringLiteral("三月"));
    EXPECT_EQ(QLocale().dayName(1), QStringLiteral("星期一"));
}

TEST(Chinese, MessageBoxButtonsSpeakChinese)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示："), QStringLiteral("删除？"),
                    QMessageBox::Yes | QMessageBox::No);
    // Only the start is compared, which leaves room for a mnemonic suffix after the word.
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")));
    EXPECT_TRUE(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("否")));
}

} // namespace
