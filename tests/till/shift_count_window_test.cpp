/*
 * Drives ShiftCountWindow over a day with one cash sale, one credit sale, a cash refund and an
 * expense, where 80.30 should be in the drawer. The window reads the figures when built. It works
 * out counted cash and the difference again as the piece boxes, the sum box or the two radio
 * buttons change. On confirm it asks for the next float through askNextFloat, stores a jiaoban row
 * and prints a slip through the print sink. A stored count starts the next window's shift at the
 * count time with that float.
 */
#include "common/fixture.h"
#include "db/textfmt.h"
#include "pos/shift_count_window.h"
#include "print/mwprint_object.h"
#include "print/table_print_form.h"
#include "ui/msg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace pyt::testing {
namespace {

class ShiftCountWindowTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // Pins now at 18:00, which becomes the count's end time and so the next shift's start.
        setFixedNow(QDateTime(QDate(2026, 3, 5), QTime(18, 0)));
        ctx().currentUser = "小王";
        // A cash sale, a credit sale, a cash refund and an expense: 94.99 - 2.35 - 12.34.
        db().exec("insert into Outdan (outDanHo,cExOutdate,sidanjain,feilu,CAHO) values "
                  "('OA1','2026-03-05 08:30:00',94.99,100,'-'),"
                  "('OA2','2026-03-05 09:30:00',50,100,'-')");
        // This credit line makes OA2 a credit sale, so its 50 counts under 赊账销售 and not as cash.
        db().exec("insert into jiandan (danNAME,sanNAME,zigongjain,wili,jianName,outDanHo,bazu) "
                  "values ('张三','茶杯',50,'u','-','OA2','-')");
        db().exec("insert into Tuidan (tuiDanHo,outDanHo,cExOutdate,tuifei,tuixian,tuiqian) "
                  "values ('TH1','OA1','2026-03-05 10:00:00',2.35,2.35,0)");
        db().exec("insert into OutZanMu (DanHo,ZanMuName,xianmu,zizu,zuDate,inDate,zutype) "
                  "values ('ZC1','电费','电费',12.34,'2026-03-05 11:00:00',"
                  "'2026-03-05 11:00:00',8)");
    }
    void TearDown() override
    {
        // Clears the pinned time so later tests see the real clock.
        setFixedNow(QDateTime());
        HomeFixture::TearDown();
    }
    // Fills the eight piece boxes largest note first, in the detail string's order: 100, 50, 20,
    // 10, 5, 1, 0.5, 0.1.
    static void count(ShiftCountWindow &w, std::array<const char *, 8> pieces)
    {
        for (size_t i = 0; i < pieces.size(); ++i)
            w.pieceEdits[i]->setText(QString::fromUtf8(pieces[i]));
    }
};

