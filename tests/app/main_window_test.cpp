// The main window's sections behind the rights check, and reader codes at the login dialogs.

#include "app/main_window.h"
#include "app/management_page.h"
#include "app/speed_button_widget.h"
#include "common/fixture.h"
#include "db/password.h"
#include "people/guili_dialog.h"
#include "people/inputpass_dialog.h"
#include "stock/order_page.h"
#include "ui/msg.h"
#include "ui/registry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace pyt::testing {

namespace {

class MainWindowTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        db().exec(QStringLiteral("insert into Jibenxing (cbiho,cName,denNAME,MIMA,jiexian) "
                                 "values ('0002','李娜','lina',?,4096)"),
                  {hashPassword(QStringLiteral("pw"))});
        registry.addTool(QStringLiteral("员工信息"), [](AppContext &, QWidget *) {});
        window = std::make_unique<TmainForm5>(ctx(), registry);
        window->setStartupOnShow(false);
        window->setBackupAction([this] { ++backups; });
    }
    void TearDown() override
    {
        window.reset();
        HomeFixture::TearDown();
    }

    // Answers the next rights check dialog with a user name and password.
    static void answerRightsCheck(const QString &name, const QString &password)
    {
        QTimer::singleShot(0, [name, password] {
            TinputpassForm1 *d = TinputpassForm1::openInstance();
            ASSERT_NE(d, nullptr);
            d->nameBox()->setEditText(name);
            d->passwordEdit()->setText(password);
            d->okButton()->click();
        });
    }

    void typeReader(const QString &code)
    {
        for (QChar c : code + QChar(13))
            window->readerCharacter(c);
    }

    Registry registry;
    std::unique_ptr<TmainForm5> window;
    int backups = 0;
};

} // namespace

TEST_F(MainWindowTest, SectionSwitchesOnlyWhenTheRightsCheckPasses)
{
    msg::Recorder shown;
    QString handler;
    ctx().handlerChosen = [&](const QString &name) { handler = name; };

    window->pressSection(TmainForm5::Price); // never asks
    EXPECT_EQ(window->currentSection(), TmainForm5::Price);
    EXPECT_TRUE(shown.shown().empty());

    answerRightsCheck(QStringLiteral("lina"), QStringLiteral("pw")); // lacks 0x2000
    window->pressSection(TmainForm5::Sale);
    EXPECT_EQ(window->currentSection(), TmainForm5::Price);
    EXPECT_TRUE(window->sectionButton(TmainForm5::Price)->isGroupDown());
    EXPECT_FALSE(window->sectionButton(TmainForm5::Sale)->isGroupDown());
    EXPECT_EQ(shown.lastText(), QStringLiteral("您没有这个权限操作！！"));

    answerRightsCheck(QStringLiteral("Admin"), QStringLiteral("4739 ")); // not trimmed
    window->pressSection(TmainForm5::Stock);
    EXPECT_EQ(window->currentSection(), TmainForm5::Price);

    answerRightsCheck(QStringLiteral("Admin"), QStringLiteral("4739"));
    window->pressSection(TmainForm5::Stock);
    EXPECT_EQ(window->currentSection(), TmainForm5::Stock);
    EXPECT_TRUE(window->sectionButton(TmainForm5::Stock)->isGroupDown());
    EXPECT_FALSE(window->sectionButton(TmainForm5::Price)->isGroupDown());
    EXPECT_EQ(handler, QStringLiteral("Admin"));

    // Sub-pages of 销售: 销售单 asks again, a failure stays on the sale screen.
    answerRightsCheck(QStringLiteral("Admin"), QStringLiteral("4739"));
    window->pressSection(TmainForm5::Sale);
    answerRightsCheck(QStringLiteral("lina"), QStringLiteral("pw"));
    window->pressSaleSub(21);
    EXPECT_EQ(window->currentSaleSub(), 20);
    answerRightsCheck(QStringLiteral("Admin"), QStringLiteral("4739"));
    window->pressSaleSub(22);
    EXPECT_EQ(window->currentSaleSub(), 22);
    window->pressPurchaseSub(31); // no check on 订货
    EXPECT_EQ(window->currentPurchaseSub(), 31);
}

TEST_F(MainWindowTest, RestockButtonOpensItsWindowAndThenTheOrderItMade)
{
    Registry withRestock;
    withRestock.addPage("订货", [](AppContext &c, QWidget *p) { return new OrderPage(c, p); });
    int opened = 0;
    withRestock.addTool("补货", [&opened](AppContext &c, QWidget *) {
        ++opened;
        c.showOrder(QStringLiteral("DI20240315002"));
    });
    for (const char *order : {"DI20240315001", "DI20240315002", "DI20240315003"})
        db().exec("insert into jinSainbin (barcode,cbiho,cName,bianma,DanHo) "
                  "values ('-','-','红笔','QJS',?)",
                  {QString::fromLatin1(order)});
    TmainForm5 w(ctx(), withRestock);
    w.setStartupOnShow(false);
    EXPECT_EQ(window->findChild<TNewSpeedButton *>(QStringLiteral("补货")), nullptr);
    auto *button = w.findChild<TNewSpeedButton *>(QStringLiteral("补货"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(w.currentPurchaseSub(), 30);
    button->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(w.currentPurchaseSub(), 31);
    const auto *page = w.findChild<OrderPage *>();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->tree()->currentItem(), nullptr);
    EXPECT_EQ(page->tree()->currentItem()->text(0), QStringLiteral("DI20240315002"));
}

TEST_F(MainWindowTest, ManagementButtonsWithoutAWindowAreDisabled)
{
    ASSERT_EQ(ManagementPage::captions().size(), 15);
    const auto *page = window->findChild<ManagementPage *>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->button(QStringLiteral("员工信息"))->isEnabled());
    EXPECT_FALSE(page->button(QStringLiteral("本店标签"))->isEnabled());
    EXPECT_EQ(page->button(QStringLiteral("员工信息"))->size(), QSize(65, 73));
}

