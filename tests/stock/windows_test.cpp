/*
 * Drives the category manager and picker, the product picker, the price list page, the expense
 * item window and the unit and warehouse windows through their slots and widgets. msg::Recorder
 * captures the message boxes and supplies the answers. The results are read back from the database
 * and from the widgets.
 */
#include "common/fixture.h"
#include "finance/expense_item_window.h"
#include "records/price_list_page.h"
#include "stock/category_tree_widget.h"
#include "stock/category_window.h"
#include "stock/product_picker_dialog.h"
#include "stock/unit_window.h"
#include "stock/warehouse_window.h"
#include "ui/data_grid.h"
#include "ui/msg.h"
#include "ui/suggest_list.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace pyt::testing {
namespace {

class CategoryWindowTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // Four categories under the fixture's root: 文具 with 笔 and 铅笔 down to level 3, and a second
        // level-1 node, 食品.
        for (const auto &[code, name] :
             std::vector<std::pair<QString, QString>>{{"QJS001", "文具"},
                                                      {"QJS001001", "笔"},
                                                      {"QJS001001001", "铅笔"},
                                                      {"QJS002", "食品"}})
            db().exec("insert into Saincatype (bianma, cName) values (?, ?)", {code, name});
    }
    void select(TsantypeForm1 &w, const QString &code)
    {
        w.tree()->selectNode(w.tree()->tree().indexOfCode(code));
    }
    QStringList codes()
    {
        QStringList out;
        for (const auto &row : db().rows("select bianma from Saincatype order by bianma"))
            out << row.at(0).toString();
        return out;
    }
};

TEST_F(CategoryWindowTest, AddIsOfferedOnlyBelowLevelThree)
{
    TsantypeForm1 w(ctx(), TsantypeForm1::Use::Manager);
    EXPECT_EQ(w.selectedCode(), "QJS002"); // the node added last is selected
    select(w, "QJS001001001");
    // 铅笔 is on level 3, the deepest, so the add action is disabled and a direct add is refused.
    EXPECT_FALSE(w.addAction()->isEnabled());
    EXPECT_FALSE(w.addUnderCurrent("不行"));
    select(w, "QJS001001");
    EXPECT_TRUE(w.addAction()->isEnabled());
    // The caption is trimmed, the new code follows 铅笔's 001 as QJS001001002, and the new node
    // becomes the selection.
    ASSERT_TRUE(w.addUnderCurrent("  圆珠笔 "));
    EXPECT_EQ(w.selectedCode(), "QJS001001002");
    EXPECT_EQ(w.selectedCaption(), "圆珠笔");
}

