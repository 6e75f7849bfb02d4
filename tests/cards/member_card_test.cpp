/*
 * Tests the member-card dialog, the card list window and the card-type window against the seeded
 * home database, checking the stored FEICA and FEICAtype rows after each action. The fixture fixes
 * the clock and the operator name so that whole card rows can be compared as one joined string.
 * msg::Recorder captures every message box, so each refusal is checked by its text while nothing
 * is written. The seeded card types have ctype 0 to 7, and new cards, types and edits are checked
 * against them.
 */
#include "common/fixture.h"
#include "db/textfmt.h"
#include "people/card_type.h"
#include "people/card_type_window.h"
#include "people/member_card.h"
#include "people/member_card_dialog.h"
#include "people/member_card_window.h"
#include "ui/data_grid.h"
#include "ui/msg.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace pyt::testing {
namespace {

class MemberCardTest : public HomeFixture
{
protected:
    // The fixed date is what appears as the last field of card(), and the operator name lands in
    // its wanID field.
    void SetUp() override
    {
        HomeFixture::SetUp();
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(10, 0, 0)));
        ctx().operatorName = "店长";
    }

    // Joins a card's columns with '|' in a fixed order: catype, usfei, jinfen, feilu, cisu, cName,
    // szOrga, yaofei, wandan, wanID, YesDenLuMi, riji. ifnull guards the two columns that may be
    // NULL, since SQLite's || with a NULL makes the whole string NULL. It returns an invalid
    // value, and so an empty string, when no card has that number.
    QString card(const QString &number)
    {
        return db()
            .scalar("select catype||'|'||usfei||'|'||jinfen||'|'||feilu||'|'||cisu||'|'||cName"
                    "||'|'||szOrga||'|'||yaofei||'|'||wandan||'|'||ifnull(wanID,'')||'|'||"
                    "YesDenLuMi||'|'||"
                    "ifnull(riji,'') from FEICA where CAHO=?",
                    {number})
            .toString();
    }

    qint64 cards() { return db().scalar("select count(*) from FEICA").toLongLong(); }
};

TEST_F(MemberCardTest, ANewCardStartsWithItsTypesThresholdsAndRate)
{
    msg::Recorder boxes;
    // With no card given, the dialog adds a new card.
    TaddfeiForm1 dialog(ctx(), std::nullopt);
    EXPECT_EQ(dialog.windowTitle(), "添加一个会员");
    EXPECT_EQ(dialog.typeComboBox1->currentText(), "消费普通卡");
    EXPECT_EQ(dialog.stateComboBox2->currentText(), "启用");
    EXPECT_EQ(dialog.kindComboBox3->currentText(), "零售客户");

    // Picking a type fills the thresholds and rate from that type: silver gives 500 turnover, 1
    // point and rate 98.
    dialog.typeComboBox1->setCurrentText("消费银卡");
    EXPECT_EQ(dialog.usfeiEdit7->text(), "500");
    EXPECT_EQ(dialog.jinfenEdit10->text(), "1");
    EXPECT_EQ(dialog.feiluEdit9->text(), "98");
    dialog.cahoEdit1->setText("8800123");
    // State and kind are stored as their list indexes, so they show up as yaofei 1 and wandan 2 in
    // the row below.
    dialog.stateComboBox2->setCurrentIndex(1);
    dialog.kindComboBox3->setCurrentIndex(2);
    dialog.okButton->click();

    EXPECT_TRUE(boxes.shown().empty());
    // The fields read: type 2, turnover 500, points 1, rate 98, count 0, name and organisation
    // "-", state 1, kind 2, the operator, 晓舟, and the fixed date.
    EXPECT_EQ(card("8800123"), "2|500|1|98|0|-|-|1|2|店长|晓舟|2026-03-15");
    EXPECT_TRUE(dialog.cahoEdit1->text().isEmpty()); // ready for the next card

    // The same number a second time is refused, and the count stays at one card.
    dialog.cahoEdit1->setText("8800123");
    dialog.okButton->click();
    EXPECT_EQ(boxes.lastText(), "该卡号已经有了!!");
    EXPECT_EQ(boxes.lastCaption(), "提示：");
    EXPECT_EQ(cards(), 1);
}

