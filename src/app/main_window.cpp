/*
 * TmainForm5 builds the frameless main window: a self-drawn title bar, a band of six grouped
 * section buttons, and a stacked widget with one page per section. The sale and purchase pages
 * each have their own sub-button band and inner stack. Button numbers map onto stack indices: sale
 * 20–22 to 0–2, purchase 30–31 to 0–1. The constructor fills callbacks in the shared AppContext,
 * and the destructor clears them. The first show loads the settings and runs the login. A tray
 * icon lets the window hide, and a local server takes card codes and bring-forward requests from
 * other starts of the program.
 */
#include "app/main_window.h"

#include "app/glyphs.h"
#include "app/management_page.h"
#include "app/settings.h"
#include "app/speed_button_widget.h"
#include "people/accounts.h"
#include "people/guili_dialog.h"
#include "people/inputpass_dialog.h"
#include "ui/backup_ui.h"
#include "ui/msg.h"
#include "ui/registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace pyt {

namespace {

// The title buttons are 23 pixels high, so they are centred at y = (43 - 23) / 2 = 10.
constexpr int kTitleHeight = 43;
// Shared by the minimise, maximise and close buttons, which onResize places from right to left
// with 2-pixel gaps.
constexpr int kWindowButtonWidth = 23;
const QColor kFrameColour(0x1d, 0x5f, 0xa3);

// The title bar paints its own background and moves the window when dragged.
class TitleBar : public QWidget
{
public:
    using QWidget::QWidget;
    // The bar has no layout. buildTitleBar sets this callback to re-place the right-aligned
    // buttons each time the bar is resized.
    std::function<void()> onResize;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0x2f, 0x80, 0xcf));
        g.setColorAt(1, QColor(0x1d, 0x5f, 0xa3));
        p.fillRect(rect(), g);
        p.setPen(QColor(255, 255, 255, 40));
        p.drawLine(0, 0, width(), 0);
    }
    // Dragging is handed to the window system. Before the window has a native handle, a press does
    // nothing.
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemMove();
    }
    // QWidget's default handler would pass the double click on to mousePressEvent and start
    // another system move. Left empty, a double click on the title does nothing.
    void mouseDoubleClickEvent(QMouseEvent *) override {}
    void resizeEvent(QResizeEvent *) override
    {
        if (onResize)
            onResize();
    }
};

// The section bar and sub-button bars: a light band under the title.
class Band : public QWidget
{
public:
    explicit Band(QColor top, QColor bottom, QWidget *parent = nullptr)
        : QWidget(parent), m_top(top), m_bottom(bottom)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, m_top);
        g.setColorAt(1, m_bottom);
        p.fillRect(rect(), g);
        p.setPen(QColor(0xc9, 0xd4, 0xe0));
        // A thin line along the bottom edge separates the band from whatever lies below it.
        p.drawLine(0, height() - 1, width(), height() - 1);
    }

private:
    QColor m_top, m_bottom;
};

// Returns a solid strip in the frame colour. A zero width or height leaves that dimension to the
// layout. The constructor uses one 3-pixel strip on the right and one 2-pixel strip along the
// bottom.
QWidget *strip(QWidget *parent, int width, int height)
{
    auto *w = new QWidget(parent);
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, kFrameColour);
    w->setPalette(pal);
    if (width)
        w->setFixedWidth(width);
    if (height)
        w->setFixedHeight(height);
    return w;
}

} // namespace

