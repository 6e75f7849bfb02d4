/*
 * Checks BillNumbers, which hands out bill numbers from the counters stored in zibiaoDanHo, one
 * row per prefix: OA for sales, SA for stock-in, DI for orders and ZI for expenses. Drawing a
 * number reads the counter but does not change it. recordFirstLine and the draw…ForOrder calls
 * write it back, and a write made inside a Transaction that is never committed is undone with it.
 * setRow puts a counter row in directly.
 */
#include "common/fixture.h"
#include "db/bill_numbers.h"

using namespace pyt;

namespace {
QDateTime on(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(10, 0));
}
} // namespace

class BillNumbersTest : public pyt::testing::HomeFixture
{
protected:
    void setRow(const QString &number)
    {
        db().exec("insert into zibiaoDanHo (DanHo) values (?)", {number});
    }
};

TEST_F(BillNumbersTest, SaleNumbersRunWithOneZeroAndTheCount)
{
    BillNumbers bn(db());
    const QDateTime t = on(2011, 3, 1);
    // "..." is what the label holds before any number is shown. The first sale number is OA, the
    // year and 0001.
    QString shown = bn.saleNumberOnShow("...", t);
    EXPECT_EQ(shown, "OA20110001");
    QStringList seen{shown};
    for (int i = 0; i < 10; ++i) {
        shown = bn.advanceSale(shown, t);
        seen << shown;
    }
    // Later numbers are OA, the year, one zero and the count without padding: the tenth is
    // "OA2011" + "0" + "10" = OA2011010.
    EXPECT_EQ(seen.mid(0, 4), (QStringList{"OA20110001", "OA201102", "OA201103", "OA201104"}));
    EXPECT_EQ(seen.mid(8, 3), (QStringList{"OA201109", "OA2011010", "OA2011011"}));
    // Every number drawn in the run is different.
    EXPECT_EQ(QSet<QString>(seen.begin(), seen.end()).size(), seen.size());
}

TEST_F(BillNumbersTest, RestartNeverReusesANumber)
{
    BillNumbers bn(db());
    const QDateTime t = on(2011, 3, 1);
    QString shown = bn.saleNumberOnShow("...", t);
    shown = bn.advanceSale(shown, t); // one sale: OA201102 on screen
    ASSERT_EQ(shown, "OA201102");

    // Restart: the label holds "..." again.
    shown = bn.saleNumberOnShow("...", t);
    // After the restart, the number on screen is shown again, and the stored counter already
    // points one ahead.
    EXPECT_EQ(shown, "OA201102");
    EXPECT_EQ(bn.stored("OA"), "OA201103");
    // The next posting shows the stored number instead of advancing.
    shown = bn.advanceSale(shown, t);
    EXPECT_EQ(shown, "OA201103");
    EXPECT_EQ(bn.stored("OA"), "OA201103");
    // Showing the page again with the same label changes nothing.
    EXPECT_EQ(bn.saleNumberOnShow(shown, t), "OA201103");
    EXPECT_EQ(bn.stored("OA"), "OA201103");
}

TEST_F(BillNumbersTest, SaleYearFollowsTheClock)
{
    BillNumbers bn(db());
    setRow("OA201107");
    // The year comes from the clock (2012) while the count continues from the stored row: 07
    // becomes 08.
    EXPECT_EQ(bn.advanceSale("OA201107", on(2012, 1, 2)), "OA201208");
}

enum class Kind { StockIn, Order, Expense };

