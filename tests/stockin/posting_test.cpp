#include "common/failing_commit.h"
#include "common/fixture.h"
#include "db/bill_numbers.h"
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
        setFixedNow(QDateTime(QDate(2024, 1, 15), QTime(9, 30)));
    }

    TSainbin line(const QString &bill, qint64 quantity, double price)
    {
        TSainbin r;
        r.cbiho = "WQ010001";
        r.barcode = "6901234567890";
        r.cName = "胶水";
        r.DanHo = bill;
        r.cinputsu = quantity;
        r.cinpujian = price;
        r.danjain = price * 2;
        r.bianma = "QJS001";
        r.chensu = 999; // the window's box; a new line's stock is its quantity
        r.cinputdate = now();
        return r;
    }

    StockInPosting posting() { return StockInPosting(db(), "晓舟", "Admin"); }

    struct Entry
    {
        int count;
        double zizufei;
        double saorufei;
        QString gongdan, gongdanHao, feigauhao, option;
        int sztype;
    };
    Entry entryOf(const QString &bill)
    {
        const auto rows = db().rows("select zizufei, saorufei, gongdan, gongdanHao, feigauhao, "
                                    "saoziOption, sztype from saozizhongtable "
                                    "where jioutDanHo=? and sztype<>100",
                                    {bill});
        if (rows.empty())
            return {0, 0, 0, {}, {}, {}, {}, -1};
        const auto &r = rows.front();
        return {int(rows.size()), r[0].toDouble(), r[1].toDouble(), r[2].toString(),
                r[3].toString(),  r[4].toString(), r[5].toString(), r[6].toInt()};
    }
};

TEST_F(StockInPostingTest, LinesOfABillBookOneStockInEntry)
{
    const qint64 first = posting().AddSainbin(line("SA20240115001", 5, 10), {"甲厂", "G1", "H1"});
    Entry e = entryOf("SA20240115001");
    EXPECT_EQ(e.count, 1);
    EXPECT_EQ(e.sztype, 7);
    EXPECT_EQ(e.option, "进货支出");
    EXPECT_DOUBLE_EQ(e.zizufei, 50);
    EXPECT_EQ(e.gongdan, "甲厂");

    // The second line adds its amount and the header the page holds now replaces the old one.
    posting().AddSainbin(line("SA20240115001", 3, 2.5), {"乙厂", "G2", "H2"});
    e = entryOf("SA20240115001");
    EXPECT_EQ(e.count, 1);
    EXPECT_DOUBLE_EQ(e.zizufei, 57.5);
    EXPECT_EQ(e.gongdan, "乙厂");
    EXPECT_EQ(e.gongdanHao, "G2");
    EXPECT_EQ(e.feigauhao, "H2");

    const auto row = StockInLookup(db()).byId(first);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value("chensu").toLongLong(), 5);
    EXPECT_DOUBLE_EQ(row->value("zhoncinpu").toDouble(), 50);
    EXPECT_EQ(row->value("dainho").toString(), priceCode(QDate(2024, 1, 15), 10, first));
    EXPECT_EQ(row->value("cExOutdate").toString(), "1899-12-30 00:00:00");
    EXPECT_EQ(row->value("YesDenLuMi").toString(), "晓舟");
    EXPECT_EQ(row->value("wanlin").toString(), "Admin");
}

TEST_F(StockInPostingTest, PriceCodeJoinsDatePriceAndId)
{
    EXPECT_EQ(priceCode(QDate(2024, 1, 15), 12.5, 7), "24011512.507");
    EXPECT_EQ(priceCode(QDate(2024, 11, 3), 8, 120), "24110380120");
}

TEST_F(StockInPostingTest, ChangingALineCorrectsItsBillByTheDifference)
{
    const TSainbin at10 = line("SA20240115001", 5, 10);
    const qint64 id = posting().AddSainbin(at10, {"甲厂", "", ""});
    TSainbin at12 = at10;
    at12.cinpujian = 12;
    posting().RenSainbin(id, at10, at12, {"甲厂", "", ""});
    EXPECT_DOUBLE_EQ(entryOf("SA20240115001").zizufei, 60);
    EXPECT_DOUBLE_EQ(StockInLookup(db()).byId(id)->value("zhoncinpu").toDouble(), 60);
    posting().RenSainbin(id, at12, at10, {"甲厂", "", ""});
    EXPECT_DOUBLE_EQ(entryOf("SA20240115001").zizufei, 50);

    // A bill that lost its entry gets one for the whole line.
    db().exec("delete from saozizhongtable");
    posting().RenSainbin(id, at10, at12, {"丙厂", "", ""});
    EXPECT_DOUBLE_EQ(entryOf("SA20240115001").zizufei, 60);
    EXPECT_EQ(entryOf("SA20240115001").gongdan, "丙厂");
}

