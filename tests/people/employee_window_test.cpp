// The employee window: adding and changing accounts, and the rule applied when it closes.

#include "common/fixture.h"
#include "db/password.h"
#include "db/textfmt.h"
#include "people/jibenxing_window.h"
#include "people/rights.h"
#include "print/table_print_form.h"
#include "ui/data_grid.h"
#include "ui/msg.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace pyt::testing {

namespace {

// Helpers read an account's stored rights and password by login, tick rights by value, and find a
// login's row in the grid.
class EmployeeWindowTest : public HomeFixture
{
protected:
    qint64 rightsOf(const QString &login)
    {
        return db()
            .scalar(QStringLiteral("select jiexian from Jibenxing where denNAME=?"), {login})
            .toLongLong();
    }
    QString storedPassword(const QString &login)
    {
        return db()
            .scalar(QStringLiteral("select MIMA from Jibenxing where denNAME=?"), {login})
            .toString();
    }
    // Ticks every entry whose stored value equals the one given; the list shows the same text
    // twice, so the value, not the text, identifies a right.
    void tick(TJibenxingForm1 &w, qint64 value)
    {
        for (int i = 0; i < w.rightsList()->count(); ++i)
            if (w.rightsList()->item(i)->data(Qt::UserRole).toLongLong() == value)
                w.rightsList()->item(i)->setCheckState(Qt::Checked);
    }
    // Searches only the rows the grid has fetched; -1 means the login is not among them.
    int rowOf(TJibenxingForm1 &w, const QString &login)
    {
        for (int r = 0; r < w.grid()->rowCountFetched(); ++r)
            if (w.grid()->value(r, QStringLiteral("denNAME")).toString() == login)
                return r;
        return -1;
    }
};

// The prompt expected on closing whenever no account holds every right.
const QString kMessage =
    QStringLiteral("由于没有全部权限的账号，自动为你增加了\"Admin\"全部权限的账!");

} // namespace

TEST_F(EmployeeWindowTest, RightsListKeepsTheOrderAndBothExpenseRows)
{
    TJibenxingForm1 w(ctx());
    // Seventeen entries; entries 6 and 11 both read 支出管理 but carry different values, 0x2000 and
    // 0x40000, so both must stay.
    ASSERT_EQ(w.rightsList()->count(), 17);
    EXPECT_EQ(w.rightsList()->item(6)->text(), QStringLiteral("支出管理"));
    EXPECT_EQ(w.rightsList()->item(6)->data(Qt::UserRole).toLongLong(), 0x2000);
    EXPECT_EQ(w.rightsList()->item(11)->text(), QStringLiteral("支出管理"));
    EXPECT_EQ(w.rightsList()->item(11)->data(Qt::UserRole).toLongLong(), 0x40000);
    // The all-rights box ticks every entry, giving kAllRights, and a second click clears them to
    // 0.
    w.allRightsBox()->click();
    EXPECT_EQ(w.tickedRights(), kAllRights);
    w.allRightsBox()->click();
    EXPECT_EQ(w.tickedRights(), 0);
}

TEST_F(EmployeeWindowTest, FieldsFollowTheFormOrderAndEnterMovesOn)
{
    TJibenxingForm1 w(ctx());
    // nullptr stands for the date edit, which sits between the QQ field and the remark in the tab
    // order.
    const char *order[] = {"职工编号：", "职工姓名：", "简名：",    "所在部门：",
                           "联系电话：", "手机：",     "QQ号：",    nullptr,
                           "备注：",     "登录账号：", "登录密码："};
    std::vector<QWidget *> chain;
    for (const char *c : order)
        chain.push_back(c ? static_cast<QWidget *>(w.field(QString::fromUtf8(c)))
                          : static_cast<QWidget *>(w.dateField()));
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        QWidget *next = chain[i]->nextInFocusChain();
        // Widgets that take no focus and widgets inside the current field, such as a date edit's
        // own editor, are skipped, so only the next form field counts.
        while (next && (next->focusPolicy() == Qt::NoFocus || chain[i]->isAncestorOf(next)))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, chain[i + 1]) << i;
    }
    EXPECT_EQ(w.field(QStringLiteral("登录密码："))->echoMode(), QLineEdit::Password);

    // Shown so focus changes take effect; Return then moves on like Tab, also out of the date
    // edit.
    w.show();
    w.field(QStringLiteral("QQ号："))->setFocus();
    QTest::keyClick(w.field(QStringLiteral("QQ号：")), Qt::Key_Return);
    EXPECT_EQ(w.focusWidget(), w.dateField());
    QTest::keyClick(w.dateField(), Qt::Key_Return);
    EXPECT_EQ(w.focusWidget(), w.field(QStringLiteral("备注：")));
}

