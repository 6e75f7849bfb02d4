// The restocking list: which products, their figures and suggested quantities under both rules,
// lower limits, and the purchase orders made from the ticked lines.

#include "db/bill_numbers.h"
#include "orders/restock_shop.h"
#include "stock/purchase_orders.h"
#include "stock/restocking.h"

namespace pyt::testing {
namespace {

// One row of the expected list, field for field as RestockLine exposes it; upper limit, price and
// unit follow the latest batch of the code.
struct ExpectedLine
{
    const char *code;
    const char *name;
    const char *category;
    const char *categoryCode;
    // Stock sums every batch of the code (红笔 3 + 2 = 5); sold is net of returns inside the 30-day
    // period.
    qint64 stock, lower, upper, sold;
    // Days left is stock over the daily rate sold / 30, shown with one decimal: 红笔 5 / 0.5 = 10.0,
    // 胶带 6 / 2 = 3.0.
    const char *daysLeft;
    qint64 upToUpper, daysOfSales; // the suggestion under each rule, 7 warning days
    const char *supplier;
    // Latest batch price at two decimals, so 2.345 shows as 2.35 and 4.5 as 4.50.
    const char *price;
    const char *unit;
};

// Ordered by supplier, the products without one last.
const ExpectedLine kExpected[] = {
    {"WQ010001", "红笔", "文具", "QJS001", 5, 5, 50, 15, "10.0", 45, 2, "乙公司", "2.35", "盒"},
    {"WQ010003", "墨水", "文具", "QJS001", 0, 2, 20, 0, "", 20, 3, "乙公司", "12.35", "瓶"},
    {"WQ010002", "胶带", "文具", "QJS001", 6, 1, 100, 60, "3.0", 94, 22, "甲公司", "99.99", "卷"},
    {"WQ010004", "纸巾", "日用", "QJS002", 1, 3, 30, 0, "", 29, 3, "", "4.50", "包"},
};

class RestockingTest : public RestockShop
{
protected:
    // Builds the list for the fixture's fixed date, with 7 warning days unless told otherwise.
    std::vector<RestockLine> list(RestockMode mode, int days = 7)
    {
        return Restocking(db()).lines(kRestockNow.date(), days, mode);
    }
    // The highest Sainbin ID of the code, its most recently inserted batch, which each list line
    // must point to.
    qint64 latestBatchOf(const char *code)
    {
        return db()
            .scalar("select max(ID) from Sainbin where cbiho=?", {QString::fromUtf8(code)})
            .toLongLong();
    }
    int count(const QString &table)
    {
        return db().scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }
};

TEST_F(RestockingTest, ListsWhatRunsShortWithEveryFigureUnderBothRules)
{
    // Both rules must list the same four products in the same order; only the quantity differs.
    for (const RestockMode mode : {RestockMode::UpToUpperLimit, RestockMode::DaysOfSales}) {
        SCOPED_TRACE(int(mode));
        const auto lines = list(mode);
        ASSERT_EQ(lines.size(), std::size(kExpected));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const ExpectedLine &e = kExpected[i];
            const RestockLine &l = lines[i];
            SCOPED_TRACE(e.code);
            EXPECT_EQ(l.code, QString::fromUtf8(e.code));
            // 红笔 has two batches; the line refers to the later one, whose bill gives its supplier
            // and whose unit is 盒.
            EXPECT_EQ(l.productId, latestBatchOf(e.code));
            EXPECT_EQ(l.name, QString::fromUtf8(e.name));
            EXPECT_EQ(l.category, QString::fromUtf8(e.category));
            EXPECT_EQ(l.categoryCode, QString::fromUtf8(e.categoryCode));
            EXPECT_EQ(l.stock, e.stock);
            EXPECT_EQ(l.lowerLimit, e.lower);
            EXPECT_EQ(l.upperLimit, e.upper);
            EXPECT_EQ(l.sold, e.sold);
            EXPECT_EQ(l.daysLeftText(), QString::fromUtf8(e.daysLeft));
            // Without sales there is no rate and so no days left; 墨水 and 纸巾 show an empty text.
            EXPECT_EQ(l.daysLeftTenths.has_value(), e.sold > 0);
            // The expected values fit target minus stock, the target being the larger of lower
            // limit + 1 and either the upper limit or 2 × days × sold / 30 rounded up: 胶带 gets 100
            // − 6 = 94 or 2 × 7 × 2 − 6 = 22.
            EXPECT_EQ(l.quantity,
                      mode == RestockMode::UpToUpperLimit ? e.upToUpper : e.daysOfSales);
            // 胶带's latest bill names no supplier, so its supplier comes from its earlier bill;
            // 纸巾's bill names "-", which counts as none.
            EXPECT_EQ(l.supplier, QString::fromUtf8(e.supplier));
            EXPECT_EQ(l.lastPrice, yuan(e.price));
            EXPECT_EQ(l.unit, QString::fromUtf8(e.unit));
        }
    }
}

TEST_F(RestockingTest, WarningDaysMoveTheBoundary)
{
    // 鼠标 lasts exactly 7.0 days: listed only when fewer than 8 are wanted.
    const auto codes = [this](int days) {
        QStringList out;
        for (const RestockLine &l : list(RestockMode::DaysOfSales, days))
            out << l.code;
        return out;
    };
    // At exactly 7.0 days a product is not short with 7 warning days but is with 8, so listing
    // needs days left strictly below the warning days.
    EXPECT_FALSE(codes(7).contains("WQ010006"));
    EXPECT_TRUE(codes(8).contains("WQ010006"));
    // 8 days at 2 a day, twice over, is 32; 14 are there.
    for (const RestockLine &l : list(RestockMode::DaysOfSales, 8))
        if (l.code == "WQ010006")
            EXPECT_EQ(l.quantity, 18);
    // With 2 days 胶带 (3.0 days) is no longer short; those at their lower limit stay.
    EXPECT_EQ(codes(2), QStringList({"WQ010001", "WQ010003", "WQ010004"}));
}

TEST_F(RestockingTest, SuggestionNeverLeavesTheStockAtItsLowerLimit)
{
    struct Case
    {
        qint64 stock, lower, upper, sold;
        int days;
        qint64 upToUpper, daysOfSales;
    };
    const Case cases[] = {
        {5, 5, 50, 15, 7, 45, 2},     // 7 wanted, 5 there
        {0, 0, 0, 0, 7, 1, 1},        // no limits and no sales: one above the lower limit
        {-4, 2, 10, 3, 7, 14, 7},     // sold more than was booked in: 3 wanted above −4
        {3, 10, 5, 300, 1, 8, 17},    // upper below lower: the lower limit wins
        {0, 0, 100, 1, 365, 100, 25}, // 2 × 365 × 1/30 = 24.33…, rounded up
    };
    // suggestedQuantity is called without a Restocking object, so only the four figures set here
    // feed it.
    for (const Case &c : cases) {
        RestockLine l;
        l.stock = c.stock;
        l.lowerLimit = c.lower;
        l.upperLimit = c.upper;
        l.sold = c.sold;
        EXPECT_EQ(Restocking::suggestedQuantity(l, c.days, RestockMode::UpToUpperLimit),
                  c.upToUpper)
            << c.stock << " " << c.lower;
        EXPECT_EQ(Restocking::suggestedQuantity(l, c.days, RestockMode::DaysOfSales), c.daysOfSales)
            << c.stock << " " << c.lower;
    }
}

TEST_F(RestockingTest, LowerLimitIsSetOnEveryBatchOfTheChosenProducts)
{
    // Returns 3, the batch rows changed: two for 红笔 and one for 墨水; every other row keeps its
    // limit.
    EXPECT_EQ(Restocking(db()).setLowerLimit({"WQ010001", "WQ010003"}, 4), 3);
    // Limits in ID order: 红笔 4, 胶带 1, 红笔 4, 墨水 4 (raised from 2), 纸巾 3, 电池 5, 鼠标 1, 胶带 1.
    EXPECT_EQ(db().scalar("select group_concat(chenxai) from (select chenxai from Sainbin "
                          "order by ID)")
                  .toString(),
              QStringLiteral("4,1,4,4,3,5,1,1"));
    // 红笔 (5, ten days left) is no longer short; 墨水 (0) still is.
    QStringList codes;
    for (const RestockLine &l : list(RestockMode::UpToUpperLimit))
        codes << l.code;
    EXPECT_EQ(codes, QStringList({"WQ010003", "WQ010002", "WQ010004"}));
}

class RestockOrdersTest : public RestockingTest
{
protected:
    // The ticked lines as the window hands them over: those with a supplier, 胶带 typed as 3.
    std::vector<RestockLine> ticked()
    {
        // Each line is a copy, so 胶带's suggested 22 can be replaced by 3 as if typed in the
        // window.
        std::vector<RestockLine> out;
        for (RestockLine l : list(RestockMode::DaysOfSales))
            if (!l.supplier.isEmpty()) {
                if (l.code == "WQ010002")
                    l.quantity = 3;
                out.push_back(l);
            }
        return out;
    }
    // Reads the order lines in insert order, columns in the same order as the expected rows below.
    std::vector<QVariantList> orderLines()
    {
        return db().rows(
            "select DanHo,cName,cinpujian,cinputsu,zhoncinpu,catypepaid,catypeid,bianma,gongdan,"
            "cinputdate,cxinho,cbiho,cExOutdate,wanlin,barcode,indanwei,danwei,candi,bazu "
            "from jinSainbin order by ID");
    }
};

TEST_F(RestockOrdersTest, OneOrderPerSupplierWithEveryColumnWritten)
{
    // With the DaysOfSales suggestions, 红笔 2 and 墨水 3 share the first order and 胶带 3 makes the
    // second.
    const auto made = Restocking(db()).makeOrders(ticked(), QStringLiteral("小李"), kRestockNow);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].number, QStringLiteral("DI20240315001"));
    EXPECT_EQ(made[0].supplier, QStringLiteral("乙公司"));
    EXPECT_EQ(made[0].lines, 2);
    EXPECT_EQ(made[0].total, yuan("41.75")); // 2 × 2.35 + 3 × 12.35
    EXPECT_EQ(made[1].number, QStringLiteral("DI20240315002"));
    EXPECT_EQ(made[1].supplier, QStringLiteral("甲公司"));
    EXPECT_EQ(made[1].lines, 1);
    EXPECT_EQ(made[1].total, yuan("299.97"));
    // The DI counter keeps the last number handed out.
    EXPECT_EQ(BillNumbers(db()).stored("DI"), QStringLiteral("DI20240315002"));

    // Every order line carries the moment passed in, taken from the fixed clock.
    const QString when = QStringLiteral("2024-03-15 19:30:00");
    // Number, name, price, quantity, total, the two old category fields, category, supplier,
    // order date, contact, telephone, completion date, operator, barcode, units, supplier again
    // and remark, as the order page writes them; the contact and telephone of a known partner.
    const std::vector<QVariantList> expected = {
        {"DI20240315001", "红笔", 2.35, 2, 4.7, 0, 0, "QJS001", "乙公司", when, "张三", "5550123",
         QVariant(), "小李", "-", "盒", "盒", "乙公司", "-"},
        {"DI20240315001", "墨水", 12.35, 3, 37.05, 0, 0, "QJS001", "乙公司", when, "张三",
         "5550123", QVariant(), "小李", "-", "瓶", "瓶", "乙公司", "-"},
        {"DI20240315002", "胶带", 99.99, 3, 299.97, 0, 0, "QJS001", "甲公司", when, "-", "-",
         QVariant(), "小李", "-", "卷", "卷", "甲公司", "-"},
    };
    // 红笔's supplier has a partner row that supplies contact and telephone; 胶带's supplier has none,
    // so both are written as "-".
    const auto rows = orderLines();
    ASSERT_EQ(rows.size(), expected.size());
    // Money columns are compared as Money so 4.7 and 4.70 match, nulls must stay null, and
    // everything else is compared as text.
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < expected[r].size(); ++c) {
            SCOPED_TRACE(::testing::Message() << "line " << r << " column " << c);
            const QVariant &want = expected[r][c];
            if (want.isNull())
                EXPECT_TRUE(rows[r][c].isNull());
            else if (want.typeId() == QMetaType::Double)
                EXPECT_EQ(Money::fromStored(rows[r][c]), Money::fromDouble(want.toDouble()));
            else
                EXPECT_EQ(rows[r][c].toString(), want.toString());
        }
    // The order page lists them as its own.
    EXPECT_EQ(PurchaseOrders(db(), "晓舟", "小李").orderNumbers(),
              QStringList({"DI20240315001", "DI20240315002"}));
}

