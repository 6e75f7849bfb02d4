/*
 * Checks the catalogue's product code and name barcode generators, its bound name search and
 * suggestions, and its barcode and code lookups. It also covers the expense-item code allocator
 * and the unit and warehouse name stores, each case against the HomeFixture database.
 */
#include "common/fixture.h"
#include "finance/expense_items.h"
#include "stock/catalogue.h"
#include "stock/name_lists.h"

namespace pyt::testing {
namespace {

using CatalogueTest = HomeFixture;

TEST_F(CatalogueTest, ProductCodeFollowsTheHighestId)
{
    Catalogue cat(db());
    // The code is the prefix plus 10000 + highest ID + 1, padded to six digits. The first
    // expectation fits a highest ID of 0 (10001), and after the row with ID 42 it becomes 10043,
    // "WQ010043".
    EXPECT_EQ(cat.nextProductCode("WQ"), "WQ010001");
    db().exec("insert into Sainbin (ID,barcode,cbiho,cName,bianma) values (42,'1','c','n','QJS')");
    EXPECT_EQ(cat.nextProductCode("WQ"), "WQ010043");
    db().exec("insert into Sainbin (ID,barcode,cbiho,cName,bianma) values "
              "(1000000,'2','d','m','QJS')");
    // At ID 1000000 the number is 1010001, seven digits, kept whole rather than cut to six; the
    // prefix is whatever is passed.
    EXPECT_EQ(cat.nextProductCode("AB"), "AB1010001");
    // The code ignores existing codes: the successor of a deleted highest row reuses its number.
    db().exec("delete from Sainbin where ID=1000000");
    EXPECT_EQ(cat.nextProductCode("WQ"), "WQ010043");
}

TEST(NameBarcode, SumsTheCodeUnitsBeforeTheLastCharacter)
{
    // The barcode is "2" followed by the sum of the UTF-16 code units before the last character,
    // padded to thirteen digits. "abc" gives 97 + 98 = 195, while "a" and "" have nothing before
    // the last character and give 0.
    const struct
    {
        QString name;
        QString barcode;
    } cases[] = {
        {"abc", "20000000000195"},
        {"a", "20000000000000"},
        {"", "20000000000000"},
        {QString::fromUtf8("苹果"), "20000000033529"}, // 苹 = U+82F9
        {QString::fromUtf8("𠀀x"), "20000000111680"},  // a surrogate pair counts as two units
    };
    for (const auto &c : cases)
        EXPECT_EQ(Catalogue::nameBarcode(c.name), c.barcode) << c.name.toStdString();
}

TEST_F(CatalogueTest, NameSearchBindsTheTextAsTyped)
{
    // Each name carries a character that LIKE or string quoting would treat specially; the fifth
    // argument is the stock, so only "50% 折扣笔" is sold out.
    addProduct("1", "A1", "O'Brien 胶水", 5, 3);
    addProduct("2", "A2", "50% 折扣笔", 2, 0);
    addProduct("3", "A3", "500 折扣笔", 2, 4);
    addProduct("4", "A4", "a_b 夹子", 1, 2);
    addProduct("5", "A5", "axb 夹子", 1, 2);
    Catalogue cat(db());
    auto names = [&](const QString &text, bool inStock) {
        const BoundQuery q = cat.nameSearch(text, inStock);
        QStringList out;
        for (const auto &row : db().rows("select cName from (" + q.sql + ") order by ID", q.params))
            out << row.at(0).toString();
        return out;
    };
    EXPECT_EQ(names("O'Brien", true), QStringList{"O'Brien 胶水"});
    // % is no wildcard here: "500 折扣笔" stays out. With in-stock only, the sold-out "50%" row also
    // drops, leaving nothing.
    EXPECT_EQ(names("50%", false), QStringList{"50% 折扣笔"});
    EXPECT_TRUE(names("50%", true).isEmpty());
    EXPECT_EQ(names("a_b", true), QStringList{"a_b 夹子"});
    // A single blank is searched as typed, not trimmed, so the four in-stock names containing a
    // space match.
    EXPECT_EQ(names(" ", true).size(), 4);
}

TEST_F(CatalogueTest, SuggestionsAreDistinctNamesUpToTen)
{
    addProduct("b1", "A1", "铅笔", 1, 5);
    addProduct("b2", "A2", "铅笔", 1, 5);
    addProduct("b3", "A3", "铅笔盒", 1, 0);
    for (int i = 0; i < 12; ++i)
        addProduct(QString::number(100 + i), "B", QString("纸%1").arg(i, 2, 10, QChar('0')), 1, 1);
    Catalogue cat(db());

    // Both "铅笔" rows share one name and give one suggestion carrying the barcode of the first
    // added row; "铅笔盒" is sold out and appears only when all stock is allowed.
    const auto pencils = cat.suggestNames("铅笔", true);
    ASSERT_EQ(pencils.size(), 1u);
    EXPECT_EQ(pencils[0].barcode, "b1");
    EXPECT_EQ(cat.suggestNames("铅笔", false).size(), 2u);
    EXPECT_EQ(cat.suggestNames("纸", true).size(), 10u);
    EXPECT_TRUE(cat.suggestNames("   ", true).empty());
    EXPECT_TRUE(cat.suggestNames("'", true).empty());
}

TEST_F(CatalogueTest, LookupsByBarcodeAndCode)
{
    const qint64 a = addProduct("690", "WQ010001", "甲", 1, 1);
    const qint64 b = addProduct("690", "WQ010002", "甲", 1, 1);
    Catalogue cat(db());
    // Both rows sharing barcode "690" come back in the order they were added, and a code
    // containing SQL syntax matches nothing.
    EXPECT_EQ(cat.idsByBarcode("690"), (std::vector<qint64>{a, b}));
    EXPECT_EQ(cat.idsByCode("WQ010002"), (std::vector<qint64>{b}));
    EXPECT_TRUE(cat.idsByCode("' or 1=1 --").empty());
}

using ExpenseItemTest = HomeFixture;

TEST_F(ExpenseItemTest, CodesContinueFromTheHighestAndStayBelowIncome)
{
    // Codes continue one past the highest existing code, so the first item getting 10 means the
    // fixture's highest is 9; the remark lands in column bazu.
    ExpenseItems items(db());
    int code = -1;
    ASSERT_EQ(items.add("快递费", "", "Admin", &code), ExpenseItems::AddResult::Added);
    EXPECT_EQ(code, 10);
    ASSERT_EQ(items.add("网费", "月付", "Admin", &code), ExpenseItems::AddResult::Added);
    EXPECT_EQ(code, 11);
    EXPECT_EQ(db().scalar("select bazu from OutZanMutype where zutype=11").toString(), "月付");

    db().exec("delete from OutZanMutype where zutype=11");
    EXPECT_EQ(items.nextCode(), 11);
    EXPECT_EQ(items.add("  ", "", "Admin"), ExpenseItems::AddResult::EmptyName);

    // At 49 the next free code below 50 is used; with all fifty taken nothing is added.
    db().exec("insert into OutZanMutype (ZanMuName, zutype) values ('x', 49)");
    EXPECT_EQ(items.nextCode(), 11);
    // Thirty-eight inserts, 11 to 48, close the last gap below the row at 49.
    for (int c = 11; c < 49; ++c)
        db().exec("insert into OutZanMutype (ZanMuName, zutype) values ('y', ?)", {c});
    EXPECT_EQ(items.nextCode(), std::nullopt);
    EXPECT_EQ(items.add("再加", "", "Admin"), ExpenseItems::AddResult::CodesUsedUp);
}

TEST_F(ExpenseItemTest, EmptyTableStartsAtZero)
{
    db().exec("delete from OutZanMutype");
    EXPECT_EQ(ExpenseItems(db()).nextCode(), 0);
}

using NameListTest = HomeFixture;

TEST_F(NameListTest, BlankNamesAreRefusedOthersStoredAsTyped)
{
    // Blank names throw NameRefused; other names, quotes included, are stored unchanged and listed
    // after the fixture's "个".
    UnitStore units(db());
    EXPECT_THROW(units.add(" "), NameRefused);
    units.add("打'");
    EXPECT_EQ(units.names().last(), "打'");
    EXPECT_EQ(units.names().first(), "个");

    WarehouseStore stores(db());
    EXPECT_THROW(stores.add("", "Admin", QDateTime::currentDateTime(), "总部"), NameRefused);
    stores.add("主仓库", "Admin", QDateTime(QDate(2026, 3, 1), QTime(8, 0)), "总部");
    // The fixture already holds a 主仓库, and a second one with the same name is accepted.
    EXPECT_EQ(stores.names(), (QStringList{"主仓库", "主仓库"}));
    // The given time is stored as text in the form "yyyy-MM-dd hh:mm:ss".
    EXPECT_EQ(db().scalar("select zuDate from canku order by ID desc").toString(),
              "2026-03-01 08:00:00");
}

} // namespace
} // namespace pyt::testing