TmainForm5::TmainForm5(AppContext &ctx, const Registry &registry, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_registry(registry)
{
    // Without the system frame, this widget itself provides moving, minimising, maximising and
    // closing.
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("铺易通："));
    setWindowIcon(glyphs::programIcon());
    // The same 600 also sets the floor of the maximum height below, so a screen 620 pixels high
    // still gets 600 rather than 590.
    setMinimumSize(900, 600);
    // Maximised or not, the window leaves the bottom 30 pixels of the screen free.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setMaximumHeight(qMax(600, screen->geometry().height() - 30));

    // Each callback captures this. The destructor resets them all, so the context never calls into
    // a destroyed window.
    m_ctx.checkRight = [this](qint64 right) { return rightsCheck(m_ctx, right, this); };
    m_ctx.loginChanged = [this] { updateCaption(); };
    m_ctx.settingsChanged = [this] { reloadSettings(); };
    m_ctx.showOrder = [this](const QString &order) { showOrder(order); };
    // An employee's card read here starts the backup by hand: its progress is shown.
    m_backup = [this] { runBackupShown(m_ctx, this); };

    m_pages = new QStackedWidget(this);
    // m_sectionPage records the stack index that addWidget returns for each section. pressSection
    // and currentSection both go through this map.
    m_sectionPage[Price] = m_pages->addWidget(makePage(QStringLiteral("报价")));
    // With a first number of 20, the three sale buttons are numbered 20, 21 and 22.
    m_sectionPage[Sale] = m_pages->addWidget(
        buildSubPage({QStringLiteral("销售"), QStringLiteral("销售单"), QStringLiteral("赊账单")},
                     20, m_saleStack, m_saleButtons));
    m_sectionPage[Purchase] = m_pages->addWidget(buildSubPage(
        {QStringLiteral("进货"), QStringLiteral("订货")}, 30, m_purchaseStack, m_purchaseButtons));
    m_sectionPage[Stock] = m_pages->addWidget(makePage(QStringLiteral("库存")));
    m_sectionPage[Ledger] = m_pages->addWidget(makePage(QStringLiteral("收支")));
    // The management page's tool buttons reach openTool, so they pass the same registry check and
    // trigger the same settings reload.
    m_management = new ManagementPage(
        registry, [this](const QString &caption) { openTool(caption); }, this);
    m_sectionPage[Manage] = m_pages->addWidget(m_management);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(buildTitleBar());
    content->addWidget(buildSectionBar());
    content->addWidget(m_pages, 1);

    // The content fills cell (0,0). The frame strips sit in the right column and across the bottom
    // row, so the frame shows only on the right and bottom edges.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addLayout(content, 0, 0);
    grid->addWidget(strip(this, 3, 0), 0, 1);
    grid->addWidget(strip(this, 0, 2), 1, 0, 1, 2);

    // The first page of every stack is showing, so the matching first buttons are pressed to agree
    // with it.
    m_sectionButtons[Price]->setDownInGroup(true);
    m_saleButtons[20]->setDownInGroup(true);
    m_purchaseButtons[30]->setDownInGroup(true);
    setupTray();
    setWindowState(Qt::WindowMaximized);
    // The title label keeps the product name; the caption changes with each login.
}

TmainForm5::~TmainForm5()
{
    m_ctx.checkRight = nullptr;
    m_ctx.loginChanged = nullptr;
    m_ctx.settingsChanged = nullptr;
    m_ctx.showOrder = nullptr;
}

// Asks the registry for the page with this key. For an unregistered key it returns an empty
// placeholder, so each button still has a stack index that matches its position.
QWidget *TmainForm5::makePage(const QString &key)
{
    if (QWidget *page = m_registry.makePage(key, m_ctx, this))
        return page;
    auto *blank = new QWidget(this);
    blank->setObjectName(QStringLiteral("blankPage"));
    return blank;
}