TEST_F(MainWindowTest, ReaderCodeSignsInAtTheOpenLoginDialogOrMakesABackup)
{
    msg::Recorder shown;
    QTimer::singleShot(0, [this] {
        ASSERT_NE(TGuiliForm1::openInstance(), nullptr);
        TGuiliForm1::openInstance()->passwordEdit()->setText(QStringLiteral("typed"));
        typeReader(QStringLiteral("LINA"));
    });
    EXPECT_TRUE(startupLogin(ctx(), window.get()));
    EXPECT_EQ(ctx().currentUser, QStringLiteral("lina"));
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("  当前用户--lina")));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("沐禾进销存管理：V2.55   ")));

    // At the rights check the card's employee must still hold the right.
    QTimer::singleShot(0, [this] { typeReader(QStringLiteral("lina")); });
    EXPECT_FALSE(ctx().hasRight(kRightManage));
    EXPECT_EQ(shown.lastText(), QStringLiteral("您没有这个权限操作！！"));
    QTimer::singleShot(0, [this] { typeReader(QStringLiteral("lina")); });
    EXPECT_TRUE(ctx().hasRight(0x1000));

    // With no dialog open, a known login name backs up; an unknown one does nothing.
    typeReader(QStringLiteral("nobody"));
    EXPECT_EQ(backups, 0);
    typeReader(QStringLiteral("lina"));
    EXPECT_EQ(backups, 1);
    typeReader(QStringLiteral("li")); // too short
    EXPECT_EQ(backups, 1);
}

TEST_F(MainWindowTest, CodeSentThroughTheReaderSocketSignsIn)
{
    msg::Recorder shown;
    ASSERT_TRUE(window->startReaderServer());
    QLocalSocket sender;
    QTimer::singleShot(0, [this, &sender] {
        ASSERT_NE(TGuiliForm1::openInstance(), nullptr);
        sender.connectToServer(readerServerName(home()));
        ASSERT_TRUE(sender.waitForConnected(2000));
        sender.write(QStringLiteral("lina\r").toUtf8());
        sender.flush();
    });
    EXPECT_TRUE(startupLogin(ctx(), window.get()));
    EXPECT_EQ(ctx().currentUser, QStringLiteral("lina"));
}

TEST_F(MainWindowTest, CardLoginOpensItsMessageAfterTheSocketHandlerReturned)
{
    ASSERT_TRUE(window->startReaderServer());
    auto sender = std::make_unique<QLocalSocket>();
    bool insideHandler = true;
    int boxes = 0;
    // The cashier reads the box while the reader closes its connection.
    msg::setInterceptor([&](const msg::Shown &) {
        ++boxes;
        insideHandler = window->inReaderHandler();
        sender->disconnectFromServer();
        QTest::qWait(50);
        return true;
    });
    QTimer::singleShot(0, [this, &sender] {
        ASSERT_NE(TGuiliForm1::openInstance(), nullptr);
        sender->connectToServer(readerServerName(home()));
        ASSERT_TRUE(sender->waitForConnected(2000));
        sender->write(QStringLiteral("lina\r").toUtf8());
        sender->flush();
    });
    EXPECT_TRUE(startupLogin(ctx(), window.get()));
    msg::setInterceptor({});
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(insideHandler);
    EXPECT_EQ(ctx().currentUser, QStringLiteral("lina"));

    // The server goes on serving the next reader.
    sender = std::make_unique<QLocalSocket>();
    sender->connectToServer(readerServerName(home()));
    ASSERT_TRUE(sender->waitForConnected(2000));
    sender->write(QStringLiteral("lina\r").toUtf8());
    sender->flush();
    EXPECT_TRUE(QTest::qWaitFor([this] { return backups == 1; }, 2000));
}

TEST_F(MainWindowTest, ASecondStartBringsTheWindowForward)
{
    ASSERT_TRUE(window->startReaderServer());
    window->show();
    window->hide();
    QLocalSocket second;
    second.connectToServer(readerServerName(home()));
    ASSERT_TRUE(second.waitForConnected(2000));
    second.write(kBringForwardRequest);
    second.flush();
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->isVisible(); }, 2000));
    EXPECT_EQ(backups, 0);
}

TEST_F(MainWindowTest, MaximiseButtonTogglesTheFlag)
{
    EXPECT_EQ(window->maximisedFlag(), QStringLiteral("0"));
    window->toggleMaximised();
    EXPECT_EQ(window->maximisedFlag(), QStringLiteral("1"));
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    window->toggleMaximised();
    EXPECT_EQ(window->maximisedFlag(), QStringLiteral("0"));
    EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
}

TEST_F(MainWindowTest, MaximisedItLeavesThirtyPixelsOfTheScreenAndAboutNamesTheProgram)
{
    window->setGeometry(window->screen()->geometry());
    EXPECT_EQ(window->height(), window->screen()->geometry().height() - 30);
    window->toggleMaximised();
    EXPECT_LE(window->height(), window->screen()->geometry().height() - 30);

    const QString about = TmainForm5::aboutText(QStringLiteral("/opt/pyt"));
    EXPECT_TRUE(about.contains(QStringLiteral("铺易通")));
    EXPECT_TRUE(about.contains(QStringLiteral("V2.55")));
    EXPECT_TRUE(about.contains(QStringLiteral("/opt/pyt")));
}

} // namespace pyt::testing
