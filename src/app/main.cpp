#include "app/app_context.h"
#include "app/install_layout.h"
#include "app/instance_lock.h"
#include "app/main_window.h"
#include "app/program_options.h"
#include "app/reader_buffer.h"
#include "app/server_start.h"
#include "app/settings.h"
#include "db/data_module.h"
#include "maint/copy_to_server.h"
#include "maint/settings_dialog.h"
#include "maint/settings_store.h"
#include "stock/name_index.h"
#include "ui/chinese.h"
#include "ui/guarded_application.h"
#include "ui/msg.h"
#include "ui/print_output.h"
#include "ui/registry.h"
#include "ui/work_progress.h"

#include <QFileInfo>
#include <QFont>
#include <QLocalSocket>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

// `puyitong --reader-send CODE`: hands a reader's code to the copy running on the same folder.
int sendReaderCode(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const qsizetype i = args.indexOf(QStringLiteral("--reader-send"));
    if (i < 0 || i + 1 >= args.size()) {
        fprintf(stderr, "usage: puyitong [--home DIR] --reader-send CODE\n");
        return 2;
    }
    const QString home = pyt::resolveProgramFolder(
        args, pyt::defaultProgramFolder(QFileInfo(QCoreApplication::applicationFilePath()).path()));
    QLocalSocket socket;
    socket.connectToServer(pyt::readerServerName(home));
    if (!socket.waitForConnected(2000)) {
        fprintf(stderr, "puyitong is not running on %s\n", qPrintable(home));
        return 1;
    }
    socket.write((args.at(i + 1) + QChar(13)).toUtf8());
    socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    return 0;
}

// A second start on the same folder asks the running program to bring its window forward.
void bringRunningProgramForward(const QString &home)
{
    QLocalSocket socket;
    socket.connectToServer(pyt::readerServerName(home));
    if (!socket.waitForConnected(2000))
        return;
    socket.write(pyt::kBringForwardRequest);
    socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
}

// `puyitong [--home DIR] --copy-to-server`: the local shop file into the empty server database
// the settings name, with a progress window (plain lines without a display); the file is only
// read. Exit code 0 when every table arrived whole.
int copyToServerCommand(const QString &home)
{
    const bool console = QGuiApplication::platformName() == QStringLiteral("offscreen");
    const auto say = [console](const QString &text, bool ok) {
        std::fprintf(ok ? stdout : stderr, "%s\n", qPrintable(text));
        if (!console) {
            if (ok)
                pyt::msg::info(nullptr, text);
            else
                pyt::msg::error(nullptr, text);
        }
    };
    // The program running on the same folder could write while the file is read.
    const std::unique_ptr<pyt::InstanceLock> lock = pyt::InstanceLock::acquire(home);
    if (!lock) {
        say(QStringLiteral("铺易通正在运行，请先退出程序再复制。"), false);
        return 1;
    }
    pyt::Database local;
    local.setErrorLogPath(home + QStringLiteral("/errju.txt"));
    if (const QString problem = pyt::openShopFileForCopy(local, home); !problem.isEmpty()) {
        say(problem, false);
        return 1;
    }
    const pyt::ServerAddress address =
        pyt::serverAddressOf(pyt::readSettingsForm(home + QStringLiteral("/wqu.ini")));
    pyt::Database server;
    if (!server.openServer(QString::fromUtf8(pyt::serverConnectionString(address)))) {
        say(QStringLiteral("无法连接服务器：") + server.lastError(), false);
        return 1;
    }

    std::unique_ptr<pyt::WorkProgress> window;
    if (!console)
        window = std::make_unique<pyt::WorkProgress>(QStringLiteral("复制到服务器"),
                                                     QStringLiteral("正在把本地数据库复制到服务器……"));
    const pyt::CopyResult result = pyt::copyToServer(
        local, server, [&window](const QString &table, qint64 done, qint64 total) {
            if (!window) {
                if (done == total)
                    std::printf("%s：%lld 行\n", qPrintable(table), static_cast<long long>(total));
                return true;
            }
            if (done == 0)
                window->step(QStringLiteral("复制表 %1（%2 行）").arg(table).arg(total),
                             int(qMax<qint64>(total, 1)), true);
            return window->setValue(int(done));
        });
    window.reset();
    // A cancel is the user's own choice, not a fault.
    say(result.message, result.outcome == pyt::CopyResult::Outcome::Copied ||
                            result.outcome == pyt::CopyResult::Outcome::Cancelled);
    return result.outcome == pyt::CopyResult::Outcome::Copied ? 0 : 1;
}

