// Label texts: how a text splits into value, lines and price, the symbology a value prints in,
// the employee card, and the price labels of ticked stock-in lines.

#include "common/fixture.h"
#include "labels/label_text.h"
#include "labels/price_labels.h"

#include <gtest/gtest.h>

namespace pyt::testing {
namespace {

TEST(LabelTextTest, SplitsValueLinesAndPrice)
{
    const LabelText t =
        LabelText::parse(QStringLiteral("6901234567892;编号：A1;X;;型号：P4;单价：25元"));
    EXPECT_EQ(t.value, QStringLiteral("6901234567892"));
    // Lines of one character or none are dropped.
    EXPECT_EQ(t.lines, QStringList({QStringLiteral("编号：A1"), QStringLiteral("型号：P4")}));
    EXPECT_EQ(t.price, QStringLiteral("单价：25元"));
    EXPECT_TRUE(t.hasPrice());

    const LabelText dash = LabelText::parse(QStringLiteral("12345678;品名：袜子;-"));
    EXPECT_EQ(dash.lines, QStringList{QStringLiteral("品名：袜子")});
    EXPECT_FALSE(dash.hasPrice());

    const LabelText bare = LabelText::parse(QStringLiteral("ADMIN"));
    EXPECT_TRUE(bare.lines.isEmpty());
    EXPECT_FALSE(bare.hasPrice());
}

TEST(LabelTextTest, SymbologyFollowsTheValue)
{
    const struct
    {
        const char *value;
        Symbology expected;
    } cases[] = {
        {"6901234567892", Symbology::Ean13},
        {"12345678", Symbology::Code128C},
        {"ADMIN", Symbology::Code128A},
        {"69AB12", Symbology::Code128A}, // an upper-case letter wins over "69"
        {"", Symbology::Ean13},
        {"1234567", Symbology::Code128C},
        {"A1b", Symbology::Code128A},
        // Values beginning with "69" that are no EAN-13 print as Code 128.
        {"6901234567891", Symbology::Code128C},  // wrong check digit
        {"690123456789", Symbology::Code128C},   // 12 digits
        {"69012345678920", Symbology::Code128C}, // 14 digits
        {"69ab12", Symbology::Code128},          // letters, none upper-case
        {"12-34", Symbology::Code128},
    };
    for (const auto &c : cases)
        EXPECT_EQ(labelSymbology(QString::fromUtf8(c.value)), c.expected) << c.value;
}

TEST(LabelTextTest, EanCheckDigit)
{
    EXPECT_TRUE(isValidEan13(QStringLiteral("6901234567892")));
    EXPECT_TRUE(isValidEan13(QStringLiteral("4006381333931")));
    EXPECT_FALSE(isValidEan13(QStringLiteral("4006381333932")));
    EXPECT_FALSE(isValidEan13(QStringLiteral("400638133393")));
    EXPECT_FALSE(isValidEan13(QStringLiteral("40063813339３")));
}

TEST(LabelTextTest, EmployeeCardText)
{
    EXPECT_EQ(employeeCardText(QStringLiteral("admin"), QStringLiteral("0001"),
                               QStringLiteral("总部"), QStringLiteral("01234"),
                               QStringLiteral("超级管理员")),
              QStringLiteral("ADMIN;编号：0001;部门：总部;电话：01234;姓名：超级管理员"));
}

class PriceLabelTest : public HomeFixture
{
protected:
    qint64 product(const QString &barcode, int stock, bool ticked, double price = 25.5)
    {
        const qint64 id =
            addProduct(barcode, QStringLiteral("WQ0001"), QStringLiteral("羊毛衫"), price, stock);
        db().exec(QStringLiteral("update Sainbin set yesprn=?, cxinho=?, candi=? where ID=?"),
                  {ticked ? 1 : 0, QStringLiteral("M-2"), QStringLiteral("杭州"), id});
        return id;
    }
    QStringList texts(const QStringList &lines = {})
    {
        return PriceLabels(db()).texts(QStringLiteral("select * from Sainbin order by ID"), {},
                                       lines);
    }
};

TEST_F(PriceLabelTest, TickedLinesGiveOneLabelPerPieceInStock)
{
    product(QStringLiteral("6901234567892"), 3, true);
    product(QStringLiteral("6901234567893"), 25, true); // 20 or more: none
    product(QStringLiteral("6901234567894"), 2, false); // not ticked
    product(QStringLiteral("A6901"), 2, true);          // barcode without a leading digit
    product(QStringLiteral("  12345678 "), 1, true);    // trimmed first
    product(QStringLiteral("6901234567895"), 0, true);  // nothing in stock
    product(QStringLiteral("6901234567896"), 19, true);
    const QStringList out = texts();
    ASSERT_EQ(out.size(), 3 + 1 + 19);
    EXPECT_EQ(out[0], QStringLiteral("6901234567892;编号：WQ0001;品名：羊毛衫;型号：M-2;"
                                     "单位：个;单价：25.5元"));
    EXPECT_EQ(out[2], out[0]);
    EXPECT_TRUE(out[3].startsWith(QStringLiteral("12345678;")));
    EXPECT_TRUE(out[4].startsWith(QStringLiteral("6901234567896;")));
}

TEST_F(PriceLabelTest, TemplateCaptionsAndPriceLine)
{
    product(QStringLiteral("6901234567892"), 1, true, 99.9);
    // A seeded clothing template: no title, "成份" before the name, a code, sizes as units.
    const QStringList clothing = {"labdi=-",     "cbiho=品名", "cName=成份", "cxinho=款号",
                                  "danwei=尺码", "candi=产地", "dainho=-",   "danjain=单价"};
    EXPECT_EQ(texts(clothing).value(0),
              QStringLiteral("6901234567892;品名：WQ0001;成份：羊毛衫;款号：M-2;尺码：个;"
                             "产地：杭州;单价：99.9元"));
    // Editor lines: "-" for fields switched off; a price switched off prints ";-".
    const QStringList numberOnly = {"-", "cbiho=编号", "-", "-", "-", "-", "-", "-"};
    EXPECT_EQ(texts(numberOnly).value(0), QStringLiteral("6901234567892;编号：WQ0001;-"));
    // A title line names no product column: it adds nothing.
    const QStringList titled = {"labdi=标题", "-", "-",          "-",
                                "-",          "-", "dainho=NO.", "danjain=单价"};
    EXPECT_EQ(texts(titled).value(0), QStringLiteral("6901234567892;单价：99.9元"));
}

TEST_F(PriceLabelTest, TickTurnsOver)
{
    const qint64 id = product(QStringLiteral("6901234567892"), 1, false);
    PriceLabels labels(db());
    EXPECT_TRUE(labels.toggleTick(id));
    EXPECT_EQ(db().scalar(QStringLiteral("select yesprn from Sainbin where ID=?"), {id}), 1);
    EXPECT_FALSE(labels.toggleTick(id));
    EXPECT_EQ(db().scalar(QStringLiteral("select yesprn from Sainbin where ID=?"), {id}), 0);
    db().exec(QStringLiteral("update Sainbin set yesprn=null where ID=?"), {id});
    EXPECT_TRUE(labels.toggleTick(id));
}

} // namespace
} // namespace pyt::testing