TEST_F(EmployeeWindowTest, AddNeedsNumberAndLoginAndModifyKeepsAnUntouchedPassword)
{
    msg::Recorder shown;
    TJibenxingForm1 w(ctx());
    w.field(QStringLiteral("职工姓名："))->setText(QStringLiteral("李娜"));
    w.field(QStringLiteral("登录账号："))->setText(QStringLiteral("lina"));
    w.field(QStringLiteral("登录密码："))->setText(QStringLiteral("secret"));
    w.addEmployee(); // no employee number yet
    EXPECT_EQ(rowOf(w, QStringLiteral("lina")), -1);

    w.field(QStringLiteral("职工编号："))->setText(QStringLiteral("0002"));
    tick(w, 0x2000);
    tick(w, 0x800000);
    w.addEmployee();
    ASSERT_GE(rowOf(w, QStringLiteral("lina")), 0);
    // The ticked rights are stored OR-ed into one value.
    EXPECT_EQ(rightsOf(QStringLiteral("lina")), 0x2000 | 0x800000);
    const QString hash = storedPassword(QStringLiteral("lina"));
    // Only a hash is stored, checked with verifyPassword.
    EXPECT_TRUE(verifyPassword(QStringLiteral("secret"), hash));

    w.selectRow(rowOf(w, QStringLiteral("lina")));
    EXPECT_EQ(w.field(QStringLiteral("职工姓名："))->text(), QStringLiteral("李娜"));
    // Selecting a row fills the fields but leaves the password empty and shows a barcode picture.
    EXPECT_EQ(w.field(QStringLiteral("登录密码："))->text(), QString());
    EXPECT_FALSE(w.barcodeLabel()->pixmap().isNull());
    w.field(QStringLiteral("所在部门："))->setText(QStringLiteral("前台"));
    w.modifyEmployee();
    // An empty password field on modify keeps the stored hash unchanged.
    EXPECT_EQ(storedPassword(QStringLiteral("lina")), hash);

    w.selectRow(rowOf(w, QStringLiteral("lina")));
    w.field(QStringLiteral("登录密码："))->setText(QStringLiteral("new1"));
    w.modifyEmployee();
    EXPECT_TRUE(verifyPassword(QStringLiteral("new1"), storedPassword(QStringLiteral("lina"))));

    // The recorder answers yes to the delete confirmation.
    shown.setAnswer(true);
    w.selectRow(rowOf(w, QStringLiteral("lina")));
    w.deleteEmployee();
    EXPECT_EQ(shown.lastText(), QStringLiteral("删除后将不能恢复，真的决定要删除吗？"));
    EXPECT_EQ(shown.lastCaption(), QStringLiteral("警告:"));
    EXPECT_EQ(rowOf(w, QStringLiteral("lina")), -1);
}