QWidget *TmainForm5::buildTitleBar()
{
    auto *bar = new TitleBar(this);
    bar->setFixedHeight(kTitleHeight);
    m_titleBar = bar;

    auto *icon = new QLabel(bar);
    icon->setPixmap(glyphs::programIcon().pixmap(28, 28));
    // The icon is centred vertically: (43 - 28) / 2 = 7.
    icon->setGeometry(10, (kTitleHeight - 28) / 2, 28, 28);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *title = new QLabel(QStringLiteral("沐禾进销存管理：V2.55"), bar);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() + 3);
    f.setBold(true);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("color: white;"));
    title->adjustSize();
    // The title starts at x = 46, which leaves 8 pixels after the icon (10 + 28).
    title->move(46, (kTitleHeight - title->height()) / 2);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto makeButton = [bar](const QString &caption, int width) {
        auto *b = new TNewSpeedButton(caption, bar);
        b->setStyle(TNewSpeedButton::Style::Title);
        b->setFixedSize(width, 23);
        return b;
    };
    auto *site = makeButton(QStringLiteral("禾砚网站"), 64);
    auto *help = makeButton(QStringLiteral("帮助"), 40);
    // The site and help buttons follow the title after an 18-pixel gap. Both are connected to
    // openHelp.
    int x = title->x() + title->width() + 18;
    site->move(x, (kTitleHeight - 23) / 2);
    help->move(x + site->width() + 4, (kTitleHeight - 23) / 2);
    connect(site, &QAbstractButton::clicked, this, &TmainForm5::openHelp);
    connect(help, &QAbstractButton::clicked, this, &TmainForm5::openHelp);

    m_hideButton = makeButton(QStringLiteral("隐藏"), 40);
    m_minButton = makeButton(QStringLiteral("-"), kWindowButtonWidth);
    m_maxButton = makeButton(QStringLiteral("口"), kWindowButtonWidth);
    m_closeButton = makeButton(QStringLiteral("X"), kWindowButtonWidth);
    connect(m_hideButton, &QAbstractButton::clicked, this, &TmainForm5::hideToTray);
    connect(m_minButton, &QAbstractButton::clicked, this, &QWidget::showMinimized);
    connect(m_maxButton, &QAbstractButton::clicked, this, &TmainForm5::toggleMaximised);
    connect(m_closeButton, &QAbstractButton::clicked, this, &QWidget::close);

    // On a bar 1000 pixels wide, close lands at x = 975, maximise at 950, minimise at 925, and
    // hide at 925 - 12 - 40 = 873.
    bar->onResize = [this, bar] {
        const int y = (kTitleHeight - 23) / 2;
        m_closeButton->move(bar->width() - 2 - kWindowButtonWidth, y);
        m_maxButton->move(m_closeButton->x() - 2 - kWindowButtonWidth, y);
        m_minButton->move(m_maxButton->x() - 2 - kWindowButtonWidth, y);
        m_hideButton->move(m_minButton->x() - 12 - m_hideButton->width(), y);
    };
    return bar;
}

QWidget *TmainForm5::buildSectionBar()
{
    auto *bar = new Band(QColor(0xf7, 0xfa, 0xfd), QColor(0xe6, 0xee, 0xf6), this);
    bar->setFixedHeight(50);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(4);
    const std::pair<int, QString> sections[] = {
        {Price, QStringLiteral("报价")},    {Sale, QStringLiteral("销售")},
        {Purchase, QStringLiteral("进货")}, {Stock, QStringLiteral("库存")},
        {Ledger, QStringLiteral("收支")},   {Manage, QStringLiteral("管理")}};
    // The buttons share group 1 and can all be up. A click only changes the page through
    // pressSection, which may refuse it.
    for (const auto &[number, caption] : sections) {
        auto *b = new TNewSpeedButton(caption, bar);
        b->setObjectName(caption);
        b->setGlyph(glyphs::glyph(caption, 24, QColor(0x2b, 0x6c, 0xb0)));
        b->setGroupIndex(1);
        b->setAllowAllUp(true);
        QFont f = b->font();
        f.setPointSizeF(f.pointSizeF() + 1.5);
        b->setFont(f);
        b->setFixedSize(96, 42);
        // The number is copied into a plain variable because a lambda cannot capture a structured
        // binding before C++20.
        const int section = number;
        connect(b, &QAbstractButton::clicked, this, [this, section] { pressSection(section); });
        m_sectionButtons[number] = b;
        row->addWidget(b);
    }
    row->addStretch();
    m_userLabel = new QLabel(bar);
    m_userLabel->setStyleSheet(QStringLiteral("color: #4a5866;"));
    row->addWidget(m_userLabel);
    return bar;
}

