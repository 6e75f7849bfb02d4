// The employee work log: the tree and its periods, a row's bill with its gross profit, rows
// added, found and deleted by hand, the printout.

#include "common/fixture.h"
#include "db/textfmt.h"
#include "people/work_log.h"
#include "people/work_log_window.h"
#include "print/table_print_form.h"
#include "ui/data_grid.h"
#include "ui/msg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>

namespace pyt::testing {
namespace {

// Fixed clock for every work log test. Its year, 2024, decides which years the tree offers, and
// addRow stamps this instant into jeiDate.
const QDateTime kNow(QDate(2024, 3, 5), QTime(16, 20, 30));

class WorkLogTest : public HomeFixture
{
protected:
    // The base SetUp runs first, so the fixture exists before the clock is fixed.
    void SetUp() override
    {
        HomeFixture::SetUp();
        setFixedNow(kNow);
    }
    // Inserts one yaingong row with fixed benjain 60, danjain 100, yujiaojain 100, liyun 40 and
    // flags yesso 1, yesdanwan 0. Employee, bill, item, the received amount (sidanjain), jeiDate
    // and user (wili) vary per call.
    void row(const QString &employee, const QString &user, const QString &when,
             const QString &bill = "OA20240001", double received = 100, const QString &item = "笔")
    {
        db().exec(
            "insert into yaingong (cbiho,outDanHo,ximu,benjain,danjain,yujiaojain,sidanjain,"
            "liyun,bazu,jeiDate,wili,yesso,yesdanwan) values (?,?,?,60,100,100,?,40,'销售商品',"
            "?,?,1,0)",
            {employee, bill, item, received, when, user});
    }
    // Inserts one OutSainbin line under the given bill number with cost sabenjian; the other
    // columns are fixed.
    void soldLine(const QString &bill, const QString &name, double cost)
    {
        db().exec("insert into OutSainbin (cbiho,cName,DanHo,outDanHo,CAHO,bianma,chensu,"
                  "sabenjian,danjain,cExOutdate) values ('A',?,'SA1',?,'-','QJS',1,?,50,"
                  "'2024-03-05 10:00:00')",
                  {name, bill, cost});
    }
    // Wraps the query's SQL as a subquery and binds its parameters, so any WorkLogQuery can be
    // counted.
    int count(const WorkLogQuery &q)
    {
        return db().scalar("select count(*) from (" + q.sql + ")", q.params).toInt();
    }
};

// The root has one child per wili user, whose old rows still earn an entry. Each user has this
// year and last year, each year has twelve month leaves, and only year and month nodes carry a
// query.
TEST_F(WorkLogTest, TreeHasEveryUserWithThisYearAndLastAndTheirMonths)
{
    row("小李", "Admin", "2024-01-10 09:00:00");
    row("老王", "老王", "2021-06-01 09:00:00"); // only rows from three years ago
    const WorkLogNode root = WorkLog(db()).tree(2024);
    EXPECT_EQ(root.text, "收银员列表");
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0].text, "Admin");
    const WorkLogNode &old = root.children[1];
    EXPECT_EQ(old.text, "老王");
    ASSERT_EQ(old.children.size(), 2u);
    EXPECT_EQ(old.children[0].text, "2024年");
    EXPECT_EQ(old.children[1].text, "2023年");
    ASSERT_EQ(old.children[1].children.size(), 12u);
    EXPECT_EQ(old.children[1].children[0].text, "1月");
    EXPECT_EQ(old.children[1].children[11].text, "12月");
    EXPECT_TRUE(old.children[1].children[11].children.empty());
    // 老王's only row is from 2021, outside both offered years, so every year and month query counts
    // 0.
    for (const WorkLogNode &year : old.children) {
        EXPECT_EQ(count(*WorkLog::rowsOf(year)), 0);
        for (const WorkLogNode &month : year.children)
            EXPECT_EQ(count(*WorkLog::rowsOf(month)), 0);
    }
    // Admin, then 2024, then January finds the single January row.
    EXPECT_EQ(count(*WorkLog::rowsOf(root.children[0].children[0].children[0])), 1);
    // The root and user nodes have no query.
    EXPECT_FALSE(WorkLog::rowsOf(root).has_value());
    EXPECT_FALSE(WorkLog::rowsOf(old).has_value());
}

