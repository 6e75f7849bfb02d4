#include "common/fixture.h"
#include "db/query_model.h"

namespace pyt::testing {
namespace {

using QueryModelTest = HomeFixture;

// Footers sum and count every row a statement gives, whatever its form.
TEST_F(QueryModelTest, SumsAndCountsFollowTheStatementsRows)
{
    db().exec("create table g (id integer primary key, amount numeric(12,2), kind integer)");
    db().exec("create index g_kind on g (kind, amount)");
    for (int i = 1; i <= 40; ++i)
        db().exec("insert into g (amount, kind) values (?, ?)", {i * 1.25, i % 4});
    const struct
    {
        const char *sql;
        QVariantList params;
        double sum;
        qint64 count;
    } cases[] = {
        {"select * from g", {}, 1025, 40},
        {"select * from g where kind=?", {1}, 237.5, 10},
        {"SELECT  *  FROM g WHERE kind>? order by id desc", {1}, 512.5, 20},
        {"select * from g where kind=1 limit 3", {}, 18.75, 3},
        {"select * from g where id<=10 union all select * from g where id=40", {}, 118.75, 11},
        {"select * from g where kind in (select kind from g group by kind having kind<1)",
         {},
         275,
         10},
        {"select g.* from g, g as h where g.id=h.id and h.kind=2", {}, 250, 10},
        {"select id, amount from g where amount>?", {48.0}, 98.75, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        QueryModel model(db());
        ASSERT_TRUE(model.setQuery(c.sql, c.params));
        EXPECT_DOUBLE_EQ(model.sum("amount"), c.sum);
        EXPECT_EQ(model.totalRows(), c.count);
    }
    // A separate statement for the totals: the same rows, read as the planner likes best.
    QueryModel model(db());
    model.setQuery("select * from g where +kind>?", {0},
                   QStringLiteral("select * from g where kind>?"));
    EXPECT_DOUBLE_EQ(model.sum("amount"), 750);
    EXPECT_EQ(model.totalRows(), 30);
    // Sums known elsewhere are taken as they are; the others are read.
    QueryModel::Totals known;
    known.known["AMOUNT"] = 1.5;
    model.setQuery("select * from g where kind>?", {0}, known);
    EXPECT_EQ(model.sums({"amount", "kind"}), (std::vector<double>{1.5, 60}));
}

} // namespace
} // namespace pyt::testing
