/*
 * Exercises CreditAccounts against a database that the fixture seeds with four credit bills for
 * two customers, each with its sale bill, goods lines and ledger row, plus one older record of 李四
 * that has no bill. The tests check the customer, year, month and bill tree, the record and goods
 * queries that each tree key selects, repayments added up in fen with a growing history, refusal
 * of bad amounts, deletion that removes only rows of the credit table jiandan, the wording of the
 * deletion question, and the statement built from goods rows. The fixture's helpers read results
 * back through SQL, so each check looks at what was stored and not only at what the object
 * returns.
 */
#include "common/fixture.h"
#include "db/textfmt.h"
#include "records/credit_accounts.h"
#include "sales_rows.h"

#include <gtest/gtest.h>

namespace pyt::testing {
namespace {

// Fills only the fields that the chosen level uses and leaves the rest empty or zero. For example,
// a Year key for 张三 2026 keeps month 0 and an empty bill.
DateTreeKey keyOf(DateTreeKey::Level level, const QString &customer = {}, int year = 0,
                  int month = 0, const QString &bill = {})
{
    DateTreeKey k;
    k.level = level;
    k.group = customer;
    k.year = year;
    k.month = month;
    k.bill = bill;
    return k;
}

// Collects the node captions in order, so one assertion can compare a whole tree level against a
// list.
QStringList texts(const std::vector<DateTreeNode> &nodes)
{
    QStringList out;
    for (const DateTreeNode &n : nodes)
        out << n.text;
    return out;
}

// Two customers: 张三 with bills in November 2025 and two in January 2026, 李四 with one bill
// and an older record without a bill. Every credit bill has its sale bill, lines and ledger row.
class CreditAccountsTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // A fixed clock makes repayment timestamps known in advance, so history strings can be
        // compared exactly.
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(11, 0, 0)));
        struct Sale
        {
            const char *customer, *bill, *when;
            double total;
        };
        const Sale sales[] = {
            {"张三", "OA11", "2026-01-10 10:00:00", 100},
            {"张三", "OA12", "2026-01-20 16:00:00", 50.5},
            {"张三", "OA13", "2025-11-02 09:30:00", 30},
            {"李四", "OA21", "2026-02-03 14:00:00", 80},
        };
        // Each sale goes into three tables: a credit record, a sale bill whose address and
        // receiver come from the customer name, and a ledger row of sztype 50 that carries the
        // bill number in jioutDanHo. The deletion test counts these other tables to prove they
        // stay untouched.
        for (const Sale &s : sales) {
            addCredit(db(), {s.customer, s.bill, s.when, s.total});
            addBill(db(), {.bill = s.bill,
                           .when = s.when,
                           .received = s.total,
                           .address = QStringLiteral("%1的店").arg(QString::fromUtf8(s.customer)),
                           .receiver = QString::fromUtf8(s.customer),
                           .type = 1});
            db().exec(QStringLiteral("insert into saozizhongtable (outDanHo,jioutDanHo,saorufei,"
                                     "cExOutdate,sztype) values ('-',?,?,?,50)"),
                      {s.bill, s.total, s.when});
        }
        // The bill "-" marks a record without a bill. It gives 李四 two records but only one goods
        // row, and it makes 李四's 2025 year hold no bill at all.
        addCredit(db(), {"李四", "-", "2025-06-01 08:00:00", 10});
        // OA11 has two goods lines, so 张三's 2026 goods count is three. Its last line has type 1,
        // and the statement test reads customerType from that row.
        addLine(db(), {.bill = "OA11",
                       .when = "2026-01-10 09:59:00",
                       .name = "茶杯",
                       .quantity = 2,
                       .amount = 40,
                       .unit = "个 ",
                       .type = 0});
        addLine(db(), {.bill = "OA11",
                       .when = "2026-01-10 09:59:30",
                       .name = "雨伞",
                       .quantity = 1,
                       .amount = 60,
                       .unit = "把",
                       .type = 1});
        addLine(db(), {.bill = "OA12",
                       .when = "2026-01-20 15:59:00",
                       .name = "本子",
                       .quantity = 5,
                       .amount = 50.5});
        addLine(db(), {.bill = "OA13",
                       .when = "2025-11-02 09:29:00",
                       .name = "铅笔",
                       .quantity = 10,
                       .amount = 30});
        // The name contains ';', the field separator of statement lines, and the statement test
        // expects it turned into a full-width '；'.
        addLine(db(), {.bill = "OA21",
                       .when = "2026-02-03 13:59:00",
                       .name = "a;b",
                       .quantity = 4,
                       .amount = 80});
    }

    qint64 count(const QString &sql, const QVariantList &params = {})
    {
        return db().scalar(sql, params).toLongLong();
    }
    // Wraps the query's SQL in a count subquery and binds its parameters. This counts what the
    // query would list without depending on its columns.
    qint64 rows(const RecordQuery &q)
    {
        return count(QStringLiteral("select count(*) from (%1)").arg(q.sql), q.params);
    }
    qint64 idOf(const QString &bill)
    {
        return count(QStringLiteral("select ID from jiandan where outDanHo=?"), {bill});
    }
    QVariantList row(qint64 id)
    {
        // Returns every column of one record by position, and tests index into it (5 yesyiyao, 6
        // yeszaoDate, 11 bazu). at(0) requires that the ID exists.
        return db().rows(QStringLiteral("select * from jiandan where ID=?"), {id}).at(0);
    }
};