// Fills the stack and buttons output parameters. Buttons and pages are added in the same order, so
// a button's number minus firstNumber is its page's index in the stack.
QWidget *TmainForm5::buildSubPage(const QStringList &keys, int firstNumber, QStackedWidget *&stack,
                                  std::map<int, TNewSpeedButton *> &buttons)
{
    auto *page = new QWidget(this);
    auto *bar = new Band(QColor(0xfb, 0xfc, 0xfe), QColor(0xf0, 0xf4, 0xf9), page);
    bar->setFixedHeight(36);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(4);
    stack = new QStackedWidget(page);
    int number = firstNumber;
    for (const QString &key : keys) {
        auto *b = new TNewSpeedButton(key, bar);
        b->setObjectName(key);
        b->setStyle(TNewSpeedButton::Style::Sub);
        b->setGroupIndex(1);
        b->setFixedSize(84, 28);
        const int n = number++;
        // firstNumber selects the handler: 20 means the sale bar, and any other value means the
        // purchase bar.
        connect(b, &QAbstractButton::clicked, this, [this, n, firstNumber] {
            if (firstNumber == 20)
                pressSaleSub(n);
            else
                pressPurchaseSub(n);
        });
        buttons[n] = b;
        row->addWidget(b);
        stack->addWidget(makePage(key));
    }
    // The purchasing bar also opens the restocking list and the stock counts, windows of their
    // own beside the purchasing pages.
    for (const QString key : {QStringLiteral("补货"), QStringLiteral("库存盘点")}) {
        // These extra buttons appear only on the purchase bar, and only for tools the registry
        // has. They join no group, carry no number and add no page.
        if (firstNumber != 30 || !m_registry.hasTool(key))
            continue;
        auto *b = new TNewSpeedButton(key, bar);
        b->setObjectName(key);
        b->setStyle(TNewSpeedButton::Style::Sub);
        b->setFixedSize(84, 28);
        connect(b, &QAbstractButton::clicked, this, [this, key] { openTool(key); });
        row->addWidget(b);
    }
    row->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(stack, 1);
    return page;
}

void TmainForm5::pressSection(int section)
{
    auto it = m_sectionPage.find(section);
    if (it == m_sectionPage.end())
        return;
    // Every section other than Price requires the manage right.
    if (section != Price && !m_ctx.hasRight(kRightManage)) {
        // The button keeps showing the page that was there before.
        for (const auto &[n, b] : m_sectionButtons)
            b->setDownInGroup(n == currentSection());
        return;
    }
    // Changing section resets both sub-bars to their first page. Coming back to Sale therefore
    // always shows the first sale page.
    m_sectionButtons[section]->setDownInGroup(true);
    m_pages->setCurrentIndex(it->second);
    m_saleButtons[20]->setDownInGroup(true);
    m_saleStack->setCurrentIndex(0);
    m_purchaseButtons[30]->setDownInGroup(true);
    m_purchaseStack->setCurrentIndex(0);
}

void TmainForm5::pressSaleSub(int number)
{
    // Numbers outside the three sale buttons are ignored.
    if (number < 20 || number > 22)
        return;
    // Only the first sale page (20) is open without the manage right. Pages 21 and 22 require it.
    if (number != 20 && !m_ctx.hasRight(kRightManage)) {
        for (const auto &[n, b] : m_saleButtons)
            b->setDownInGroup(n == currentSaleSub());
        return;
    }
    m_saleButtons[number]->setDownInGroup(true);
    m_saleStack->setCurrentIndex(number - 20);
}

void TmainForm5::pressPurchaseSub(int number)
{
    // The purchase sub-pages have no rights check.
    if (number < 30 || number > 31)
        return;
    m_purchaseButtons[number]->setDownInGroup(true);
    m_purchaseStack->setCurrentIndex(number - 30);
}

void TmainForm5::showOrder(const QString &order)
{
    // Only the inner purchase stack moves to the order page; m_pages is not changed. If the page
    // has no invokable showOrder, invokeMethod returns false and nothing happens.
    pressPurchaseSub(31);
    // The page is the registry's; it is reached by name, not by type.
    if (QWidget *page = m_purchaseStack->widget(1))
        QMetaObject::invokeMethod(page, "showOrder", Q_ARG(QString, order));
}

// Maps the current stack index back to a section number. If no section matches, the result is
// Price.
int TmainForm5::currentSection() const
{
    for (const auto &[section, index] : m_sectionPage)
        if (index == m_pages->currentIndex())
            return section;
    return Price;
}

// Turns the inner stack index back into a button number, for example index 1 gives 21.
int TmainForm5::currentSaleSub() const
{
    return 20 + m_saleStack->currentIndex();
}

int TmainForm5::currentPurchaseSub() const
{
    return 30 + m_purchaseStack->currentIndex();
}

TNewSpeedButton *TmainForm5::sectionButton(int section) const
{
    auto it = m_sectionButtons.find(section);
    return it == m_sectionButtons.end() ? nullptr : it->second;
}

