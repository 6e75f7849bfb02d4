/*
 * Tests SaleBasket against the fixture's database: how a typed code is trimmed and normalised, and
 * how it is looked up by barcode and then by product code. Also covers which stock batch a lookup
 * picks, how repeated scans merge into one line, and how a line is priced for retail or wholesale.
 * BasketTest builds a fresh SaleBasket on each call, so every check reads what earlier calls wrote
 * to the database, not state kept in an object. The quantity limits, line deletion, the first bill
 * number and cardLookup filling a card type record are covered too.
 */
#include "common/fixture.h"
#include "pos/sale_basket.h"

namespace pyt::testing {
namespace {

class BasketTest : public HomeFixture
{
protected:
    // A new basket over the same database on every call; baskets see each other's work only
    // through the rows they write.
    SaleBasket basket() { return SaleBasket(db()); }

    // Looks a code up and adds what it found, as the till does after the quantity dialog.
    SaleBasket::Added scan(const QString &code, qint64 quantity, bool wholesale = false)
    {
        // EXPECT rather than ASSERT: a failed lookup is reported with the code typed, and the add
        // still runs with whatever product the result holds.
        const CodeLookup found = basket().lookup(code);
        EXPECT_EQ(found.status, CodeLookup::Found) << code.toStdString();
        // Every line added through scan carries this one bill number and handler, which later
        // checks read back from outDanHo and firstBillNumber.
        return basket().addProduct(found.product, quantity, wholesale, QStringLiteral("OA20260001"),
                                   QStringLiteral("Admin"));
    }
};

TEST(BarcodeSearch, EvenLengthLosesOneLeadingZero)
{
    struct Case
    {
        const char *typed;
        const char *searched;
    };
    // Traced: "012345" has six characters and a leading zero, so it loses one zero and becomes
    // "12345". "0123456" is odd, so it is kept. "123456" is even but has no zero to lose. "0012"
    // loses only one zero and becomes "012". The thirteen-digit code is odd and stays as typed.
    const Case cases[] = {{"012345", "12345"},
                          {"0123456", "0123456"},
                          {"123456", "123456"},
                          {"0012", "012"},
                          {"6901234567892", "6901234567892"}};
    for (const Case &c : cases)
        EXPECT_EQ(SaleBasket::barcodeForSearch(QString::fromLatin1(c.typed)),
                  QString::fromLatin1(c.searched))
            << c.typed;
}

TEST_F(BasketTest, FindsByNormalisedBarcodeThenByUnchangedProductCode)
{
    const qint64 short12345 = addProduct("12345", "P1", "短码", 5, 4);
    const qint64 odd = addProduct("0123456", "P2", "奇数码", 6, 4);
    // This product's barcode is "999" and its product code is "0012", so only the code search can
    // find it.
    const qint64 byCode = addProduct("999", "0012", "按编号", 7, 4);

    // Spaces are trimmed before the even-length rule applies: " 012345 " searches the barcode
    // "12345" and finds the first product.
    EXPECT_EQ(basket().lookup(" 012345 ").product.ID, short12345);
    EXPECT_EQ(basket().lookup("0123456").product.ID, odd);
    // No barcode "012": the code search takes the text as typed, leading zero kept.
    EXPECT_EQ(basket().lookup("0012").product.ID, byCode);
    EXPECT_EQ(basket().lookup("777").status, CodeLookup::NotFound);
    // Blank input is its own status, distinct from NotFound, so callers can tell an empty box from
    // an unknown code.
    EXPECT_EQ(basket().lookup("   ").status, CodeLookup::Empty);
}

TEST_F(BasketTest, TakesHighestPricedBatchThatHasStock)
{
    // The dearer batch at 12 has no stock, so lookup passes over it to the batch at 10 with 5 in
    // stock; available is that batch's count.
    addProduct("690001", "C1", "茶杯", 12, 0);
    const qint64 cheaper = addProduct("690001", "C1", "茶杯", 10, 5);
    const CodeLookup found = basket().lookup("690001");
    ASSERT_EQ(found.status, CodeLookup::Found);
    EXPECT_EQ(found.product.ID, cheaper);
    EXPECT_EQ(found.available, 5);

    addProduct("690002", "C2", "空", 9, 0);
    // A negative count is treated as no stock as well: with no batch above zero, the code is
    // NotFound even though both rows exist.
    addProduct("690002", "C2", "空", 8, -2);
    EXPECT_EQ(basket().lookup("690002").status, CodeLookup::NotFound);
}

TEST_F(BasketTest, RescanRaisesTheOneLineAndStockInBasketCounts)
{
    addProduct("690003", "C3", "茶壶", 12.5, 3);
    EXPECT_EQ(scan("690003", 1), SaleBasket::Added::NewLine);
    // Lookup subtracts what the basket already holds: 3 in stock less 1 scanned leaves 2.
    EXPECT_EQ(basket().lookup("690003").available, 2);
    EXPECT_EQ(scan("690003", 2), SaleBasket::Added::Raised);

    const auto lines = basket().lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].chensu, 3);
    // The rescan raises the one line to 1 + 2 = 3, and its amount to 3 × 12.5 = 37.5.
    EXPECT_EQ(lines[0].saofei, yuan("37.5"));
    EXPECT_EQ(lines[0].outDanHo, "OA20260001");
    // All three are in the basket now.
    EXPECT_EQ(basket().lookup("690003").status, CodeLookup::NotFound);
}