TEST_F(CreditAccountsTest, TreeGroupsCustomersYearsMonthsAndBills)
{
    const DateTreeNode root = CreditAccounts(db()).tree();
    EXPECT_EQ(root.text, QStringLiteral("赊账列表"));
    // Customers come in the order 张三 then 李四, and years ascend, 2025 before 2026.
    ASSERT_EQ(texts(root.children), QStringList({"张三", "李四"}));
    const DateTreeNode &zhang = root.children[0];
    ASSERT_EQ(texts(zhang.children), QStringList({"2025", "2026"}));
    ASSERT_EQ(texts(zhang.children[1].children), QStringList({"1 月"}));
    // Two credit bills of one month: one year, one month, two bills.
    EXPECT_EQ(texts(zhang.children[1].children[0].children), QStringList({"OA11", "OA12"}));
    EXPECT_EQ(zhang.children[1].children[0].children[1].key.level, DateTreeKey::Bill);
    EXPECT_EQ(texts(root.children[1].children), QStringList({"2025", "2026"}));
}

TEST_F(CreditAccountsTest, EveryLevelListsItsRecordsAndTheGoodsOfTheirBills)
{
    struct Case
    {
        const char *name;
        DateTreeKey key;
        qint64 records;
        qint64 goods; // -1: the goods list stays as it was
    };
    // Root lists all five records but gives no goods query, hence -1. 张三 has 4 goods: two on OA11,
    // one each on OA12 and OA13. 李四 has two records but one goods row, from OA21. 李四 2025 still
    // yields a goods query, which matches zero rows.
    const Case cases[] = {
        {"root", keyOf(DateTreeKey::Root), 5, -1},
        {"张三", keyOf(DateTreeKey::Group, "张三"), 3, 4},
        {"张三 2026", keyOf(DateTreeKey::Year, "张三", 2026), 2, 3},
        {"张三 2025", keyOf(DateTreeKey::Year, "张三", 2025), 1, 1},
        {"张三 2026-01", keyOf(DateTreeKey::Month, "张三", 2026, 1), 2, 3},
        {"OA12", keyOf(DateTreeKey::Bill, "张三", 2026, 1, "OA12"), 1, 1},
        {"李四, one record without a bill", keyOf(DateTreeKey::Group, "李四"), 2, 1},
        {"李四 2025, no bill at all", keyOf(DateTreeKey::Year, "李四", 2025), 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows(CreditAccounts::records(c.key)), c.records);
        const auto goods = CreditAccounts::goods(c.key);
        // -1 stands for no goods query at all, which is different from a query that returns zero
        // rows.
        EXPECT_EQ(goods ? rows(*goods) : -1, c.goods);
    }
}

