#include "common/fixture.h"
#include "db/textfmt.h"
#include "pos/credit_sale.h"
#include "pos/sale_basket.h"
#include "pos/settlement.h"
#include "records/credit_accounts.h"

#include <random>

namespace pyt::testing {
namespace {

// A busy day at the till: cash and credit sales, with and without member cards, agreed amounts
// below the basket, change given, credits partly repaid. Whatever the mix, the books must hold
// the fen that changed hands, no more and no less.
class BooksTest : public HomeFixture
{
protected:
    struct Product
    {
        const char *code;
        double retail, cost; // written as the stock-in stores them, whole fen
    };

    // The rate of a card's type as it stands now, in hundredths of a percent (10000 without).
    qint64 rateOf(const QString &card)
    {
        if (card.isEmpty())
            return Rate::kFull;
        const QVariant r = db().scalar("select t.feilu from FEICA c join FEICAtype t "
                                       "on t.ctype=c.catype where c.CAHO=?",
                                       {card});
        return Rate::fromStored(r).hundredths();
    }

    // Sum of a money column in fen, each value read as the program reads it.
    qint64 fenSum(const QString &sql)
    {
        qint64 sum = 0;
        for (const QVariantList &row : db().rows(sql))
            sum += Money::fromStored(row.value(0)).fen();
        return sum;
    }
};

TEST_F(BooksTest, ADayOfSalesAddsUpToTheCashTaken)
{
    setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(8, 0)));
    // A thousand commits need not each wait for the disk: this day is about figures.
    db().exec("pragma synchronous=off");
    const Product products[] = {
        {"B01", 2.35, 1.17},  {"B02", 12.99, 8.45},  {"B03", 0.55, 0.21},
        {"B04", 99.99, 61.3}, {"B05", 3.33, 2.05},   {"B06", 158.8, 120.15},
        {"B07", 7.77, 4.4},   {"B08", 36.55, 22.85}, {"B09", 1273.54, 1001.01},
    };
    for (const Product &p : products)
        addProduct(QString("69%1").arg(p.code), p.code, p.code, p.retail, 1000000, p.cost);
    // Turnover and points cards on every level, some about to step up during the day.
    db().exec("insert into FEICA (CAHO,catype,cName,usfei,jinfen) values "
              "('880000',0,'甲',0,0), ('880001',1,'乙',480.5,0), ('880002',2,'丙',990,0), "
              "('880003',3,'丁',5000,0), ('880005',5,'戊',0,450), ('880007',7,'己',0,2000)");
    const QString cards[] = {"880000", "880001", "880002", "880003", "880005", "880007"};

