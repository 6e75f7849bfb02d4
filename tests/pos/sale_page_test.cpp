/*
 * Drives the SalePage widget end to end through key events. Codes are scanned into barcodeEdit1,
 * the quantity question goes through the askQuantity hook, F3 settles through a SettleDialog
 * answered from a zero-delay timer, and F8 deletes a line. The checkboxes that switch to
 * wholesale, show the cost column and turn on printing are exercised too. The fixture records
 * played sounds through RecordingOutput and shown message boxes through msg::Recorder. Each test
 * then checks the database tables, the grid, the ini settings, the printed document or the backup
 * worker.
 */
#include "app/myinifile.h"
#include "common/fixture.h"
#include "db/textfmt.h"
#include "maint/backup.h"
#include "pos/sale_page.h"
#include "pos/settle_dialog.h"
#include "print/mwprint_object.h"
#include "ui/data_grid.h"
#include "ui/msg.h"
#include "ui/suggest_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

namespace pyt::testing {
namespace {

class RecordingOutput : public SoundOutput
{
public:
    // Only the base name is kept: "…/sound/元.wav" is recorded as "元".
    void play(const QString &path) override { played << path.section('/', -1).remove(".wav"); }
    QStringList played;
};

class SalePageTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        QDir(home()).mkpath("sound");
        for (const char *name : {"元", "a5"}) {
            QFile f(home() + "/sound/" + QString::fromUtf8(name) + ".wav");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ctx().settings.soundOn = true;
        page = std::make_unique<SalePage>(ctx());
        page->setSoundOutput(sound);
        // Stands in for the quantity dialog: it records the available count it was asked with and
        // answers with quantityAnswer, where nullopt is a closed dialog.
        page->askQuantity = [this](qint64 available) -> std::optional<QString> {
            asked << available;
            return quantityAnswer;
        };
        page->resize(1100, 560);
        page->show();
        // The rights check that opened the section names the handling employee.
        ctx().handlerChosen("小王");
    }

    void TearDown() override
    {
        // The page goes first, before the fixture tears down the context and database it uses.
        page.reset();
        HomeFixture::TearDown();
    }

    void scan(const QString &code)
    {
        page->barcodeEdit1->setText(code);
        // Return after the text, as a barcode scanner sends it.
        QTest::keyClick(page->barcodeEdit1, Qt::Key_Return);
    }

    // Presses F3 and answers the settlement dialog with the cash paid.
    void settleWithF3(const QString &paid)
    {
        // F3 opens a modal dialog whose event loop blocks keyClick. This zero-delay timer runs
        // inside that loop, fills in the cash paid and confirms.
        QTimer::singleShot(0, [paid] {
            auto *dialog = qobject_cast<SettleDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->inputEdit2->setText(paid);
            QTest::keyClick(dialog->inputEdit2, Qt::Key_Return);
            QTest::keyClick(dialog->buEdit3, Qt::Key_Return);
        });
        QTest::keyClick(page->barcodeEdit1, Qt::Key_F3);
        // The amounts are spoken after settlement, so checks on played wait until the player is
        // silent.
        page->player().waitUntilSilent();
    }

    qint64 count(const char *table)
    {
        return db()
            .scalar(QStringLiteral("select count(*) from ") + QLatin1String(table))
            .toLongLong();
    }

