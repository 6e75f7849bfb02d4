/*
 * Settings dialog over the shop's ini file. It reads a SettingsForm once at construction and
 * builds four tab pages whose edits and checks it stores in maps, keyed by object name or by
 * caption. On "保存返回" it checks the number fields, gathers every widget back into a copy of the
 * form and writes that copy. The network panel's buttons test a sign-in or copy the local database
 * to the server, using the form's current unsaved values. The receipt preview follows the receipt
 * edits live, and the operation log is read from the database each time its tab is opened.
 */
#include "maint/settings_dialog.h"

#include "db/textfmt.h"
#include "maint/copy_to_server.h"
#include "ui/msg.h"
#include "ui/number_box.h"
#include "ui/work_progress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace pyt {

// m_form is read before any page is built, because each page fills its widgets from it.
TsetForm1::TsetForm1(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_form(readSettingsForm(ctx.iniPath()))
{
    setWindowTitle(QStringLiteral("设置"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(640, 470);

    m_pages = new QTabWidget(this);
    m_pages->addTab(buildSystemPage(), QStringLiteral("系统设置"));
    m_pages->addTab(buildPricingPage(), QStringLiteral("销售策略"));
    m_pages->addTab(buildPrintPage(), QStringLiteral("打印设置"));
    m_pages->addTab(buildOtherPage(), QStringLiteral("其它"));
    m_pages->setCurrentIndex(0);
    // Index 3 is the "其它" page. The log is reread on every visit, so entries added since the last
    // visit appear. It is not filled at construction.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 3)
            fillLog();
    });

    auto *save = new QPushButton(QStringLiteral("保存返回"), this);
    save->setObjectName(QStringLiteral("保存返回"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("取消"));
    // The dialog is accepted only after a successful save. A failed check or write leaves it open
    // with the entries kept.
    connect(save, &QPushButton::clicked, this, [this] {
        if (saveAndReturn())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    // The preview is filled once here, because textChanged only fires on later edits.
    // buildPrintPage must already have run, since it creates m_preview and the edits read here.
    updatePreview();
}

// Edits are keyed by their object name, and edit() and collect() look them up by the same string.
QLineEdit *TsetForm1::addEdit(const QString &name, const QString &text)
{
    auto *e = new QLineEdit(text, this);
    e->setObjectName(name);
    m_edits[name] = e;
    return e;
}

// Checks are keyed by their caption text, so check() and collect() must pass exactly the same
// caption.
QCheckBox *TsetForm1::addCheck(const QString &caption, bool on)
{
    auto *c = new QCheckBox(caption, this);
    c->setChecked(on);
    m_checks[caption] = c;
    return c;
}

// Returns null for a name never added. The callers dereference the result directly, so every name
// they use must come from a build function.
QLineEdit *TsetForm1::edit(const QString &name) const
{
    auto it = m_edits.find(name);
    return it == m_edits.end() ? nullptr : it->second;
}

QCheckBox *TsetForm1::check(const QString &name) const
{
    auto it = m_checks.find(name);
    return it == m_checks.end() ? nullptr : it->second;
}

QWidget *TsetForm1::buildSystemPage()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->addWidget(addCheck(QStringLiteral("自动备份数据库文件"), m_form.autobak));
    v->addWidget(addCheck(QStringLiteral("售出商品时打印小票"), m_form.yesprint));
    v->addWidget(addCheck(QStringLiteral("允许使用声音报数功能"), m_form.adioata));

    auto *restock = new QHBoxLayout;
    restock->addWidget(new QLabel(QStringLiteral("商品少于"), page));
    QLineEdit *wsan = addEdit(QStringLiteral("wsan"), m_form.wsan);
    makeCountBox(wsan);
    wsan->setFixedWidth(60);
    restock->addWidget(wsan);
    restock->addWidget(new QLabel(QStringLiteral("自动建议进货(0为不提示)"), page));
    restock->addStretch();
    v->addLayout(restock);

    auto *code = new QHBoxLayout;
    code->addWidget(new QLabel(QStringLiteral("本店代码："), page));
    // Both the stored code and any typed text longer than two characters pass through cutShopCode,
    // matching the "最多两位" label.
    QLineEdit *bendiama = addEdit(QStringLiteral("bendiama"), cutShopCode(m_form.bendiama));
    bendiama->setFixedWidth(60);
    connect(bendiama, &QLineEdit::textChanged, this, [bendiama](const QString &text) {
        if (text.size() > 2)
            bendiama->setText(cutShopCode(text));
    });
    code->addWidget(bendiama);
    code->addWidget(new QLabel(QStringLiteral("最多两位"), page));
    code->addStretch();
    v->addLayout(code);

    auto *dbGroup = new QGroupBox(QStringLiteral("数据库选择"), page);
    auto *dbLayout = new QVBoxLayout(dbGroup);
    auto *shop = new QFormLayout;
    shop->addRow(QStringLiteral("商店名称："), addEdit(QStringLiteral("cName"), m_form.cName));
    dbLayout->addLayout(shop);
    m_local = new QRadioButton(QStringLiteral("使用本地数据库"), dbGroup);
    m_remote = new QRadioButton(QStringLiteral("使用远程服务器数据库"), dbGroup);
    (m_form.bendata ? m_local : m_remote)->setChecked(true);
    auto *choices = new QHBoxLayout;
    choices->addWidget(m_local);
    choices->addWidget(m_remote);
    choices->addStretch();
    dbLayout->addLayout(choices);

    m_localPanel = new QWidget(dbGroup);
    auto *local = new QFormLayout(m_localPanel);
    local->setContentsMargins(0, 0, 0, 0);
    // The key edits start empty and are never saved by collect. They only feed changeKey.
    QLineEdit *oldKey = addEdit(QStringLiteral("oldKey"), QString());
    QLineEdit *newKey = addEdit(QStringLiteral("newKey"), QString());
    oldKey->setEchoMode(QLineEdit::Password);
    newKey->setEchoMode(QLineEdit::Password);
    auto *change = new QPushButton(QStringLiteral("确定修改"), m_localPanel);
    change->setObjectName(QStringLiteral("确定修改"));
    connect(change, &QPushButton::clicked, this, &TsetForm1::changeKey);
    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(newKey);
    keyRow->addWidget(change);
    local->addRow(QStringLiteral("旧密码："), oldKey);
    local->addRow(QStringLiteral("新密码："), keyRow);
    auto *localNote = new QLabel(
        QStringLiteral(
            "本地数据库通过密码加密，有效防止恶意复制数据库打开进行修改数据。注意：数据库"
            "密码一定要记住，否则数据库密码不对再也无法打开数据库了。"),
        m_localPanel);
    localNote->setWordWrap(true);
    localNote->setStyleSheet(QStringLiteral("color: #6a5a2a;"));
    local->addRow(localNote);

    m_networkPanel = new QWidget(dbGroup);
    auto *net = new QFormLayout(m_networkPanel);
    net->setContentsMargins(0, 0, 0, 0);
    auto *hostRow = new QHBoxLayout;
    hostRow->addWidget(addEdit(QStringLiteral("IPadd"), m_form.IPadd), 1);
    hostRow->addWidget(new QLabel(QStringLiteral("端口："), m_networkPanel));
    QLineEdit *port = addEdit(QStringLiteral("netport"), m_form.netport);
    makeCountBox(port);
    port->setFixedWidth(70);
    hostRow->addWidget(port);
    net->addRow(QStringLiteral("服务器IP地址："), hostRow);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(addEdit(QStringLiteral("netdbname"), m_form.netdbname), 1);
    nameRow->addWidget(new QLabel(QStringLiteral("用户名："), m_networkPanel));
    nameRow->addWidget(addEdit(QStringLiteral("netuser"), m_form.netuser), 1);
    net->addRow(QStringLiteral("数据库名："), nameRow);
    QLineEdit *netpass = addEdit(QStringLiteral("netpass"), m_form.netpass);
    netpass->setEchoMode(QLineEdit::Password);
    auto *test = new QPushButton(QStringLiteral("测试连接"), m_networkPanel);
    test->setObjectName(QStringLiteral("测试连接"));
    connect(test, &QPushButton::clicked, this, &TsetForm1::testConnection);
    auto *copy = new QPushButton(QStringLiteral("复制到服务器"), m_networkPanel);
    copy->setObjectName(QStringLiteral("复制到服务器"));
    copy->setToolTip(QStringLiteral("把本地数据库复制到这个服务器上的空数据库"));
    connect(copy, &QPushButton::clicked, this, &TsetForm1::copyLocalToServer);
    auto *passRow = new QHBoxLayout;
    passRow->addWidget(netpass, 1);
    passRow->addWidget(test);
    passRow->addWidget(copy);
    net->addRow(QStringLiteral("连接服务器密码："), passRow);
    auto *netNote = new QLabel(
        QStringLiteral(
            "使用远程数据库服务，数据库可以放在别的专用服务器上，这样可以多个商店共享远程"
            "数据库，这个功能特实用于多个商店场合，如连锁店，大型商店等。"),
        m_networkPanel);
    netNote->setWordWrap(true);
    net->addRow(netNote);

    // Both buttons share dbGroup as parent, so they exclude each other. Choosing m_local therefore
    // also toggles m_remote and reaches this handler.
    auto showPanels = [this] {
        m_localPanel->setVisible(!m_remote->isChecked());
        m_networkPanel->setVisible(m_remote->isChecked());
    };
    connect(m_remote, &QRadioButton::toggled, this, showPanels);
    // Run once now, so the panels match the initial choice before any toggle.
    showPanels();
    dbLayout->addWidget(m_localPanel);
    dbLayout->addWidget(m_networkPanel);
    v->addWidget(dbGroup);

    auto *usage = new QGroupBox(QStringLiteral("使用类型"), page);
    auto *usageLayout = new QVBoxLayout(usage);
    const QString usageCaptions[3] = {QStringLiteral("保修类(家用电器、电脑店）"),
                                      QStringLiteral("杂货店类"), QStringLiteral("服装类")};
    for (int i = 0; i < 3; ++i) {
        m_usage[i] = new QRadioButton(usageCaptions[i], usage);
        usageLayout->addWidget(m_usage[i]);
    }
    // zahodan picks one of the three buttons, 0–2. The group is hidden, but its choice still goes
    // back through collect.
    m_usage[m_form.zahodan]->setChecked(true);
    usage->setVisible(false);
    v->addWidget(usage);
    v->addStretch();
    return page;
}

QWidget *TsetForm1::buildPricingPage()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    // The key both names the edit and selects which form field fills it.
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("最低价为进货价基础上加："), QStringLiteral("zwading")},
        {QStringLiteral("最高价为进货价的基础上加："), QStringLiteral("zwagao")}};
    for (const auto &[caption, key] : rows) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(caption, page));
        QLineEdit *e =
            addEdit(key, key == QLatin1String("zwading") ? m_form.zwading : m_form.zwagao);
        e->setFixedWidth(80);
        // Uses the same kMaxMarkup limit that saveAndReturn checks.
        makePercentBox(e, kMaxMarkup);
        row->addWidget(e);
        row->addWidget(new QLabel(QStringLiteral("%"), page));
        row->addStretch();
        v->addLayout(row);
    }
    v->addStretch();
    return page;
}

