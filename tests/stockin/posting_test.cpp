/*
 * Checks how StockInPosting books stock-in lines. Each line is written to Sainbin, and its amount
 * is added to one ledger entry per bill in saozizhongtable. Later changes correct that entry by
 * the difference, and StockBills::deleteLine takes the whole amount off. The fixture pins the
 * clock, builds lines with line() and reads a bill's entry back with entryOf(), which skips
 * code-100 entries. Other tests cover the price code, proposed prices, fen rounding, column limits
 * and field widths. They also check that the bill counter is written only in the same transaction
 * as a bill's first line.
 */
#include "common/failing_commit.h"
#include "common/fixture.h"
#include "db/bill_numbers.h"
#include "db/grid_column.h"
#include "db/textfmt.h"
#include "finance/ledger.h"
#include "stock/stock_bills.h"
#include "stock/stockin_posting.h"

namespace pyt::testing {
namespace {

class StockInPostingTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // A fixed clock makes bill numbers, price codes and stored times predictable in the
        // expectations below.
        setFixedNow(QDateTime(QDate(2024, 1, 15), QTime(9, 30)));
    }

    // Builds a line of the given bill with the given quantity and purchase price. danjain is twice
    // that price, and the stock-in time is the fixed now().
    TSainbin line(const QString &bill, qint64 quantity, const char *price)
    {
        TSainbin r;
        r.cbiho = "WQ010001";
        r.barcode = "6901234567890";
        r.cName = "胶水";
        r.DanHo = bill;
        r.cinputsu = quantity;
        r.cinpujian = yuan(price);
        r.danjain = r.cinpujian * 2;
        r.bianma = "QJS001";
        r.chensu = 999; // the window's box; a new line's stock is its quantity
        r.cinputdate = now();
        return r;
    }

    // A fresh posting per call, with the two user names that the first test finds again in
    // YesDenLuMi and wanlin.
    StockInPosting posting() { return StockInPosting(db(), "晓舟", "Admin"); }

    struct Entry
    {
        int count;
        Money zizufei;
        Money saorufei;
        QString gongdan, gongdanHao, feigauhao, option;
        int sztype;
        double storedExpense; // the real in the column, to see it is the fen value itself
    };
    // Reads every entry of the bill except code-100 ones and reports the first. count shows
    // whether postings kept the bill to one entry. With no row it returns count 0 and sztype -1,
    // so a missing entry never looks like an entry of some code.
    Entry entryOf(const QString &bill)
    {
        const auto rows = db().rows("select zizufei, saorufei, gongdan, gongdanHao, feigauhao, "
                                    "saoziOption, sztype from saozizhongtable "
                                    "where jioutDanHo=? and sztype<>100",
                                    {bill});
        if (rows.empty())
            return {0, {}, {}, {}, {}, {}, {}, -1, 0};
        const auto &r = rows.front();
        return {int(rows.size()), Money::fromStored(r[0]), Money::fromStored(r[1]), r[2].toString(),
                r[3].toString(),  r[4].toString(),         r[5].toString(),         r[6].toInt(),
                r[0].toDouble()};
    }
};

// Two lines of one bill: 5 × 10 = 50, then 3 × 2.5 = 7.5 goes onto the same entry, for 57.5.
TEST_F(StockInPostingTest, LinesOfABillBookOneStockInEntry)
{
    const qint64 first = posting().AddSainbin(line("SA20240115001", 5, "10"), {"甲厂", "G1", "H1"});
    Entry e = entryOf("SA20240115001");
    EXPECT_EQ(e.count, 1);
    EXPECT_EQ(e.sztype, 7);
    EXPECT_EQ(e.option, "进货支出");
    EXPECT_EQ(e.zizufei, yuan("50"));
    EXPECT_EQ(e.gongdan, "甲厂");

    // The second line adds its amount and the header the page holds now replaces the old one.
    posting().AddSainbin(line("SA20240115001", 3, "2.5"), {"乙厂", "G2", "H2"});
    e = entryOf("SA20240115001");
    EXPECT_EQ(e.count, 1);
    EXPECT_EQ(e.zizufei, yuan("57.5"));
    EXPECT_EQ(e.gongdan, "乙厂");
    EXPECT_EQ(e.gongdanHao, "G2");
    EXPECT_EQ(e.feigauhao, "H2");

    // The first line's own row keeps a stock of 5, not the 999 from the window box, along with its
    // amount of 50 and both posting users.
    const auto row = StockInLookup(db()).byId(first);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value("chensu").toLongLong(), 5);
    EXPECT_DOUBLE_EQ(row->value("zhoncinpu").toDouble(), 50);
    // The expected price code is built from the id that AddSainbin returned, so it can only be
    // checked against the stored row.
    EXPECT_EQ(row->value("dainho").toString(), priceCode(QDate(2024, 1, 15), yuan("10"), first));
    // A new row is expected to carry this fixed cExOutdate text.
    EXPECT_EQ(row->value("cExOutdate").toString(), "1899-12-30 00:00:00");
    EXPECT_EQ(row->value("YesDenLuMi").toString(), "晓舟");
    EXPECT_EQ(row->value("wanlin").toString(), "Admin");
}