TEST_F(CreditAccountsTest, RepaymentsAddUpToTheFenAndKeepTheirHistory)
{
    CreditAccounts credit(db());
    const qint64 id = idOf("OA11");
    const RepayResult first = credit.repay(id, QStringLiteral("50"), now());
    ASSERT_TRUE(first.booked) << first.refusal.toStdString();
    // A history entry is the amount as typed, a run of spaces, then the timestamp.
    EXPECT_EQ(first.record.history, QStringLiteral("50       2026-03-15 11:00:00"));
    QVariantList r = row(id);
    EXPECT_EQ(Money::fromStored(r[5]), Money::fromYuan(50));           // yesyiyao
    EXPECT_EQ(r[6].toString(), QStringLiteral("2026-03-15 11:00:00")); // yeszaoDate
    EXPECT_EQ(r[11].toString(), first.record.history);                 // bazu

    setFixedNow(QDateTime(QDate(2026, 4, 2), QTime(9, 5, 0)));
    // Surrounding spaces are accepted. 50 + 20.5 = 70.50, stored as 7050 fen, so 100 − 70.50
    // leaves 2950 fen owed. The new entry is appended after a newline.
    ASSERT_TRUE(credit.repay(id, QStringLiteral(" 20.5 "), now()).booked);
    r = row(id);
    EXPECT_EQ(r[11].toString(),
              QStringLiteral("50       2026-03-15 11:00:00\n20.5       2026-04-02 09:05:00"));
    EXPECT_EQ(Money::fromStored(r[5]), Money::fromFen(7050));
    EXPECT_EQ(r[6].toString(), QStringLiteral("2026-04-02 09:05:00"));
    EXPECT_EQ(credit.record(id)->stillOwed(), Money::fromFen(2950));

    // 0.10 three times is 0.30, exactly, as stored.
    const qint64 other = idOf("OA12");
    // Adding 0.1 three times in doubles does not give exactly 0.3. The SQL comparison with 0.3
    // shows the total was added in fen before it was stored. Three entries are separated by two
    // newlines.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(credit.repay(other, QStringLiteral("0.10"), now()).booked);
    EXPECT_EQ(count(QStringLiteral("select yesyiyao=0.3 from jiandan where ID=?"), {other}), 1);
    EXPECT_EQ(credit.record(other)->repaid, Money::fromFen(30));
    EXPECT_EQ(credit.record(other)->history.count(QLatin1Char('\n')), 2);
}

TEST_F(CreditAccountsTest, FirstRepaymentStartsTheHistoryWhateverStoodThere)
{
    // A stored history of "-", an empty string or null is replaced by the first entry rather than
    // appended to.
    const QVariant before[] = {QStringLiteral("-"), QStringLiteral(""), QVariant()};
    for (const QVariant &history : before) {
        SCOPED_TRACE(history.isNull() ? std::string("null") : history.toString().toStdString());
        const qint64 id =
            addCredit(db(), {"王五", "OA31", "2026-03-01 10:00:00", 9, "笔", 0, history});
        ASSERT_TRUE(CreditAccounts(db()).repay(id, QStringLiteral("9"), now()).booked);
        EXPECT_EQ(row(id)[11].toString(), QStringLiteral("9       2026-03-15 11:00:00"));
    }
}

TEST_F(CreditAccountsTest, RefusedRepaymentsChangeNothing)
{
    struct Case
    {
        const char *typed, *message;
    };
    // Text that is not a plain decimal, exponent form included, is refused as not a number. 0,
    // negatives and 0.004, which is below one fen, are refused as less than 0.01.
    const Case cases[] = {
        {"abc", "已交金额必须是数字。"},  {"", "已交金额必须是数字。"},
        {"1e3", "已交金额必须是数字。"},  {"0", "已交金额不能小于0.01。"},
        {"-5", "已交金额不能小于0.01。"}, {"0.004", "已交金额不能小于0.01。"},
    };
    const qint64 id = idOf("OA11");
    const QVariantList before = row(id);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const RepayResult r = CreditAccounts(db()).repay(id, QString::fromUtf8(c.typed), now());
        EXPECT_FALSE(r.booked);
        EXPECT_EQ(r.refusal, QString::fromUtf8(c.message));
        // The whole row is compared, so a refusal must leave every column as it was.
        EXPECT_EQ(row(id), before);
    }
}

