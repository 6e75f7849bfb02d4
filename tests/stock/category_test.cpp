/*
 * Builds category trees from code/caption rows and exercises the store that numbers, deletes,
 * renames and moves categories. Codes are the root "QJS" plus three digits per level, and products
 * are filed by code in Sainbin.bianma. Each move must rewrite both tables together, and a failing
 * move must leave both untouched.
 */
#include "common/fixture.h"
#include "stock/category_tree.h"

namespace pyt::testing {
namespace {

// Caption path of every node, "root/child/grandchild", in creation order.
QStringList paths(const CategoryTree &tree)
{
    QStringList out;
    for (const CategoryNode &n : tree.nodes) {
        QString path = n.caption;
        for (int p = n.parent; p >= 0; p = tree.nodes[p].parent)
            path = tree.nodes[p].caption + '/' + path;
        out << path;
    }
    return out;
}

TEST(CategoryTreeBuild, MisplacedCodesHangUnderTheRoot)
{
    // Rows become nodes in input order under the first row, the root. A code is hung under the
    // root rather than dropped when its length is not three plus a multiple of three (QJS0010,
    // QJSX), when its parent is missing or was itself hung under the root, or when it would sit on
    // a fourth level.
    const CategoryTree tree = buildCategoryTree({
        {"QJS", " 商店分类 "},
        {"QJS001", "文具"},
        {"QJS0010", "长度不对"},
        {"QJS001001", "笔"},
        {"QJS001001001", "铅笔"},
        {"QJS002", "食品"},
        {"QJS005001", "没有上级"},
        {"QJS005001001", "上级挂在根下"},
        {"QJS005001001001", "第四级"},
        {"QJSX", "短"},
    });
    // The root's caption is trimmed of its blanks.
    EXPECT_EQ(paths(tree), (QStringList{
                               "商店分类",
                               "商店分类/文具",
                               "商店分类/长度不对",
                               "商店分类/文具/笔",
                               "商店分类/文具/笔/铅笔",
                               "商店分类/食品",
                               "商店分类/没有上级",
                               "商店分类/上级挂在根下",
                               "商店分类/第四级",
                               "商店分类/短",
                           }));
    // Levels count from the root at 0, so 铅笔, the fifth row, is at level 3.
    EXPECT_EQ(tree.nodes[4].level, 3);
    EXPECT_EQ(tree.nodes[0].code, "QJS");
    EXPECT_TRUE(buildCategoryTree({}).empty());
}

// A root with two level-1 categories; 文具 holds 笔 (with 铅笔, 钢笔) and 本; 食品 holds 糖.
class CategoryStoreTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        seed();
    }

    // Puts the tables back to the example, whatever a case did to them.
    void seed()
    {
        // The root row is kept and everything else in Saincatype and all of Sainbin is cleared, so
        // each case starts from the same eight categories and four products.
        db().exec("delete from Saincatype where bianma<>'QJS'");
        db().exec("delete from Sainbin");
        for (const auto &[code, name] :
             std::vector<std::pair<QString, QString>>{{"QJS001", "文具"},
                                                      {"QJS001001", "笔"},
                                                      {"QJS001001001", "铅笔"},
                                                      {"QJS001001002", "钢笔"},
                                                      {"QJS001002", "本"},
                                                      {"QJS002", "食品"},
                                                      {"QJS002001", "糖"},
                                                      {"QJS003", "空类"}})
            db().exec("insert into Saincatype (bianma, cName) values (?, ?)", {code, name});
        // Products are filed on 笔, 铅笔, 钢笔 and 糖, so moving those nodes must refile them; 本 and 空类
        // hold none.
        for (const QString code : {"QJS001001", "QJS001001001", "QJS001001002", "QJS002001"})
            fileProduct(code);
    }

    void fileProduct(const QString &code)
    {
        // The name "货" + code makes each product name unique, which filing() relies on because it
        // keys its map by name.
        const qint64 id = addProduct("b", "c", "货" + code, 1, 1);
        db().exec("update Sainbin set bianma=? where ID=?", {code, id});
    }
    int node(const CategoryTree &tree, const QString &caption)
    {
        for (size_t i = 0; i < tree.nodes.size(); ++i)
            if (tree.nodes[i].caption == caption)
                return int(i);
        ADD_FAILURE() << caption.toStdString();
        return -1;
    }
    // code -> caption of every category, and code -> product name of every product.
    std::map<QString, QString> table(const char *sql)
    {
        std::map<QString, QString> out;
        for (const auto &row : db().rows(sql))
            out[row.at(0).toString()] = row.at(1).toString();
        return out;
    }
    std::map<QString, QString> categories()
    {
        return table("select bianma, cName from Saincatype");
    }
    std::map<QString, QString> filing() { return table("select cName, bianma from Sainbin"); }
};

