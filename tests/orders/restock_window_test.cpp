// The window "补货单：": grouped by supplier, quantities typed in place, lower limits of the
// selected products, orders from the ticked lines, the days and rule kept in the settings file.

#include "app/myinifile.h"
#include "orders/restock_shop.h"
#include "stock/restock_window.h"
#include "ui/msg.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTreeWidget>

namespace pyt::testing {
namespace {

class RestockWindowTest : public RestockShop
{
protected:
    // Collects the codes of a group's lines in display order; a null group gives an empty list, so
    // a missing group fails the comparison instead of crashing.
    QStringList children(QTreeWidgetItem *group)
    {
        QStringList out;
        for (int i = 0; group && i < group->childCount(); ++i)
            out << group->child(i)->text(TbuhuoForm1::Code);
        return out;
    }
};

TEST_F(RestockWindowTest, GroupedBySupplierWithTheOrderableLinesTicked)
{
    TbuhuoForm1 w(ctx());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("补货单："));
    // Three groups: 红笔 and 墨水 share one supplier, 胶带 takes its supplier from an earlier bill
    // because its latest names none, and the empty-named group holds 纸巾, whose bill names "-".
    ASSERT_EQ(w.tree->topLevelItemCount(), 3);
    EXPECT_EQ(children(w.groupOf("乙公司")), QStringList({"WQ010001", "WQ010003"}));
    EXPECT_EQ(children(w.groupOf("甲公司")), QStringList({"WQ010002"}));
    EXPECT_EQ(children(w.groupOf("")), QStringList({"WQ010004"}));
    // The group header sums its lines under the default rule: 45 × 2.35 = 105.75 for 红笔 plus 20 ×
    // 12.35 = 247.00 for 墨水 gives 352.75.
    EXPECT_EQ(w.groupOf("乙公司")->text(0), QStringLiteral("乙公司　（2 种，￥352.75）"));

    QTreeWidgetItem *pen = w.itemOf("WQ010001");
    const QStringList shown = {"WQ010001", "红笔", "文具", "5",    "5",     "50",
                               "15",       "10.0", "45",   "2.35", "105.75"};
    for (int c = 0; c < TbuhuoForm1::ColumnCount; ++c)
        EXPECT_EQ(pen->text(c), shown[c]) << c;
    EXPECT_EQ(pen->checkState(0), Qt::Checked);
    // Without a supplier a line cannot be ticked.
    EXPECT_FALSE(w.itemOf("WQ010004")->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(w.tickedLines().size(), 3u);
    // The amount counts only ticked lines: 105.75 + 247.00 + 94 × 99.99 = 9751.81, while 纸巾 is
    // among the four listed but left out of the sum.
    EXPECT_EQ(w.statusLabel->text(),
              QStringLiteral("共 4 种商品要补货，已勾选 3 种，订货金额 ￥9751.81"));
}

TEST_F(RestockWindowTest, TypedQuantitiesAndTicksMakeTheOrders)
{
    msg::Recorder recorder;
    TbuhuoForm1 w(ctx());
    // Typing into the Quantity column recomputes the Amount at once: 3 × 99.99 = 299.97.
    w.itemOf("WQ010002")->setText(TbuhuoForm1::Quantity, QStringLiteral("3"));
    EXPECT_EQ(w.itemOf("WQ010002")->text(TbuhuoForm1::Amount), QStringLiteral("299.97"));
    w.itemOf("WQ010003")->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(w.groupOf("乙公司")->checkState(0), Qt::PartiallyChecked);

    const QStringList made = w.makeOrders();
    // One order per supplier group with ticked lines, numbered from today's date and a running
    // count; 墨水 was unticked, so the first order holds only 红笔.
    EXPECT_EQ(made, QStringList({"DI20240315001", "DI20240315002"}));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(recorder.lastText().startsWith(QStringLiteral("已生成订货单：\nDI20240315001")));
    EXPECT_EQ(db().rows("select DanHo, cName, cinputsu, gongdan from jinSainbin order by ID"),
              (std::vector<QVariantList>{{"DI20240315001", "红笔", 45, "乙公司"},
                                         {"DI20240315002", "胶带", 3, "甲公司"}}));
}

TEST_F(RestockWindowTest, NothingTickedOrdersNothing)
{
    msg::Recorder recorder;
    TbuhuoForm1 w(ctx());
    // Unticking a group unticks its lines, and 纸巾 cannot be ticked, so nothing remains.
    for (const char *supplier : {"乙公司", "甲公司"})
        w.groupOf(supplier)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(w.makeOrders().isEmpty());
    EXPECT_EQ(recorder.lastText(), QStringLiteral("请先勾选要订货的商品。"));
    EXPECT_EQ(db().scalar("select count(*) from jinSainbin").toInt(), 0);
}

TEST_F(RestockWindowTest, LowerLimitOfTheSelectedProducts)
{
    msg::Recorder recorder;
    TbuhuoForm1 w(ctx());
    w.itemOf("WQ010002")->setText(TbuhuoForm1::Quantity, QStringLiteral("3"));
    // With no selection the call only prompts; the quantity typed above must also survive the
    // reload that a real change causes.
    w.setLowerLimit(4);
    EXPECT_EQ(recorder.lastText(), QStringLiteral("请先选择要设置下限的商品。"));
    w.itemOf("WQ010001")->setSelected(true);
    w.setLowerLimit(4);
    // Both batches of 红笔 get the new limit.
    EXPECT_EQ(
        db().scalar("select group_concat(chenxai) from Sainbin where cbiho='WQ010001'").toString(),
        QStringLiteral("4,4"));
    // Above its new limit and ten days left: gone from the list.
    EXPECT_EQ(w.itemOf("WQ010001"), nullptr);
    EXPECT_EQ(w.lines().size(), 3u);
    // What was typed stays through the new reading.
    EXPECT_EQ(w.itemOf("WQ010002")->text(TbuhuoForm1::Quantity), QStringLiteral("3"));
}

TEST_F(RestockWindowTest, DaysAndRuleAreKeptInTheSettingsFile)
{
    {
        TbuhuoForm1 w(ctx());
        EXPECT_EQ(w.daysBox->value(), 7);
        EXPECT_EQ(w.modeBox->currentIndex(), 0);
        w.modeBox->setCurrentIndex(1);
        w.daysBox->setValue(8);
        // Under the days-of-sales rule with 8 days, 鼠标 at 7.0 days left is listed: 2 × 8 × 2 = 32
        // wanted, 14 in stock, 18 suggested.
        EXPECT_EQ(w.itemOf("WQ010006")->text(TbuhuoForm1::Quantity), QStringLiteral("18"));
    }
    // The window was destroyed at the end of the block above, so both values must be in the file
    // and in the shared context by then.
    const AppSettings s = loadSettings(dm().iniPath());
    EXPECT_EQ(s.restockDays, 8);
    EXPECT_EQ(s.restockMode, 1);
    EXPECT_EQ(ctx().settings.restockDays, 8);
    // Writes the day count straight into the settings file, past the window's own range.
    TMyIniFile(dm().iniPath()).writeInteger("feare", "buhuotianshu", 0);
    EXPECT_EQ(loadSettings(dm().iniPath()).restockDays, 7); // out of range: the default
}

} // namespace
} // namespace pyt::testing
