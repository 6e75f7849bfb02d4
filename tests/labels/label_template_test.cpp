// Label templates: the rows the editor stores, categories renamed and deleted, the template
// window's tree and editor, and choosing a template for the stock-in page.

#include "app/myinifile.h"
#include "common/fixture.h"
#include "labels/label_template.h"
#include "labels/label_template_window.h"
#include "ui/msg.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace pyt::testing {
namespace {

// Fixture for the label template tests. It reads stored template rows straight from the database
// and drives TlabedemoForm1 without opening real dialogs.
class LabelTemplateTest : public HomeFixture
{
protected:
    QVariantList row(qint64 id)
    {
        // Reads the ten columns of one Labeldemo row: category, then name, then the eight field
        // captions from labdi to danjain. Tests compare this against literal lists.
        const auto rows = db().rows(
            QStringLiteral("select bintype, demoName, labdi, cbiho, cName, cxinho, danwei, candi, "
                           "dainho, danjain from Labeldemo where ID=?"),
            {id});
        // Gives an empty list when no row has this ID, which is how the tests check that a
        // template was deleted.
        return rows.empty() ? QVariantList{} : rows.front();
    }
    // The window answers its input dialog with `answer`.
    static void answer(TlabedemoForm1 &w, const std::optional<QString> &answer)
    {
        // The lambda captures its own copy of the answer, so the same reply is returned to every
        // later prompt until the asker is replaced.
        w.asker = [answer](QWidget *, const QString &, const QString &) { return answer; };
    }
    // Clears all the field boxes first, so only the listed indices end up ticked. Indices follow
    // the labdi…danjain order: {2, 6, 7}, for example, ticks cName, dainho and danjain.
    static void onlyFields(TlabedemoForm1 &w, const std::vector<int> &on)
    {
        for (QCheckBox *b : w.fieldBoxes)
            b->setChecked(false);
        for (int i : on)
            w.fieldBoxes[size_t(i)]->setChecked(true);
    }
};

// Each index of the switch vector stands for one field, in the order labdi, cbiho, cName, cxinho,
// danwei, candi, dainho, danjain. Here index 1 gives "cbiho=编号" and index 7 gives "danjain=单价",
// and every field switched off becomes a bare "-".
TEST_F(LabelTemplateTest, EditorLinesAndStoredRow)
{
    // Only "显示编号" and "显示单价" switched on.
    const QStringList lines =
        label_lines::fromSwitches({false, true, false, false, false, false, false, true});
    EXPECT_EQ(lines, QStringList({"-", "cbiho=编号", "-", "-", "-", "-", "-", "danjain=单价"}));
    // add returns the new row's ID, which row() uses to read the stored columns back.
    const qint64 id =
        LabelTemplates(db()).add(QStringLiteral("电脑类"), QStringLiteral("简"), lines);
    EXPECT_EQ(row(id),
              QVariantList({"电脑类", "简", "-", "编号", "-", "-", "-", "-", "-", "单价"}));

    // Read back: "key=caption" lines, "-" captions for the fields switched off.
    const auto templates = LabelTemplates(db()).templates(QStringLiteral("电脑类"));
    // The new template is expected to be the last one listed for its category.
    ASSERT_EQ(templates.back().id, id);
    EXPECT_EQ(templates.back().lines,
              QStringList({"labdi=-", "cbiho=编号", "cName=-", "cxinho=-", "danwei=-", "candi=-",
                           "dainho=-", "danjain=单价"}));
    // switches() turns the "key=caption" lines back into the same switch vector that fromSwitches
    // was given.
    EXPECT_EQ(label_lines::switches(templates.back().lines),
              std::vector<bool>({false, true, false, false, false, false, false, true}));
}

// The name and category contain a double quote, a percent sign, an apostrophe and an underscore.
// These characters mean something in SQL strings and LIKE patterns, and they must come back
// exactly as typed.
TEST_F(LabelTemplateTest, NamesAreStoredAsTyped)
{
    const QString name = QStringLiteral("儿童\"T恤\" 50%");
    const QString category = QStringLiteral("童装'夏_季");
    const qint64 id = LabelTemplates(db()).add(category, name, label_lines::fromSwitches({}));
    EXPECT_EQ(row(id).value(0), category);
    EXPECT_EQ(row(id).value(1), name);
    EXPECT_TRUE(LabelTemplates(db()).categories().contains(category));
    TlabedemoForm1 w(ctx(), TlabedemoForm1::Mode::Maintain);
    EXPECT_NE(w.find(category, name), nullptr);
}

TEST_F(LabelTemplateTest, RenamingACategoryRefilesItsTemplates)
{
    LabelTemplates store(db());
    const int clothes = int(store.templates(QStringLiteral("成衣类")).size());
    // In the seeded data 成衣类 holds three templates and 电脑类 holds two. The later counts rely on
    // this.
    ASSERT_EQ(clothes, 3);
    TlabedemoForm1 w(ctx(), TlabedemoForm1::Mode::Maintain);
    w.select(w.find(QStringLiteral("成衣类")));
    answer(w, QStringLiteral("服装类"));
    // With a category node selected, modify renames the category to the asker's answer.
    w.modifyClicked();
    EXPECT_EQ(w.find(QStringLiteral("成衣类")), nullptr);
    ASSERT_NE(w.find(QStringLiteral("服装类")), nullptr);
    EXPECT_EQ(w.find(QStringLiteral("服装类"))->childCount(), 3);
    // Every row under the old category moves to the new one, and 电脑类 keeps its two templates.
    EXPECT_TRUE(store.templates(QStringLiteral("成衣类")).empty());
    EXPECT_EQ(int(store.templates(QStringLiteral("服装类")).size()), clothes);
    EXPECT_EQ(store.templates(QStringLiteral("电脑类")).size(), 2u);

    // An empty answer renames nothing.
    answer(w, QString());
    w.modifyClicked();
    EXPECT_NE(w.find(QStringLiteral("服装类")), nullptr);
}

TEST_F(LabelTemplateTest, AddingATemplateWithCategoryOrTemplateSelected)
{
    TlabedemoForm1 w(ctx(), TlabedemoForm1::Mode::Maintain);
    // With the category selected: the name comes from the input dialog.
    w.select(w.find(QStringLiteral("家电类")));
    answer(w, QStringLiteral("冰箱"));
    // With a category selected, add prompts for the name and opens the editor in add mode. While
    // the editor is open, Add is disabled, OK is shown and the editor's modify button is hidden.
    w.addClicked();
    ASSERT_TRUE(w.editorOpen());
    EXPECT_FALSE(w.addButton->isEnabled());
    EXPECT_TRUE(w.editorOkButton->isVisibleTo(&w));
    EXPECT_FALSE(w.editorModifyButton->isVisibleTo(&w));
    onlyFields(w, {2, 6, 7});
    w.editorConfirm();
    EXPECT_FALSE(w.editorOpen());
    EXPECT_TRUE(w.addButton->isEnabled());
    QTreeWidgetItem *fridge = w.find(QStringLiteral("家电类"), QStringLiteral("冰箱"));
    ASSERT_NE(fridge, nullptr);
    // Boxes {2, 6, 7} store the captions 品名, NO. and 单价 in the cName, dainho and danjain columns.
    // All the other columns store "-".
    EXPECT_EQ(row(TlabedemoForm1::idOf(fridge)),
              QVariantList({"家电类", "冰箱", "-", "-", "品名", "-", "-", "-", "NO.", "单价"}));

    // With a template of the same category selected: the name box keeps its text.
    w.select(w.find(QStringLiteral("家电类"), QStringLiteral("模板1")));
    // With a template selected, no prompt is shown. The name typed as "  洗衣机 " is stored trimmed.
    w.addClicked();
    w.nameEdit->setText(QStringLiteral("  洗衣机 "));
    onlyFields(w, {6, 7});
    w.editorConfirm();
    QTreeWidgetItem *washer = w.find(QStringLiteral("家电类"), QStringLiteral("洗衣机"));
    ASSERT_NE(washer, nullptr);
    EXPECT_EQ(row(TlabedemoForm1::idOf(washer)),
              QVariantList({"家电类", "洗衣机", "-", "-", "-", "-", "-", "-", "NO.", "单价"}));

    // With the root selected a category is added, reaching the table with its first template.
    w.select(w.rootItem());
    answer(w, QStringLiteral("文具类"));
    w.addClicked();
    EXPECT_NE(w.find(QStringLiteral("文具类")), nullptr);
    EXPECT_FALSE(LabelTemplates(db()).categories().contains(QStringLiteral("文具类")));
}

TEST_F(LabelTemplateTest, ModifyAndDelete)
{
    TlabedemoForm1 w(ctx(), TlabedemoForm1::Mode::Maintain);
    QTreeWidgetItem *t = w.find(QStringLiteral("电脑类"), QStringLiteral("模板2"));
    const qint64 id = TlabedemoForm1::idOf(t);
    w.select(t);
    // Modifying a template opens the editor in modify mode, where OK is hidden. editorSave then
    // writes back to the same ID; boxes {1, 3} give 编号 and 型号.
    w.modifyClicked();
    ASSERT_TRUE(w.editorOpen());
    EXPECT_FALSE(w.modifyButton->isEnabled());
    EXPECT_FALSE(w.editorOkButton->isVisibleTo(&w));
    w.nameEdit->setText(QStringLiteral("笔记本"));
    onlyFields(w, {1, 3});
    w.editorSave();
    EXPECT_TRUE(w.modifyButton->isEnabled());
    EXPECT_EQ(t->text(0), QStringLiteral("笔记本"));
    EXPECT_EQ(row(id),
              QVariantList({"电脑类", "笔记本", "-", "编号", "-", "型号", "-", "-", "-", "-"}));
    // The tree item's stored lines must match the editor's lines after saving.
    EXPECT_EQ(TlabedemoForm1::linesOf(t), w.editorLines());

    // The recorder answers the "删除将不能恢复!!" confirmation with no, so the row survives. After
    // setAnswer(true), the next delete goes through.
    msg::Recorder answers(false);
    w.deleteClicked();
    EXPECT_EQ(answers.lastText(), QStringLiteral("删除将不能恢复!!"));
    EXPECT_EQ(answers.lastCaption(), QStringLiteral("提示："));
    EXPECT_FALSE(row(id).isEmpty());
    answers.setAnswer(true);
    w.deleteClicked();
    EXPECT_TRUE(row(id).isEmpty());
    EXPECT_EQ(w.find(QStringLiteral("电脑类"), QStringLiteral("笔记本")), nullptr);

    w.select(w.find(QStringLiteral("成衣类")));
    // The recorder still answers yes here, so deleting the category node removes all of its
    // templates.
    w.deleteClicked();
    EXPECT_EQ(w.find(QStringLiteral("成衣类")), nullptr);
    EXPECT_TRUE(LabelTemplates(db()).templates(QStringLiteral("成衣类")).empty());
}

TEST_F(LabelTemplateTest, ChoosingModeAndTheLabelFormat)
{
    {
        // Choose mode disables Add, Modify and Delete, and shows the OK button.
        TlabedemoForm1 w(ctx(), TlabedemoForm1::Mode::Choose);
        EXPECT_FALSE(w.addButton->isEnabled());
        EXPECT_FALSE(w.modifyButton->isEnabled());
        EXPECT_FALSE(w.deleteButton->isEnabled());
        EXPECT_TRUE(w.okButton->isVisible());
        EXPECT_TRUE(w.formatOneButton->isChecked());
        // The format radio buttons are saved to the ini file as the bool "labes" in section
        // "lbaesw": format two writes false.
        w.formatTwoButton->click();
        EXPECT_FALSE(TMyIniFile(ctx().iniPath()).readBool("lbaesw", "labes", true));
        w.select(w.find(QStringLiteral("电脑类"), QStringLiteral("模板1")));
        // Selecting a template renders its preview.
        EXPECT_FALSE(w.preview->pixmap().isNull());
        // chooseClicked accepts the dialog and puts the template lines and the format into ctx().
        w.chooseClicked();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    // The inner block has ended, so these checks see what ctx() holds after the window is gone.
    EXPECT_EQ(ctx().labelTemplate,
              QStringList({"labdi=-", "cbiho=编号", "cName=品名", "cxinho=型号", "danwei=-",
                           "candi=-", "dainho=-", "danjain=单价"}));
    EXPECT_FALSE(ctx().labelFormatOne);

    TlabedemoForm1 again(ctx(), TlabedemoForm1::Mode::Maintain);
    // A new window reads the format back from the ini file. In Maintain mode the OK button stays
    // hidden.
    EXPECT_TRUE(again.formatTwoButton->isChecked());
    EXPECT_FALSE(again.okButton->isVisible());
    // A category chosen keeps the template; the format is taken.
    again.formatOneButton->click();
    // A category is not a template, so labelTemplate keeps its earlier lines. The newly picked
    // format one is still stored.
    again.select(again.find(QStringLiteral("家电类")));
    again.chooseClicked();
    EXPECT_EQ(ctx().labelTemplate.value(1), QStringLiteral("cbiho=编号"));
    EXPECT_TRUE(ctx().labelFormatOne);
}

} // namespace
} // namespace pyt::testing
