/*
 * Tests SuggestList, the drop-down under a QLineEdit that asks a provider for entries as the user
 * types and emits `picked` with the text, value and how it was chosen. It also tests
 * msg::Recorder's answers and captions. The fixture gives a fake provider and a second focusable
 * button, and records every pick.
 */
#include "db/database.h"
#include "ui/msg.h"
#include "ui/suggest_list.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace pyt {
namespace {

class SuggestListTest : public ::testing::Test
{
protected:
    // The provider returns 15 entries, typed text plus 0–14 with value i*10, and none when the
    // typed text is blank after trimming.
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        other = new QPushButton("x", &window);
        layout->addWidget(edit);
        layout->addWidget(other);
        layout->addStretch();
        window.resize(300, 400);
        list = new SuggestList(edit);
        list->setProvider([](const QString &typed) {
            std::vector<SuggestList::Entry> out;
            for (int i = 0; i < 15 && !typed.trimmed().isEmpty(); ++i)
                out.emplace_back(typed + QString::number(i), i * 10);
            return out;
        });
        QObject::connect(list, &SuggestList::picked,
                         [this](const QString &t, const QVariant &v, SuggestList::How how) {
                             picks.push_back({t, v.toInt(), how});
                         });
        // The window is activated and focused, and pending events are processed, so that key
        // clicks and focus changes in the tests land on the edit.
        window.show();
        window.activateWindow();
        edit->setFocus();
        QApplication::processEvents();
    }

    struct Pick
    {
        QString text;
        int value;
        SuggestList::How how;
    };
    QWidget window;
    QLineEdit *edit = nullptr;
    QPushButton *other = nullptr;
    SuggestList *list = nullptr;
    std::vector<Pick> picks;
};

TEST_F(SuggestListTest, TypingOffersAtMostTenUnderTheEdit)
{
    QTest::keyClicks(edit, "ab");
    EXPECT_TRUE(list->isVisible());
    // Fifteen entries are offered but only ten are listed. QRect::bottom is top+height−1, so top
    // == bottom+1 puts the list right under the edit.
    EXPECT_EQ(list->count(), 10);
    EXPECT_EQ(list->geometry().top(), edit->geometry().bottom() + 1);
    EXPECT_EQ(list->geometry().left(), edit->geometry().left());
    // "ab " is cleared and a lone space typed; it trims to empty, the provider returns nothing and
    // the list hides.
    QTest::keyClicks(edit, " ");
    edit->clear();
    QTest::keyClicks(edit, " ");
    EXPECT_FALSE(list->isVisible()); // nothing to offer
}

TEST_F(SuggestListTest, ADatabaseErrorHidesTheListAndSaysSo)
{
    QTest::keyClicks(edit, "ab");
    ASSERT_TRUE(list->isVisible());
    // Once the provider throws, typing still goes into the edit. The list hides and one error box
    // shows the DbError's message.
    list->setProvider([](const QString &) -> std::vector<SuggestList::Entry> {
        throw DbError("database is locked", "select cName from Sainbin");
    });
    msg::Recorder boxes;
    QTest::keyClicks(edit, "c");
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(edit->text(), "abc");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastCaption(), QStringLiteral("错误："));
    EXPECT_EQ(boxes.lastText(), "database is locked");
}

TEST_F(SuggestListTest, DownArrowThenEnterPicksTheFirst)
{
    QTest::keyClicks(edit, "ab");
    // Down from the edit moves focus into the list at row 0. A second Down reaches row 1, "ab1"
    // with value 10, and Enter writes it to the edit and hides the list.
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentRow(), 0);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].text, "ab1");
    EXPECT_EQ(picks[0].value, 10);
    EXPECT_EQ(picks[0].how, SuggestList::How::Enter);
    EXPECT_EQ(edit->text(), "ab1");
    EXPECT_FALSE(list->isVisible());
}

TEST_F(SuggestListTest, DoubleClickPicksAndFocusElsewhereHides)
{
    QTest::keyClicks(edit, "q");
    QListWidgetItem *third = list->item(2);
    // The double-click signal is emitted directly; the third item for "q" is "q2" with value 20.
    emit list->itemDoubleClicked(third);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].how, SuggestList::How::DoubleClick);
    EXPECT_EQ(picks[0].value, 20);

    QTest::keyClicks(edit, "w");
    ASSERT_TRUE(list->isVisible());
    // Processing events delivers the focus change, and the list hides once the edit loses focus.
    other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
}

TEST(Messages, RecorderAnswersAndKeepsCaptions)
{
    // A recorder built with false answers no to questions, so confirmDelete returns false. The
    // captions differ in punctuation (警告, 警告:, 错误：, 提示：) and are pinned exactly.
    msg::Recorder rec(false);
    EXPECT_FALSE(msg::confirmDelete(nullptr));
    msg::warn(nullptr, "库存不足");
    msg::error(nullptr, "修改失败!");
    ASSERT_EQ(rec.shown().size(), 3u);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("删除后将不能恢复，真的决定要删除吗？"));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("警告"));
    EXPECT_EQ(rec.shown()[1].caption, QStringLiteral("警告:"));
    EXPECT_EQ(rec.lastCaption(), QStringLiteral("错误："));
    rec.setAnswer(true);
    EXPECT_TRUE(msg::ask(nullptr, "继续？"));
    EXPECT_EQ(rec.shown().back().caption, QStringLiteral("提示："));
}

} // namespace
} // namespace pyt