TEST_F(RestockOrdersTest, NumbersGoOnFromTheOrderPagesCounter)
{
    // Seeds the counter with a stored number from another day.
    db().exec("insert into zibiaoDanHo (DanHo) values ('DI20240105009')");
    const auto made = Restocking(db()).makeOrders(ticked(), QStringLiteral("小李"), kRestockNow);
    ASSERT_EQ(made.size(), 2u);
    // Numbering continues from the stored 009 and keeps that number's date, not today's.
    EXPECT_EQ(made[0].number, QStringLiteral("DI20240105010"));
    EXPECT_EQ(made[1].number, QStringLiteral("DI20240105011"));
    EXPECT_EQ(BillNumbers(db()).stored("DI"), QStringLiteral("DI20240105011"));
}

TEST_F(RestockOrdersTest, RefusedOrFailedLeavesNoOrderAndNoNumber)
{
    db().exec("insert into zibiaoDanHo (DanHo) values ('DI20240105009')");
    // A refused or failed call must leave no order line and the counter still at 009.
    const auto nothingWritten = [this] {
        EXPECT_EQ(count("jinSainbin"), 0);
        EXPECT_EQ(BillNumbers(db()).stored("DI"), QStringLiteral("DI20240105009"));
    };
    {
        SCOPED_TRACE("a product without supplier");
        auto lines = ticked();
        // Lines without a supplier come last, so back() is 纸巾.
        lines.push_back(list(RestockMode::DaysOfSales).back()); // 纸巾
        try {
            Restocking(db()).makeOrders(lines, "小李", kRestockNow);
            ADD_FAILURE() << "not refused";
        } catch (const OrderRefused &e) {
            EXPECT_EQ(e.message(), QStringLiteral("“纸巾”没有供货单位，不能生成订货单。"));
        }
        nothingWritten();
    }
    {
        SCOPED_TRACE("a quantity of nothing");
        auto lines = ticked();
        // The last ticked line is 胶带, the only line of its supplier's order, now asking for zero.
        lines.back().quantity = 0;
        EXPECT_THROW(Restocking(db()).makeOrders(lines, "小李", kRestockNow), OrderRefused);
        nothingWritten();
    }
    {
        SCOPED_TRACE("the second supplier's order fails after the first was written");
        // The trigger aborts only the insert for 胶带's supplier, after the first order was written,
        // so the whole call must roll back.
        db().exec("create trigger refuse after insert on jinSainbin when new.gongdan='甲公司' "
                  "begin select raise(abort, 'disk full'); end");
        EXPECT_THROW(Restocking(db()).makeOrders(ticked(), "小李", kRestockNow), DbError);
        nothingWritten();
        // The failed call must also end its transaction rather than leave it open for later
        // statements.
        EXPECT_FALSE(db().inTransaction());
    }
}

