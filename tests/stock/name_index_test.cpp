/*
 * Checks that the NameIndex extension answers name searches exactly as LIKE statements over
 * Sainbin do, with the same names, first IDs, rows and order. This holds on random products and
 * after every kind of change, and the index declines to answer during an open transaction. The
 * catalogue's suggestions and its search statement are checked against the same results.
 */
#include "common/fixture.h"
#include "stock/catalogue.h"
#include "stock/name_index.h"

#include <random>

namespace pyt::testing {
namespace {

// Names with letters in both cases, LIKE's own characters, blanks, Chinese and a character
// outside the basic plane; several rows share a name.
const char *const kWords[] = {"Pen",   "PEN",  "pen ", "pEn", "50%", "a_b", "a\\b",  "铅笔",
                              "铅 笔", "笔芯", "𠀀纸", "Ab",  "aB",  "z",   "胶带x", "胶带X"};
// The search texts cover the same kinds of characters as kWords, plus the empty text and a digit.
const char *const kTexts[] = {"",   "p",    "P",  "pen", "EN", "%", "_",  "\\",   " ",
                              "笔", "铅笔", "𠀀", "ab",  "b",  "x", "zz", "胶带", "0"};

class NameIndexTest : public HomeFixture
{
protected:
    void addRows(int count, std::mt19937 &random)
    {
        Transaction tx(db());
        for (int i = 0; i < count; ++i) {
            // Two names in three get a number from 0 to 39 appended, making many distinct names;
            // stock is 0, 1 or 2, so about a third of the rows are sold out.
            const QString name = QString::fromUtf8(kWords[random() % std::size(kWords)]) +
                                 (random() % 3 ? QString::number(random() % 40) : QString());
            addProduct(QString::number(random()), "C", name, 1, int(random() % 3));
        }
        tx.commit();
    }

    // What the grouped statement of the name boxes gives.
    std::vector<std::pair<QString, qint64>> sqlNames(const QString &text, bool inStock, int limit)
    {
        std::vector<std::pair<QString, qint64>> out;
        for (const QVariantList &row :
             db().rows(QStringLiteral("select cName, min(ID) from Sainbin where ") +
                           (inStock ? "chensu>0 and " : "") +
                           "cName like ? escape '\\' group by cName limit ?",
                       {likeContains(text), limit}))
            out.emplace_back(row.value(0).toString(), row.value(1).toLongLong());
        return out;
    }
    std::vector<std::pair<QString, qint64>> indexNames(const QString &text, bool inStock, int limit)
    {
        std::vector<NameIndex::Match> found;
        // names() returns false when the index does not answer; here it must answer.
        EXPECT_TRUE(db().extension<NameIndex>().names(text, inStock, limit, &found));
        std::vector<std::pair<QString, qint64>> out;
        for (const auto &m : found)
            out.emplace_back(m.name, m.firstId);
        return out;
    }
    // Every matching row's ID in ascending order, as the reference for rows().
    std::vector<qint64> sqlRows(const QString &text)
    {
        std::vector<qint64> out;
        for (const QVariantList &row :
             db().rows("select ID from Sainbin where cName like ? escape '\\' order by ID",
                       {likeContains(text)}))
            out.push_back(row.value(0).toLongLong());
        return out;
    }

