/*
 * Tests the date tree, which groups a table's rows under a root by optional group value, then
 * year, month, optional day, and finally bill. SetUp fills table b with six rows over 2023 and
 * 2024, and two of those rows share bill OA2. `outline` flattens a node into indented text lines
 * so a whole tree can be compared as one list. The tests cover tree shape and order, that each
 * node's key yields a where-clause selecting that node's rows, the widget's clicks and lookups,
 * bills built on demand, odd stored dates, and empty or missing tables.
 */
#include "common/fixture.h"
#include "ui/date_tree.h"

#include <functional>

namespace pyt {
namespace {

using testing::HomeFixture;

class DateTreeTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // Every row gets x = 1, so the later filter `x>?` with parameter 0 keeps all six rows.
        db().exec("create table b(id integer primary key, bill text, who text, at text, x real)");
        const char *rows[][3] = {
            {"OA1", "王", "2023-12-30 10:00:00"}, {"OA2", "李", "2024-01-05 09:00:00"},
            {"OA2", "李", "2024-01-05 09:00:01"}, {"OA3", "王", "2024-01-05 18:00:00"},
            {"OA4", "王", "2024-03-09 08:00:00"}, {"OA5", "李", "2023-02-01 08:00:00"},
        };
        for (const auto &r : rows)
            db().exec("insert into b(bill, who, at, x) values(?,?,?,1)", {r[0], r[1], r[2]});
    }

    // Indents two spaces per level, so the root has no indent, a year gets two spaces and a bill
    // under a day gets eight.
    static QStringList outline(const DateTreeNode &n, int depth = 0)
    {
        QStringList out{QString(depth * 2, ' ') + n.text};
        for (const DateTreeNode &c : n.children)
            out << outline(c, depth + 1);
        return out;
    }
};

TEST_F(DateTreeTest, BillsOverTwoYearsInDateOrder)
{
    const DateTreeNode root =
        DateTreeQuery(db(), {.table = "b", .dateColumn = "at", .billColumn = "bill", .days = true})
            .build("出售单");
    // OA5 was inserted last but is listed first, so years and months follow date order, not
    // insertion order. OA2 has two rows but appears once under 5 日, so bills are listed once per
    // day. Months show as "N 月" with no leading zero.
    EXPECT_EQ(outline(root),
              QStringList({"出售单", "  2023", "    2 月", "      1 日", "        OA5", "    12 月",
                           "      30 日", "        OA1", "  2024", "    1 月", "      5 日",
                           "        OA2", "        OA3", "    3 月", "      9 日", "        OA4"}));
    // children[1] is 2024, its [0] is 1 月 and that month's [0] is 5 日.
    const DateTreeKey day = root.children[1].children[0].children[0].key;
    EXPECT_EQ(day.level, DateTreeKey::Day);
    EXPECT_EQ(day.dateText(), "2024-01-05");
}

TEST_F(DateTreeTest, GroupLevelAndNodeConditionsSelectTheNodesRows)
{
    // groupColumn adds a level of `who` values above the years. With days left off, bills sit
    // directly under months.
    DateTreeSource source{.table = "b",
                          .dateColumn = "at",
                          .groupColumn = "who",
                          .billColumn = "bill",
                          .where = "x>?",
                          .params = {0}};
    DateTreeQuery query(db(), source);
    const DateTreeNode root = query.build("赊账列表");
    // The shown order places 李 first and 王 second; 李's subtree is checked through its key below.
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0].text, "李");
    EXPECT_EQ(outline(root.children[1]),
              QStringList({"王", "  2023", "    12 月", "      OA1", "  2024", "    1 月",
                           "      OA3", "    3 月", "      OA4"}));

    auto count = [&](const DateTreeKey &key) {
        QVariantList params;
        const QString where = query.condition(key, params);
        return db().scalar("select count(*) from b" + where, params).toInt();
    };
    const DateTreeNode &wang = root.children[1];
    // The root's condition carries only the source's own filter, and x>0 holds for all six rows.
    EXPECT_EQ(count(root.key), 6);
    EXPECT_EQ(count(wang.key), 3);
    EXPECT_EQ(count(wang.children[1].key), 2);                         // 王, 2024
    // 李 has 2023 at index 0 (OA5) and 2024 at index 1. January of 2024 holds two rows, both OA2,
    // so the count is of rows, not bills.
    EXPECT_EQ(count(root.children[0].children[1].children[0].key), 2); // 李, 2024-01: OA2 twice
    // 王's 2024 children are 1 月 and 3 月; index 1 is March, whose only bill is OA4.
    EXPECT_EQ(count(wang.children[1].children[1].children[0].key), 1); // bill OA4
}