TEST_F(MemberCardTest, ACountOrRateThatIsNoNumberIsRefused)
{
    struct Case
    {
        const char *count;
        const char *rate;
        const char *message;
    };
    // The rate is refused unless it is a finite number from 0 to 100, so "nan", "inf" and "1e308"
    // fail as not a number. The count must be a whole number that is not negative.
    const Case cases[] = {
        {"abc", "98", "消费次数必须是整数。"},   {"1.5", "98", "消费次数必须是整数。"},
        {"-1", "98", "消费次数不能小于0。"},     {"3", "9x", "优惠率必须是数字。"},
        {"3", "", "优惠率必须是数字。"},         {"3", "nan", "优惠率必须是数字。"},
        {"3", "inf", "优惠率必须是数字。"},      {"3", "1e308", "优惠率必须是数字。"},
        {"3", "-5", "优惠率必须在0到100之间。"}, {"3", "100.01", "优惠率必须在0到100之间。"}};
    for (const Case &c : cases) {
        // A fresh recorder and dialog for each case, so lastText can only come from this case.
        msg::Recorder boxes;
        TaddfeiForm1 dialog(ctx(), std::nullopt);
        dialog.cahoEdit1->setText("8800200");
        dialog.cisuEdit8->setText(c.count);
        dialog.feiluEdit9->setText(c.rate);
        dialog.okButton->click();
        EXPECT_EQ(boxes.lastText(), QString::fromUtf8(c.message)) << c.count << " " << c.rate;
        EXPECT_EQ(cards(), 0);
    }
}