QWidget *TsetForm1::buildPrintPage()
{
    auto *page = new QWidget(this);
    auto *h = new QHBoxLayout(page);
    auto *receipt = new QGroupBox(QStringLiteral("售货小票"), page);
    auto *form = new QFormLayout(receipt);
    form->addRow(QStringLiteral("小票标题："),
                 addEdit(QStringLiteral("xiaobiao1"), m_form.xiaobiao1));
    form->addRow(QStringLiteral("欢迎词："),
                 addEdit(QStringLiteral("xiaobiao2"), m_form.xiaobiao2));
    form->addRow(QStringLiteral("公司电话："),
                 addEdit(QStringLiteral("xiaobiao3"), m_form.xiaobiao3));
    form->addRow(QStringLiteral("注意事项："),
                 addEdit(QStringLiteral("xiaobiao4"), m_form.xiaobiao4));
    form->addRow(QStringLiteral("公司名或店名："),
                 addEdit(QStringLiteral("GongINCName"), m_form.GongINCName));
    form->addRow(QStringLiteral("公司地址："),
                 addEdit(QStringLiteral("GongINCAdd"), m_form.GongINCAdd));
    // Every receipt edit refreshes the preview, although updatePreview shows only the four
    // xiaobiao lines.
    for (const char *key :
         {"xiaobiao1", "xiaobiao2", "xiaobiao3", "xiaobiao4", "GongINCName", "GongINCAdd"})
        connect(edit(QString::fromLatin1(key)), &QLineEdit::textChanged, this,
                &TsetForm1::updatePreview);
    auto *left = new QVBoxLayout;
    left->addWidget(receipt);
    left->addWidget(buildReceiptPrinterGroup(page));
    left->addStretch();
    h->addLayout(left, 3);

    auto *previewGroup = new QGroupBox(QStringLiteral("小票预览"), page);
    auto *pv = new QVBoxLayout(previewGroup);
    auto *paper = new QFrame(previewGroup);
    paper->setObjectName(QStringLiteral("paper"));
    paper->setStyleSheet(QStringLiteral(
        "#paper { background: white; border: 1px dashed #9aa5b1; } QLabel { color: #222; }"));
    auto *lines = new QVBoxLayout(paper);
    for (int i = 0; i < 4; ++i) {
        m_preview[i] = new QLabel(paper);
        m_preview[i]->setWordWrap(true);
        lines->addWidget(m_preview[i]);
        if (i == 0) {
            m_preview[0]->setAlignment(Qt::AlignHCenter);
            QFont f = m_preview[0]->font();
            f.setBold(true);
            m_preview[0]->setFont(f);
            auto *rule = new QLabel(QStringLiteral("- - - - - - - - - - - - - - - -"), paper);
            rule->setStyleSheet(QStringLiteral("color: #9aa5b1;"));
            lines->addWidget(rule);
        }
    }
    lines->addStretch();
    pv->addWidget(paper);
    h->addWidget(previewGroup, 2);
    return page;
}

