/*
 * Loads and saves the settings dialog's values in the ini file, and also serves the dialog's
 * server address, key change and operation log. readSettingsForm starts from a default
 * SettingsForm and takes each key from the file, putting a default or neutral value in place of an
 * out-of-range port, usage choice, markup or paper width. writeSettingsForm runs every check first
 * and touches the file only after all pass, so a refused value leaves the file as it was. The
 * network password goes through scrambleStored on the way out and unscrambleStored on the way in,
 * so it is in the clear only inside the form.
 */
#include "maint/settings_store.h"

#include "app/myinifile.h"
#include "db/scramble.h"

#include <utility>

namespace pyt {

namespace {
const QString kFeare = QStringLiteral("feare");
const QString kSysini = QStringLiteral("sysini");
const QString kShopSection = QStringLiteral("sajicajing");
const QString kKeySection = QStringLiteral("SaJicajing");
} // namespace

SettingsForm readSettingsForm(const QString &iniPath)
{
    // The member initialisers of a default-built form give the fallback for every key the file
    // lacks.
    const SettingsForm d;
    SettingsForm f;
    TMyIniFile ini(iniPath);
    f.autobak = ini.readBool(kSysini, QStringLiteral("autobak"), d.autobak);
    f.yesprint = ini.readBool(kFeare, QStringLiteral("yesprint"), d.yesprint);
    f.adioata = ini.readBool(kFeare, QStringLiteral("adioata"), d.adioata);
    f.wsan = ini.readString(kFeare, QStringLiteral("wsan"), d.wsan);
    f.bendiama = ini.readString(kShopSection, QStringLiteral("bendiama"), d.bendiama);
    f.cName = ini.readString(kFeare, QStringLiteral("cName"), d.cName);
    f.bendata = ini.readBool(kFeare, QStringLiteral("bendata"), d.bendata);
    f.IPadd = ini.readString(kFeare, QStringLiteral("IPadd"), d.IPadd);
    // The stored value is scrambled, so it is read with an empty fallback and unscrambled; the
    // form holds the clear text.
    f.netpass = unscrambleStored(ini.readString(kFeare, QStringLiteral("netpass"), QString()));
    // A port that is no port falls back to PostgreSQL's own.
    const auto port = parseCount(ini.readString(kFeare, QStringLiteral("netport"), d.netport));
    // An unparsable or out-of-range port, such as "abc" or "70000", becomes d.netport ("5432"); a
    // valid one is rewritten through QString::number.
    f.netport = (port && *port >= kMinServerPort && *port <= kMaxServerPort)
                    ? QString::number(*port)
                    : d.netport;
    f.netdbname = ini.readString(kFeare, QStringLiteral("netdbname"), d.netdbname);
    f.netuser = ini.readString(kFeare, QStringLiteral("netuser"), d.netuser);
    const int usage = ini.readInteger(kFeare, QStringLiteral("zahodan"), 0);
    // Any usage value outside 0–2 becomes 0; for example, a stored 5 reads back as 0.
    f.zahodan = (usage >= 0 && usage <= 2) ? usage : 0;
    // Parses a markup text with Rate and returns its short form; text that does not parse gives
    // the default markup instead.
    const auto markup = [&](const char *key, const QString &otherwise) {
        const auto r = Rate::parse(ini.readString(kFeare, QString::fromLatin1(key), otherwise));
        return r ? r->toShortString() : otherwise;
    };
    f.zwading = markup("zwading", d.zwading);
    f.zwagao = markup("zwagao", d.zwagao);
    f.xiaobiao1 = ini.readString(kFeare, QStringLiteral("xiaobiao1"), d.xiaobiao1);
    f.xiaobiao2 = ini.readString(kFeare, QStringLiteral("xiaobiao2"), d.xiaobiao2);
    f.xiaobiao3 = ini.readString(kFeare, QStringLiteral("xiaobiao3"), d.xiaobiao3);
    f.xiaobiao4 = ini.readString(kFeare, QStringLiteral("xiaobiao4"), d.xiaobiao4);
    f.GongINCName = ini.readString(kFeare, QStringLiteral("GongINCName"), d.GongINCName);
    f.GongINCAdd = ini.readString(kFeare, QStringLiteral("GongINCAdd"), d.GongINCAdd);
    const int paper = ini.readInteger(kFeare, QStringLiteral("xiaopiaoji"), d.xiaopiaoji);
    // Any width other than 58 or 80 becomes 0, the A4 page; for example, a stored 76 reads as 0.
    f.xiaopiaoji = (paper == 58 || paper == 80) ? paper : 0;
    f.xiaopiaodizhi = ini.readString(kFeare, QStringLiteral("xiaopiaodizhi"), d.xiaopiaodizhi);
    f.kaiqianxiang = ini.readBool(kFeare, QStringLiteral("kaiqianxiang"), d.kaiqianxiang);
    return f;
}

QString writeSettingsForm(const QString &iniPath, const SettingsForm &f)
{
    const QString notSaved = QStringLiteral("设置没有保存。");
    // All four checks run before any result is looked at; the first non-empty message, in this
    // order, is returned with notSaved appended.
    for (const QString &problem :
         {checkPercentText(f.zwading, QStringLiteral("“最低价为进货价基础上加”"), kMaxMarkup),
          checkPercentText(f.zwagao, QStringLiteral("“最高价为进货价的基础上加”"), kMaxMarkup),
          checkCountText(f.wsan, QStringLiteral("“商品少于”"), 0, kMaxRestockThreshold),
          checkCountText(f.netport, QStringLiteral("“端口”"), kMinServerPort, kMaxServerPort)})
        if (!problem.isEmpty())
            return problem + notSaved;
    // These parses repeat the ones the checks accepted; their values are held here so they can be
    // written once every other check has passed.
    const Rate low = *Rate::parse(f.zwading);
    const Rate high = *Rate::parse(f.zwagao);
    const int threshold = int(*parseCount(f.wsan));
    // The password is checked whatever database is chosen, so a refused password blocks the save
    // even when the local file is used.
    if (!isStorableKey(f.netpass))
        return kKeyCharactersRefused;
    // The server is only used when chosen; then it needs an address, a database and a user.
    if (!f.bendata)
        for (const auto &[text, field] : {std::pair{f.IPadd, QStringLiteral("“服务器IP地址”")},
                                          std::pair{f.netdbname, QStringLiteral("“数据库名”")},
                                          std::pair{f.netuser, QStringLiteral("“用户名”")}})
            if (text.trimmed().isEmpty())
                return QStringLiteral("请填写%1。").arg(field) + notSaved;
    // Only a 58 or 80 mm receipt printer needs a location; the A4 choice (0) needs none.
    if ((f.xiaopiaoji == 58 || f.xiaopiaoji == 80) && f.xiaopiaodizhi.trimmed().isEmpty())
        return QStringLiteral("请填写小票打印机的“打印机位置”。") + notSaved;

    // Everything above only returns messages; this is the first step that writes to the file.
    TMyIniFile ini(iniPath);
    ini.writeString(kFeare, QStringLiteral("cName"), f.cName);
    ini.writeBool(kSysini, QStringLiteral("autobak"), f.autobak);
    ini.writeBool(kFeare, QStringLiteral("yesprint"), f.yesprint);
    ini.writeBool(kFeare, QStringLiteral("bendata"), f.bendata);
    ini.writeString(kFeare, QStringLiteral("IPadd"), f.IPadd.trimmed());
    ini.writeInteger(kFeare, QStringLiteral("netport"), int(*parseCount(f.netport)));
    ini.writeString(kFeare, QStringLiteral("netdbname"), f.netdbname.trimmed());
    ini.writeString(kFeare, QStringLiteral("netuser"), f.netuser.trimmed());
    // The shop code goes to the shop section, not to feare, and is cut to two characters.
    ini.writeString(kShopSection, QStringLiteral("bendiama"), cutShopCode(f.bendiama));
    ini.writeString(kFeare, QStringLiteral("netpass"), scrambleStored(f.netpass));
    ini.writeString(kFeare, QStringLiteral("xiaobiao1"), f.xiaobiao1);
    ini.writeString(kFeare, QStringLiteral("xiaobiao2"), f.xiaobiao2);
    ini.writeString(kFeare, QStringLiteral("xiaobiao4"), f.xiaobiao4);
    ini.writeString(kFeare, QStringLiteral("GongINCName"), f.GongINCName);
    ini.writeString(kFeare, QStringLiteral("xiaobiao3"), f.xiaobiao3);
    ini.writeString(kFeare, QStringLiteral("GongINCAdd"), f.GongINCAdd);
    ini.writeString(kFeare, QStringLiteral("zwading"), low.toShortString());
    ini.writeString(kFeare, QStringLiteral("zwagao"), high.toShortString());
    ini.writeInteger(kFeare, QStringLiteral("zahodan"), f.zahodan);
    ini.writeBool(kFeare, QStringLiteral("adioata"), f.adioata);
    ini.writeInteger(kFeare, QStringLiteral("wsan"), threshold);
    // The paper width is normalised again here, so any other value is stored as 0.
    ini.writeInteger(kFeare, QStringLiteral("xiaopiaoji"),
                     (f.xiaopiaoji == 58 || f.xiaopiaoji == 80) ? f.xiaopiaoji : 0);
    ini.writeString(kFeare, QStringLiteral("xiaopiaodizhi"), f.xiaopiaodizhi.trimmed());
    ini.writeBool(kFeare, QStringLiteral("kaiqianxiang"), f.kaiqianxiang);
    return {};
}

// The port is set only when it parses and lies in 1–65535; otherwise ServerAddress keeps its own
// default port.
ServerAddress serverAddressOf(const SettingsForm &f)
{
    ServerAddress a;
    a.host = f.IPadd.trimmed();
    if (const auto port = parseCount(f.netport);
        port && *port >= kMinServerPort && *port <= kMaxServerPort)
        a.port = int(*port);
    a.database = f.netdbname.trimmed();
    a.user = f.netuser.trimmed();
    a.password = f.netpass;
    return a;
}

QString cutShopCode(const QString &text)
{
    // For example, "ABC" becomes "AB"; a shorter text is kept whole.
    return text.left(2);
}

// The current key is unscrambled from netsrmiws; when none is stored, the fixed value below stands
// for it. The old key must match it exactly. The new key is written scrambled to bennewpass only,
// and netsrmiws is left unchanged.
KeyChangeResult requestKeyChange(const QString &iniPath, const QString &oldKey,
                                 const QString &newKey)
{
    TMyIniFile ini(iniPath);
    QString current =
        unscrambleStored(ini.readString(kKeySection, QStringLiteral("netsrmiws"), QString()));
    if (current.isEmpty())
        current = QStringLiteral("4739");
    if (oldKey != current)
        return KeyChangeResult::WrongOldKey;
    if (newKey.isEmpty())
        return KeyChangeResult::EmptyNewKey;
    if (!isStorableKey(newKey))
        return KeyChangeResult::BadCharacters;
    ini.writeString(kKeySection, QStringLiteral("bennewpass"), scrambleStored(newKey));
    return KeyChangeResult::Pending;
}

// A database error ends the read quietly, keeping the rows read before it; a failing query gives
// an empty list.
std::vector<OperationLogRow> operationLog(Database &db)
{
    std::vector<OperationLogRow> rows;
    try {
        Statement st(db, QStringLiteral("select ID,zaoxmu,zaoDate,wanlin from Zaorizi"));
        while (st.step())
            rows.push_back({st.integer(0), st.text(1), st.text(2), st.text(3)});
    } catch (const DbError &) {
    }
    return rows;
}

} // namespace pyt