    std::mt19937 random(20260315);
    auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };

    qint64 cashTaken = 0;    // what the customers handed over and kept in the drawer, in fen
    qint64 owedOnCredit = 0; // what the credit sales book as owed
    qint64 cashProfit = 0;   // received less cost, over the cash sales
    qint64 repaidLater = 0;  // partial repayments on the credit records
    qint64 spentOnCards = 0; // what the members paid, which their cards count
    for (int sale = 0; sale < 1000; ++sale) {
        const QString bill = QString("OA20260315%1").arg(sale, 4, 10, QChar('0'));
        SaleBasket basket(db());
        qint64 basketFen = 0;
        qint64 costFen = 0;
        const int lines = pick(1, 3);
        const int first = pick(0, 8);
        for (int l = 0; l < lines; ++l) {
            const Product &p = products[(first + l) % 9];
            const qint64 quantity = pick(1, 5);
            const CodeLookup found = basket.lookup(p.code);
            ASSERT_EQ(basket.addProduct(found.product, quantity, false, bill, "小王"),
                      SaleBasket::Added::NewLine);
            basketFen += Money::fromDouble(p.retail).fen() * quantity;
            costFen += Money::fromDouble(p.cost).fen() * quantity;
        }

        // Mostly the basket's amount, sometimes a few fen or yuan off it.
        qint64 agreedFen = basketFen;
        if (pick(0, 9) < 3)
            agreedFen -= std::min<qint64>(basketFen - 1, pick(1, int(basketFen / 20) + 1));
        const QString card = pick(0, 1) ? cards[pick(0, 5)] : QString();
        // 四舍五入 by hand, to check the program's rounding against.
        const qint64 dueFen = (agreedFen * rateOf(card) + Rate::kFull / 2) / Rate::kFull;
        qint64 paidFen = dueFen;
        switch (pick(0, 2)) {
        case 1:
            paidFen += pick(1, 9999);
            break;
        case 2:
            paidFen = (dueFen / 1000 + 1) * 1000; // the next ten-yuan note
            break;
        }

        SettlementRequest request;
        request.handler = "小王";
        request.cardNumber = card;
        request.agreed = Money::fromFen(agreedFen);
        request.paid = Money::fromFen(paidFen);
        request.billNumber = bill;
        request.adder = request.ccName = "-";
        const bool credit = pick(0, 4) == 0;
        const SettlementResult r =
            credit ? CreditSale(db(), dm().cardTypes(), "晓舟", "Admin").settle(request, "某公司")
                   : Settlement(db(), dm().cardTypes(), "晓舟", "Admin").settle(request);
        ASSERT_EQ(r.outcome, SettlementResult::Posted) << sale << " " << r.error.toStdString();
        ASSERT_EQ(r.due.fen(), dueFen) << sale;
        ASSERT_EQ(r.change.fen(), paidFen - dueFen) << sale;

        cashTaken += paidFen - r.change.fen();
        if (!card.isEmpty())
            spentOnCards += dueFen;
        if (!credit) {
            cashProfit += dueFen - costFen;
            continue;
        }
        owedOnCredit += dueFen;
        // Now and then the customer pays part of it back, once or twice, as the amount is typed.
        const qint64 record = db().scalar("select max(ID) from jiandan").toLongLong();
        qint64 leftFen = dueFen;
        for (int times = pick(0, 2); times > 0 && leftFen > 0; --times) {
            const qint64 partFen = std::uniform_int_distribution<qint64>(1, leftFen)(random);
            const RepayResult repaid =
                CreditAccounts(db()).repay(record, Money::fromFen(partFen).toShortString(), now());
            ASSERT_TRUE(repaid.booked) << sale << " " << repaid.refusal.toStdString();
            ASSERT_EQ(repaid.record.stillOwed().fen(), leftFen - partFen) << sale;
            leftFen -= partFen;
            repaidLater += partFen;
        }
    }

    const QString creditBills = "(select outDanHo from jiandan)";
    EXPECT_EQ(fenSum("select saorufei from saozizhongtable where sztype=50"), cashTaken);
    EXPECT_EQ(fenSum("select sidanjain from Outdan"), cashTaken);
    EXPECT_EQ(fenSum("select sidanjain from yaingong where outDanHo not in " + creditBills) -
                  fenSum("select sidanjain from yaingong where outDanHo in " + creditBills),
              cashTaken);
    EXPECT_EQ(fenSum("select liyun from yaingong where outDanHo not in " + creditBills),
              cashProfit);
    EXPECT_EQ(fenSum("select zigongjain from jiandan"), owedOnCredit);
    EXPECT_EQ(fenSum("select yesyiyao from jiandan"), repaidLater);
    EXPECT_EQ(fenSum("select zigongjain-yesyiyao from jiandan"), owedOnCredit - repaidLater);
    EXPECT_EQ(db().scalar("select count(*) from Outdan").toInt(), 1000);
    EXPECT_EQ(fenSum("select usfei from FEICA") - Money::parse("6470.5")->fen(), spentOnCards);

    // Every money figure written is a whole number of fen, not one that only rounds to it.
    const char *columns[][2] = {
        {"OutSainbin", "danjain"}, {"OutSainbin", "sabenjian"}, {"Outdan", "sabenjian"},
        {"Outdan", "yujiaojain"},  {"Outdan", "sidanjain"},     {"saozizhongtable", "saorufei"},
        {"yaingong", "liyun"},     {"yaingong", "danjain"},     {"yaingong", "yujiaojain"},
        {"yaingong", "benjain"},   {"yaingong", "sidanjain"},   {"jiandan", "zigongjain"},
        {"jiandan", "yesyiyao"},   {"FEICA", "usfei"},
    };
    for (const auto &c : columns) {
        const QString sql =
            QString("select count(*) from %1 where %2<>round(%2,2)").arg(c[0], c[1]);
        EXPECT_EQ(db().scalar(sql).toInt(), 0) << c[0] << "." << c[1];
    }
}

} // namespace
} // namespace pyt::testing
