/*
 * Checks the shift count against a seeded day of sales, credit sales, repayments, expenses and
 * refunds. ShiftCount::figures sums one shift up to a given time, ShiftRecord carries those
 * figures plus the counted cash, and ShiftCount::store writes them as one jiaoban row. A stored
 * count ends its shift, so the next call to figures starts at its time and opens with its next
 * float. The helpers insert rows straight into the tables the figures read, turning text amounts
 * into exact money before binding.
 */
#include "common/fixture.h"
#include "db/textfmt.h"
#include "pos/shift_count.h"

namespace pyt::testing {
namespace {

class ShiftCountTest : public HomeFixture
{
protected:
    // rate goes into feilu; in the fixture OA2, the only sale at 95 instead of 100, is the one
    // that also shows up as the card sales figure.
    void sale(const char *bill, const char *when, const char *received, const char *rate = "100")
    {
        db().exec(QStringLiteral("insert into Outdan (outDanHo,cExOutdate,sidanjain,feilu,CAHO) "
                                 "values (?,?,?,?,'-')"),
                  {bill, when, yuan(received).toSql(), percent(rate).toSql()});
    }
    // owed is the credit sale's amount; history holds one repayment per line as amount and time,
    // and last is the latest repayment time. Only the lines inside the shift count as repayments.
    void credit(const char *bill, const char *owed, const char *history, const char *last)
    {
        db().exec(
            QStringLiteral("insert into jiandan (danNAME,sanNAME,zigongjain,wili,jianName,"
                           "outDanHo,bazu,yeszaoDate) values ('张三','茶杯',?,'u','-',?,?,?)"),
            {yuan(owed).toSql(), bill, history, last});
    }
    void expense(const char *when, const char *amount)
    {
        db().exec(QStringLiteral("insert into OutZanMu (DanHo,ZanMuName,xianmu,zizu,zuDate,inDate,"
                                 "zutype) values ('ZC1','电费','电费',?,?,?,8)"),
                  {yuan(amount).toSql(), when, when});
    }
    // tuifei is the whole refund, cash plus debt; tuixian is the cash paid out and tuiqian the
    // debt cleared, so only the cash part reaches the refunds figure.
    void refund(const char *bill, const char *when, const char *cash, const char *debt)
    {
        db().exec(QStringLiteral("insert into Tuidan (tuiDanHo,outDanHo,cExOutdate,tuifei,tuixian,"
                                 "tuiqian) values ('TH1',?,?,?,?,?)"),
                  {bill, when, (yuan(cash) + yuan(debt)).toSql(), yuan(cash).toSql(),
                   yuan(debt).toSql()});
    }
    // Yesterday's sale, today's cash, card and credit sales, a repayment yesterday and one
    // today, an expense today; a cash refund yesterday and one today, and a credit sale's
    // return today that lowers the debt and pays out only what passed it.
    void fixtureDay()
    {
        sale("OA0", "2026-03-04 18:00:00", "500.00");
        sale("OA1", "2026-03-05 08:30:00", "94.99");
        sale("OA2", "2026-03-05 09:15:10", "7.04", "95");
        sale("OA3", "2026-03-05 10:00:00", "120.50");
        sale("OA4", "2026-03-05 11:45:00", "33.33");
        credit("OA3", "120.50", "-", "");
        credit("OA9", "80.00", "20.00       2026-03-04 10:00:00\n15.55       2026-03-05 09:00:00",
               "2026-03-05 09:00:00");
        expense("2026-03-05 10:30:00", "12.34");
        expense("2026-03-04 10:30:00", "99.00");
        refund("OA0", "2026-03-04 19:00:00", "50.00", "0");
        refund("OA1", "2026-03-05 10:05:00", "9.99", "0");
        refund("OA3", "2026-03-05 11:00:00", "0.01", "120.50");
    }
    // The count time used by most tests, after every fixture row of the day.
    const QDateTime noon{QDate(2026, 3, 5), QTime(12, 0)};
};

TEST_F(ShiftCountTest, FiguresOfTheFirstShiftOfTheDayToTheFen)
{
    fixtureDay();
    ShiftCount shift(db(), "店");
    const ShiftFigures f = shift.figures(noon);
    // Nothing was counted before, so the shift starts at OA1's 08:30 sale, the first of the day.
    // OA0, OA9's 20.00 repayment, the 99.00 expense and OA0's refund fall on the day before and
    // stay out.
    EXPECT_EQ(f.start, QDateTime(QDate(2026, 3, 5), QTime(8, 30)));
    EXPECT_EQ(f.sales, 4);
    EXPECT_EQ(f.cashSales, yuan("135.36")); // 94.99 + 7.04 + 33.33
    EXPECT_EQ(f.cardSales, yuan("7.04"));
    EXPECT_EQ(f.creditSales, yuan("120.50"));
    EXPECT_EQ(f.repayments, yuan("15.55"));
    EXPECT_EQ(f.refunds, yuan("10.00")); // 9.99 + 0.01, the debt lowered is no cash
    EXPECT_EQ(f.expenses, yuan("12.34"));
    EXPECT_EQ(f.openingFloat, Money());
    // 0 float + 135.36 cash + 15.55 repaid - 10.00 refunded - 12.34 spent = 128.57; the 7.04 card
    // sale sits inside the cash figure and the credit sale adds nothing.
    EXPECT_EQ(f.expected(), yuan("128.57"));
}

TEST_F(ShiftCountTest, StoredCountStartsTheNextShiftWithItsFloat)
{
    fixtureDay();
    ShiftCount shift(db(), "店");
    ShiftRecord r;
    r.figures = shift.figures(noon);
    CashCount cash;
    // Counts per note from 100 down to 0.1, in the order the detail string shows; the zero count
    // of 50 is left out of the detail.
    cash.pieces = {1, 0, 1, 1, 1, 3, 1, 1}; // 100+20+10+5+3+0.5+0.1 = 138.60, 10.03 over
    r.counted = cash.total();
    r.detail = cash.detail();
    r.cashier = "小王";
    r.note = "早班";
    r.nextFloat = yuan("100.00");
    EXPECT_EQ(r.counted, yuan("138.60"));
    EXPECT_EQ(r.detail, "100×1 20×1 10×1 5×1 1×3 0.5×1 0.1×1");
    const qint64 id = shift.store(r);

    // Columns in order: cashier, shift start and end, sale count, the ten money figures from cash
    // sales to the difference, note breakdown, next float, shop and note.
    const auto row = db().rows(
        "select wanlin,startDate,jbDate,salesu,xianjin,kajin,shejin,huankuan,tuikuan,zhichu,"
        "beiyong,yingyou,shiyou,chae,mianzhi,xiabeiyong,YesDenLuMi,bazu from jiaoban where ID=?",
        {id});
    ASSERT_EQ(row.size(), 1u);
    const QVariantList &v = row[0];
    EXPECT_EQ(v[0].toString(), "小王");
    EXPECT_EQ(v[1].toString(), "2026-03-05 08:30:00");
    EXPECT_EQ(v[2].toString(), "2026-03-05 12:00:00");
    EXPECT_EQ(v[3].toLongLong(), 4);
    // Same order as the select: cash, card, credit, repaid, refunded, spent, float, expected,
    // counted, difference.
    const char *money[] = {"135.36", "7.04", "120.50", "15.55",  "10.00",
                           "12.34",  "0.00", "128.57", "138.60", "10.03"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Money::fromStored(v[4 + i]), yuan(money[i])) << i;
    EXPECT_EQ(v[14].toString(), r.detail);
    EXPECT_EQ(Money::fromStored(v[15]), yuan("100.00"));
    EXPECT_EQ(v[16].toString(), "店");
    EXPECT_EQ(v[17].toString(), "早班");

    // The next shift: one more sale and a short drawer.
    sale("OA5", "2026-03-05 12:30:00", "2.35");
    const ShiftFigures next = shift.figures(QDateTime(QDate(2026, 3, 5), QTime(18, 0)));
    // The stored count's end time becomes the next start, and its 100.00 next float the opening
    // float: 100.00 + 2.35 = 102.35.
    EXPECT_EQ(next.start, noon);
    EXPECT_EQ(next.sales, 1);
    EXPECT_EQ(next.cashSales, yuan("2.35"));
    EXPECT_EQ(next.repayments, Money());
    EXPECT_EQ(next.expenses, Money());
    EXPECT_EQ(next.refunds, Money());
    EXPECT_EQ(next.openingFloat, yuan("100.00"));
    EXPECT_EQ(next.expected(), yuan("102.35"));
}

TEST_F(ShiftCountTest, TypedSumAndEmptyDay)
{
    CashCount cash;
    cash.sum = yuan("50.05");
    cash.pieces[0] = 9; // ignored when a sum is typed
    EXPECT_EQ(cash.total(), yuan("50.05"));
    // A typed sum has no breakdown, so the detail is the placeholder.
    EXPECT_EQ(cash.detail(), "-");
    const ShiftFigures f = ShiftCount(db(), "店").figures(noon);
    // With no rows at all the shift starts at midnight of the count day and every figure is zero.
    EXPECT_EQ(f.start, QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    EXPECT_EQ(f.sales, 0);
    EXPECT_EQ(f.expected(), Money());
}

TEST_F(ShiftCountTest, UpgradeAddsTheTableToAnOlderFile)
{
    // restart reopens the file, and the upgrade on opening creates the dropped jiaoban table
    // again, empty.
    db().exec("drop table jiaoban");
    restart();
    EXPECT_EQ(db().scalar("select count(*) from jiaoban").toLongLong(), 0);
}

} // namespace
} // namespace pyt::testing