    std::shared_ptr<RecordingOutput> sound = std::make_shared<RecordingOutput>();
    std::unique_ptr<SalePage> page;
    QList<qint64> asked;
    std::optional<QString> quantityAnswer = QStringLiteral("2");
};

TEST_F(SalePageTest, ScanTwoProductsSettleWithF3AndFindTheSaleEverywhere)
{
    addProduct("6901000000011", "T1", "保温杯", 25, 1, 15);
    addProduct("6901000000028", "T2", "茶叶", 12.5, 10, 8);
    auto recorder = std::make_shared<RecordingSink>();
    ScopedPrintSink printing(recorder);
    page->saoCheckBox3->setChecked(true);
    const QString bill = page->OutLabel20->text();
    EXPECT_EQ(bill, "OA" + now().toString("yyyy") + "0001");

    // With 1 in stock, no quantity is asked. The second product asks once with 10 available and
    // gets the default answer 2.
    scan("6901000000011"); // the only one: no quantity asked
    scan("6901000000028");
    EXPECT_EQ(asked, QList<qint64>{10});
    EXPECT_EQ(page->saobindbgrid1->rowCountFetched(), 2);
    // 25 + 2 × 12.5 = 50.
    EXPECT_EQ(page->saobindbgrid1->footerText("saofei"), "￥50.00");
    // The wholesale box is locked while the basket has lines and is freed again once it is
    // settled.
    EXPECT_FALSE(page->saobinCheckBox2->isEnabled());
    EXPECT_TRUE(page->statusPanel(2).startsWith("查询时间："));

    settleWithF3("60");

    EXPECT_EQ(page->messageLine->text(), "结账完毕 ");
    EXPECT_EQ(page->OutLabel20->text(), "OA" + now().toString("yyyy") + "02");
    EXPECT_EQ(page->saobindbgrid1->rowCountFetched(), 0);
    EXPECT_TRUE(page->saobinCheckBox2->isEnabled());
    EXPECT_EQ(sound->played.join(' '), "6 十 元 应找 1 十 元 a5");

    EXPECT_EQ(count("LinSainbin"), 0);
    EXPECT_EQ(db().scalar("select group_concat(cName||':'||chensu||':'||danjain,',') from "
                          "OutSainbin where outDanHo=?",
                          {bill})
                  .toString(),
              "保温杯:1:25,茶叶:2:25");
    // Stock was 1 + 10 = 11; 1 + 2 sold leaves 8.
    EXPECT_EQ(db().scalar("select sum(chensu) from Sainbin").toInt(), 8);
    // Cost 15 + 2 × 8 = 31, so the profit below is 50 − 31 = 19.
    EXPECT_EQ(db().scalar("select sabenjian||'|'||yujiaojain||'|'||sidanjain||'|'||wanlin from "
                          "Outdan where outDanHo=?",
                          {bill})
                  .toString(),
              "31|50|50|Admin");
    EXPECT_DOUBLE_EQ(db().scalar("select saorufei from saozizhongtable where jioutDanHo=? and "
                                 "sztype=50",
                                 {bill})
                         .toDouble(),
                     50);
    EXPECT_EQ(
        db().scalar("select ximu||'|'||liyun from yaingong where outDanHo=?", {bill}).toString(),
        "出售一批商品|19");

    ASSERT_EQ(recorder->delivered.size(), 1u);
    EXPECT_TRUE(recorder->previewed.front());
    const QStringList printed = recorder->last().texts(0);
    EXPECT_TRUE(printed.contains("茶叶"));
    EXPECT_TRUE(printed.contains("现金找零"));
    // The hourly copy is made by a worker after the till is free again.
    EXPECT_TRUE(db().extension<BackupRunner>().wait());
    EXPECT_TRUE(QDir(home() + "/datbak").entryList({"*FIdb.bak"}).size() == 1);
}

TEST_F(SalePageTest, QuantityAnswersThatAddNothing)
{
    addProduct("6901000000035", "T3", "毛巾", 9, 20, 5);
    msg::Recorder boxes;
    struct Case
    {
        std::optional<QString> answer;
        QString message;
    };
    // A closed dialog and a zero add nothing silently. An empty answer asks for a number, and a
    // 20-digit number is too large; every case leaves the basket empty.
    const Case cases[] = {{std::nullopt, {}},
                          {QString(), "请输入商品数量！！"},
                          {"0", {}},
                          {"99999999999999999999", "数量太大了！！"}};
    for (const Case &c : cases) {
        boxes.clear();
        quantityAnswer = c.answer;
        scan("6901000000035");
        EXPECT_EQ(boxes.lastText(), c.message) << c.answer.value_or("closed").toStdString();
        EXPECT_EQ(count("LinSainbin"), 0);
    }
}

TEST_F(SalePageTest, UnknownCodeAndF8Delete)
{
    addProduct("6901000000042", "T4", "牙刷", 3, 5, 1);
    scan("404");
    // An unknown code is shown on the message line, and the next good scan resets it.
    EXPECT_EQ(page->messageLine->text(), "这个编号的商品没有了！！");
    scan("6901000000042");
    EXPECT_EQ(page->messageLine->text(), "正常");
    page->saobindbgrid1->selectRow(0);
    // F8 on the grid deletes the selected line.
    QTest::keyClick(page->saobindbgrid1, Qt::Key_F8);
    EXPECT_EQ(count("LinSainbin"), 0);
}

TEST_F(SalePageTest, FailedPostingKeepsBasketAndNumber)
{
    addProduct("6901000000059", "T5", "雨伞", 30, 1, 20);
    scan("6901000000059");
    const QString bill = page->OutLabel20->text();
    // Outdan inserts fail from here on, so settlement fails after the dialog is confirmed.
    db().exec("create trigger no_bill before insert on Outdan "
              "begin select raise(abort, 'disk full'); end");
    msg::Recorder boxes;
    settleWithF3("30");
    EXPECT_NE(page->messageLine->text(), "结账完毕 ");
    EXPECT_TRUE(boxes.lastText().contains("disk full"));
    // A failed settlement keeps the bill number and the basket line, so the sale can be tried
    // again.
    EXPECT_EQ(page->OutLabel20->text(), bill);
    EXPECT_EQ(count("LinSainbin"), 1);
}

// Not a check: leaves a picture of a till with three lines when PUYITONG_SHOT names a file.
TEST_F(SalePageTest, PictureOfThreeLines)
{
    const QString shot = qEnvironmentVariable("PUYITONG_SHOT");
    // Skipped unless a file is named, so a normal run saves nothing.
    if (shot.isEmpty())
        GTEST_SKIP();
    addProduct("6901000000066", "T6", "不锈钢保温杯 500ml", 45, 1, 30);
    addProduct("6901000000073", "T7", "西湖龙井 250g", 128, 5, 90);
    addProduct("6901000000080", "T8", "竹制筷子 10双装", 12.5, 20, 6);
    scan("6901000000066");
    scan("6901000000073");
    // The third product is answered with 3.
    quantityAnswer = "3";
    scan("6901000000080");
    page->saobindbgrid1->selectRow(2);
    QApplication::processEvents();
    EXPECT_TRUE(page->grab().save(shot));
}

} // namespace
} // namespace pyt::testing