TEST_F(StockInPostingTest, PriceCodeJoinsDatePriceAndId)
{
    // The expected strings read as yymmdd, the price's short text, a 0, then the id: 240115 + 12.5
    // + 0 + 7, and 241103 + 8 + 0 + 120.
    EXPECT_EQ(priceCode(QDate(2024, 1, 15), yuan("12.5"), 7), "24011512.507");
    EXPECT_EQ(priceCode(QDate(2024, 11, 3), yuan("8"), 120), "24110380120");
}

TEST_F(StockInPostingTest, ChangingALineCorrectsItsBillByTheDifference)
{
    // Raising the price from 10 to 12 on 5 pieces adds 5 × 2 = 10 to the entry, and changing it
    // back takes the 10 off again; the line's zhoncinpu follows.
    const TSainbin at10 = line("SA20240115001", 5, "10");
    const qint64 id = posting().AddSainbin(at10, {"甲厂", "", ""});
    TSainbin at12 = at10;
    at12.cinpujian = yuan("12");
    posting().RenSainbin(id, at10, at12, {"甲厂", "", ""});
    EXPECT_EQ(entryOf("SA20240115001").zizufei, yuan("60"));
    EXPECT_DOUBLE_EQ(StockInLookup(db()).byId(id)->value("zhoncinpu").toDouble(), 60);
    posting().RenSainbin(id, at12, at10, {"甲厂", "", ""});
    EXPECT_EQ(entryOf("SA20240115001").zizufei, yuan("50"));

    // A bill that lost its entry gets one for the whole line.
    db().exec("delete from saozizhongtable");
    // With no entry left, the change books the new whole amount, 5 × 12 = 60, rather than a
    // difference of 10. It also takes the header given now.
    posting().RenSainbin(id, at10, at12, {"丙厂", "", ""});
    EXPECT_EQ(entryOf("SA20240115001").zizufei, yuan("60"));
    EXPECT_EQ(entryOf("SA20240115001").gongdan, "丙厂");
}

TEST_F(StockInPostingTest, StockValueEntriesOfTheBillAreNeverPostedTo)
{
    posting().AddSainbin(line("SA20240115001", 5, "10"), {});
    Ledger(db()).refreshStockValue(); // a code-100 entry now names the same bill
    // refreshStockValue has added a code-100 entry that names the same bill. This line of 1 × 4
    // must still go to the stock-in entry (50 + 4 = 54) and leave the code-100 entry's zizufei at
    // 0.
    posting().AddSainbin(line("SA20240115001", 1, "4"), {});
    const Entry e = entryOf("SA20240115001");
    EXPECT_EQ(e.zizufei, yuan("54"));
    EXPECT_EQ(e.saorufei, yuan("0"));
    EXPECT_DOUBLE_EQ(db().scalar("select zizufei from saozizhongtable where sztype=100").toDouble(),
                     0);
}

TEST_F(StockInPostingTest, AFailedPostingLeavesNothingBehind)
{
    TSainbin broken = line("SA20240115001", 5, "10");
    // The trigger makes the ledger insert fail. Sainbin must stay empty, which shows that the
    // line's row and its entry are written in one transaction that is undone as a whole.
    db().exec("create trigger refuse before insert on saozizhongtable "
              "begin select raise(abort, 'no ledger'); end");
    EXPECT_THROW(posting().AddSainbin(broken, {}), DbError);
    EXPECT_EQ(db().scalar("select count(*) from Sainbin").toInt(), 0);
}