TEST_F(RestockingTest, StagedForPrintAsShownWithTypedQuantities)
{
    auto lines = list(RestockMode::UpToUpperLimit);
    lines[2].quantity = 7; // 胶带
    // stage returns SQL with bound parameters; the test wraps it as a subquery to read the columns
    // the printout uses.
    const BoundQuery q = Restocking(db()).stage(lines);
    const auto rows = db().rows("select gongdan,cbiho,cName,fenlei,chensu,chenxai,chensan,"
                                "xiaoshou,tianshu,dinghuo,cinpujian,jine from (" +
                                    q.sql + ")",
                                q.params);
    ASSERT_EQ(rows.size(), 4u);
    // 胶带 under the upper-limit rule with 7 typed: days left 3.0 reads back as "3", and the amount
    // is 7 × 99.99 = 699.93.
    const QStringList third = {"甲公司", "WQ010002", "胶带", "文具", "6",     "1",
                               "100",    "60",       "3",    "7",    "99.99", "699.93"};
    for (int c = 0; c < third.size(); ++c)
        EXPECT_EQ(rows[2][c].toString(), third[c]) << c;
    // A line without supplier gets a placeholder name, and 纸巾 stays last.
    EXPECT_EQ(rows[3][0].toString(), QStringLiteral("（无供货单位）"));
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("WQ010001"));
}

} // namespace
} // namespace pyt::testing