// Captions the registry does not know are ignored. After the settings tool, the settings are
// reloaded so the window caption reflects any change to the shop name.
void TmainForm5::openTool(const QString &caption)
{
    if (!m_registry.hasTool(caption))
        return;
    m_registry.openTool(caption, m_ctx, this);
    if (caption == QStringLiteral("设置系统"))
        reloadSettings();
}

void TmainForm5::reloadSettings()
{
    // The caption is updated only once a user has logged in. Before the login, the title set in
    // the constructor stays.
    m_ctx.settings = loadSettings(m_ctx.iniPath());
    if (!m_ctx.currentUser.isEmpty())
        updateCaption();
}

void TmainForm5::updateCaption()
{
    // The window title comes from Accounts. The band label shows the shop name and the current
    // user.
    const QString caption = Accounts::captionFor(m_ctx.settings.shopName, m_ctx.currentUser);
    setWindowTitle(caption);
    m_userLabel->setText(m_ctx.settings.shopName + QStringLiteral("  当前用户--") +
                         m_ctx.currentUser);
}

void TmainForm5::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The start-up runs at most once, and only when m_startupOnShow is set.
    if (m_shownOnce || !m_startupOnShow)
        return;
    m_shownOnce = true;
    // After the window is on screen, so the login dialog has an owner to sit over.
    QTimer::singleShot(0, this, &TmainForm5::runStartup);
}

void TmainForm5::runStartup()
{
    m_ctx.settings = loadSettings(m_ctx.iniPath());
    // A failed or abandoned login closes the window, and closeEvent then ends the program.
    if (!startupLogin(m_ctx, this)) {
        close();
        return;
    }
    if (!m_ctx.currentUser.isEmpty())
        updateCaption();
}

void TmainForm5::closeEvent(QCloseEvent *event)
{
    // Closing always ends the whole application. The tray icon is hidden first so it does not
    // outlive the program.
    event->accept();
    if (m_tray)
        m_tray->hide();
    QCoreApplication::quit();
}

QString TmainForm5::aboutText(const QString &programDir)
{
    return QStringLiteral("铺易通\n沐禾进销存管理：V2.55\n\n程序文件夹：%1")
        .arg(QDir::toNativeSeparators(programDir));
}

void TmainForm5::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The maximised state is remembered only while the window is not minimised, so restoreFromTray
    // brings back the last real state.
    if (!(windowState() & Qt::WindowMinimized))
        m_wasMaximised = windowState() & Qt::WindowMaximized;
}

void TmainForm5::toggleMaximised()
{
    // A flag of "0" means the next press maximises. Any other value means the next press returns
    // the window to normal size.
    if (m_maximisedFlag == QLatin1String("0")) {
        m_maximisedFlag = QStringLiteral("1");
        showMaximized();
    } else {
        m_maximisedFlag = QStringLiteral("0");
        showNormal();
    }
}

void TmainForm5::openHelp()
{
    // The help file in the program folder is opened with whatever application the desktop
    // associates with it.
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(m_ctx.programDir() + QStringLiteral("/help.chm")));
}

// ---- tray ----

void TmainForm5::setupTray()
{
    // The icon is always created but shown only when a system tray exists. hideWithBalloon relies
    // on that visibility to decide between hiding and minimising.
    m_tray = new QSystemTrayIcon(glyphs::programIcon(), this);
    auto *menu = new QMenu(this);
    m_trayToggle = menu->addAction(QStringLiteral("隐藏主窗口"));
    menu->addSeparator();
    QAction *about = menu->addAction(QStringLiteral("关于..."));
    QAction *quit = menu->addAction(QStringLiteral("退出"));
    connect(m_trayToggle, &QAction::triggered, this, &TmainForm5::toggleTrayHide);
    connect(about, &QAction::triggered, this, [this] {
        QMessageBox::about(this, QStringLiteral("关于..."), aboutText(m_ctx.programDir()));
    });
    connect(quit, &QAction::triggered, this, &QWidget::close);
    m_tray->setContextMenu(menu);
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A double click while the context menu is open does not restore the window.
                if (reason == QSystemTrayIcon::DoubleClick && !m_tray->contextMenu()->isVisible())
                    restoreFromTray();
            });
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->show();
}