TEST_F(CreditAccountsTest, DeletingTakesOnlyCreditRecordsAtEachLevel)
{
    struct Case
    {
        const char *name;
        DateTreeKey key;
        QStringList remaining; // bills of the credit records left
    };
    // Deleting the customer takes all three of 张三's records. Deleting year 2026 or January takes
    // OA11 and OA12. Deleting the bill takes only OA12. 李四's records, including the "-" one,
    // always remain.
    const Case cases[] = {
        {"customer", keyOf(DateTreeKey::Group, "张三"), {"OA21", "-"}},
        {"year", keyOf(DateTreeKey::Year, "张三", 2026), {"OA13", "OA21", "-"}},
        {"month", keyOf(DateTreeKey::Month, "张三", 2026, 1), {"OA13", "OA21", "-"}},
        {"bill", keyOf(DateTreeKey::Bill, "张三", 2026, 1, "OA12"), {"OA11", "OA13", "OA21", "-"}},
        {"root deletes nothing", keyOf(DateTreeKey::Root), {"OA11", "OA12", "OA13", "OA21", "-"}},
    };
    // Builds "count/total" for Outdan, OutSainbin and the ledger. The bills and ledger total 100 +
    // 50.5 + 30 + 80 = 260.5. The five lines total 40 + 60 + 50.5 + 30 + 80, also 260.5.
    const QString others =
        QStringLiteral("select (select count(*) || '/' || total(sidanjain) from Outdan) || ' ' || "
                       "(select count(*) || '/' || total(danjain) from OutSainbin) || ' ' || "
                       "(select count(*) || '/' || total(saorufei) from saozizhongtable)");
    const QString untouched = db().scalar(others).toString();
    EXPECT_EQ(untouched, QStringLiteral("4/260.5 5/260.5 4/260.5"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Transaction tx(db()); // each case on the full set of records
        CreditAccounts(db()).deleteRecords(c.key);
        QStringList left;
        for (const auto &r : db().rows(QStringLiteral("select outDanHo from jiandan order by ID")))
            left << r[0].toString();
        EXPECT_EQ(left, c.remaining);
        EXPECT_EQ(db().scalar(others).toString(), untouched);
    }
}

TEST_F(CreditAccountsTest, DeletionQuestionSaysWhatGoesAndWhatIsStillOwed)
{
    CreditAccounts credit(db());
    // After 0.5 is repaid on OA12, 张三's 2026 records still owe 100 + 50.5 − 0.5 = 150.
    ASSERT_TRUE(credit.repay(idOf("OA12"), QStringLiteral("0.5"), now()).booked);
    const CreditDeletion year = credit.describeDeletion(keyOf(DateTreeKey::Year, "张三", 2026));
    EXPECT_EQ(year.records, 2);
    EXPECT_EQ(year.stillOwed, Money::fromYuan(150));
    EXPECT_EQ(
        year.question(),
        QStringLiteral("将删除顾客“张三”2026年的赊账记录共2条，尚欠150元；销售单和收支记录不会"
                       "删除。\n删除后将不能恢复，真的决定要删除吗？"));
    EXPECT_EQ(credit.describeDeletion(keyOf(DateTreeKey::Month, "张三", 2026, 1)).what,
              QStringLiteral("顾客“张三”2026年1月的赊账记录"));
    EXPECT_EQ(credit.describeDeletion(keyOf(DateTreeKey::Group, "李四")).what,
              QStringLiteral("顾客“李四”的全部赊账记录"));
    // A Bill key with an empty customer is described by its bill number alone.
    EXPECT_EQ(credit.describeDeletion(keyOf(DateTreeKey::Bill, "", 0, 0, "OA21")).what,
              QStringLiteral("赊账单“OA21”的赊账记录"));
}

TEST_F(CreditAccountsTest, StatementLinesAndTotalComeFromTheGoodsRows)
{
    CreditAccounts credit(db());
    // Each line reads name;unit;quantity;danjain;danjain×quantity. The stored unit "个 " comes out
    // as "个".
    const CreditStatement one = credit.statement(CreditAccounts::billGoods("OA11"));
    // A sold line's danjain is its amount; the fifth field (not printed) is that times quantity.
    EXPECT_EQ(one.lines, QStringList({"茶杯;个;2;40;80", "雨伞;把;1;60;60"}));
    EXPECT_EQ(one.total, Money::fromYuan(100));
    EXPECT_EQ(one.customerType, 1) << "the last goods row's type";
    EXPECT_EQ(one.billNumber, QStringLiteral("OA11"));

    const CreditStatement li = credit.statement(CreditAccounts::billGoods("OA21"));
    EXPECT_EQ(li.lines, QStringList({"a；b;个;4;80;320"})) << "a ';' in a name keeps the line";

    const CreditStatement all =
        credit.statement(*CreditAccounts::goods(keyOf(DateTreeKey::Group, "张三")));
    EXPECT_EQ(all.lines.size(), 4);
    // The total adds danjain, not the fifth field: 40 + 60 + 50.5 + 30 = 180.50, which is 18050
    // fen. The bill numbers of all the goods rows are joined with commas.
    EXPECT_EQ(all.total, Money::fromFen(18050));
    EXPECT_EQ(all.billNumber, QStringLiteral("OA11,OA12,OA13"));
    EXPECT_EQ(credit.address("OA12")->address, QStringLiteral("张三的店"));
    EXPECT_EQ(credit.address("OA12")->receiver, QStringLiteral("张三"));
    // An unknown bill gives an empty result rather than a blank address.
    EXPECT_FALSE(credit.address("OA99"));
}

} // namespace
} // namespace pyt::testing