TEST_F(WorkLogTest, PeriodsRunFromMidnightToTheLastSecondOfTheLastDay)
{
    const struct
    {
        int year, month;
        const char *from, *to;
    } cases[] = {{2024, 2, "2024-02-01", "2024-02-29 23:59:59"},
                 {2023, 2, "2023-02-01", "2023-02-28 23:59:59"},
                 {2000, 2, "2000-02-01", "2000-02-29 23:59:59"},
                 {1900, 2, "1900-02-01", "1900-02-28 23:59:59"},
                 {2024, 4, "2024-04-01", "2024-04-30 23:59:59"},
                 {2024, 12, "2024-12-01", "2024-12-31 23:59:59"},
                 {2024, 0, "2024-01-01", "2024-12-31 23:59:59"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        const auto [from, to] = WorkLog::period(c.year, c.month);
        EXPECT_EQ(WorkLog::boundText(from), c.from);
        EXPECT_EQ(WorkLog::boundText(to), c.to);
    }
    // The last second of February and its first midnight fall inside the February period; the
    // first second of March does not, so the count is 2.
    row("小李", "Admin", "2024-02-29 23:59:59");
    row("小李", "Admin", "2024-03-01 00:00:00");
    row("小李", "Admin", "2024-02-01 00:00:00");
    // The fields are, in order: kind, text, user, year, month, children.
    WorkLogNode feb{WorkLogNode::Month, "2月", "Admin", 2024, 2, {}};
    EXPECT_EQ(count(*WorkLog::rowsOf(feb)), 2);
    // The user is compared case-sensitively, so "admin" finds none of Admin's rows.
    feb.user = "admin";
    EXPECT_EQ(count(*WorkLog::rowsOf(feb)), 0);
}

TEST_F(WorkLogTest, GrossProfitIsTheReceivedAmountLessTheBillsCost)
{
    soldLine("OA20240001", "笔", 25);
    soldLine("OA20240001", "纸", 35);
    soldLine("OA20240002", "墨", 99);
    WorkLog log(db());
    // billCost sums sabenjian over the bill's lines: 25 + 35 = 60. The 99 belongs to another bill,
    // and "-" has no lines, giving zero.
    EXPECT_EQ(log.billCost("OA20240001"), Money::fromYuan(60));
    EXPECT_EQ(log.billCost("-"), Money());
    EXPECT_EQ(WorkLog::grossProfitText(Money::fromYuan(100), Money::fromYuan(60)), "毛利：40元");
    // 99.99 − 123.45 = −23.46 is shown with two decimals, while 100 − 60 = 40 is shown without
    // any.
    EXPECT_EQ(WorkLog::grossProfitText(Money::fromFen(9999), Money::fromFen(12345)),
              "毛利：-23.46元");
    EXPECT_EQ(count(WorkLog::billLines("OA20240001")), 2);
}

TEST_F(WorkLogTest, SearchesMatchWholeValuesAndADateFindsItsWholeDay)
{
    row("小李", "Admin", "2024-03-05 00:00:00");
    row("小李", "Admin", "2024-03-05 10:15:00", "OA2", 100, "O'Brien 25%");
    row("小李", "Admin", "2024-03-05 23:59:59");
    row("小李", "Admin", "2024-03-06 00:00:00");
    row("小王", "Admin", "2024-03-05 12:00:00");
    // A row with an empty employee, used to show that an empty employee field matches only such
    // rows.
    row("", "Admin", "2024-03-05 12:00:00");
    const QDate day(2024, 3, 5);
    const struct
    {
        const char *employee, *field, *text;
        int rows;
    } cases[] = {{"小李", "加入日期", "", 3},        {"小王", "加入日期", "", 1},
                 {"小李", "项目", "O'Brien 25%", 1}, {"小李", "项目", "O'Brien%", 0},
                 {"小李", "管理员", "Admin", 4},     {"小李", "员工编号", "小李", 4},
                 {"", "管理员", "Admin", 1},         {"小", "管理员", "Admin", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        const auto q = WorkLog::search(QString::fromUtf8(c.employee), QString::fromUtf8(c.field),
                                       QString::fromUtf8(c.text), day);
        ASSERT_TRUE(q.has_value());
        EXPECT_EQ(count(*q), c.rows);
    }
    // The order of this list is the order the window offers.
    EXPECT_EQ(WorkLog::searchFields(), (QStringList{"员工编号", "项目", "加入日期", "管理员"}));
    EXPECT_FALSE(WorkLog::search("小李", "日期", "", day).has_value());
}

class WorkLogWindowTest : public WorkLogTest
{
protected:
    // Walks down from the top item, matching child text at each level; it returns null once any
    // step finds no child.
    QTreeWidgetItem *node(TyaungongForm1 &w, const QStringList &path)
    {
        QTreeWidgetItem *at = w.TreeView1->topLevelItem(0);
        for (const QString &text : path) {
            QTreeWidgetItem *next = nullptr;
            for (int i = 0; at && i < at->childCount(); ++i)
                if (at->child(i)->text(0) == text)
                    next = at->child(i);
            at = next;
        }
        return at;
    }
};

TEST_F(WorkLogWindowTest, ClickingARowShowsItsBillWithTheGrossProfit)
{
    row("小李", "Admin", "2024-03-05 10:00:00", "OA20240001", 100);
    soldLine("OA20240001", "笔", 25);
    soldLine("OA20240001", "纸", 35);
    TyaungongForm1 w(ctx());
    EXPECT_EQ(w.windowTitle(), "员工工作表情况：");
    // On opening, the root is current and DBGrid1 has no active query.
    EXPECT_EQ(w.TreeView1->currentItem(), w.TreeView1->topLevelItem(0));
    EXPECT_FALSE(w.DBGrid1->queryModel() && w.DBGrid1->queryModel()->isActive());

    w.clickNode(node(w, {"Admin", "2024年", "3月"}));
    ASSERT_EQ(w.DBGrid1->rowCountFetched(), 1);
    // The footer sums liyun over the month's single row.
    EXPECT_EQ(w.DBGrid1->footerText("liyun"), "40.00");
    // Selecting a row copies its fields into the edits and check boxes and loads the bill's two
    // lines into DBGrid2. Its footers show a received 100 less a cost of 25 + 35, giving 40.
    w.selectRow(0);
    EXPECT_EQ(w.Edit1->text(), "小李");
    EXPECT_EQ(w.Edit2->text(), "笔");
    EXPECT_EQ(w.Edit3->text(), "100");
    EXPECT_EQ(w.Edit4->text(), "40");
    EXPECT_EQ(w.Edit5->text(), "销售商品");
    EXPECT_TRUE(w.CheckBox1->isChecked());
    EXPECT_FALSE(w.CheckBox2->isChecked());
    EXPECT_EQ(w.DBGrid2->rowCountFetched(), 2);
    EXPECT_EQ(w.DBGrid2->footerText("yujiaojain"), "100.00");
    EXPECT_EQ(w.DBGrid2->footerText("sidanjain"), "60.00");
    EXPECT_EQ(w.DBGrid2->footerText("cExOutdate"), "毛利：40元");
    EXPECT_EQ(w.DBGrid2->footerText("sabenjian"), "60.00");

    // The previous year's node finds nothing; the user node empties the grid.
    w.clickNode(node(w, {"Admin", "2023年"}));
    EXPECT_EQ(w.DBGrid1->rowCountFetched(), 0);
    w.clickNode(node(w, {"Admin"}));
    EXPECT_EQ(w.DBGrid1->rowCountFetched(), 0);
}

TEST_F(WorkLogWindowTest, AddingRefusesNonNumbersAndStoresADashForTheBill)
{
    row("小李", "Admin", "2024-03-01 10:00:00");
    TyaungongForm1 w(ctx());
    w.clickNode(node(w, {"Admin", "2024年", "3月"}));
    w.selectRow(0);
    msg::Recorder shown;
    const struct
    {
        const char *price, *profit, *message;
    } refused[] = {{"abc", "1", "价格必须是数字。"},
                   {"", "1", "价格必须是数字。"},
                   {"12.5", "1,0", "利润必须是数字。"},
                   {"12.5", "1e2", "利润必须是数字。"}};
    for (const auto &c : refused) {
        w.Edit3->setText(QString::fromUtf8(c.price));
        w.Edit4->setText(QString::fromUtf8(c.profit));
        w.addRow();
        EXPECT_EQ(shown.lastText(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(db().scalar("select count(*) from yaingong").toInt(), 1);

    w.Edit2->setText("上门安装 O'Brien's \"PC\"");
    w.Edit3->setText("88.5");
    w.Edit4->setText("-3.25");
    // An empty Edit5 is stored as "-" in bazu.
    w.Edit5->setText("");
    w.CheckBox1->setChecked(false);
    w.CheckBox2->setChecked(true);
    w.addRow();
    // The newest row is the one with the largest ID.
    const auto rows = db().rows("select cbiho,outDanHo,ximu,danjain,liyun,yesso,yesdanwan,bazu,"
                                "jeiDate,wili,benjain,yujiaojain,sidanjain from yaingong "
                                "where ID=(select max(ID) from yaingong)");
    ASSERT_EQ(rows.size(), 1u);
    const QVariantList &r = rows[0];
    EXPECT_EQ(r[0].toString(), "小李");
    // A row added by hand has no bill, so outDanHo is "-".
    EXPECT_EQ(r[1].toString(), "-");
    EXPECT_EQ(r[2].toString(), "上门安装 O'Brien's \"PC\"");
    // 88.5 becomes 8850 fen and −3.25 becomes −325 fen. The check boxes land in yesso and
    // yesdanwan, and jeiDate is the fixed clock.
    EXPECT_EQ(Money::fromStored(r[3]), Money::fromFen(8850));
    EXPECT_EQ(Money::fromStored(r[4]), Money::fromFen(-325));
    EXPECT_EQ(r[5].toInt(), 0);
    EXPECT_EQ(r[6].toInt(), 1);
    EXPECT_EQ(r[7].toString(), "-");
    EXPECT_EQ(r[8].toString(), "2024-03-05 16:20:30");
    EXPECT_EQ(r[9].toString(), "Admin");
    EXPECT_EQ(Money::fromStored(r[10]), Money());
    EXPECT_EQ(Money::fromStored(r[11]), Money());
    EXPECT_EQ(Money::fromStored(r[12]), Money());
    // The grid is refreshed after adding and shows both rows.
    EXPECT_EQ(w.DBGrid1->rowCountFetched(), 2);

    // Deleting asks first.
    w.selectRow(1);
    // Declining keeps the row; accepting shows the question and deletes one row.
    shown.setAnswer(false);
    w.deleteRow();
    EXPECT_EQ(db().scalar("select count(*) from yaingong").toInt(), 2);
    shown.setAnswer(true);
    w.deleteRow();
    EXPECT_EQ(shown.lastText(), "真的要删除吗？删除后不可恢复!");
    EXPECT_EQ(shown.lastCaption(), "提示：");
    EXPECT_EQ(db().scalar("select count(*) from yaingong").toInt(), 1);
}

TEST_F(WorkLogWindowTest, FindUsesTheEmployeeFieldAndPrintsWhatIsShown)
{
    row("小李", "Admin", "2024-03-05 00:00:00");
    row("小李", "Admin", "2024-03-05 18:45:00", "OA3", 100, "O'Brien & 李 \"25%\"");
    row("", "Admin", "2024-03-05 09:00:00");
    TyaungongForm1 w(ctx());
    // Just opened: the employee field is empty, so only rows without an employee are found.
    w.search("加入日期", "", QDate(2024, 3, 5));
    EXPECT_EQ(w.DBGrid1->rowCountFetched(), 1);
    w.clickNode(node(w, {"Admin", "2024年", "3月"}));
    // Selecting a row fills Edit1 with 小李, so the same date search now finds his two rows on that
    // day.
    w.selectRow(0);
    w.search("加入日期", "", QDate(2024, 3, 5));
    EXPECT_EQ(w.DBGrid1->rowCountFetched(), 2);
    // An item search needs no date.
    w.search("项目", "O'Brien & 李 \"25%\"", {});
    ASSERT_EQ(w.DBGrid1->rowCountFetched(), 1);
    msg::Recorder shown;
    w.search("日期", "", QDate(2024, 3, 5));
    EXPECT_EQ(shown.lastText(), "请从列表中选择要查找的项目！");

    // The printout lists only what the grid shows: the one item row, not the midnight row, in six
    // columns.
    TprintForm1 f(&w);
    w.preparePrint(f);
    const QStringList texts = f.document().texts(0);
    EXPECT_TRUE(texts.contains("O'Brien & 李 \"25%\""));
    EXPECT_TRUE(texts.contains("2024-03-05 18:45:00"));
    EXPECT_FALSE(texts.contains("2024-03-05 00:00:00"));
    EXPECT_TRUE(texts.contains("签名："));
    EXPECT_EQ(f.job().columns.size(), 6u);
}

} // namespace
} // namespace pyt::testing