TEST_F(MemberCardTest, ChangingACardKeepsWhatItHasEarned)
{
    db().exec("insert into FEICA (CAHO,catype,cName,usfei,jinfen,cisu,feilu) "
              "values ('8800300',0,'张三',1234,77,9,100)");
    db().exec("insert into FEICA (CAHO,catype,cName) values ('8800301',0,'李四')");
    const qint64 id = db().scalar("select ID from FEICA where CAHO='8800300'").toLongLong();
    msg::Recorder boxes;
    {
        // Passing the found card opens the dialog in change mode, filled from the stored row.
        TaddfeiForm1 dialog(ctx(), MemberCards(db(), "晓舟").find(id));
        EXPECT_EQ(dialog.windowTitle(), "修改：");
        EXPECT_EQ(dialog.okButton->text(), "修改");
        EXPECT_EQ(dialog.nameEdit2->text(), "张三");
        EXPECT_EQ(dialog.cisuEdit8->text(), "9");
        dialog.cahoEdit1->setText("8800301"); // another card's number
        dialog.okButton->click();
        EXPECT_EQ(boxes.lastText(), "该卡号已经有了!!");

        // The card's own number is accepted again, so the duplicate check leaves out the card
        // being changed.
        dialog.cahoEdit1->setText("8800300");
        dialog.typeComboBox1->setCurrentText("消费铜卡");
        dialog.nameEdit2->setText("张三丰");
        dialog.okButton->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Turnover 1234, points 77 and count 9 are kept. The rate moves from 100 to the copper type's
    // 99, and the type becomes 1.
    EXPECT_EQ(card("8800300").section('|', 0, 5), "1|1234|77|99|9|张三丰");
}

TEST_F(MemberCardTest, CardsReferToTheirTypesNumberNotItsPlaceInTheList)
{
    CardTypes types(db());
    CardType extra;
    extra.CAHOtype = "钻石卡";
    extra.usfei = yuan("5000");
    extra.feilu = percent("90");
    // New types take the next ctype, 8 after the seeded 0 to 7.
    EXPECT_EQ(types.add(extra), 8);
    types.remove(db().scalar("select ID from FEICAtype where ctype=3").toLongLong());
    extra.CAHOtype = "至尊卡";
    // Removing ctype 3 does not free its number: the next type gets 9.
    EXPECT_EQ(types.add(extra), 9);

    TaddfeiForm1 dialog(ctx(), std::nullopt);
    ASSERT_EQ(dialog.typeComboBox1->count(), 9);
    // There are eight seeded types, less one removed, plus two added, so index 8 is the last
    // entry. Its ctype, 9, is what is stored.
    dialog.typeComboBox1->setCurrentIndex(8);
    EXPECT_EQ(dialog.typeComboBox1->currentText(), "至尊卡");
    dialog.cahoEdit1->setText("8800400");
    dialog.okButton->click();
    EXPECT_EQ(card("8800400").section('|', 0, 0), "9");
}

TEST_F(MemberCardTest, CardListShowsCodesAsTexts)
{
    db().exec("insert into FEICA (CAHO,catype,cName,yaofei,wandan) values "
              "('8800500',2,'王五',1,2), ('8800501',42,'赵六',3,1)");
    TfeiForm1 window(ctx());
    EXPECT_EQ(window.windowTitle(), "会员或客户管理：");
    DataGrid *grid = window.feiDBGrid1;
    ASSERT_EQ(grid->rowCountFetched(), 2);
    const auto cell = [grid](int row, const char *field) {
        return grid->cellText(row, grid->columnOf(field));
    };
    EXPECT_EQ(cell(0, "catype"), "消费银卡");
    EXPECT_EQ(cell(0, "yaofei"), "挂失");
    EXPECT_EQ(cell(0, "wandan"), "公司");
    // A type number with no type left is shown as the bare number.
    EXPECT_EQ(cell(1, "catype"), "42"); // its type is gone
    EXPECT_EQ(cell(1, "yaofei"), "作废");
    EXPECT_EQ(cell(1, "wandan"), "国家单位");

    // Built with false, the recorder answers no to questions, so the first delete keeps both
    // cards. setAnswer(true) lets the second one go ahead.
    msg::Recorder boxes(false);
    grid->selectRow(0);
    window.deleteCard();
    EXPECT_EQ(boxes.lastText(), "删除后将不能恢复，真的决定要删除吗？");
    EXPECT_EQ(boxes.lastCaption(), "警告:");
    EXPECT_EQ(cards(), 2);
    boxes.setAnswer(true);
    window.deleteCard();
    EXPECT_EQ(cards(), 1);
}

TEST_F(MemberCardTest, CardListEditsCellsWithTheDialogsChecksAndDeletesSeveralRows)
{
    db().exec("insert into FEICA (CAHO,catype,cName,cisu,feilu) values "
              "('8800600',0,'王五',3,95), ('8800601',0,'赵六',1,100), ('8800602',0,'钱七',0,100)");
    msg::Recorder boxes;
    TfeiForm1 window(ctx());
    window.resize(1100, 400);
    // The window is shown and made active because the F2 editing further down needs real keyboard
    // focus.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    DataGrid *grid = window.feiDBGrid1;
    const auto at = [grid](int row, const char *field) {
        return grid->model()->index(row, grid->columnOf(field));
    };
    // Numbers, names and remarks are edited in place; codes and sums are not.
    EXPECT_TRUE(grid->model()->flags(at(0, "CAHO")) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->model()->flags(at(0, "bazu")) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->model()->flags(at(0, "usfei")) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->model()->flags(at(0, "catype")) & Qt::ItemIsEditable);

    // Each case starts from the row the previous cases left. Refused edits leave it unchanged, and
    // accepted ones carry forward: rate 87.5, then the new name, then the new number.
    const struct
    {
        const char *field, *typed, *message, *stored;
    } cases[] = {
        {"CAHO", "8800601", "该卡号已经有了!!", "8800600|王五|3|95"},
        {"CAHO", " ", "卡号不能为空！", "8800600|王五|3|95"},
        {"cisu", "2.5", "消费次数必须是整数。", "8800600|王五|3|95"},
        {"feilu", "120", "优惠率必须在0到100之间。", "8800600|王五|3|95"},
        {"feilu", "87.5", "", "8800600|王五|3|87.5"},
        {"cName", "王五一", "", "8800600|王五一|3|87.5"},
        {"CAHO", "8800699", "", "8800699|王五一|3|87.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        // setData returns false exactly when a message was shown and nothing was stored.
        const bool taken = grid->model()->setData(at(0, c.field), QString::fromUtf8(c.typed));
        QCoreApplication::processEvents();
        EXPECT_EQ(taken, QString::fromUtf8(c.message).isEmpty());
        EXPECT_EQ(boxes.lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(db().scalar("select CAHO||'|'||cName||'|'||cisu||'|'||feilu from FEICA "
                              "order by ID limit 1")
                      .toString(),
                  QString::fromUtf8(c.stored));
    }
    // After the number edit the grid itself shows the new number, not only the database.
    EXPECT_EQ(grid->cellText(0, grid->columnOf("CAHO")), "8800699");

    // Typed in the cell's own editor: F2, the text, Return.
    grid->setFocus();
    // Row 2 is card 8800602, in ID order.
    grid->setCurrentIndex(at(2, "bazu"));
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(editor));
    QTest::keyClicks(editor, "VIP-2");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(db().scalar("select bazu from FEICA where CAHO='8800602'").toString(), "VIP-2");

    // Two rows picked with Ctrl go together after one question.
    grid->clearSelection();
    // Two separate Select|Rows calls, as a Ctrl-click on each row would make.
    grid->selectionModel()->select(at(0, "CAHO"),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->selectionModel()->select(at(2, "CAHO"),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(grid->selectedRowNumbers(), (QList<int>{0, 2}));
    boxes.clear();
    window.deleteCard();
    // Exactly one question covers both rows, and only 8800601 is left.
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(db().scalar("select group_concat(CAHO) from FEICA").toString(), "8800601");
    // Saves a picture of the window, to the path in PUYITONG_KEEP_CARDS when set, otherwise to
    // cards.png in the home directory.
    window.grab().save(qEnvironmentVariable("PUYITONG_KEEP_CARDS", home() + "/cards.png"));
}

TEST_F(MemberCardTest, TypeWindowAddsChangesAndReloadsTheTillsList)
{
    // A nonzero xiaotype other than 1 must still count as a turnover type, as the radio button
    // check below shows.
    db().exec("update FEICAtype set xiaotype=5 where ctype=1");
    msg::Recorder boxes;
    TfeitypeForm1 window(ctx());
    // A new type's rate field starts at 100.
    EXPECT_EQ(window.feiluEdit4->text(), "100");
    window.typeDBGrid1->selectRow(1);
    window.showRow(1);
    EXPECT_EQ(window.nameEdit1->text(), "消费铜卡");
    EXPECT_TRUE(window.xiaoRadioButton1->isChecked());
    window.showRow(4);
    EXPECT_TRUE(window.jinRadioButton2->isChecked());

    window.nameEdit1->setText(" ");
    // A blank name is refused, and the window's type list stays at the eight seeded types.
    window.addType();
    EXPECT_EQ(boxes.lastText(), "卡类不能为空！");
    EXPECT_EQ(dm().cardTypes().size(), 8u);

    window.nameEdit1->setText("积分钻石卡");
    window.usfeiEdit2->setText("0");
    window.jinfenEdit3->setText("5000");
    // A rate or turnover that is not a figure of its kind writes nothing: a rate of "nan" once
    // sold at 0 %, one of -5 paid the customer out.
    struct Bad
    {
        const char *turnover, *rate, *message;
    };
    // Each bad case keeps the other figure valid, so the message names the field at fault.
    // Turnover must be between 0 and 9999999999.99, and the rate a finite number from 0 to 100.
    const Bad bad[] = {
        {"0", "九十", "费率必须是数字。"},
        {"0", "nan", "费率必须是数字。"},
        {"0", "inf", "费率必须是数字。"},
        {"0", "-inf", "费率必须是数字。"},
        {"0", "1e308", "费率必须是数字。"},
        {"0", "-5", "费率必须在0到100之间。"},
        {"nan", "90", "累计消费必须是数字。"},
        {"-1", "90", "累计消费不能小于0。"},
        {"10000000000", "90", "累计消费不能大于9999999999.99。"},
    };
    for (const Bad &b : bad) {
        window.usfeiEdit2->setText(b.turnover);
        window.feiluEdit4->setText(b.rate);
        window.addType();
        EXPECT_EQ(boxes.lastText(), QString::fromUtf8(b.message)) << b.turnover << " " << b.rate;
        EXPECT_EQ(db().scalar("select count(*) from FEICAtype").toInt(), 8);
    }
    // With valid figures the type is added as ctype 8. It is a points type, so xiaotype is false,
    // and the till's list grows to 9.
    window.usfeiEdit2->setText("0");
    window.feiluEdit4->setText("90");
    window.addType();
    ASSERT_EQ(dm().cardTypes().size(), 9u);
    EXPECT_EQ(dm().cardTypes().back().CAHOtype, "积分钻石卡");
    EXPECT_EQ(dm().cardTypes().back().ctype, 8);
    EXPECT_FALSE(dm().cardTypes().back().xiaotype);

    window.typeDBGrid1->selectRow(8);
    window.feiluEdit4->setText("88");
    // Changing a type keeps its ctype, so cards of that type keep pointing to it.
    window.changeType();
    EXPECT_EQ(dm().cardTypes().back().feilu, percent("88"));
    EXPECT_EQ(dm().cardTypes().back().ctype, 8);
}

} // namespace
} // namespace pyt::testing