QWidget *TsetForm1::buildReceiptPrinterGroup(QWidget *page)
{
    auto *group = new QGroupBox(QStringLiteral("小票打印机"), page);
    auto *form = new QFormLayout(group);
    m_paper = new QComboBox(group);
    m_paper->addItem(QStringLiteral("A4 页面（预览后打印）"), 0);
    m_paper->addItem(QStringLiteral("58 毫米热敏打印机"), 58);
    m_paper->addItem(QStringLiteral("80 毫米热敏打印机"), 80);
    // findData gives -1 for a stored value other than 0, 58 or 80. max turns that into index 0,
    // the A4 choice.
    m_paper->setCurrentIndex(std::max(0, m_paper->findData(m_form.xiaopiaoji)));
    form->addRow(QStringLiteral("小票打印机："), m_paper);
    QLineEdit *where = addEdit(QStringLiteral("xiaopiaodizhi"), m_form.xiaopiaodizhi);
    where->setPlaceholderText(QStringLiteral("/dev/usb/lp0 或 192.168.1.100:9100"));
    where->setToolTip(QStringLiteral("USB 打印机：/dev/usb/lp0\n网络打印机：192.168.1.100:9100\n"
                                     "CUPS 队列（原始模式）：cups:队列名"));
    form->addRow(QStringLiteral("打印机位置："), where);
    QCheckBox *drawer = addCheck(QStringLiteral("现金结账时打开钱箱"), m_form.kaiqianxiang);
    form->addRow(drawer);
    // The place and the drawer only mean something for a narrow printer.
    const auto follow = [this, where, drawer] {
        // The combo's data is 0 for A4 and the paper width in millimetres for the thermal
        // printers, so any nonzero value means narrow.
        const bool narrow = m_paper->currentData().toInt() != 0;
        where->setEnabled(narrow);
        drawer->setEnabled(narrow);
    };
    connect(m_paper, &QComboBox::currentIndexChanged, this, follow);
    // Run once so the enabled state matches the stored choice.
    follow();
    return group;
}