    void expectSameAsTheDatabase()
    {
        for (const char *t : kTexts) {
            const QString text = QString::fromUtf8(t);
            SCOPED_TRACE(t);
            for (const bool inStock : {true, false}) {
                // Limits 10 and 1000 check both the first groups and the full list, so the index
                // must match the statement's group order, not just its set of names.
                EXPECT_EQ(indexNames(text, inStock, 10), sqlNames(text, inStock, 10));
                EXPECT_EQ(indexNames(text, inStock, 1000), sqlNames(text, inStock, 1000));
            }
            std::vector<qint64> rows;
            ASSERT_TRUE(db().extension<NameIndex>().rows(text, &rows));
            EXPECT_EQ(rows, sqlRows(text));
        }
    }
};

TEST_F(NameIndexTest, SameNamesRowsAndOrderAsTheStatementsAfterEveryKindOfChange)
{
    // Fixed seeds make the random data the same on every run.
    std::mt19937 random(18);
    addRows(300, random);
    expectSameAsTheDatabase();
    // The comparisons above loaded the index, so every later check runs against an index that has
    // to follow the changes.
    EXPECT_TRUE(db().extension<NameIndex>().loaded());

    const char *const changes[] = {
        "update Sainbin set cName='PEN' where ID % 7 = 0", // renames
        "update Sainbin set cName=cName||'新' where ID % 11 = 0",
        "update Sainbin set chensu=0 where cName like 'pen%'", // sold out
        "update Sainbin set chensu=5 where ID % 13 = 0",       // restocked
        "delete from Sainbin where ID % 5 = 0",                // deleted rows
        "delete from Sainbin where cName='z'",                 // a name gone
        "insert into Sainbin (barcode,cbiho,cName,chensu,bianma) "
        "values ('9','N','全新的名字Pen',2,'QJS')",          // an added name
        "update Sainbin set ID=ID+100000 where ID % 17 = 0", // a moved row
    };
    // Each change goes through plain SQL rather than the index, and every comparison is repeated
    // after it.
    for (const char *change : changes) {
        SCOPED_TRACE(change);
        db().exec(QString::fromUtf8(change));
        expectSameAsTheDatabase();
    }
}

TEST_F(NameIndexTest, ManyNewNamesAndTheBarcodesOfTheFirstRow)
{
    std::mt19937 random(7);
    addRows(50, random);
    Catalogue cat(db());
    EXPECT_FALSE(cat.suggestNames("Pen", true).empty()); // loads the index
    addRows(700, random);                                // more than it adds beside itself
    expectSameAsTheDatabase();

    const auto suggested = cat.suggestNames("笔", true);
    // The barcode is read beside min(ID) for each name, and the suggestions must give the same
    // name and barcode at each position.
    const auto expected = db().rows("select cName, barcode, min(ID) from Sainbin where "
                                    "chensu>0 and cName like '%笔%' group by cName limit 10");
    ASSERT_EQ(suggested.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(suggested[i].name, expected[i][0].toString());
        EXPECT_EQ(suggested[i].barcode, expected[i][1].toString());
    }
}

TEST_F(NameIndexTest, AnOpenTransactionIsLeftToTheDatabaseAndARollbackIsNotTakenIn)
{
    std::mt19937 random(3);
    addRows(40, random);
    NameIndex &index = db().extension<NameIndex>();
    // The index is loaded before the transaction opens, so the rename below is a change it has not
    // seen.
    index.load();
    {
        Transaction tx(db());
        db().exec("update Sainbin set cName='临时'");
        std::vector<NameIndex::Match> found;
        // Inside the transaction names() declines by returning false instead of answering from its
        // loaded state.
        EXPECT_FALSE(index.names("临时", false, 10, &found));
        // The catalogue asks the database meanwhile, and sees the open change.
        EXPECT_EQ(Catalogue(db()).suggestNames("临时", false).size(), 1u);
    }
    // The transaction object leaves scope without commit, so the rename is rolled back; the index
    // must agree with the database and not report "临时".
    expectSameAsTheDatabase();
    EXPECT_TRUE(indexNames("临时", false, 10).empty());
}

TEST_F(NameIndexTest, SearchStatementReadsOnlyTheRowsFound)
{
    std::mt19937 random(11);
    addRows(120, random);
    Catalogue cat(db());
    for (const char *t : kTexts) {
        SCOPED_TRACE(t);
        const QString text = QString::fromUtf8(t);
        for (const bool inStock : {true, false}) {
            const BoundQuery q = cat.nameSearch(text, inStock);
            // The statement contains no LIKE, since it picks the rows the index found, yet it must
            // give the same rows, columns and order as the LIKE statement.
            EXPECT_FALSE(q.sql.contains("like"));
            const auto found = db().rows(q.sql, q.params);
            const auto expected = db().rows(QStringLiteral("select * from Sainbin where ") +
                                                (inStock ? "chensu>0 and " : "") +
                                                "cName like ? escape '\\' order by ID",
                                            {likeContains(text)});
            EXPECT_EQ(found, expected);
        }
    }
}

} // namespace
} // namespace pyt::testing
