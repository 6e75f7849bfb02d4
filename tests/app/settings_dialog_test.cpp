// The settings dialog against the settings file: cancel, save, bad numbers, the key change.

#include "app/myinifile.h"
#include "common/fixture.h"
#include "db/scramble.h"
#include "maint/settings_dialog.h"
#include "ui/msg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace pyt::testing {

namespace {

class SettingsDialogTest : public HomeFixture
{
protected:
    QByteArray iniBytes()
    {
        QFile f(dm().iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(SettingsDialogTest, CancelLeavesTheFileByteForByte)
{
    const QByteArray before = iniBytes();
    ASSERT_FALSE(before.isEmpty());
    {
        TsetForm1 w(ctx());
        w.edit(QStringLiteral("cName"))->setText(QStringLiteral("别的店"));
        w.reject();
    }
    EXPECT_EQ(iniBytes(), before);
}

TEST_F(SettingsDialogTest, SaveWithoutEditsWritesEveryKey)
{
    const QString netPass =
        unscrambleStored(TMyIniFile(dm().iniPath())
                             .readString(QStringLiteral("feare"), QStringLiteral("netpass"), {}));
    {
        TsetForm1 w(ctx());
        ASSERT_TRUE(w.saveAndReturn());
    }
    TMyIniFile ini(dm().iniPath());
    const QStringList feare = ini.keys(QStringLiteral("feare"));
    const QStringList expectedFeare = {
        "cName",     "yesprint",  "bendata",   "IPadd",       "netport",    "netdbname",
        "netuser",   "netpass",   "xiaobiao1", "xiaobiao2",   "xiaobiao4",  "GongINCName",
        "xiaobiao3", "GongINCAdd", "zwading",  "zwagao",      "zahodan",    "adioata",
        "wsan",      "xiaopiaoji", "xiaopiaodizhi", "kaiqianxiang"};
    for (const QString &key : expectedFeare)
        EXPECT_TRUE(feare.contains(key, Qt::CaseInsensitive)) << key.toStdString();
    EXPECT_EQ(feare.size(), expectedFeare.size());
    EXPECT_EQ(ini.keys(QStringLiteral("sysini")), QStringList{QStringLiteral("autobak")});
    EXPECT_TRUE(ini.valueExists(QStringLiteral("sajicajing"), QStringLiteral("bendiama")));

    EXPECT_EQ(ini.readString(QStringLiteral("feare"), QStringLiteral("cName"), {}),
              QStringLiteral("晓舟"));
    EXPECT_EQ(ini.readString(QStringLiteral("feare"), QStringLiteral("xiaobiao2"), {}),
              QStringLiteral("谢谢惠顾\u3000\u3000欢迎下次光临"));
    EXPECT_EQ(ini.readFloat(QStringLiteral("feare"), QStringLiteral("zwagao"), 0), 200);
    EXPECT_EQ(ini.readInteger(QStringLiteral("feare"), QStringLiteral("wsan"), -1), 0);
    EXPECT_EQ(ini.readString(QStringLiteral("sajicajing"), QStringLiteral("bendiama"), {}),
              QStringLiteral("WQ"));
    const QString stored = ini.readString(QStringLiteral("feare"), QStringLiteral("netpass"), {});
    EXPECT_NE(stored, netPass); // kept scrambled
    EXPECT_EQ(unscrambleStored(stored), netPass);
}

TEST_F(SettingsDialogTest, ShopCodeKeepsTwoCharactersAndEditsReachTheFile)
{
    TsetForm1 w(ctx());
    w.edit(QStringLiteral("bendiama"))->setText(QStringLiteral("ABC"));
    EXPECT_EQ(w.edit(QStringLiteral("bendiama"))->text(), QStringLiteral("AB"));
    w.edit(QStringLiteral("xiaobiao1"))->setText(QStringLiteral("新标题"));
    EXPECT_EQ(w.previewLine(0)->text(), QStringLiteral("新标题"));
    w.check(QStringLiteral("售出商品时打印小票"))->setChecked(true);
    w.edit(QStringLiteral("zwading"))->setText(QStringLiteral("12.5"));
    ASSERT_TRUE(w.saveAndReturn());
    TMyIniFile ini(dm().iniPath());
    EXPECT_EQ(ini.readString(QStringLiteral("SaJicajing"), QStringLiteral("bendiama"), {}),
              QStringLiteral("AB"));
    EXPECT_TRUE(ini.readBool(QStringLiteral("feare"), QStringLiteral("yesprint"), false));
    EXPECT_DOUBLE_EQ(ini.readFloat(QStringLiteral("feare"), QStringLiteral("zwading"), 0), 12.5);
}

TEST_F(SettingsDialogTest, ReceiptPrinterChoicesReachTheFileAndTheTill)
{
    {
        TsetForm1 w(ctx());
        EXPECT_EQ(w.paperBox()->currentData().toInt(), 0);
        EXPECT_FALSE(w.edit(QStringLiteral("xiaopiaodizhi"))->isEnabled());
        EXPECT_FALSE(w.check(QStringLiteral("现金结账时打开钱箱"))->isEnabled());
        EXPECT_TRUE(w.check(QStringLiteral("现金结账时打开钱箱"))->isChecked());

        // A narrow printer without a place is refused, nothing written.
        const QByteArray before = iniBytes();
        msg::Recorder shown;
        w.paperBox()->setCurrentIndex(w.paperBox()->findData(58));
        EXPECT_TRUE(w.edit(QStringLiteral("xiaopiaodizhi"))->isEnabled());
        EXPECT_FALSE(w.saveAndReturn());
        EXPECT_EQ(shown.lastText(),
                  QStringLiteral("请填写小票打印机的“打印机位置”。设置没有保存。"));
        EXPECT_EQ(iniBytes(), before);

        w.paperBox()->setCurrentIndex(w.paperBox()->findData(80));
        w.edit(QStringLiteral("xiaopiaodizhi"))->setText(QStringLiteral(" 192.168.1.50:9100 "));
        w.check(QStringLiteral("现金结账时打开钱箱"))->setChecked(false);
        ASSERT_TRUE(w.saveAndReturn());
    }
    const AppSettings loaded = loadSettings(dm().iniPath());
    EXPECT_EQ(loaded.receiptPaper, 80);
    EXPECT_EQ(loaded.receiptPrinter, QStringLiteral("192.168.1.50:9100"));
    EXPECT_FALSE(loaded.drawerOnCash);
    TsetForm1 again(ctx());
    EXPECT_EQ(again.paperBox()->currentData().toInt(), 80);
    EXPECT_FALSE(again.check(QStringLiteral("现金结账时打开钱箱"))->isChecked());
}

TEST_F(SettingsDialogTest, ANumberThatIsNotANumberKeepsTheDialogAndTheFile)
{
    const QByteArray before = iniBytes();
    const struct
    {
        const char *field, *typed, *message;
    } cases[] = {
        {"zwading", "1x", "“最低价为进货价基础上加”必须是数字。"},
        {"zwading", "nan", "“最低价为进货价基础上加”必须是数字。"},
        {"zwading", "-5", "“最低价为进货价基础上加”必须在0到9999.99之间。"},
        {"zwagao", "inf", "“最高价为进货价的基础上加”必须是数字。"},
        {"zwagao", "1e308", "“最高价为进货价的基础上加”必须是数字。"},
        {"zwagao", "10000", "“最高价为进货价的基础上加”必须在0到9999.99之间。"},
        {"wsan", "1x", "“商品少于”必须是整数。"},
        {"wsan", "-1", "“商品少于”不能小于0。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        msg::Recorder shown;
        TsetForm1 w(ctx());
        w.edit(QStringLiteral("cName"))->setText(QStringLiteral("别的店"));
        w.edit(QString::fromLatin1(c.field))->setText(QString::fromLatin1(c.typed));
        EXPECT_FALSE(w.saveAndReturn());
        EXPECT_EQ(shown.shown().size(), 1u);
        EXPECT_EQ(shown.lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(iniBytes(), before);
    }
    // The file's own check says the same when the dialog is not there to ask.
    SettingsForm form = readSettingsForm(dm().iniPath());
    form.zwading = QStringLiteral("nan");
    EXPECT_EQ(writeSettingsForm(dm().iniPath(), form),
              QStringLiteral("“最低价为进货价基础上加”必须是数字。设置没有保存。"));
    EXPECT_EQ(iniBytes(), before);
}

TEST_F(SettingsDialogTest, ANetworkPasswordThatCannotComeBackIsRefusedBeforeWriting)
{
    const QByteArray before = iniBytes();
    for (const char *typed : {"铺易通2026", "with space"}) {
        SCOPED_TRACE(typed);
        msg::Recorder shown;
        TsetForm1 w(ctx());
        w.edit(QStringLiteral("cName"))->setText(QStringLiteral("别的店"));
        w.edit(QStringLiteral("netpass"))->setText(QString::fromUtf8(typed));
        EXPECT_FALSE(w.saveAndReturn());
        EXPECT_EQ(shown.lastText(), QStringLiteral("密码只能用英文字母、数字和符号。"));
        EXPECT_EQ(iniBytes(), before);
    }
}

TEST_F(SettingsDialogTest, DatabaseKeyChange)
{
    struct Case
    {
        const char *name;
        const char *oldKey;
        const char *newKey;
        const char *message;
        bool pending;
    } const cases[] = {
        {"wrong old key", "4739", "n3w", "旧的密码不对，不能修改!!", false},
        {"empty new key", "rova628tqe", "", "新密码不能为空，数据库密码没有修改。", false},
        {"Chinese new key", "rova628tqe", "铺易通2026", "密码只能用英文字母、数字和符号。", false},
        {"Latin-1 new key", "rova628tqe", "caf\u00E9\u00FF", "密码只能用英文字母、数字和符号。",
         false},
        {"accepted", "rova628tqe", "n3w",
         "需要退出集中管理器才能修改成功!!"
         "，修改后一定要记住密码。以备以后使用，如果密码忘记数据库将"
         "永久损坏!!",
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        msg::Recorder shown;
        TsetForm1 w(ctx());
        w.edit(QStringLiteral("oldKey"))->setText(QString::fromUtf8(c.oldKey));
        w.edit(QStringLiteral("newKey"))->setText(QString::fromUtf8(c.newKey));
        w.changeKey();
        EXPECT_EQ(shown.lastText(), QString::fromUtf8(c.message));
        const QString pending =
            TMyIniFile(dm().iniPath())
                .readString(QStringLiteral("SaJicajing"), QStringLiteral("bennewpass"), {});
        EXPECT_EQ(unscrambleStored(pending), c.pending ? QStringLiteral("n3w") : QString());
    }
    // The next start applies the pending key.
    restart();
    EXPECT_TRUE(TMyIniFile(dm().iniPath())
                    .readString(QStringLiteral("SaJicajing"), QStringLiteral("bennewpass"), {})
                    .isEmpty());
    EXPECT_EQ(unscrambleStored(
                  TMyIniFile(dm().iniPath())
                      .readString(QStringLiteral("SaJicajing"), QStringLiteral("netsrmiws"), {})),
              QStringLiteral("n3w"));
}

} // namespace pyt::testing
