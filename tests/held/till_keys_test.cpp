/*
 * End-to-end tests on a shown SalePage. Codes are scanned by typing into barcodeEdit1 and pressing
 * Return, and F4, F5, F9 and F3 are sent as key clicks. Any modal window a key opens, such as the
 * held-sales window or the settle dialog, is answered by a zero-delay timer set up before the key
 * is pressed. Printing goes to a RecordingSink installed by ScopedPrintSink for the fixture's
 * lifetime, so tests inspect the delivered documents.
 */
#include "common/fixture.h"
#include "db/textfmt.h"
#include "pos/held_sales_dialog.h"
#include "pos/sale_page.h"
#include "pos/settle_dialog.h"
#include "print/mwprint_object.h"
#include "ui/data_grid.h"
#include "ui/msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

namespace pyt::testing {
namespace {

// The sale page's keys for holding, recalling and selling on credit, end to end.
class TillKeysTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(9, 0, 0)));
        addProduct("693001", "T1", "茶杯", 12, 10, 5, 9);
        addProduct("693002", "T2", "茶壶", 80, 10, 40, 60);
        page = std::make_unique<SalePage>(ctx());
        // Answers "2" whenever the page asks for a quantity. That is why the wholesale sales below
        // come to 2 × 60 = 120 and 2 × 9 = 18.
        page->askQuantity = [](qint64) -> std::optional<QString> { return QStringLiteral("2"); };
        page->show();
        // A handler is chosen before any code is scanned.
        ctx().handlerChosen("小王");
    }

    void TearDown() override
    {
        // The page was built on ctx() and is destroyed before the fixture's own teardown.
        page.reset();
        HomeFixture::TearDown();
    }

    void scan(const QString &code)
    {
        page->barcodeEdit1->setText(code);
        QTest::keyClick(page->barcodeEdit1, Qt::Key_Return);
    }

    void key(Qt::Key k) { QTest::keyClick(page->barcodeEdit1, k); }

    int basketRows() { return page->saobindbgrid1->rowCountFetched(); }

    std::unique_ptr<SalePage> page;
    std::shared_ptr<RecordingSink> printed = std::make_shared<RecordingSink>();
    // Declared after printed, so the sink exists when it is installed.
    ScopedPrintSink printing{printed};
};

TEST_F(TillKeysTest, F4ParksTheSaleAndF5BringsItBack)
{
    const QString first = page->OutLabel20->text();
    EXPECT_EQ(first, "OA20260001");
    scan("T1");
    scan("T2");
    ASSERT_EQ(basketRows(), 2);

    key(Qt::Key_F4);
    EXPECT_EQ(basketRows(), 0);
    EXPECT_EQ(page->OutLabel20->text(), "OA202602");

    // Another customer is served meanwhile, and parked too.
    scan("T1");
    key(Qt::Key_F4);
    EXPECT_EQ(page->OutLabel20->text(), "OA202603");

    // Picks entry 0, the first parked sale, so its two lines and its number OA20260001 return to
    // the page.
    QTimer::singleShot(0, [] {
        auto *w = qobject_cast<TguadanForm1 *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->ListView1->setCurrentItem(w->ListView1->topLevelItem(0));
        w->tiButton1->click();
    });
    key(Qt::Key_F5);
    EXPECT_EQ(basketRows(), 2);
    EXPECT_EQ(page->OutLabel20->text(), first);
}

TEST_F(TillKeysTest, F4HoldsEvenWhileTheCustomerBoxHasTheFocus)
{
    // Unchecking first means the click always leaves the box checked and runs its click handling.
    page->saobinCheckBox2->setChecked(false);
    page->saobinCheckBox2->click();
    scan("T1");
    page->addrEdit8->setFocus();
    page->addrEdit8->setCurrentText("江北路12号");
    // The key goes to the customer combo box's line edit, not to barcodeEdit1, and F4 still holds
    // the sale with the typed address.
    QTest::keyClick(page->addrEdit8->lineEdit(), Qt::Key_F4);
    EXPECT_EQ(basketRows(), 0);
    EXPECT_EQ(db().scalar("select count(*) from waidanSainbin").toInt(), 1);
    EXPECT_EQ(db().scalar("select adder from waidanSainbin").toString(), "江北路12号");
}

TEST_F(TillKeysTest, F9SellsOnCreditAndPrintsTheUnpaidNoteForAWholesaleSale)
{
    page->saobinCheckBox2->setChecked(false);
    page->saobinCheckBox2->click();
    // With both boxes set, the sale is treated as wholesale: the note shows the wholesale price
    // and the 批发 mark.
    page->saoCheckBox3->setChecked(true);
    ASSERT_TRUE(page->saobinCheckBox2->isChecked());
    scan("T2");
    page->addrEdit8->setCurrentText("江北路12号");
    page->ccNameEdit9->setCurrentText("老周");

    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<SettleDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The customer-name field is shown for this sale in the settle dialog.
        EXPECT_TRUE(dialog->inNameEdit1->isVisibleTo(dialog));
        dialog->inNameEdit1->setCurrentText("江北五金店");
        // 120 is 2 × 60, the full wholesale amount.
        dialog->inputEdit2->setText("120");
        dialog->okButton->click();
    });
    key(Qt::Key_F9);

    EXPECT_EQ(basketRows(), 0);
    EXPECT_EQ(db().scalar("select danNAME||'|'||sanNAME||'|'||zigongjain from jiandan").toString(),
              "江北五金店|茶壶|120");
    // The credit sale used OA20260001 and moved the page on to the next number.
    EXPECT_EQ(page->OutLabel20->text(), "OA202602");
    ASSERT_EQ(printed->delivered.size(), 1u);
    const PrintDocument &note = printed->last();
    EXPECT_NE(note.findText(0, "禾砚电脑公司发货单"), nullptr);
    EXPECT_NE(note.findText(0, "公 司　名：江北路12号(批发未付款)"), nullptr);
    EXPECT_NE(note.findText(0, "单号：OA20260001"), nullptr);
    EXPECT_NE(note.findText(0, "单价"), nullptr);
    EXPECT_NE(note.findText(0, "60"), nullptr); // the wholesale price
}

TEST_F(TillKeysTest, AWholesaleCashSalePrintsThePaidNote)
{
    page->saobinCheckBox2->setChecked(false);
    page->saobinCheckBox2->click();
    page->saoCheckBox3->setChecked(true);
    scan("T1");
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<SettleDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->inNameEdit1->setCurrentText("江北五金店");
        dialog->inputEdit2->setText("18");
        dialog->okButton->click();
    });
    key(Qt::Key_F3);

    ASSERT_EQ(printed->delivered.size(), 1u);
    const PrintDocument &note = printed->last();
    EXPECT_NE(note.findText(0, "禾砚电脑公司出货单"), nullptr);
    EXPECT_NE(note.findText(0, "茶杯"), nullptr);
    // The amount 18 (2 × 9) appears written out in capital numerals.
    EXPECT_NE(note.findText(0, "壹拾捌元整"), nullptr);
}

} // namespace
} // namespace pyt::testing
