#pragma once

#include "app/app_context.h"
#include "app/reader_buffer.h"

#include <QWidget>
#include <functional>
#include <map>

class QAction;
class QLabel;
class QLocalServer;
class QStackedWidget;
class QSystemTrayIcon;

namespace pyt {

class Registry;
class TNewSpeedButton;
class ManagementPage;

// The program's only top-level window: its own title bar, the section buttons and their pages,
// the management page, the tray icon and the reader input.
class TmainForm5 : public QWidget
{
    Q_OBJECT
public:
    // Section numbers of the buttons.
    enum Section { Price = 0, Sale = 1, Purchase = 2, Stock = 3, Ledger = 4, Manage = 6 };

    TmainForm5(AppContext &ctx, const Registry &registry, QWidget *parent = nullptr);
    ~TmainForm5() override;

    // Tests construct the window without the settings loader and login of the first show.
    void setStartupOnShow(bool on) { m_startupOnShow = on; }
    // The settings loader, then the start-up login; a failed login ends the program.
    void runStartup();
    void reloadSettings();

    // Made when a reader brings the code of a known employee and no login dialog is open.
    void setBackupAction(std::function<void()> backup) { m_backup = std::move(backup); }
    bool startReaderServer();
    void readerCharacter(QChar c, int marker = ReaderBuffer::kMarker);
    void readerCode(const QString &code);
    // True only while the reader socket's handler runs; logins never open inside it.
    bool inReaderHandler() const { return m_inReaderHandler; }

    void pressSection(int section);
    void pressSaleSub(int number);     // 20 销售, 21 销售单, 22 赊账单
    void pressPurchaseSub(int number); // 30 进货, 31 订货
    // The page "订货" on one order (after the restocking list made it).
    void showOrder(const QString &order);
    int currentSection() const;
    int currentSaleSub() const;
    int currentPurchaseSub() const;
    TNewSpeedButton *sectionButton(int section) const;

    void hideToTray();
    void toggleTrayHide();
    void toggleMaximised();
    QString trayToggleCaption() const;
    QString maximisedFlag() const { return m_maximisedFlag; }
    // The "关于..." box: the program's name, version and folder.
    static QString aboutText(const QString &programDir);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Hides to the tray with the given balloon, or minimises when there is no tray.
    void hideWithBalloon(const QString &balloon);
    QWidget *buildTitleBar();
    QWidget *buildSectionBar();
    QWidget *buildSubPage(const QStringList &keys, int firstNumber, QStackedWidget *&stack,
                          std::map<int, TNewSpeedButton *> &buttons);
    QWidget *makePage(const QString &key);
    void setupTray();
    void openTool(const QString &caption);
    void updateCaption();
    void restoreFromTray();
    void openHelp();
    void readerData(const QByteArray &data);

    AppContext &m_ctx;
    const Registry &m_registry;
    bool m_startupOnShow = true;
    bool m_shownOnce = false;
    QString m_maximisedFlag = QStringLiteral("0");
    bool m_wasMaximised = true;

    QWidget *m_titleBar = nullptr;
    TNewSpeedButton *m_minButton = nullptr;
    TNewSpeedButton *m_maxButton = nullptr;
    TNewSpeedButton *m_closeButton = nullptr;
    TNewSpeedButton *m_hideButton = nullptr;
    QLabel *m_userLabel = nullptr;

    QStackedWidget *m_pages = nullptr;
    QStackedWidget *m_saleStack = nullptr;
    QStackedWidget *m_purchaseStack = nullptr;
    std::map<int, TNewSpeedButton *> m_sectionButtons;
    std::map<int, int> m_sectionPage;
    std::map<int, TNewSpeedButton *> m_saleButtons;
    std::map<int, TNewSpeedButton *> m_purchaseButtons;
    ManagementPage *m_management = nullptr;

    QSystemTrayIcon *m_tray = nullptr;
    QAction *m_trayToggle = nullptr;

    ReaderBuffer m_reader;
    QLocalServer *m_readerServer = nullptr;
    bool m_inReaderHandler = false;
    std::function<void()> m_backup;
};

} // namespace pyt