TEST_F(CategoryWindowTest, DeleteAsksAndTakesTheSubtree)
{
    TsantypeForm1 w(ctx(), TsantypeForm1::Use::Manager);
    // The recorder answers the first confirmation with no, so nothing is deleted.
    msg::Recorder boxes(false);
    select(w, "QJS001");
    EXPECT_FALSE(w.deleteCurrent());
    EXPECT_EQ(boxes.lastText(), "确定要删除该城市及其下属地区吗？");
    EXPECT_EQ(boxes.lastCaption(), "警告");
    boxes.setAnswer(true);
    EXPECT_TRUE(w.deleteCurrent());
    // The whole 文具 subtree is gone from the table and from the widget, leaving only 食品 under the
    // root.
    EXPECT_EQ(codes(), (QStringList{"QJS", "QJS002"}));
    EXPECT_EQ(w.tree()->topLevelItem(0)->childCount(), 1);
    select(w, "QJS");
    EXPECT_FALSE(w.deleteCurrent()); // the root is refused without a question
    // Two boxes in all, both the question about 文具, and none for the root.
    EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST_F(CategoryWindowTest, OnlyTheManagerDrops)
{
    TsantypeForm1 picker(ctx(), TsantypeForm1::Use::Picker);
    const CategoryTree &tree = picker.tree()->tree();
    // In the picker use, drops are refused.
    EXPECT_FALSE(picker.dropNode(tree.indexOfCode("QJS001001001"), tree.indexOfCode("QJS002")));
    TsantypeForm1 manager(ctx(), TsantypeForm1::Use::Manager);
    const CategoryTree &t = manager.tree()->tree();
    EXPECT_TRUE(manager.dropNode(t.indexOfCode("QJS001001001"), t.indexOfCode("QJS002")));
    // 铅笔 lands as QJS002001, the first child of 食品, and the drop target becomes the selection.
    EXPECT_EQ(codes(), (QStringList{"QJS", "QJS001", "QJS001001", "QJS002", "QJS002001"}));
    EXPECT_EQ(manager.selectedCaption(), "食品");
}

TEST_F(HomeFixture, PickerReloadsOnlyForANewCaption)
{
    // Two categories share the caption "其它" under different parents; one product is filed on the
    // first and two on the second.
    for (const auto &[code, name] : std::vector<std::pair<QString, QString>>{
             {"QJS001", "文具"}, {"QJS001001", "其它"}, {"QJS002", "食品"}, {"QJS002001", "其它"}})
        db().exec("insert into Saincatype (bianma, cName) values (?, ?)", {code, name});
    for (const QString code : {"QJS001001", "QJS002001", "QJS002001"}) {
        const qint64 id = addProduct("b", "c" + code, "货", 1, 1);
        db().exec("update Sainbin set bianma=? where ID=?", {code, id});
    }
    TgetsaobinForm1 w(ctx());
    w.show();
    const CategoryTreeWidget *tree = w.tree();
    auto click = [&](const QString &code) {
        w.nodeClicked(tree->itemOfNode(tree->tree().indexOfCode(code)));
        // The row count read after each click shows whether the grid was reloaded.
        return w.grid()->queryModel()->totalRows();
    };
    EXPECT_EQ(w.grid()->queryModel()->totalRows(), 3);
    EXPECT_EQ(click("QJS001001"), 1);
    EXPECT_EQ(click("QJS002001"), 1); // same caption "其它": the grid is not reloaded
    EXPECT_EQ(click("QJS002"), 2);
    // 食品 and "其它" differ, so this click reloads, and the two products of QJS002001 remain.
    EXPECT_EQ(click("QJS002001"), 2);
    ASSERT_GE(w.grid()->currentRow(), -1);
    w.grid()->selectRow(0);
    // The picked value is the second argument given to addProduct, "c" + code, not the category
    // code.
    EXPECT_EQ(w.selectedCode(), "cQJS002001");
}

class PriceListTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        addProduct("1", "A1", "O'Brien 胶水", 5, 3);
        // "胶水 100%" is sold out and the two "胶带" rows share a name, which the suggestion count
        // depends on.
        addProduct("2", "A2", "胶水 100%", 2, 0);
        addProduct("3", "A3", "胶带", 2, 4);
        addProduct("4", "A4", "胶带", 2, 1);
        page = std::make_unique<PriceListPage>(ctx());
        page->show();
        // The page is shown and made active so that focus and key events reach its edit and its
        // suggestion list.
        QApplication::setActiveWindow(page.get());
    }
    void TearDown() override
    {
        // The page is destroyed before the fixture tears down, since it was built on the fixture's
        // context.
        page.reset();
        HomeFixture::TearDown();
    }
    QStringList shown()
    {
        QStringList out;
        DataGrid *g = page->grid();
        for (int r = 0; r < g->model()->rowCount(); ++r)
            out << g->value(r, "cName").toString();
        // The names are sorted so the cases compare them regardless of grid order.
        out.sort();
        return out;
    }
    QStringList titles()
    {
        QStringList out;
        for (const GridColumn &c : page->grid()->columns())
            out << c.title;
        return out;
    }
    std::unique_ptr<PriceListPage> page;
};