TEST_F(BasketTest, SingleItemIsAvailableAsOne)
{
    addProduct("690004", "C4", "孤品", 99, 1);
    // With one in stock and none in the basket, available is exactly 1.
    EXPECT_EQ(basket().lookup("690004").available, 1);
}

TEST_F(BasketTest, PricesLineBySaleType)
{
    addProduct("690005", "C5", "水壶", 20, 10, 12, 16);
    addProduct("690006", "C6", "水杯", 8, 10, 4, 6);
    scan("690005", 2, true);
    scan("690006", 1, false);
    const auto lines = basket().lines();
    ASSERT_EQ(lines.size(), 2u);
    // The wholesale line takes the last price given (16) as both sijindanjain and bifajian, with
    // danjain 0 and saofei 2 × 16 = 32.
    EXPECT_EQ(lines[0].sijindanjain, yuan("16"));
    EXPECT_EQ(lines[0].danjain, yuan("0"));
    EXPECT_EQ(lines[0].bifajian, yuan("16"));
    EXPECT_EQ(lines[0].saofei, yuan("32"));
    EXPECT_EQ(lines[0].cXiaotype, 1);
    // The retail line takes the retail price 8, with bifajian 0. With no card it stores CAHO "-"
    // and the full rate.
    EXPECT_EQ(lines[1].sijindanjain, yuan("8"));
    EXPECT_EQ(lines[1].bifajian, yuan("0"));
    EXPECT_EQ(lines[1].cXiaotype, 0);
    EXPECT_EQ(lines[1].CAHO, "-");
    EXPECT_EQ(lines[1].feilu, Rate::full());
}

TEST_F(BasketTest, ZeroOrOversizedQuantityChangesNothing)
{
    addProduct("690007", "C7", "纸巾", 3, 50);
    // A zero quantity adds no line and leaves the basket empty.
    EXPECT_EQ(scan("690007", 0), SaleBasket::Added::Nothing);
    EXPECT_TRUE(basket().isEmpty());
    EXPECT_EQ(scan("690007", 5), SaleBasket::Added::NewLine);
    // Zero on a code already in the basket leaves that line as it is.
    EXPECT_EQ(scan("690007", 0), SaleBasket::Added::Nothing);
    // kMaxQuantity itself is refused, so the allowed range ends below it.
    EXPECT_EQ(scan("690007", SaleBasket::kMaxQuantity), SaleBasket::Added::TooLarge);
    addProduct("690008", "C8", "金条", 90000000, 500);
    // 200 is a small quantity, but 200 × 90000000 is refused too: the limit also covers the line
    // amount.
    EXPECT_EQ(scan("690008", 200), SaleBasket::Added::TooLarge);
    const auto lines = basket().lines();
    ASSERT_EQ(lines.size(), 1u);
    // After all the refusals, only the first 5 remain.
    EXPECT_EQ(lines[0].chensu, 5);
}

TEST_F(BasketTest, DeleteLineAndFirstBillNumber)
{
    addProduct("690009", "C9", "牙刷", 3, 5);
    addProduct("690010", "C10", "牙膏", 6, 5);
    scan("690009", 2);
    scan("690010", 2);
    // The bill number comes from the lines, here the one scan gives every line.
    EXPECT_EQ(basket().firstBillNumber(), "OA20260001");
    const auto lines = basket().lines();
    EXPECT_TRUE(basket().deleteLine(lines[0].ID));
    // Deleting an ID that is already gone returns false rather than succeeding twice.
    EXPECT_FALSE(basket().deleteLine(lines[0].ID));
    EXPECT_EQ(basket().lines().size(), 1u);
}

TEST_F(BasketTest, CardLookupPrimesTheSharedTypeRecord)
{
    // The first card has type 3, turnover 1200 and 40 points. The second has type 42, which
    // matches no card type in this test's data.
    db().exec(
        "insert into FEICA (CAHO,catype,cName,usfei,jinfen) values ('8001',3,'张三',1200,40)");
    db().exec("insert into FEICA (CAHO,catype,cName,usfei,jinfen) values ('8002',42,'李四',0,0)");
    // The returned record carries the type's name and rate. Its Old fields hold the card's stored
    // turnover, points and type.
    Tfeitype *gold = cardLookup(db(), dm().cardTypes(), "8001");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->CAHOtype, "消费金卡");
    EXPECT_EQ(gold->feilu, percent("95"));
    EXPECT_EQ(gold->Oldusfei, yuan("1200"));
    EXPECT_EQ(gold->Oldjinfen, 40);
    EXPECT_EQ(gold->Oldctype, 3);
    // A card whose type has no record gives nullptr, just as an unknown card number does.
    EXPECT_EQ(cardLookup(db(), dm().cardTypes(), "8002"), nullptr);
    EXPECT_EQ(cardLookup(db(), dm().cardTypes(), "9999"), nullptr);
}

} // namespace
} // namespace pyt::testing