QString TmainForm5::trayToggleCaption() const
{
    return m_trayToggle->text();
}

void TmainForm5::hideToTray()
{
    hideWithBalloon(
        QStringLiteral("已最小化到任务栏，你可以用鼠标单击或双击这个小图标已完成的功能"));
}

void TmainForm5::hideWithBalloon(const QString &balloon)
{
    if (!m_tray->isVisible()) {
        // Without a tray there would be no way back: minimise instead.
        showMinimized();
        return;
    }
    // After hiding, the menu entry is given the show caption. toggleTrayHide reads that caption to
    // decide its next action.
    hide();
    m_trayToggle->setText(QStringLiteral("显示管理窗口"));
    m_tray->showMessage(QStringLiteral("提示："), balloon, QSystemTrayIcon::Information, 10000);
}

void TmainForm5::toggleTrayHide()
{
    // The hidden state is read from the action's text: a text that contains the show caption means
    // the window is hidden.
    if (!m_trayToggle->text().contains(QStringLiteral("显示管理窗口"))) {
        hideWithBalloon(
            QStringLiteral("已最小化到任务栏，你可以用鼠标单击或双击这个小图标已完成更的功能"));
    } else {
        showNormal();
        m_trayToggle->setText(QStringLiteral("隐藏管理窗口"));
        raise();
        activateWindow();
    }
}

void TmainForm5::restoreFromTray()
{
    // m_wasMaximised is kept up to date by resizeEvent.
    if (m_wasMaximised)
        showMaximized();
    else
        showNormal();
    m_trayToggle->setText(QStringLiteral("隐藏管理窗口"));
    raise();
    activateWindow();
}

// ---- reader ----

bool TmainForm5::startReaderServer()
{
    const QString name = readerServerName(m_ctx.programDir());
    {
        // If the probe connects within 200 ms, another process is already listening under this
        // name, and this window does not serve it.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(200))
            return false; // another copy already serves this folder
    }
    // Clears any leftover server entry under this name so that the listen call below can bind to
    // it.
    QLocalServer::removeServer(name);
    m_readerServer = new QLocalServer(this);
    // Only programs of the same user may type into the logins.
    m_readerServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_readerServer->listen(name))
        return false;
    connect(m_readerServer, &QLocalServer::newConnection, this, [this] {
        // Accepts every pending connection. Each socket deletes itself when it disconnects.
        while (QLocalSocket *socket = m_readerServer->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this,
                    [this, socket] { readerData(socket->readAll()); });
        }
    });
    return true;
}

void TmainForm5::readerData(const QByteArray &data)
{
    m_inReaderHandler = true;
    // The bring-forward request is recognised by its prefix. Any other data is treated as reader
    // characters.
    if (data.startsWith(kBringForwardRequest)) {
        // A second start on this folder asks the running program to show itself.
        QTimer::singleShot(0, this, [this] { restoreFromTray(); });
    } else {
        // Each character goes to m_reader. A non-empty result is a finished code.
        for (QChar c : QString::fromUtf8(data))
            if (const auto code = m_reader.feed(c))
                // After the socket's handler has returned: a login may open a message box, and
                // the socket may be gone by the time it closes.
                QTimer::singleShot(0, this, [this, code = *code] { readerCode(code); });
    }
    m_inReaderHandler = false;
}

// Unlike socket data, a code completed here is handled at once rather than deferred.
void TmainForm5::readerCharacter(QChar c, int marker)
{
    if (const auto code = m_reader.feed(c, marker))
        readerCode(*code);
}

void TmainForm5::readerCode(const QString &code)
{
    // An open rights dialog takes the code first, then an open login dialog. Only when neither is
    // open does a card that matches an employee start the backup. Any other code is ignored.
    if (TinputpassForm1 *rights = TinputpassForm1::openInstance()) {
        rights->clearPassword();
        rights->cardLogin(code);
    } else if (TGuiliForm1 *login = TGuiliForm1::openInstance()) {
        login->clearPassword();
        login->cardLogin(code);
    } else if (Accounts(m_ctx).lookupLoginName(Accounts::normaliseCardCode(code)).found) {
        if (m_backup)
            m_backup();
    }
}

} // namespace pyt
