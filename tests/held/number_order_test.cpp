// A sale bill number is advanced in the transaction that uses it: a commit that fails takes
// the posting and the advance back together, a commit that succeeds keeps both.

#include "common/failing_commit.h"
#include "common/fixture.h"
#include "db/bill_numbers.h"
#include "db/textfmt.h"
#include "pos/credit_sale.h"
#include "pos/held_sales.h"
#include "pos/sale_basket.h"
#include "pos/settlement.h"

namespace pyt::testing {
namespace {

enum class Use { Cash, Credit, Hold };

class NumberOrderTest : public HomeFixture, public ::testing::WithParamInterface<Use>
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(9, 30, 0)));
        bill = BillNumbers(db()).saleNumberOnShow(QStringLiteral("..."), now());
        addProduct("690001", "A1", "茶杯", 12.5, 10, 5.25);
        SaleBasket basket(db());
        basket.addProduct(basket.lookup("690001").product, 3, false, bill, "小王");
    }

    // Runs the use on the basket; true when it reports success, with the number to show next.
    bool run(QString *next)
    {
        SettlementRequest r;
        r.handler = "小王";
        r.agreed = *Money::parse("37.5");
        r.paid = *Money::parse("40");
        r.billNumber = bill;
        r.adder = r.ccName = "-";
        switch (GetParam()) {
        case Use::Cash: {
            const SettlementResult s =
                Settlement(db(), dm().cardTypes(), "晓舟", "Admin").settle(r);
            *next = s.billNumber;
            return s.outcome == SettlementResult::Posted;
        }
        case Use::Credit: {
            const SettlementResult s =
                CreditSale(db(), dm().cardTypes(), "晓舟", "Admin").settle(r, "江北五金店");
            *next = s.billNumber;
            return s.outcome == SettlementResult::Posted;
        }
        case Use::Hold: {
            const HoldResult h =
                HeldSales(db(), "晓舟").wagaiAddOUtSainbinsql("-", "-", false, now());
            *next = h.nextNumber;
            return h.outcome == HoldResult::Held;
        }
        }
        return false;
    }

    qint64 count(const char *sql) { return db().scalar(QString::fromLatin1(sql)).toLongLong(); }
    // Rows that carry the bill number: sold lines, bills, ledger, work log, credit, held lines.
    qint64 rowsUnderNumber()
    {
        qint64 n = 0;
        const std::pair<const char *, const char *> columns[] = {
            {"OutSainbin", "outDanHo"}, {"Outdan", "outDanHo"},  {"saozizhongtable", "jioutDanHo"},
            {"yaingong", "outDanHo"},   {"jiandan", "outDanHo"}, {"waidanSainbin", "outDanHo"}};
        for (const auto &[table, column] : columns)
            n += db().scalar(QStringLiteral("select count(*) from %1 where trim(%2)=?")
                                 .arg(QLatin1String(table), QLatin1String(column)),
                             {bill})
                     .toLongLong();
        return n;
    }

    QString bill;
};

TEST_P(NumberOrderTest, AFailedCommitKeepsTheNumberAndTheBasket)
{
    ASSERT_EQ(bill, "OA20260001");
    QString next;
    {
        FailingCommit failing(db());
        EXPECT_FALSE(run(&next));
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(BillNumbers(db()).stored("OA"), "OA20260001");
    EXPECT_EQ(rowsUnderNumber(), 0);
    EXPECT_EQ(count("select count(*) from LinSainbin"), 1);
    EXPECT_EQ(count("select chensu from Sainbin"), 10);

    // The same basket goes through next time, under the same number, which then moves on.
    ASSERT_TRUE(run(&next));
    EXPECT_EQ(next, "OA202602");
    EXPECT_EQ(BillNumbers(db()).stored("OA"), "OA202602");
    EXPECT_GT(rowsUnderNumber(), 0);
    EXPECT_EQ(count("select count(*) from LinSainbin"), 0);
}

TEST_P(NumberOrderTest, AFailingAdvanceTakesThePostingBack)
{
    // The advance is a statement of the posting: when it cannot be written, nothing is.
    db().exec("create trigger stuck before update on zibiaoDanHo "
              "begin select raise(abort, 'disk I/O error'); end");
    QString next;
    EXPECT_FALSE(run(&next));
    EXPECT_EQ(rowsUnderNumber(), 0);
    EXPECT_EQ(count("select count(*) from LinSainbin"), 1);
    EXPECT_EQ(count("select chensu from Sainbin"), 10);
    EXPECT_EQ(BillNumbers(db()).stored("OA"), "OA20260001");
}

INSTANTIATE_TEST_SUITE_P(Uses, NumberOrderTest,
                         ::testing::Values(Use::Cash, Use::Credit, Use::Hold),
                         [](const ::testing::TestParamInfo<Use> &i) {
                             switch (i.param) {
                             case Use::Cash:
                                 return "Cash";
                             case Use::Credit:
                                 return "Credit";
                             case Use::Hold:
                                 return "Hold";
                             }
                             return "";
                         });

} // namespace
} // namespace pyt::testing