TEST_F(StockInPostingTest, TheFirstLineRecordsTheBillNumberInItsTransaction)
{
    // The counter already holds number 004 of the day, so the next number drawn is 005.
    db().exec("insert into zibiaoDanHo (DanHo) values ('SA20240115004')");
    const QString bill = StockBills(db()).newBillNumber(now());
    ASSERT_EQ(bill, "SA20240115005");
    {
        // FailingCommit makes the posting's commit fail. The line, the entry and the counter
        // update are all undone, so the stored number stays 004 and 005 is still free.
        FailingCommit failing(db());
        EXPECT_THROW(posting().AddSainbin(line(bill, 2, "3.45"), {}), DbError);
    }
    EXPECT_EQ(db().scalar("select count(*) from Sainbin").toInt(), 0);
    EXPECT_EQ(entryOf(bill).count, 0);
    EXPECT_EQ(BillNumbers(db()).stored("SA"), "SA20240115004");

    // Once the first line of 005 commits, the counter holds 005 and the next draw gives 006.
    posting().AddSainbin(line(bill, 2, "3.45"), {});
    EXPECT_EQ(BillNumbers(db()).stored("SA"), "SA20240115005");
    EXPECT_EQ(StockBills(db()).newBillNumber(now()), "SA20240115006");

    // Later lines, also of an older bill that has its entry, leave the counter alone.
    db().exec("update zibiaoDanHo set DanHo='SA20240115009'");
    // The stored 009 is higher than this bill's number and survives; the counter is not written
    // back to 005.
    posting().AddSainbin(line(bill, 1, "2"), {});
    EXPECT_EQ(BillNumbers(db()).stored("SA"), "SA20240115009");
}

TEST_F(StockInPostingTest, DeletingALineTakesItsWholeAmountOffTheBill)
{
    const qint64 id = posting().AddSainbin(line("SA20240115001", 5, "10"), {});
    posting().AddSainbin(line("SA20240115001", 1, "4"), {});
    db().exec("update Sainbin set chensu=2 where ID=?", {id}); // three of the five were sold
    // The amount removed is the line's whole stock-in amount, 5 × 10 = 50, not the 2 still in
    // stock × 10, which leaves only the second line's 4.
    EXPECT_TRUE(StockBills(db()).deleteLine(id));
    EXPECT_EQ(entryOf("SA20240115001").zizufei, yuan("4"));
    // A second delete of the same id finds no line and reports false.
    EXPECT_FALSE(StockBills(db()).deleteLine(id));
}

// The expected prices imply factors that change with the purchase price. Up to 50: member ×1.2,
// highest ×2, VIP ×1.1. Above 50 up to 100, only the highest drops, to ×1.6. Above 100 and below
// 500: ×1.15, ×1.4 and ×1.045. From 500: ×1.08, ×1.25 and ×1.035. Each result rounds half up to
// the fen, for example 499 × 1.045 = 521.455 → 521.46.
TEST(ProposedPrices, BandsMeetAtTheirEdgesAndRoundToTheFen)
{
    const struct
    {
        const char *x, *member, *highest, *vip;
    } cases[] = {
        {"10", "12", "20", "11"},
        {"50", "60", "100", "55"},
        {"50.01", "60.01", "80.02", "55.01"}, // 60.012, 80.016, 55.011
        {"100", "120", "160", "110"},
        {"100.5", "115.58", "140.7", "105.02"}, // 115.575, 105.0225
        {"499", "573.85", "698.6", "521.46"},   // 521.455
        {"500", "540", "625", "517.5"},
        {"0.05", "0.06", "0.1", "0.06"}, // 0.055 rounds up
    };
    for (const auto &c : cases) {
        const ProposedPrices p = proposePrices(yuan(c.x));
        // toShortString drops trailing zeros, so 540.00 compares as "540" and 140.70 as "140.7".
        EXPECT_EQ(p.member.toShortString(), c.member) << c.x;
        EXPECT_EQ(p.highest.toShortString(), c.highest) << c.x;
        EXPECT_EQ(p.vip.toShortString(), c.vip) << c.x;
    }
}