TEST_F(PriceListTest, SearchesTheTextAsTyped)
{
    EXPECT_EQ(page->findEdit()->text(), "输入商品名称");
    EXPECT_TRUE(shown().isEmpty());
    page->findButton()->click();
    EXPECT_TRUE(shown().isEmpty()); // the placeholder itself is searched for

    // The cases cover sold-out filtering, a quote, a literal % and a lone blank, which matches
    // only names containing a space.
    const struct
    {
        QString text;
        bool showAll;
        QStringList names;
    } cases[] = {
        {"胶", false, {"O'Brien 胶水", "胶带", "胶带"}},
        {"胶", true, {"O'Brien 胶水", "胶带", "胶带", "胶水 100%"}},
        {"O'Brien", false, {"O'Brien 胶水"}},
        {"100%", false, {}},
        {"100%", true, {"胶水 100%"}},
        {" ", true, {"O'Brien 胶水", "胶水 100%"}},
        {"0%", true, {"胶水 100%"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        page->findEdit()->setText(c.text);
        page->showAllBox()->setChecked(c.showAll); // toggling searches by itself
        page->findButton()->click();
        EXPECT_EQ(shown(), c.names);
    }
}

TEST_F(PriceListTest, TickingShowAllSearchesAtOnce)
{
    page->findEdit()->setText("100");
    page->findButton()->click();
    EXPECT_TRUE(shown().isEmpty());
    page->showAllBox()->setChecked(true);
    // Ticking the box reruns the search for "100", which now reaches the sold-out row.
    EXPECT_EQ(shown(), QStringList{"胶水 100%"});
}

TEST_F(PriceListTest, EnterOnASuggestionSearchesDoubleClickDoesNot)
{
    SuggestList *list = page->suggestions();
    page->findEdit()->setFocus();
    EXPECT_EQ(page->findEdit()->text(), ""); // focus takes the placeholder away
    page->findEdit()->insert("胶");
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->count(), 2); // one entry per name, only names in stock
    QTest::keyClick(page->findEdit(), Qt::Key_Down);
    ASSERT_EQ(list->currentRow(), 0);
    const QString first = list->item(0)->text();
    // Return on a suggestion copies its text into the edit, hides the list and runs the search.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(page->findEdit()->text(), first);
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(shown().isEmpty());

    // An in-stock search for "胶带" gives a result list that the double click below must leave
    // alone.
    page->showAllBox()->setChecked(false);
    page->findEdit()->clear();
    page->findEdit()->insert("胶带");
    page->findButton()->click();
    const QStringList before = shown();
    page->findEdit()->setText("O'");
    ASSERT_TRUE(list->isVisible());
    emit list->itemDoubleClicked(list->item(0));
    // A double click only copies the text and hides the list, so the rows from the "胶带" search
    // stay.
    EXPECT_EQ(page->findEdit()->text(), "O'Brien 胶水");
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(shown(), before);

    // Blanks leave the list as it is.
    page->findEdit()->setText("   ");
    EXPECT_FALSE(list->isVisible());
}

TEST_F(PriceListTest, WholesaleColumnsNeedTheRightAndStayAcrossShowings)
{
    const QStringList base{"商品名称",   "库存",     "最会员价", "最高价",
                           "零售市场价", "零售单位", "序号"};
    EXPECT_EQ(titles(), base);
    EXPECT_EQ(page->grid()->columnWidth(0), 346);

    bool allow = false;
    int checks = 0;
    // The columns depend on ctx().checkRight granting kRightManage; the hook counts its calls and
    // returns allow.
    ctx().checkRight = [&](qint64 right) {
        ++checks;
        EXPECT_EQ(right, kRightManage);
        return allow;
    };
    page->wholesaleBox()->setChecked(true);
    EXPECT_EQ(titles(), base);
    // When refused, the box stays ticked but the columns do not change. Unticking asks nothing,
    // hence two checks after the second tick.
    EXPECT_TRUE(page->wholesaleBox()->isChecked());
    page->wholesaleBox()->setChecked(false);
    EXPECT_EQ(titles(), base);

    allow = true;
    page->wholesaleBox()->setChecked(true);
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(titles(), base + QStringList({"进货价", "批发VIP价"}));

    page->findEdit()->setText("胶带");
    page->findButton()->click();
    page->hide();
    page->show();
    // Hiding and showing the page keeps the nine columns.
    EXPECT_EQ(titles().size(), 9);
    EXPECT_EQ(shown().size(), 2); // the rows stay with the page
    page->wholesaleBox()->setChecked(false);
    EXPECT_EQ(titles(), base);
}

TEST_F(HomeFixture, ExpenseItemWindowAddsAndReports)
{
    zizuForm1 w(ctx());
    msg::Recorder boxes;
    w.nameEdit()->setText("快递费");
    w.remarkEdit()->setText("按月");
    // The item is stored with code 10 and the fixture's user "Admin"; the name edit is cleared for
    // the next entry but the remark is kept.
    w.addItem();
    EXPECT_EQ(boxes.lastText(), "加入成功！！！");
    EXPECT_EQ(boxes.lastCaption(), "提示：");
    EXPECT_EQ(w.nameEdit()->text(), "");
    EXPECT_EQ(w.remarkEdit()->text(), "按月");
    EXPECT_EQ(db().scalar("select wanlin from OutZanMutype where zutype=10").toString(), "Admin");
    // A second add with the now empty name is refused with a prompt.
    w.addItem();
    EXPECT_EQ(boxes.lastText(), "请输入项目名称！");
    EXPECT_FALSE(w.deleteAction()->isEnabled());
}

TEST_F(HomeFixture, UnitAndWarehouseDeleteOnlyAChosenRow)
{
    db().exec("insert into sandan (ZanMuName) values ('箱'), ('瓶')");
    db().exec("insert into canku (ZanMuName) values ('东库'), ('西库')");
    const auto count = [this](const char *table) {
        return db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
    };
    TsandanForm1 units(ctx());
    TcankuForm1 warehouses(ctx());
    const struct
    {
        // Each entry pairs a window with its grid, its delete slot and its table, so both windows
        // run through the same steps.
        QDialog *window;
        DataGrid *grid;
        std::function<void()> remove;
        const char *table;
    } windows[] = {
        {&units, units.grid(), [&] { units.deleteUnit(); }, "sandan"},
        {&warehouses, warehouses.grid(), [&] { warehouses.deleteWarehouse(); }, "canku"},
    };
    for (const auto &w : windows) {
        SCOPED_TRACE(w.table);
        const int before = count(w.table);
        ASSERT_GE(before, 2);
        msg::Recorder boxes;
        w.window->show();
        // The grid took the focus and has a current row, but nothing is selected.
        w.grid->clearSelection();
        w.grid->selectionModel()->setCurrentIndex(w.grid->model()->index(0, 0),
                                                  QItemSelectionModel::NoUpdate);
        ASSERT_EQ(w.grid->currentRow(), 0);
        // With only a current row and no selection, delete does nothing and shows no box.
        w.remove();
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_EQ(count(w.table), before);
        w.grid->selectRow(1);
        w.remove();
        // Once a row is selected, the recorder's default answer confirms the question and exactly
        // one row goes.
        EXPECT_EQ(boxes.lastText(), "删除后将不能恢复，真的决定要删除吗？");
        EXPECT_EQ(count(w.table), before - 1);
    }
}

} // namespace
} // namespace pyt::testing