enum class DatabaseStart { Local, Server, GiveUp };

// With the server chosen in the settings: the server is probed and opened, or the reason is
// shown with the settings dialog offered, until it opens, the settings go back to the local
// file, or the user declines the dialog.
DatabaseStart settleDatabaseChoice(pyt::TDataModule1 &dm)
{
    for (;;) {
        const pyt::DatabaseChoice choice = pyt::checkDatabaseChoice(dm.iniPath());
        if (choice.local)
            return DatabaseStart::Local;
        QString problem;
        if (!choice.probe.reached)
            problem = pyt::probeSummary(choice.probe);
        else if (pyt::openServerDatabase(dm, choice, &problem))
            return DatabaseStart::Server;
        dm.logError(problem);
        if (!pyt::msg::ask(nullptr,
                           problem + QStringLiteral("\n\n现在打开设置吗？（选“否”退出程序）"),
                           pyt::msg::kError))
            return DatabaseStart::GiveUp;
        // Without an open database the dialog still edits the settings file; its log page
        // stays empty.
        pyt::AppContext ctx(dm);
        pyt::TsetForm1 dialog(ctx);
        dialog.exec();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (const int code = pyt::handleInfoOptions(argc, argv); code >= 0)
        return code;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--reader-send") == 0)
            return sendReaderCode(argc, argv);

    pyt::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("puyitong"));
    pyt::installChinese(app);
    // The main window alone decides when the program ends (it may sit hidden in the tray).
    QApplication::setQuitOnLastWindowClosed(false);
    // The windows and prints name 宋体; map it to an installed CJK serif face.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));

    const QString home = pyt::resolveProgramFolder(
        QApplication::arguments(), pyt::defaultProgramFolder(QApplication::applicationDirPath()));

    pyt::GuardedApplication::setErrorLogPath(home + QStringLiteral("/errju.txt"));

    if (QApplication::arguments().contains(QStringLiteral("--copy-to-server")))
        return copyToServerCommand(home);

    const std::unique_ptr<pyt::InstanceLock> lock = pyt::InstanceLock::acquire(home);
    if (!lock) {
        pyt::msg::info(nullptr, QStringLiteral("铺易通已经在运行。"));
        bringRunningProgramForward(home);
        return 0;
    }

    // The data module comes first: configuration, database, schema, card types.
    pyt::TDataModule1 dataModule(home);
    dataModule.setUpgradeProgress(pyt::upgradeProgressWindow());
    const DatabaseStart where = settleDatabaseChoice(dataModule);
    if (where == DatabaseStart::GiveUp)
        return 0;
    if (where == DatabaseStart::Local &&
        dataModule.start() != pyt::TDataModule1::StartState::Ready) {
        if (dataModule.upgradeCancelled()) {
            pyt::msg::info(nullptr, dataModule.startError());
            return 0;
        }
        pyt::msg::error(nullptr, dataModule.startError());
        return 1;
    }
    if (dataModule.keyChangeFailed())
        pyt::msg::info(nullptr, QStringLiteral("修改失败!"));
    // Said before anything can be sold: a sale would fail at its first line.
    if (!dataModule.writeProblem().isEmpty())
        pyt::msg::error(nullptr,
                        QStringLiteral("数据库只读，不能记账：") + dataModule.writeProblem());

    // Prints go to the real printer, the preview window and PDF files.
    pyt::installGuiPrintSink();

    pyt::AppContext ctx(dataModule);
    ctx.resourceFolder = pyt::resourceFolder(QApplication::applicationDirPath(), home);
    pyt::Registry registry;
    pyt::wireAll(registry);

    // The main window's first show runs the settings loader and then the start-up login.
    pyt::TmainForm5 mainForm(ctx, registry);
    mainForm.startReaderServer();
    // Without a window manager a maximise request is ignored: start at the screen's size anyway.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        mainForm.setGeometry(screen->availableGeometry());
    mainForm.showMaximized();
    // The product names go into memory while the login dialog waits, not at the first keystroke.
    QTimer::singleShot(300, &mainForm, [&dataModule] {
        try {
            dataModule.db().extension<pyt::NameIndex>().load();
        } catch (const pyt::DbError &e) {
            dataModule.logError(e.message());
        }
    });
    return QApplication::exec();
}