TEST_F(StockInPostingTest, AHalfFenLineAmountRoundsUp)
{
    // 15 × 0.555: the price is taken to the fen (0.56) before anything is multiplied.
    const qint64 id = posting().AddSainbin(line("SA20240115001", 15, "0.555"), {});
    const auto row = StockInLookup(db()).byId(id);
    // Multiplying the raw price would give 15 × 0.555 = 8.325, which shows as 8.33. With the
    // rounded 0.56, the row and the entry both hold 8.40.
    EXPECT_EQ(Money::fromStored(row->value("cinpujian")), yuan("0.56"));
    EXPECT_EQ(Money::fromStored(row->value("zhoncinpu")), yuan("8.4"));
    EXPECT_EQ(entryOf("SA20240115001").zizufei, yuan("8.4"));
    // A stored 8.325, as an older line may hold, shows as 8.33: 四舍五入, not halves to even.
    EXPECT_EQ(formatValue(QVariant(8.325), QStringLiteral("￥0.00")), "￥8.33");
}

TEST_F(StockInPostingTest, AnEmptiedBillComesBackToExactlyNothing)
{
    // 3 × 2.345, then the price changed to 2.355, then the line deleted: once ￥0.01 was left.
    TSainbin first = line("SA20240115001", 3, "2.345");
    // 2.345 is stored as 2.35, so the entry starts at 3 × 2.35 = 7.05.
    const qint64 id = posting().AddSainbin(first, {});
    EXPECT_EQ(entryOf("SA20240115001").zizufei, yuan("7.05"));
    // The before record is read back from the stored row, so it carries the rounded price and
    // amount that RenSainbin subtracts.
    const TSainbin before = TSainbin::fromRow(*StockInLookup(db()).byId(id));
    TSainbin after = before;
    after.cinpujian = yuan("2.355");
    // 2.355 rounds to 2.36, and 3 × 2.36 = 7.08; the entry moves by the difference of 0.03.
    posting().RenSainbin(id, before, after, {});
    EXPECT_EQ(entryOf("SA20240115001").zizufei, yuan("7.08"));
    // Deleting takes the line's 7.08 off. The entry must then be exactly zero, both as Money and
    // as the raw double in the column.
    EXPECT_TRUE(StockBills(db()).deleteLine(id));
    const Entry e = entryOf("SA20240115001");
    EXPECT_EQ(e.zizufei, Money());
    EXPECT_EQ(e.storedExpense, 0.0);
    EXPECT_EQ(formatValue(db().scalar("select zizufei from saozizhongtable"), "￥0.00"), "￥0.00");
}

TEST_F(StockInPostingTest, ALineBeyondTheColumnsIsRefusedWhole)
{
    // 99999999999999999999 as a price once booked 2e20; a line must fit Numeric(12,2).
    EXPECT_THROW(posting().AddSainbin(line("SA20240115001", 2, "9999999999.99"), {}), DbError);
    EXPECT_EQ(db().scalar("select count(*) from Sainbin").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from saozizhongtable").toInt(), 0);
    // Lines that fit one by one still cannot push the bill's entry past the column.
    posting().AddSainbin(line("SA20240115001", 1, "9999999999.99"), {});
    // The first line fills the entry to the column's maximum. Adding 0.01 would make
    // 10000000000.00, so this line is refused and the first stays as it was.
    EXPECT_THROW(posting().AddSainbin(line("SA20240115001", 1, "0.01"), {}), DbError);
    EXPECT_EQ(db().scalar("select count(*) from Sainbin").toInt(), 1);
    EXPECT_EQ(entryOf("SA20240115001").zizufei, yuan("9999999999.99"));
}

TEST(StockInRecord, TextsAreCutToTheirFieldWidths)
{
    TSainbin r;
    r.cbiho = QString(25, 'A');
    r.cName = QString(40, u'名');
    r.candi = QString(31, 'x');
    // fitted() cuts each text to its field width: cbiho to 20, cName to 32 and candi to 30. size()
    // counts QChar units, and each 名 is one unit.
    const TSainbin f = r.fitted();
    EXPECT_EQ(f.cbiho.size(), 20);
    EXPECT_EQ(f.cName.size(), 32);
    EXPECT_EQ(f.candi.size(), 30);
}

} // namespace
} // namespace pyt::testing