TEST_F(StockInPostingTest, StockValueEntriesOfTheBillAreNeverPostedTo)
{
    posting().AddSainbin(line("SA20240115001", 5, 10), {});
    Ledger(db()).refreshStockValue(); // a code-100 entry now names the same bill
    posting().AddSainbin(line("SA20240115001", 1, 4), {});
    const Entry e = entryOf("SA20240115001");
    EXPECT_DOUBLE_EQ(e.zizufei, 54);
    EXPECT_DOUBLE_EQ(e.saorufei, 0);
    EXPECT_DOUBLE_EQ(db().scalar("select zizufei from saozizhongtable where sztype=100").toDouble(),
                     0);
}

TEST_F(StockInPostingTest, AFailedPostingLeavesNothingBehind)
{
    TSainbin broken = line("SA20240115001", 5, 10);
    db().exec("create trigger refuse before insert on saozizhongtable "
              "begin select raise(abort, 'no ledger'); end");
    EXPECT_THROW(posting().AddSainbin(broken, {}), DbError);
    EXPECT_EQ(db().scalar("select count(*) from Sainbin").toInt(), 0);
}

TEST_F(StockInPostingTest, TheFirstLineRecordsTheBillNumberInItsTransaction)
{
    db().exec("insert into zibiaoDanHo (DanHo) values ('SA20240115004')");
    const QString bill = StockBills(db()).newBillNumber(now());
    ASSERT_EQ(bill, "SA20240115005");
    {
        FailingCommit failing(db());
        EXPECT_THROW(posting().AddSainbin(line(bill, 2, 3.45), {}), DbError);
    }
    EXPECT_EQ(db().scalar("select count(*) from Sainbin").toInt(), 0);
    EXPECT_EQ(entryOf(bill).count, 0);
    EXPECT_EQ(BillNumbers(db()).stored("SA"), "SA20240115004");

    posting().AddSainbin(line(bill, 2, 3.45), {});
    EXPECT_EQ(BillNumbers(db()).stored("SA"), "SA20240115005");
    EXPECT_EQ(StockBills(db()).newBillNumber(now()), "SA20240115006");

    // Later lines, also of an older bill that has its entry, leave the counter alone.
    db().exec("update zibiaoDanHo set DanHo='SA20240115009'");
    posting().AddSainbin(line(bill, 1, 2), {});
    EXPECT_EQ(BillNumbers(db()).stored("SA"), "SA20240115009");
}

TEST_F(StockInPostingTest, DeletingALineTakesItsWholeAmountOffTheBill)
{
    const qint64 id = posting().AddSainbin(line("SA20240115001", 5, 10), {});
    posting().AddSainbin(line("SA20240115001", 1, 4), {});
    db().exec("update Sainbin set chensu=2 where ID=?", {id}); // three of the five were sold
    EXPECT_TRUE(StockBills(db()).deleteLine(id));
    EXPECT_DOUBLE_EQ(entryOf("SA20240115001").zizufei, 4);
    EXPECT_FALSE(StockBills(db()).deleteLine(id));
}

TEST(ProposedPrices, BandsMeetAtTheirEdges)
{
    const struct
    {
        double x, member, highest, vip;
    } cases[] = {
        {10, 12, 20, 11},
        {50, 60, 100, 55},
        {50.01, 60.012, 80.016, 55.011},
        {100, 120, 160, 110},
        {100.5, 115.575, 140.7, 105.0225},
        {499, 573.85, 698.6, 521.455},
        {500, 540, 625, 517.5},
    };
    for (const auto &c : cases) {
        const ProposedPrices p = proposePrices(c.x);
        EXPECT_EQ(numText(p.member), numText(c.member)) << c.x;
        EXPECT_EQ(numText(p.highest), numText(c.highest)) << c.x;
        EXPECT_EQ(numText(p.vip), numText(c.vip)) << c.x;
    }
}

TEST(StockInRecord, TextsAreCutToTheirFieldWidths)
{
    TSainbin r;
    r.cbiho = QString(25, 'A');
    r.cName = QString(40, u'名');
    r.candi = QString(31, 'x');
    const TSainbin f = r.fitted();
    EXPECT_EQ(f.cbiho.size(), 20);
    EXPECT_EQ(f.cName.size(), 32);
    EXPECT_EQ(f.candi.size(), 30);
}

} // namespace
} // namespace pyt::testing