QWidget *TsetForm1::buildOtherPage()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    auto *group = new QGroupBox(QStringLiteral("操作日志"), page);
    auto *g = new QVBoxLayout(group);
    // Four columns. Rows are created by fillLog.
    m_log = new QTableWidget(0, 4, group);
    m_log->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("操作项目"),
                                      QStringLiteral("操作时间"), QStringLiteral("管理员")});
    m_log->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_log->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_log->verticalHeader()->hide();
    m_log->horizontalHeader()->setStretchLastSection(true);
    g->addWidget(m_log);
    v->addWidget(group);
    return page;
}

void TsetForm1::fillLog()
{
    const auto rows = operationLog(m_ctx.db());
    // Setting the row count first makes the rows exist for setItem. It also drops surplus rows
    // from an earlier, longer fill.
    m_log->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const OperationLogRow &row = rows[size_t(r)];
        const QString cells[] = {QString::number(row.id), row.item, row.when, row.user};
        for (int c = 0; c < 4; ++c)
            m_log->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

void TsetForm1::updatePreview()
{
    m_preview[0]->setText(edit(QStringLiteral("xiaobiao1"))->text());
    m_preview[1]->setText(edit(QStringLiteral("xiaobiao2"))->text());
    // The "电话：" prefix appears only in the preview. The saved field keeps the bare text.
    m_preview[2]->setText(QStringLiteral("电话：") + edit(QStringLiteral("xiaobiao3"))->text());
    m_preview[3]->setText(edit(QStringLiteral("xiaobiao4"))->text());
}

SettingsForm TsetForm1::collect() const
{
    // Starting from m_form keeps any field that no widget shows unchanged in the form that is
    // written.
    SettingsForm f = m_form;
    f.cName = edit(QStringLiteral("cName"))->text();
    f.autobak = check(QStringLiteral("自动备份数据库文件"))->isChecked();
    f.yesprint = check(QStringLiteral("售出商品时打印小票"))->isChecked();
    f.adioata = check(QStringLiteral("允许使用声音报数功能"))->isChecked();
    f.bendata = m_local->isChecked();
    f.IPadd = edit(QStringLiteral("IPadd"))->text();
    f.bendiama = edit(QStringLiteral("bendiama"))->text();
    f.netpass = edit(QStringLiteral("netpass"))->text();
    f.netport = edit(QStringLiteral("netport"))->text();
    f.netdbname = edit(QStringLiteral("netdbname"))->text();
    f.netuser = edit(QStringLiteral("netuser"))->text();
    // Fills each xiaobiao field from the edit of the same name.
    for (const char *key : {"xiaobiao1", "xiaobiao2", "xiaobiao3", "xiaobiao4"}) {
        const QString text = edit(QString::fromLatin1(key))->text();
        if (qstrcmp(key, "xiaobiao1") == 0)
            f.xiaobiao1 = text;
        else if (qstrcmp(key, "xiaobiao2") == 0)
            f.xiaobiao2 = text;
        else if (qstrcmp(key, "xiaobiao3") == 0)
            f.xiaobiao3 = text;
        else
            f.xiaobiao4 = text;
    }
    f.GongINCName = edit(QStringLiteral("GongINCName"))->text();
    f.GongINCAdd = edit(QStringLiteral("GongINCAdd"))->text();
    f.zwading = edit(QStringLiteral("zwading"))->text();
    f.zwagao = edit(QStringLiteral("zwagao"))->text();
    // If no usage button is checked, zahodan keeps m_form's value.
    for (int i = 0; i < 3; ++i)
        if (m_usage[i]->isChecked())
            f.zahodan = i;
    f.wsan = edit(QStringLiteral("wsan"))->text();
    // Saves 0, 58 or 80 from the combo's data.
    f.xiaopiaoji = m_paper->currentData().toInt();
    // Only the printer address is trimmed. Every other text is saved as typed.
    f.xiaopiaodizhi = edit(QStringLiteral("xiaopiaodizhi"))->text().trimmed();
    f.kaiqianxiang = check(QStringLiteral("现金结账时打开钱箱"))->isChecked();
    return f;
}

bool TsetForm1::saveAndReturn()
{
    // All four fields are checked before ok() is asked, and nothing is written unless every check
    // passes.
    FormCheck check(this);
    check.percent(edit(QStringLiteral("zwading")), QStringLiteral("“最低价为进货价基础上加”"),
                  kMaxMarkup);
    check.percent(edit(QStringLiteral("zwagao")), QStringLiteral("“最高价为进货价的基础上加”"),
                  kMaxMarkup);
    check.count(edit(QStringLiteral("wsan")), QStringLiteral("“商品少于”"), 0,
                kMaxRestockThreshold);
    check.count(edit(QStringLiteral("netport")), QStringLiteral("“端口”"), kMinServerPort,
                kMaxServerPort);
    if (!check.ok())
        return false;
    // writeSettingsForm returns empty text on success. Otherwise its text is shown and the dialog
    // stays open.
    const QString problem = writeSettingsForm(m_ctx.iniPath(), collect());
    if (!problem.isEmpty()) {
        msg::info(this, problem);
        return false;
    }
    return true;
}

void TsetForm1::testConnection()
{
    // Only the port is checked. The test uses unsaved values from collect, so it can pass for
    // settings that are then cancelled.
    FormCheck check(this);
    check.count(edit(QStringLiteral("netport")), QStringLiteral("“端口”"), kMinServerPort,
                kMaxServerPort);
    if (!check.ok())
        return;
    const ServerAddress server = serverAddressOf(collect());
    // probeServer blocks this thread until libpq answers or the timeout passes, so the wait cursor
    // is set around it and restored afterwards.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const ProbeResult result = probeServer(server);
    QGuiApplication::restoreOverrideCursor();
    if (result.reached)
        msg::info(this, probeSummary(result));
    else
        msg::error(this, probeSummary(result));
}

void TsetForm1::copyLocalToServer()
{
    FormCheck check(this);
    check.count(edit(QStringLiteral("netport")), QStringLiteral("“端口”"), kMinServerPort,
                kMaxServerPort);
    if (!check.ok())
        return;
    // Asks before anything is opened. Declining leaves everything untouched.
    if (!msg::ask(this, QStringLiteral("把本地数据库复制到服务器上的空数据库吗？本地文件不会改动。"),
                  QStringLiteral("复制到服务器")))
        return;
    // The open local file when the program runs on it, else the file opened for the copy.
    Database own;
    Database *local = &own;
    // Reuses the running database when it is a local file that is open. Otherwise the shop file is
    // opened into own, which lives until this method returns, so local stays valid throughout.
    if (m_ctx.db().isOpen() && !m_ctx.db().isServer()) {
        local = &m_ctx.db();
    } else if (const QString problem = openShopFileForCopy(own, m_ctx.programDir());
               !problem.isEmpty()) {
        msg::error(this, problem);
        return;
    }
    Database server;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Connects with the form's current, unsaved server values.
    const bool connected = server.openServer(
        QString::fromUtf8(serverConnectionString(serverAddressOf(collect()))));
    QGuiApplication::restoreOverrideCursor();
    if (!connected) {
        msg::error(this, QStringLiteral("无法连接服务器：") + server.lastError());
        return;
    }
    CopyResult result;
    {
        WorkProgress window(QStringLiteral("复制到服务器"),
                            QStringLiteral("正在把本地数据库复制到服务器……"), this);
        result = pyt::copyToServer(*local, server,
                                   [&window](const QString &table, qint64 done, qint64 total) {
                                       // done == 0 marks the start of a table and begins a new
                                       // step whose maximum is that table's row count. The maximum
                                       // is at least 1, so an empty table still has a range.
                                       // setValue's result is handed back to copyToServer.
                                       if (done == 0)
                                           window.step(QStringLiteral("复制表 %1（%2 行）")
                                                           .arg(table)
                                                           .arg(total),
                                                       int(qMax<qint64>(total, 1)), true);
                                       return window.setValue(int(done));
                                   });
    }
    // Copied and Cancelled are reported as information. Every other outcome is reported as an
    // error.
    if (result.outcome == CopyResult::Outcome::Copied ||
        result.outcome == CopyResult::Outcome::Cancelled)
        msg::info(this, result.message);
    else
        msg::error(this, result.message);
}

void TsetForm1::changeKey()
{
    const QString oldKey = edit(QStringLiteral("oldKey"))->text();
    const QString newKey = edit(QStringLiteral("newKey"))->text();
    // The key edits are cleared only on Pending, so after a refusal the typed text stays for
    // correction.
    switch (requestKeyChange(m_ctx.iniPath(), oldKey, newKey)) {
    case KeyChangeResult::WrongOldKey:
        msg::info(this, QStringLiteral("旧的密码不对，不能修改!!"));
        break;
    case KeyChangeResult::EmptyNewKey:
        msg::info(this, QStringLiteral("新密码不能为空，数据库密码没有修改。"));
        break;
    case KeyChangeResult::BadCharacters:
        msg::info(this, kKeyCharactersRefused);
        break;
    case KeyChangeResult::Pending:
        edit(QStringLiteral("oldKey"))->clear();
        edit(QStringLiteral("newKey"))->clear();
        msg::info(this,
                  QStringLiteral("需要退出集中管理器才能修改成功!!，修改后一定要记住密码。以备以"
                                 "后使用，如果密码忘记数据库将永久损坏!!"));
        break;
    }
}

} // namespace pyt
