// The network database's settings, the connection probe and the start with the server chosen.

#include "app/myinifile.h"
#include "app/server_start.h"
#include "db/database.h"
#include "common/fixture.h"
#include "db/scramble.h"
#include "maint/server_probe.h"
#include "maint/settings_dialog.h"
#include "ui/msg.h"

#include <libpq-fe.h>

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QUrl>

#include <map>

namespace pyt::testing {

namespace {

// A port on this machine that nothing listens on: taken from the system, then let go.
int closedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    const int port = server.serverPort();
    server.close();
    return port;
}

class ServerSettingsTest : public HomeFixture
{
protected:
    QByteArray iniBytes()
    {
        QFile f(dm().iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString feare(const char *key)
    {
        return TMyIniFile(dm().iniPath())
            .readString(QStringLiteral("feare"), QString::fromLatin1(key), QStringLiteral("-"));
    }
    void chooseServer(const QString &host, int port, const QString &password)
    {
        TMyIniFile ini(dm().iniPath());
        ini.writeBool(QStringLiteral("feare"), QStringLiteral("bendata"), false);
        ini.writeString(QStringLiteral("feare"), QStringLiteral("IPadd"), host);
        ini.writeInteger(QStringLiteral("feare"), QStringLiteral("netport"), port);
        ini.writeString(QStringLiteral("feare"), QStringLiteral("netpass"),
                        scrambleStored(password));
        ini.updateFile();
    }
};

} // namespace

TEST_F(ServerSettingsTest, ServerKeysHaveTheirDefaultsAndComeBackAsSaved)
{
    // A settings file without the keys: PostgreSQL's port, database and user "puyitong".
    const SettingsForm fresh = readSettingsForm(dm().iniPath());
    EXPECT_EQ(fresh.netport, QStringLiteral("5432"));
    EXPECT_EQ(fresh.netdbname, QStringLiteral("puyitong"));
    EXPECT_EQ(fresh.netuser, QStringLiteral("puyitong"));
    const ServerAddress byDefault = serverAddressOf(fresh);
    EXPECT_EQ(byDefault.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(byDefault.port, 5432);

    {
        TsetForm1 w(ctx());
        EXPECT_TRUE(w.remoteChoice()->isVisibleTo(&w));
        w.remoteChoice()->setChecked(true);
        w.edit(QStringLiteral("IPadd"))->setText(QStringLiteral(" 192.168.10.5 "));
        w.edit(QStringLiteral("netport"))->setText(QStringLiteral("6543"));
        w.edit(QStringLiteral("netdbname"))->setText(QStringLiteral("东店"));
        w.edit(QStringLiteral("netuser"))->setText(QStringLiteral("till2"));
        w.edit(QStringLiteral("netpass"))->setText(QStringLiteral("Pg#2026x"));
        ASSERT_TRUE(w.saveAndReturn());
    }
    EXPECT_EQ(feare("bendata"), QStringLiteral("0"));
    EXPECT_EQ(feare("IPadd"), QStringLiteral("192.168.10.5"));
    EXPECT_EQ(feare("netport"), QStringLiteral("6543"));
    EXPECT_EQ(feare("netdbname"), QStringLiteral("东店"));
    EXPECT_EQ(feare("netuser"), QStringLiteral("till2"));
    EXPECT_NE(feare("netpass"), QStringLiteral("Pg#2026x")); // kept scrambled
    EXPECT_EQ(unscrambleStored(feare("netpass")), QStringLiteral("Pg#2026x"));

    const ServerAddress saved = serverAddressOf(readSettingsForm(dm().iniPath()));
    EXPECT_EQ(saved.host, QStringLiteral("192.168.10.5"));
    EXPECT_EQ(saved.port, 6543);
    EXPECT_EQ(saved.database, QStringLiteral("东店"));
    EXPECT_EQ(saved.user, QStringLiteral("till2"));
    EXPECT_EQ(saved.password, QStringLiteral("Pg#2026x"));

    // The dialog opens on the saved server, the panel shown, the password hidden.
    TsetForm1 again(ctx());
    EXPECT_TRUE(again.remoteChoice()->isChecked());
    EXPECT_EQ(again.edit(QStringLiteral("netport"))->text(), QStringLiteral("6543"));
    EXPECT_EQ(again.edit(QStringLiteral("netpass"))->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(again.edit(QStringLiteral("netport"))->isVisibleTo(&again));
    EXPECT_FALSE(again.edit(QStringLiteral("oldKey"))->isVisibleTo(&again));

    // A port edited by hand into no port reads as the default.
    TMyIniFile ini(dm().iniPath());
    ini.writeString(QStringLiteral("feare"), QStringLiteral("netport"), QStringLiteral("70000"));
    ini.updateFile();
    EXPECT_EQ(readSettingsForm(dm().iniPath()).netport, QStringLiteral("5432"));
}

TEST_F(ServerSettingsTest, APortOrAServerFieldThatIsWrongIsRefusedBeforeWriting)
{
    const QByteArray before = iniBytes();
    const struct
    {
        const char *field, *typed, *message;
    } cases[] = {
        {"netport", "54x2", "“端口”必须是整数。"},
        {"netport", "5432.5", "“端口”必须是整数。"},
        {"netport", "0", "“端口”不能小于1。"},
        {"netport", "-1", "“端口”不能小于1。"},
        {"netport", "65536", "“端口”不能大于65535。"},
        {"netport", "99999999999999999999", "“端口”不能大于65535。"},
        {"IPadd", " ", "请填写“服务器IP地址”。设置没有保存。"},
        {"netdbname", "", "请填写“数据库名”。设置没有保存。"},
        {"netuser", "  ", "请填写“用户名”。设置没有保存。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.typed + "'");
        msg::Recorder shown;
        TsetForm1 w(ctx());
        w.remoteChoice()->setChecked(true);
        w.edit(QString::fromLatin1(c.field))->setText(QString::fromLatin1(c.typed));
        EXPECT_FALSE(w.saveAndReturn());
        EXPECT_EQ(shown.shown().size(), 1u);
        EXPECT_EQ(shown.lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(iniBytes(), before);
    }
    // The file's own check refuses the port too; "测试连接" refuses it before any connection.
    SettingsForm form = readSettingsForm(dm().iniPath());
    form.netport = QStringLiteral("65536");
    EXPECT_EQ(writeSettingsForm(dm().iniPath(), form),
              QStringLiteral("“端口”不能大于65535。设置没有保存。"));
    EXPECT_EQ(iniBytes(), before);
    msg::Recorder shown;
    TsetForm1 w(ctx());
    w.edit(QStringLiteral("netport"))->setText(QStringLiteral("0"));
    w.testConnection();
    EXPECT_EQ(shown.lastText(), QStringLiteral("“端口”不能小于1。"));
    // With the local file chosen the server's empty boxes do not stop a save.
    w.localChoice()->setChecked(true);
    w.edit(QStringLiteral("netport"))->setText(QStringLiteral("5432"));
    w.edit(QStringLiteral("netuser"))->clear();
    EXPECT_TRUE(w.saveAndReturn());
}

TEST(ServerProbeTest, TheConnectionStringCarriesEveryValueAsTyped)
{
    ServerAddress server;
    server.host = QStringLiteral(" db.shop.lan ");
    server.port = 6543;
    server.database = QStringLiteral("东店 2");
    server.user = QStringLiteral("o'neil");
    server.password = QStringLiteral("a\\b' c=d");
    const QByteArray conninfo = serverConnectionString(server, 1);
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(conninfo.constData(), &error);
    ASSERT_NE(options, nullptr) << (error ? error : "");
    std::map<std::string, std::string> parsed;
    for (PQconninfoOption *o = options; o->keyword; ++o)
        if (o->val)
            parsed[o->keyword] = o->val;
    PQconninfoFree(options);
    const std::map<std::string, std::string> expected = {
        {"host", "db.shop.lan"},   {"port", "6543"},
        {"dbname", "东店 2"},      {"user", "o'neil"},
        {"password", "a\\b' c=d"}, {"sslmode", "prefer"},
        {"connect_timeout", "2"},  {"application_name", "puyitong"}};
    EXPECT_EQ(parsed, expected);
}

TEST_F(ServerSettingsTest, AClosedPortGivesTheReasonAndNoPassword)
{
    ServerAddress server;
    server.port = closedPort();
    server.password = QStringLiteral("Secret-9911");
    const ProbeResult r = probeServer(server);
    EXPECT_FALSE(r.reached);
    EXPECT_TRUE(r.version.isEmpty());
    EXPECT_FALSE(r.reason.isEmpty());
    EXPECT_FALSE(r.reason.contains(QStringLiteral("Secret-9911")));
    EXPECT_TRUE(probeSummary(r).startsWith(QStringLiteral("无法连接服务器：")));

    // "测试连接" says it as an error, with the reason.
    chooseServer(QStringLiteral("127.0.0.1"), server.port, QStringLiteral("Secret-9911"));
    msg::Recorder shown;
    TsetForm1 w(ctx());
    w.testConnection();
    ASSERT_EQ(shown.shown().size(), 1u);
    EXPECT_EQ(shown.lastCaption(), msg::kError);
    EXPECT_EQ(shown.lastText(), QStringLiteral("无法连接服务器：") + r.reason);
    EXPECT_FALSE(shown.lastText().contains(QStringLiteral("Secret-9911")));
}

TEST_F(ServerSettingsTest, TheStartWithTheServerChosenProbesItAndNeverFallsBackToTheFile)
{
    // The local choice touches no network.
    const DatabaseChoice local = checkDatabaseChoice(dm().iniPath());
    EXPECT_TRUE(local.local);
    EXPECT_FALSE(local.probe.reached);
    EXPECT_TRUE(local.probe.reason.isEmpty());

    const int port = closedPort();
    chooseServer(QStringLiteral("127.0.0.1"), port, QStringLiteral("x"));
    const DatabaseChoice unreachable = checkDatabaseChoice(dm().iniPath());
    EXPECT_FALSE(unreachable.local);
    EXPECT_EQ(unreachable.server.port, port);
    EXPECT_FALSE(unreachable.probe.reached);
    EXPECT_FALSE(unreachable.probe.reason.isEmpty());

    // A server that answers is not opened yet, and says so instead of using the local file.
    DatabaseChoice reached = unreachable;
    reached.probe.reached = true;
    reached.probe.version = QStringLiteral("15.18");
    QString reason;
    EXPECT_FALSE(openServerDatabase(dm(), reached, &reason));
    EXPECT_EQ(reason, QStringLiteral("服务器已应答（PostgreSQL 15.18），但本版本还不能使用网络"
                                     "数据库。请在设置中改用本地数据库。"));
}

// Needs a server: PYT_PG_URL=postgresql://user:password@host:port/database.
TEST(ServerProbeTest, ARealServerAnswersWithItsVersion)
{
    const QUrl url(qEnvironmentVariable("PYT_PG_URL"));
    if (!url.isValid() || url.host().isEmpty())
        GTEST_SKIP() << "PYT_PG_URL is not set";
    ServerAddress server;
    server.host = url.host();
    server.port = url.port(5432);
    server.database = url.path().mid(1);
    server.user = url.userName();
    server.password = url.password();
    const ProbeResult r = probeServer(server);
    ASSERT_TRUE(r.reached) << r.reason.toStdString();
    EXPECT_FALSE(r.version.isEmpty());
    EXPECT_TRUE(
        probeSummary(r).startsWith(QStringLiteral("服务器连接成功，PostgreSQL 版本 ") + r.version));

    // The wrong password is a reason, not a connection.
    server.password += QStringLiteral("-wrong");
    const ProbeResult refused = probeServer(server);
    EXPECT_FALSE(refused.reached);
    EXPECT_FALSE(refused.reason.contains(server.password));
}

// "复制到服务器" copies the open shop into the empty database the boxes name, once.
TEST_F(ServerSettingsTest, TheCopyButtonFillsAnEmptyServerDatabaseOnce)
{
    const QUrl url(qEnvironmentVariable("PYT_PG_URL"));
    if (!url.isValid() || url.host().isEmpty())
        GTEST_SKIP() << "PYT_PG_URL is not set";
    Database admin;
    ASSERT_TRUE(admin.openServer(url.toString())) << admin.lastError().toStdString();
    const QString name = QStringLiteral("pyt_copy_button_%1").arg(QCoreApplication::applicationPid());
    admin.execute(QStringLiteral("drop database if exists ") + name);
    admin.exec(QStringLiteral("create database ") + name);

    chooseServer(url.host(), url.port(5432), url.password());
    {
        TMyIniFile ini(dm().iniPath());
        ini.writeString(QStringLiteral("feare"), QStringLiteral("netdbname"), name);
        ini.writeString(QStringLiteral("feare"), QStringLiteral("netuser"), url.userName());
        ini.updateFile();
    }
    msg::Recorder shown;
    TsetForm1 w(ctx());
    w.copyLocalToServer();
    ASSERT_GE(shown.shown().size(), 2u);
    EXPECT_EQ(shown.shown().front().caption, QStringLiteral("复制到服务器")); // asked first
    EXPECT_TRUE(shown.lastText().startsWith(QStringLiteral("已复制到服务器：")))
        << shown.lastText().toStdString();

    QUrl target = url;
    target.setPath(QStringLiteral("/") + name);
    {
        Database server;
        ASSERT_TRUE(server.openServer(target.toString()));
        for (const char *table : {"Jibenxing", "PASS", "FEICAtype", "zibiaoDanHo"}) {
            const QString count = QStringLiteral("select count(*) from ") + QLatin1String(table);
            EXPECT_EQ(server.scalar(count).toLongLong(), dm().db().scalar(count).toLongLong())
                << table;
        }
    }

    // The second press finds the shop there and refuses.
    shown.clear();
    w.copyLocalToServer();
    EXPECT_EQ(shown.lastCaption(), msg::kError);
    EXPECT_TRUE(shown.lastText().contains(QStringLiteral("已经有铺易通的数据")));
    admin.execute(QStringLiteral("drop database if exists ") + name + QStringLiteral(" with (force)"));
}

} // namespace pyt::testing