TEST_F(EmployeeWindowTest, ClosingGivesAdminEveryRightWhenNoAccountHoldsThemAll)
{
    // Each case says whether Admin keeps its row and with what rights, whether the prompt must
    // appear, and Admin's rights afterwards, -1 meaning not checked.
    struct Case
    {
        const char *name;
        bool keepAdmin;
        qint64 adminRights;
        bool message;
        qint64 adminAfter;
    } const cases[] = {
        {"someone holds every right", true, kAllRights, false, kAllRights},
        {"Admin lacks rights", true, 4194303, true, kAllRights},
        {"no Admin row", false, 0, true, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from restart(), then adds the account wang with rights 4096, which the
        // closing rule must leave alone.
        restart();
        if (c.keepAdmin)
            db().exec(QStringLiteral("update Jibenxing set jiexian=? where denNAME='Admin'"),
                      {c.adminRights});
        else
            db().exec(QStringLiteral("delete from Jibenxing where denNAME='Admin'"));
        db().exec(QStringLiteral("insert into Jibenxing (cbiho,cName,denNAME,jiexian) values "
                                 "('0009','王','wang',4096)"));
        msg::Recorder shown;
        {
            TJibenxingForm1 w(ctx());
            // The rule runs as the window closes; reject() and the destruction at the block's end
            // both happen before the recorder is read.
            w.reject();
        }
        // No prompt when Admin already holds every right; with fewer rights Admin is raised to
        // kAllRights and the prompt appears; without an Admin row the prompt still appears.
        EXPECT_EQ(shown.contains(kMessage), c.message);
        if (c.message)
            EXPECT_EQ(shown.lastCaption(), QStringLiteral("提示："));
        if (c.adminAfter >= 0)
            EXPECT_EQ(rightsOf(QStringLiteral("Admin")), c.adminAfter);
        EXPECT_EQ(rightsOf(QStringLiteral("wang")), 4096);
    }
}

TEST_F(EmployeeWindowTest, PrintListsEveryEmployeeWithTheSignatureHeader)
{
    TJibenxingForm1 w(ctx());
    // The print form takes the window as parent and is filled by preparePrint.
    TprintForm1 f(&w);
    w.preparePrint(f);
    const TablePrintJob job = f.job();
    // Seven columns, titles and widths checked in print order.
    const std::pair<const char *, int> expected[] = {
        {"职员编号", 70}, {"职工姓名", 70}, {"所在部门", 113}, {"联系电话", 76},
        {"登录店名", 86}, {"登录账号", 73}, {"备注", 120}};
    ASSERT_EQ(job.columns.size(), std::size(expected));
    for (size_t i = 0; i < job.columns.size(); ++i) {
        EXPECT_EQ(job.columns[i].title, QString::fromUtf8(expected[i].first));
        EXPECT_EQ(job.columns[i].width, expected[i].second);
    }
    EXPECT_EQ(job.headerLeft, QStringLiteral("签名："));
    // The right header is the fixture's current date, formatted by dateText.
    EXPECT_EQ(job.headerRight, dateText(now().date()));
    // The first page's text holds the Admin login.
    EXPECT_TRUE(f.document().texts(0).contains(QStringLiteral("Admin")));
}

TEST_F(EmployeeWindowTest, LoginNamesMustReadAsABarcode)
{
    const struct
    {
        const char *login;
        bool accepted;
    } cases[] = {{"lina2", true},  {"Li9", true},   {"李娜", false}, {"li na", false},
                 {"li-na", false}, {"ｌｉ", false}, {"", false}};
    // Each case gets a new employee number from 11 up, so only the login decides whether the add
    // is accepted.
    int number = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.login);
        msg::Recorder shown;
        TJibenxingForm1 w(ctx());
        w.field(QStringLiteral("职工编号："))->setText(QString::number(++number));
        w.field(QStringLiteral("职工姓名："))->setText(QStringLiteral("员工"));
        w.field(QStringLiteral("登录账号："))->setText(QString::fromUtf8(c.login));
        w.addEmployee();
        // Only ASCII letters and digits pass; Chinese, a space, a hyphen, full-width letters and
        // the empty login are refused with the barcode message.
        EXPECT_EQ(rowOf(w, QString::fromUtf8(c.login)) >= 0, c.accepted);
        EXPECT_EQ(
            shown.contains(QStringLiteral("登录账号只能由英文字母和数字组成，条码才能读出！")),
            !c.accepted);
    }
}

TEST_F(EmployeeWindowTest, PasswordsKeepTheirSpacesAndCanBeCleared)
{
    msg::Recorder shown(true);
    TJibenxingForm1 w(ctx());
    w.field(QStringLiteral("职工编号："))->setText(QStringLiteral("0003"));
    w.field(QStringLiteral("职工姓名："))->setText(QStringLiteral("王五"));
    w.field(QStringLiteral("登录账号："))->setText(QStringLiteral("wang"));
    w.field(QStringLiteral("登录密码："))->setText(QStringLiteral(" pw 1 "));
    w.addEmployee();
    const QString hash = storedPassword(QStringLiteral("wang"));
    EXPECT_TRUE(verifyPassword(QStringLiteral(" pw 1 "), hash));
    // Leading, inner and trailing spaces are kept, so the trimmed text does not match.
    EXPECT_FALSE(verifyPassword(QStringLiteral("pw 1"), hash));

    w.selectRow(rowOf(w, QStringLiteral("wang")));
    // A password of only spaces counts as typed and replaces the hash, unlike an empty field.
    w.field(QStringLiteral("登录密码："))->setText(QStringLiteral("   "));
    w.modifyEmployee();
    EXPECT_TRUE(verifyPassword(QStringLiteral("   "), storedPassword(QStringLiteral("wang"))));

    w.selectRow(rowOf(w, QStringLiteral("wang")));
    w.clearPassword();
    // Clearing stores "-", which verifyPassword accepts for an empty password.
    EXPECT_EQ(storedPassword(QStringLiteral("wang")), QStringLiteral("-"));
    EXPECT_TRUE(verifyPassword(QString(), storedPassword(QStringLiteral("wang"))));
}

TEST_F(EmployeeWindowTest, FieldsTakeNoMoreThanTheirColumnsHold)
{
    TJibenxingForm1 w(ctx());
    const struct
    {
        const char *caption;
        int width;
    } cases[] = {{"职工编号：", 20}, {"职工姓名：", 16}, {"简名：", 8},
                 {"所在部门：", 30}, {"联系电话：", 25}, {"手机：", 25},
                 {"QQ号：", 16},     {"备注：", 30},     {"登录账号：", 16}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        QLineEdit *edit = w.field(QString::fromUtf8(c.caption));
        // Each field's limit matches its column width, and a 360-character text is cut to that
        // limit.
        EXPECT_EQ(edit->maxLength(), c.width);
        edit->setText(QString(360, QLatin1Char('x')));
        EXPECT_EQ(edit->text().size(), c.width);
    }
}

} // namespace pyt::testing