TEST_F(CategoryStoreTest, ChildCodesCountOnFromTheHighestChild)
{
    CategoryStore store(db());
    // The next child number is one past the highest child's three digits. The root has 001 to 003
    // and gets QJS004, the childless QJS003 starts at 001, and 笔 with 001 and 002 gets 003.
    EXPECT_EQ(store.nextChildCode("QJS"), "QJS004");
    EXPECT_EQ(store.nextChildCode("QJS003"), "QJS003001");
    EXPECT_EQ(store.nextChildCode("QJS001001"), "QJS001001003");
    db().exec("insert into Saincatype (bianma, cName) values ('QJS003009', 'x')");
    // With QJS003009 present, addChild returns the code it used, QJS003010.
    EXPECT_EQ(store.addChild("QJS003", "十"), "QJS003010");
    db().exec("insert into Saincatype (bianma, cName) values ('QJS003099', 'x')");
    EXPECT_EQ(store.nextChildCode("QJS003"), "QJS003100");
    db().exec("insert into Saincatype (bianma, cName) values ('QJS003100', 'x')");
    EXPECT_EQ(store.nextChildCode("QJS003"), "QJS003101");
    db().exec("insert into Saincatype (bianma, cName) values ('QJS003999', 'x')");
    // Past QJS003999 no three-digit number is left, and addChild returns an empty code.
    EXPECT_EQ(store.addChild("QJS003", "满"), "");
}

TEST_F(CategoryStoreTest, DeleteTakesEverythingBelowAndLeavesProducts)
{
    const auto before = filing();
    // The category and its whole subtree go, five rows in all, while the products keep their old
    // codes.
    CategoryStore(db()).removeWithDescendants("QJS001");
    std::map<QString, QString> expected{
        {"QJS", "商店分类"}, {"QJS002", "食品"}, {"QJS002001", "糖"}, {"QJS003", "空类"}};
    EXPECT_EQ(categories(), expected);
    EXPECT_EQ(filing(), before);
}

TEST_F(CategoryStoreTest, RenameStoresTheNameAsTyped)
{
    CategoryStore(db()).rename("QJS003", "it's 100%");
    EXPECT_EQ(categories()["QJS003"], "it's 100%");
}

TEST_F(CategoryStoreTest, DropsMoveCategoriesAndRefileProducts)
{
    struct Case
    {
        const char *what;
        const char *dragged;
        const char *target;
        std::map<QString, QString> moved; // old code -> new code, every other row unchanged
    };
    // Moves keep the tree within three levels below the root. A dropped node becomes the next
    // child of its target and its children follow under its new code, unless that would pass level
    // 3, in which case they become its siblings. Drops are refused onto the node itself, its own
    // descendant, a level-3 node or the root, and also for a level-1 node with children or a
    // level-1 node onto a level-2 target. A refused drop returns false and changes nothing.
    const Case cases[] = {
        {"level 1 without children under level 1", "空类", "食品", {{"QJS003", "QJS002002"}}},
        {"level 2 under level 1 takes its children along",
         "笔",
         "食品",
         {{"QJS001001", "QJS002002"},
          {"QJS001001001", "QJS002002001"},
          {"QJS001001002", "QJS002002002"}}},
        {"level 2 under level 2: children become siblings",
         "笔",
         "糖",
         {{"QJS001001", "QJS002001001"},
          {"QJS001001001", "QJS002001002"},
          {"QJS001001002", "QJS002001003"}}},
        {"level 3 under level 1", "铅笔", "食品", {{"QJS001001001", "QJS002002"}}},
        {"level 3 under level 2", "钢笔", "本", {{"QJS001001002", "QJS001002001"}}},
        {"level 2 under its own parent gets a new number",
         "本",
         "文具",
         {{"QJS001002", "QJS001003"}}},
        {"onto itself", "笔", "笔", {}},
        {"onto its own child", "笔", "铅笔", {}},
        {"onto a level-3 node", "本", "钢笔", {}},
        {"onto the root", "铅笔", "商店分类", {}},
        {"level 1 with children", "食品", "文具", {}},
        {"level 1 under level 2", "空类", "本", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reseeds and reloads the tree, because a successful drop rewrites codes and the
        // node indexes belong to the loaded tree.
        seed();
        const auto cats = categories();
        const auto files = filing();
        const CategoryTree tree = loadCategoryTree(db());
        // drop reports true exactly when the case expects rows to move.
        EXPECT_EQ(CategoryStore(db()).drop(tree, node(tree, c.dragged), node(tree, c.target)),
                  !c.moved.empty());

        // The expected state is the snapshot with each moved code replaced, in the categories by
        // key and in the filing by value, so any other change fails the comparison.
        auto expectCats = cats;
        for (const auto &[from, to] : c.moved) {
            expectCats.erase(from);
            expectCats[to] = cats.at(from);
        }
        EXPECT_EQ(categories(), expectCats);
        auto expectFiles = files;
        for (auto &[name, code] : expectFiles)
            if (c.moved.count(code))
                code = c.moved.at(code);
        EXPECT_EQ(filing(), expectFiles);
    }
}

TEST_F(CategoryStoreTest, FailingDropChangesNothing)
{
    // 笔 moves to QJS002002 first; an orphan QJS002002999 then leaves no number for 铅笔.
    db().exec("insert into Saincatype (bianma, cName) values ('QJS002002999', 'x')");
    const auto cats = categories();
    const auto files = filing();
    const CategoryTree tree = loadCategoryTree(db());
    // DbError escapes from drop, yet both tables equal their snapshots, so the earlier renumbering
    // of 笔 is undone along with the rest.
    EXPECT_THROW(CategoryStore(db()).drop(tree, node(tree, "笔"), node(tree, "食品")), DbError);
    EXPECT_EQ(categories(), cats);
    EXPECT_EQ(filing(), files);
}

} // namespace
} // namespace pyt::testing