TEST_F(BillNumbersTest, StockInOrderAndExpenseNumbers)
{
    using enum Kind;
    const struct
    {
        const char *stored; // empty: no row yet
        QDateTime when;
        const char *expected;
        Kind kind;
    } cases[] = {
        {"", on(2011, 5, 1), "SA20110501001", StockIn},
        {"SA20110501007", on(2011, 5, 2), "SA20110502001", StockIn},
        {"SA20110501007", on(2011, 5, 1), "SA20110501008", StockIn},
        {"SA20110501999", on(2011, 5, 1), "SA201105011000", StockIn},
        {"SA201105011000", on(2011, 5, 1), "SA20110501001", StockIn},
        {"", on(2011, 5, 1), "DI20110501001", Order},
        {"DI20110501005", on(2011, 9, 9), "DI20110501006", Order},
        {"", on(2011, 5, 1), "ZI2011050100001", Expense},
        {"ZI2011050100007", on(2011, 5, 2), "ZI2011050200008", Expense},
    };
    // Stock-in uses the date and a three-digit count that restarts at 001 on a new day and widens
    // past 999. Orders keep the stored date and count on. Expenses use a five-digit count that
    // carries over to a new day, for example ZI2011050100007 on 2 May giving ZI2011050200008.
    for (const auto &c : cases) {
        db().exec("delete from zibiaoDanHo");
        // An empty stored text means no counter row.
        if (*c.stored)
            setRow(c.stored);
        BillNumbers bn(db());
        QString got;
        switch (c.kind) {
        case Kind::StockIn:
            got = bn.nextStockIn(c.when);
            break;
        case Kind::Order:
            got = bn.nextOrder(c.when);
            break;
        case Kind::Expense:
            got = bn.nextExpense(c.when);
            break;
        }
        EXPECT_EQ(got, QString::fromLatin1(c.expected)) << c.stored;
        if (*c.stored) // drawing a number does not move the counter
            EXPECT_EQ(bn.stored(QString::fromLatin1(c.stored).left(2)), c.stored);
    }
}

TEST_F(BillNumbersTest, FirstLineStoresTheNumberWithItsTransaction)
{
    BillNumbers bn(db());
    setRow("SA20110501007");
    setRow("ZI2011050100007");
    const QString next = bn.nextStockIn(on(2011, 5, 1));
    {
        // A transaction that does not commit takes the number back with it.
        Transaction tx(db());
        // The transaction goes out of scope without commit, so the stored counter stays at 007.
        bn.recordFirstLine(next);
    }
    EXPECT_EQ(bn.stored("SA"), "SA20110501007");
    {
        Transaction tx(db());
        bn.recordFirstLine(next);
        tx.commit();
    }
    EXPECT_EQ(bn.stored("SA"), "SA20110501008");
    EXPECT_EQ(bn.stored("ZI"), "ZI2011050100007");
    // With 008 stored, the next draw is 009.
    EXPECT_EQ(bn.nextStockIn(on(2011, 5, 1)), "SA20110501009");

    // A prefix without a row gets one; other numbers leave the table alone.
    bn.recordFirstLine("DI20110501001");
    bn.recordFirstLine("OA20110001");
    bn.recordFirstLine("");
    EXPECT_EQ(bn.stored("DI"), "DI20110501001");
    EXPECT_EQ(bn.stored("OA"), "");
    EXPECT_EQ(db().scalar("select count(*) from zibiaoDanHo").toInt(), 3);
}

TEST_F(BillNumbersTest, OrderConversionDrawsAndWritesAtOnce)
{
    BillNumbers bn(db());
    setRow("SA20110501abc");
    setRow("ZI2011050100007");
    // Unlike nextStockIn, which throws on the letters below, the order path gives a count of 000
    // and stores it.
    EXPECT_EQ(bn.drawStockInForOrder(on(2011, 5, 1)), "SA20110501000");
    EXPECT_EQ(bn.stored("SA"), "SA20110501000");
    // The expense number keeps the stored May date even when drawn in June: 00007 becomes 00008.
    EXPECT_EQ(bn.drawExpenseForOrder(on(2011, 6, 1)), "ZI2011050100008");
    EXPECT_EQ(bn.stored("ZI"), "ZI2011050100008");
}

TEST_F(BillNumbersTest, NonNumericSequenceIsAnError)
{
    BillNumbers bn(db());
    setRow("SA20110501abc");
    EXPECT_THROW(bn.nextStockIn(on(2011, 5, 1)), BillNumberError);
    // The windows catch it as a database error and say so.
    EXPECT_THROW(bn.nextStockIn(on(2011, 5, 1)), DbError);
}