TEST_F(ShiftCountWindowTest, DifferenceShowsShortInRedAndOverInGreen)
{
    ShiftCountWindow w(ctx());
    EXPECT_EQ(w.windowTitle(), "交班结算：");
    EXPECT_EQ(w.figureText("销售笔数"), "2");
    EXPECT_EQ(w.figureText("现金销售"), "94.99");
    EXPECT_EQ(w.figureText("赊账销售"), "50.00");
    EXPECT_EQ(w.figureText("退货退款"), "2.35");
    EXPECT_EQ(w.figureText("支出"), "12.34");
    // 94.99 - 2.35 - 12.34 with a zero opening float.
    EXPECT_EQ(w.figureText("应有现金"), "80.30");

    struct Case
    {
        const char *label;
        std::array<const char *, 8> pieces;
        const char *sum; // typed instead of the pieces when set
        const char *counted;
        const char *difference;
        const char *colour;
    };
    // Short: 50+20+10+0.2 = 80.20, 0.10 under. Over: 50+20+10+0.5+0.1 = 80.60. Even: three 0.1
    // notes make 80.30 and leave no colour. Sum: the typed 80.29 wins over pieces of nine each.
    const Case cases[] = {
        {"short",
         {"0", "1", "1", "1", "0", "0", "0", "2"},
         nullptr,
         "80.20",
         "-0.10（短款）",
         "#d00000"},
        {"over",
         {"0", "1", "1", "1", "0", "0", "1", "1"},
         nullptr,
         "80.60",
         "+0.30（长款）",
         "#008000"},
        {"even", {"0", "1", "1", "1", "0", "0", "0", "3"}, nullptr, "80.30", "0.00", ""},
        {"sum",
         {"9", "9", "9", "9", "9", "9", "9", "9"},
         "80.29",
         "80.29",
         "-0.01（短款）",
         "#d00000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The pieces are filled first and the radio is checked before any sum is typed; the labels
        // are read only after both.
        count(w, c.pieces);
        (c.sum ? w.bySum : w.byPieces)->setChecked(true);
        if (c.sum)
            w.sumEdit->setText(c.sum);
        EXPECT_EQ(w.countedLabel->text(), c.counted);
        EXPECT_EQ(w.differenceLabel->text(), c.difference);
        EXPECT_EQ(w.differenceLabel->styleSheet().contains(c.colour), true);
        // An even count has an empty colour, and contains("") is always true, so this line is what
        // checks that no style is set.
        EXPECT_EQ(w.differenceLabel->styleSheet().isEmpty(), QString(c.colour).isEmpty());
    }
    // The sum case's pieces still fill the table; row 7 is the 0.1 note and column 2 its subtotal.
    EXPECT_EQ(w.piecesTable->item(7, 2)->text(), "0.90"); // 0.1 × 9
}

TEST_F(ShiftCountWindowTest, ConfirmStoresTheCountPrintsTheSlipAndStartsTheNextShift)
{
    auto sink = std::make_shared<RecordingSink>();
    ScopedPrintSink printing(sink);
    msg::Recorder shown;
    qint64 id = 0;
    {
        ShiftCountWindow w(ctx());
        count(w, {"0", "1", "1", "1", "0", "0", "0", "2"});
        // Spaces around the note are trimmed before it is stored.
        w.noteEdit->setText("  晚班 ");
        // Answers the next-float prompt with 100.50 without showing it.
        w.askNextFloat = [] { return std::optional<Money>(yuan("100.50")); };
        ASSERT_TRUE(w.confirm());
        id = w.storedId();
    }
    EXPECT_TRUE(shown.shown().empty()) << shown.lastText().toStdString();
    const auto rows = db().rows("select wanlin,startDate,jbDate,salesu,xianjin,kajin,shejin,"
                                "huankuan,tuikuan,zhichu,beiyong,yingyou,shiyou,chae,mianzhi,"
                                "xiabeiyong,YesDenLuMi,bazu from jiaoban");
    ASSERT_EQ(rows.size(), 1u);
    const QVariantList &v = rows[0];
    EXPECT_EQ(db().scalar("select ID from jiaoban").toLongLong(), id);
    EXPECT_EQ(v[0].toString(), "小王");
    // The start is the first sale at 08:30 and the end is the pinned 18:00.
    EXPECT_EQ(v[1].toString(), "2026-03-05 08:30:00");
    EXPECT_EQ(v[2].toString(), "2026-03-05 18:00:00");
    EXPECT_EQ(v[3].toLongLong(), 2);
    const char *money[] = {"94.99", "0.00", "50.00", "0.00",  "2.35",
                           "12.34", "0.00", "80.30", "80.20", "-0.10"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Money::fromStored(v[4 + i]), yuan(money[i])) << i;
    // Only notes with a nonzero count appear.
    EXPECT_EQ(v[14].toString(), "50×1 20×1 10×1 0.1×2");
    EXPECT_EQ(Money::fromStored(v[15]), yuan("100.50"));
    EXPECT_EQ(v[16].toString(), ctx().settings.shopName);
    EXPECT_EQ(v[17].toString(), "晚班");

    // One slip per confirmed count, carrying the cashier, expected cash, difference and next
    // float.
    ASSERT_EQ(sink->delivered.size(), 1u);
    const QStringList slip = sink->last().texts(0);
    for (const char *text : {"交班结算", "收银员:小王", "应有现金", "80.30", "-0.10", "100.50"})
        EXPECT_TRUE(slip.join('|').contains(QString::fromUtf8(text))) << text;

    // The next shift starts at the count with its float.
    ShiftCountWindow next(ctx());
    // The new shift begins at the stored count's time; nothing has sold since, so the expected
    // cash is just the float.
    EXPECT_EQ(next.figureText("从"), "2026-03-05 18:00:00");
    EXPECT_EQ(next.figureText("销售笔数"), "0");
    EXPECT_EQ(next.figureText("备用金"), "100.50");
    EXPECT_EQ(next.figureText("应有现金"), "100.50");

    const auto history = next.historyForm();
    ASSERT_NE(history, nullptr);
    // The history form lists the one stored count in 14 columns.
    EXPECT_EQ(history->job().columns.size(), 14u);
    EXPECT_EQ(history->printGridEh1->rowCountFetched(), 1);
}

TEST_F(ShiftCountWindowTest, AWrongBoxOrACancelledFloatStoresNothing)
{
    auto sink = std::make_shared<RecordingSink>();
    ScopedPrintSink printing(sink);
    msg::Recorder shown;
    ShiftCountWindow w(ctx());
    bool asked = false;
    w.askNextFloat = [&asked] {
        asked = true;
        return std::optional<Money>();
    };
    // Index 3 is the 10 yuan box; text that isn't a count makes the counted label show "?".
    w.pieceEdits[3]->setText("1x");
    EXPECT_EQ(w.countedLabel->text(), "?");
    // Confirm refuses, names the bad box in its message and never reaches the float prompt.
    EXPECT_FALSE(w.confirm());
    EXPECT_TRUE(shown.lastText().contains("10元张数")) << shown.lastText().toStdString();
    EXPECT_FALSE(asked);

    w.pieceEdits[3]->setText("8");
    EXPECT_FALSE(w.confirm()); // the float is cancelled
    EXPECT_TRUE(asked);
    // Cancelling the float leaves no row and no slip.
    EXPECT_EQ(db().scalar("select count(*) from jiaoban").toLongLong(), 0);
    EXPECT_TRUE(sink->delivered.empty());
}

TEST_F(ShiftCountWindowTest, FiguresThatCannotBeReadAreNeverStored)
{
    // With the table renamed, the figures can't be read when the window opens; it shows an error
    // and disables the confirm button.
    db().exec("alter table jiaoban rename to jiaoban_gone");
    msg::Recorder shown;
    ShiftCountWindow w(ctx());
    EXPECT_EQ(shown.lastCaption(), msg::kError);
    EXPECT_FALSE(w.confirmButton->isEnabled());
    w.askNextFloat = [] { return std::optional<Money>(Money()); };
    // Even when called directly with a float ready, confirm stores nothing.
    EXPECT_FALSE(w.confirm());
    EXPECT_EQ(db().scalar("select count(*) from jiaoban_gone").toLongLong(), 0);
}

} // namespace
} // namespace pyt::testing