namespace pyt::testing {
namespace {

TEST_F(SalePageTest, BoxesStayInStepWithColumnsAndSettings)
{
    page->saobinCheckBox2->click();
    // Ticking wholesale renames column 2 and saves the setting to the ini file at once.
    EXPECT_EQ(page->saobindbgrid1->columns().at(2).title, "批发价");
    EXPECT_TRUE(TMyIniFile(ctx().iniPath()).readBool("sanbin", "saobin", false));

    for (const bool granted : {false, true}) {
        // The cost column box only stays ticked with the manage right; ticking it adds an eighth
        // column.
        ctx().checkRight = [granted](qint64 right) { return granted && right == kRightManage; };
        page->saobiCheckBox3->click();
        EXPECT_EQ(page->saobiCheckBox3->isChecked(), granted);
        EXPECT_EQ(page->saobindbgrid1->columns().size(), granted ? 8u : 7u);
    }
    EXPECT_EQ(page->saobindbgrid1->columns().back().title, "进货价");
    // Unticking it takes the column away again.
    page->saobiCheckBox3->click();
    EXPECT_EQ(page->saobindbgrid1->columns().size(), 7u);
}

TEST_F(SalePageTest, PrintBoxNeverSwitchesTheTillToWholesale)
{
    page->saoCheckBox3->click();
    // The print box saves only its own setting and leaves saobin unset.
    EXPECT_TRUE(TMyIniFile(ctx().iniPath()).readBool("feare", "yesprint", false));
    EXPECT_FALSE(TMyIniFile(ctx().iniPath()).readBool("sanbin", "saobin", false));

    // Coming back to the page: the print box stays ticked, the till stays retail.
    page->hide();
    page->show();
    EXPECT_TRUE(page->saoCheckBox3->isChecked());
    EXPECT_FALSE(page->saobinCheckBox2->isChecked());
}

TEST_F(SalePageTest, TheScannedLineIsTheCurrentRowSoF8DeletesIt)
{
    addProduct("6901000000011", "T1", "保温杯", 25, 1, 15);
    addProduct("6901000000028", "T2", "茶叶", 12.5, 5, 8);
    addProduct("6901000000035", "T3", "茶盘", 40, 9, 30);
    // Every quantity question is answered with 1.
    quantityAnswer = QStringLiteral("1");
    const auto current = [this] { return page->saobindbgrid1->currentValue("cName").toString(); };
    scan("6901000000011");
    EXPECT_EQ(current(), "保温杯");
    scan("6901000000028");
    EXPECT_EQ(current(), "茶叶");
    scan("6901000000035");
    scan("6901000000035"); // raised, not a new line: still that line
    EXPECT_EQ(current(), "茶盘");
    ASSERT_EQ(page->saobindbgrid1->currentRow(), 2);

    // Rescanning T2 raises its line to 2 and makes that row current, so F8 from the barcode box
    // deletes T2, not the last line added.
    scan("6901000000028");
    EXPECT_EQ(page->saobindbgrid1->currentRow(), 1);
    EXPECT_EQ(page->saobindbgrid1->currentValue("chensu").toInt(), 2);
    QTest::keyClick(page->barcodeEdit1, Qt::Key_F8);
    EXPECT_EQ(db().scalar("select group_concat(cName,',') from LinSainbin").toString(),
              "保温杯,茶盘");
}

// The customer and receiver boxes of a wholesale sale, worked by keyboard.
TEST_F(SalePageTest, CustomerSuggestionsFollowTheKeyboard)
{
    // Two of the three addresses contain "江北", which the first list must show.
    db().exec("insert into Wandaiwei (cName,cAddr,cNainName) values ('周记','江北路12号','老周'),"
              "('李记','江北路30号','老李'),('王记','南山路1号','小王')");
    page->saobinCheckBox2->setChecked(false);
    // Unticked first and then clicked, so wholesale is on whatever the saved setting was.
    page->saobinCheckBox2->click();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    SuggestList *addresses = nullptr;
    SuggestList *contacts = nullptr;
    // The suggestion lists are told apart by the line edit each one serves.
    for (SuggestList *l : page->findChildren<SuggestList *>()) {
        if (l->edit() == page->addrEdit8->lineEdit())
            addresses = l;
        if (l->edit() == page->ccNameEdit9->lineEdit())
            contacts = l;
    }
    ASSERT_NE(addresses, nullptr);
    ASSERT_NE(contacts, nullptr);
    // The box is cleared with select-all and Backspace. Each character is then sent as text with
    // Key_unknown, so the page must react to text commits rather than key codes.
    const auto typeInto = [](QComboBox *box, const char *text) {
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        for (const QChar ch : QString::fromUtf8(text)) // as an input method delivers it
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    };

    // Down moves into the list, Enter takes the entry and brings its receiver along.
    typeInto(page->addrEdit8, "江北");
    ASSERT_TRUE(addresses->isVisible());
    EXPECT_EQ(addresses->count(), 2);
    QTest::keyClick(page->addrEdit8, Qt::Key_Down);
    EXPECT_TRUE(addresses->hasFocus());
    // The second Down moves to the second entry, the one at number 30.
    QTest::keyClick(addresses, Qt::Key_Down);
    QTest::keyClick(addresses, Qt::Key_Return);
    EXPECT_FALSE(addresses->isVisible());
    EXPECT_EQ(page->addrEdit8->currentText(), "江北路30号");
    EXPECT_EQ(page->ccNameEdit9->currentText(), "老李");
    EXPECT_TRUE(page->addrEdit8->hasFocus());

    // Escape hides the list and leaves the box as typed.
    typeInto(page->addrEdit8, "南山");
    ASSERT_TRUE(addresses->isVisible());
    QTest::keyClick(page->addrEdit8, Qt::Key_Escape);
    EXPECT_FALSE(addresses->isVisible());
    EXPECT_EQ(page->addrEdit8->currentText(), "南山");

    // Leaving the box hides the list.
    typeInto(page->addrEdit8, "路");
    ASSERT_TRUE(addresses->isVisible());
    page->barcodeEdit1->setFocus();
    EXPECT_FALSE(addresses->isVisible());

    // An emptied box offers nothing.
    typeInto(page->ccNameEdit9, "老");
    ASSERT_TRUE(contacts->isVisible());
    QTest::keyClick(page->ccNameEdit9, Qt::Key_Backspace);
    EXPECT_EQ(page->ccNameEdit9->currentText(), "");
    EXPECT_FALSE(contacts->isVisible());

    // A double click takes the entry too.
    typeInto(page->ccNameEdit9, "小");
    ASSERT_EQ(contacts->count(), 1);
    const QRect cell = contacts->visualItemRect(contacts->item(0));
    // One click selects the entry and the double click takes it; taking a receiver also fills in
    // its address.
    QTest::mouseClick(contacts->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(contacts->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(contacts->isVisible());
    EXPECT_EQ(page->ccNameEdit9->currentText(), "小王");
    EXPECT_EQ(page->addrEdit8->currentText(), "南山路1号");
}

TEST_F(SalePageTest, WholesaleNameIsTheCustomerAndAnUnknownCardIsNotAMember)
{
    addProduct("6901000000011", "T1", "保温杯", 25, 1, 15, 22.5);
    page->saobinCheckBox2->setChecked(false);
    page->saobinCheckBox2->click();
    scan("6901000000011");
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<SettleDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // A customer name and a card number that matches no card are typed in.
        dialog->inNameEdit1->setCurrentText("城东小卖部");
        dialog->feiEdit1->setText("99999");
        dialog->inputEdit2->setText("30");
        QTest::keyClick(dialog->inputEdit2, Qt::Key_Return);
        QTest::keyClick(dialog->buEdit3, Qt::Key_Return);
    });
    QTest::keyClick(page->barcodeEdit1, Qt::Key_F3);
    page->player().waitUntilSilent();
    // An unknown card settles as a plain sale and is reported as not a member. The customer name
    // goes into Outdan.adder, and ccName stays "-".
    EXPECT_EQ(page->messageLine->text(), "结账完毕 不是会员");
    EXPECT_EQ(db().scalar("select adder||'|'||ccName from Outdan").toString(), "城东小卖部|-");
}

} // namespace
} // namespace pyt::testing
