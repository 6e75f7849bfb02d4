/*
 * Checks LedgerTotals, a database extension holding income and expense sums that over() gives for
 * any filter on the type code. The sums are compared to the fen totals SQL computes from the
 * table. The helper repeats that comparison for each filter after every insert, update and delete.
 * While a transaction is open, over() returns no value. A node query's footer totals and balances
 * are also checked on worked amounts.
 */
#include "common/fixture.h"
#include "db/money.h"
#include "finance/ledger.h"
#include "finance/ledger_totals.h"

namespace pyt::testing {
namespace {

class LedgerTotalsTest : public HomeFixture
{
protected:
    // Every row is on bill B at one fixed time; only the code and amounts vary, and the code may
    // be null.
    void entry(const QVariant &type, double income, double expense)
    {
        db().exec("insert into saozizhongtable (outDanHo,jioutDanHo,saorufei,zizufei,cExOutdate,"
                  "sztype) values ('-','B',?,?,'2024-03-05 08:00:00',?)",
                  {income, expense, type});
    }
    // What the totals give and what the book gives, for every side and type, to the fen.
    void expectSameAsTheBook()
    {
        const struct
        {
            const char *where;
            // Each filter pairs its SQL where clause with the same test on the nullable code, so a
            // null code passes only the whole-book filter.
            std::function<bool(const std::optional<qint64> &)> accepts;
        } nodes[] = {
            {"1", [](const std::optional<qint64> &) { return true; }},
            {"sztype>49", [](const std::optional<qint64> &c) { return c && *c > 49; }},
            {"sztype<50", [](const std::optional<qint64> &c) { return c && *c < 50; }},
            {"sztype=7", [](const std::optional<qint64> &c) { return c && *c == 7; }},
            {"sztype=50", [](const std::optional<qint64> &c) { return c && *c == 50; }},
        };
        for (const auto &n : nodes) {
            SCOPED_TRACE(n.where);
            const auto sums = db().extension<LedgerTotals>().over(n.accepts);
            ASSERT_TRUE(sums.has_value());
            // total() sums the fen form of each column and yields 0 rather than null when no rows
            // match, so an empty table compares as zero.
            const auto book =
                db().rows(QStringLiteral("select cast(total(%1) as integer), "
                                         "cast(total(%2) as integer) from saozizhongtable where ")
                              .arg(fenSql("saorufei"), fenSql("zizufei")) +
                          n.where);
            EXPECT_EQ(sums->income.fen(), book[0][0].toLongLong());
            EXPECT_EQ(sums->expense.fen(), book[0][1].toLongLong());
        }
    }
};

TEST_F(LedgerTotalsTest, KeptEqualToTheBookThroughEveryChange)
{
    entry(50, 99.99, 0);
    entry(7, 0, 3 * 2.345);
    entry(QVariant(), 5, 5); // a null code counts in the whole book only
    expectSameAsTheBook();   // read once here

    // The changes cover amount edits, a negative income, a move to another code, a null amount,
    // and deletes down to an empty table.
    const char *const changes[] = {
        "insert into saozizhongtable (outDanHo,jioutDanHo,saorufei,sztype) values ('-','C',"
        "12.5,50)",
        "update saozizhongtable set saorufei=saorufei+0.01 where sztype=50",
        // A refund books a negative income on the sales code.
        "insert into saozizhongtable (outDanHo,jioutDanHo,saorufei,saoziOption,sztype) values "
        "('-','TH1',-7.05,'退货退款',50)",
        "update saozizhongtable set zizufei=zizufei-1.5 where sztype=7",
        "update saozizhongtable set sztype=100 where jioutDanHo='C'",
        "update saozizhongtable set saorufei=null where jioutDanHo='B' and sztype is null",
        "delete from saozizhongtable where sztype=7",
        "delete from saozizhongtable",
    };
    for (const char *change : changes) {
        SCOPED_TRACE(change);
        db().exec(change);
        expectSameAsTheBook();
    }
}

TEST_F(LedgerTotalsTest, AnOpenTransactionAsksTheBookAndARollbackLeavesNoTrace)
{
    entry(50, 10, 0);
    LedgerTotals &totals = db().extension<LedgerTotals>();
    expectSameAsTheBook();
    {
        Transaction tx(db());
        entry(50, 1000, 0);
        // The uncommitted 1000 makes over() give no value while the transaction is open.
        EXPECT_FALSE(totals.over([](const std::optional<qint64> &) { return true; }));
    }
    // Leaving the scope without a commit rolls back, and the sums match the table again without
    // the 1000.
    expectSameAsTheBook();
}

TEST_F(LedgerTotalsTest, TheFooterOfASideShowsWhatItsRowsSum)
{
    entry(50, 30, 0);
    entry(100, 12.34, 0);
    entry(7, 0, 8);
    Ledger ledger(db());
    const LedgerNodeKey income{LedgerNodeKey::Side, true};
    const LedgerQuery q = ledger.nodeQuery(income);
    // Codes 50 and 100 fall on the income side: 30 + 12.34 = 42.34.
    EXPECT_DOUBLE_EQ(q.totals.known.at("saorufei"), 42.34);
    EXPECT_DOUBLE_EQ(q.totals.known.at("zizufei"), 0);
    entry(60, 1, 0);
    // The later code 60 row adds 1 to make 43.34. The expense side is -8, and the whole book is
    // 43.34 - 8 = 35.34.
    EXPECT_EQ(balanceText(ledger.balance(income)), "收支：43.34元");
    EXPECT_EQ(balanceText(ledger.balance({LedgerNodeKey::Side, false})), "收支：-8元");
    EXPECT_EQ(balanceText(ledger.balance({})), "收支：35.34元");
}

} // namespace
} // namespace pyt::testing