TEST_F(DateTreeTest, WidgetCarriesKeysAndReportsClicks)
{
    // The widget form builds QTreeWidgetItems for the same tree, here with no day level.
    DateTree tree;
    QTreeWidgetItem *root =
        tree.build(db(), {.table = "b", .dateColumn = "at", .billColumn = "bill"}, "出售单");
    ASSERT_EQ(root->childCount(), 2);
    // OA4 (2024-03-09) is the latest bill, so it is the one returned.
    EXPECT_EQ(tree.lastBillOrRoot()->text(0), "OA4");
    QTreeWidgetItem *bill = tree.findBill("OA3");
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->parent()->text(0), "1 月");

    std::vector<DateTreeKey> clicked;
    QObject::connect(&tree, &DateTree::nodeClicked,
                     [&](const DateTreeKey &k) { clicked.push_back(k); });
    // Clicking a month item emits its Month key, whose yearMonthText is "202401". It also expands
    // that item while the 2023 year item stays collapsed.
    tree.clickItem(bill->parent());
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0].level, DateTreeKey::Month);
    EXPECT_EQ(clicked[0].yearMonthText(), "202401");
    EXPECT_TRUE(bill->parent()->isExpanded());
    EXPECT_FALSE(root->child(0)->isExpanded());
}

TEST_F(DateTreeTest, BillsOnDemandAreMadeWhenTheirMonthOpensOrABillIsLookedFor)
{
    DateTree tree;
    // With bills on demand, month items start with no bill children but still show an expand
    // indicator; expanding a month fills it.
    tree.setBillsOnDemand(true);
    QTreeWidgetItem *root =
        tree.build(db(), {.table = "b", .dateColumn = "at", .billColumn = "bill"}, "出售单");
    QTreeWidgetItem *january = root->child(1)->child(0);
    ASSERT_EQ(january->text(0), "1 月");
    EXPECT_EQ(january->childCount(), 0);
    EXPECT_EQ(january->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    january->setExpanded(true);
    ASSERT_EQ(january->childCount(), 2);
    EXPECT_EQ(january->child(1)->text(0), "OA3");
    EXPECT_EQ(DateTree::keyOf(january->child(1)).bill, "OA3");

    // lastBillOrRoot and findBill must reach months that were never expanded, so they also fill
    // months as needed. OA5 is found under 2 月 of 2023, while the unknown OA9 gives nullptr.
    QTreeWidgetItem *last = tree.lastBillOrRoot();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(0), "OA4");
    EXPECT_EQ(last->parent()->text(0), "3 月");
    QTreeWidgetItem *first = tree.findBill("OA5");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent()->text(0), "2 月");
    EXPECT_EQ(first->parent()->parent()->text(0), "2023");
    EXPECT_EQ(tree.findBill("OA9"), nullptr);
    // Filling months on demand leaves the year level unchanged at two nodes.
    EXPECT_EQ(tree.nodes().children.size(), 2u);
}

TEST_F(DateTreeTest, OddStoredDatesGiveTheDaysStrftimeGivesAndEveryNodeListsItsRows)
{
    // The column is declared DateTime and gets text in several layouts, a T separator, fractional
    // seconds, a dash, an empty string, NULL, a real, an integer and an unpadded date.
    db().exec("create table d(id integer primary key, bill text, at DateTime)");
    const QVariantList dates = {"2024-02-29 23:59:59",
                                "2024-02-29",
                                "2024-03-01T00:00",
                                "2023-12-31 23:59:59",
                                "2024-01-01 00:00:00.5",
                                "-",
                                "",
                                QVariant(),
                                2460400.5,
                                qlonglong(2460000),
                                "2024-3-5"};
    int n = 0;
    for (const QVariant &at : dates)
        db().exec("insert into d(bill, at) values(?, ?)", {QString("B%1").arg(n++), at});
    DateTreeQuery query(db(),
                        {.table = "d", .dateColumn = "at", .billColumn = "bill", .days = true});
    const DateTreeNode root = query.build("r");
    QStringList days;
    auto rowsOf = [&](const DateTreeKey &key) {
        QVariantList params;
        const QString where = query.condition(key, params);
        return db().scalar("select count(*) from d" + where, params).toInt();
    };
    // Every node, from the root down, must have a condition that selects at least one row. Day
    // keys are collected along the way.
    std::function<void(const DateTreeNode &)> walk = [&](const DateTreeNode &node) {
        EXPECT_GT(rowsOf(node.key), 0) << node.text.toStdString();
        if (node.key.level == DateTreeKey::Day)
            days << node.key.dateText();
        for (const DateTreeNode &c : node.children)
            walk(c);
    };
    walk(root);
    // The expected days are SQLite's own strftime readings of the column, leaving out values it
    // gives NULL for. So the tree must show exactly the days SQLite finds, and no day for the
    // rest.
    QStringList expected;
    for (const auto &row : db().rows("select distinct strftime('%Y-%m-%d', at) from d where "
                                     "strftime('%Y-%m-%d', at) is not null"))
        expected << row.value(0).toString();
    days.sort();
    expected.sort();
    EXPECT_EQ(days, expected);
}

TEST_F(DateTreeTest, EmptyTableOrBadStatementGivesTheRootAlone)
{
    // Both an emptied table and a table that does not exist give a bare root rather than failing.
    db().exec("delete from b");
    EXPECT_TRUE(
        DateTreeQuery(db(), {.table = "b", .dateColumn = "at"}).build("r").children.empty());
    EXPECT_TRUE(
        DateTreeQuery(db(), {.table = "nope", .dateColumn = "at"}).build("r").children.empty());
}

} // namespace
} // namespace pyt
