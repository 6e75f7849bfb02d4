/*
 * Edits the employee table through a toolbar of actions, a form of captioned edits, a grid of all
 * employees and a list of right check boxes. Choosing a grid row loads that employee into the form
 * and the rights, and draws a Code 128 picture of the login name. Add and modify build an Employee
 * from the form, hand it to Employees together with the typed password, and refresh the grid.
 * Edits are looked up by caption through m_fields. However the dialog closes, done first makes
 * sure some account still holds every right.
 */
#include "people/jibenxing_window.h"

#include "db/textfmt.h"
#include "labels/label_print_window.h"
#include "labels/label_text.h"
#include "people/rights.h"
#include "print/table_print_form.h"
#include "ui/data_grid.h"
#include "ui/msg.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <zint.h>

namespace pyt {

namespace {

// The form's order. Both the layout and the tab order follow it, and the first seven captions also
// make up the Enter chain. Captions serve as the edits' object names and as the keys of m_fields,
// so they must match the texts passed to field().
const char *const kFieldCaptions[] = {"职工编号：", "职工姓名：", "简名：", "所在部门：",
                                      "联系电话：", "手机：",     "QQ号：", "备注：",
                                      "登录账号：", "登录密码："};

// The column each form field fills.
QString fieldColumn(const QString &caption)
{
    // The password caption has no column, so it maps to an empty name and gets no maximum length.
    static const std::pair<const char *, const char *> columns[] = {
        {"职工编号：", "cbiho"},  {"职工姓名：", "cName"},  {"简名：", "cjiName"},
        {"所在部门：", "cBumei"}, {"联系电话：", "cTilew"}, {"手机：", "csaoTilew"},
        {"QQ号：", "cQQhao"},     {"备注：", "bazu"},       {"登录账号：", "denNAME"}};
    for (const auto &[c, column] : columns)
        if (caption == QString::fromUtf8(c))
            return QLatin1String(column);
    return {};
}

// Code 128 of the login name, bars one module wide, the text under them.
QImage code128Image(const QString &text)
{
    // A null image is returned when the symbol cannot be created or encoding fails.
    QImage image;
    zint_symbol *symbol = ZBarcode_Create();
    if (!symbol)
        return image;
    symbol->symbology = BARCODE_CODE128;
    symbol->height = 30;
    symbol->scale = 1;
    symbol->show_hrt = 1;
    // Encodes Latin-1 bytes; characters outside Latin-1 become '?', which is one reason login
    // names are held to ASCII letters and digits.
    const QByteArray data = text.toLatin1();
    if (ZBarcode_Encode_and_Buffer(symbol,
                                   reinterpret_cast<const unsigned char *>(data.constData()),
                                   int(data.size()), 0) < ZINT_ERROR &&
        symbol->bitmap) {
        // The bitmap has three bytes per pixel, so each row is bitmap_width*3 bytes long. copy()
        // makes the image own its pixels before ZBarcode_Delete frees the bitmap.
        image = QImage(symbol->bitmap, symbol->bitmap_width, symbol->bitmap_height,
                       symbol->bitmap_width * 3, QImage::Format_RGB888)
                    .copy();
    }
    ZBarcode_Delete(symbol);
    return image;
}

} // namespace

TJibenxingForm1::TJibenxingForm1(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_employees(ctx.db())
{
    setWindowTitle(QStringLiteral("职员情况："));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(980, 680);

    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(tools->addAction(QStringLiteral("添加")), &QAction::triggered, this,
            &TJibenxingForm1::addEmployee);
    connect(tools->addAction(QStringLiteral("修改")), &QAction::triggered, this,
            &TJibenxingForm1::modifyEmployee);
    connect(tools->addAction(QStringLiteral("删除")), &QAction::triggered, this,
            &TJibenxingForm1::deleteEmployee);
    connect(tools->addAction(QStringLiteral("清除密码")), &QAction::triggered, this,
            &TJibenxingForm1::clearPassword);
    tools->addAction(QStringLiteral("查找")); // the shop never had a search here
    connect(tools->addAction(QStringLiteral("打印")), &QAction::triggered, this,
            &TJibenxingForm1::printEmployees);
    connect(tools->addAction(QStringLiteral("关闭")), &QAction::triggered, this, &QDialog::reject);
    auto *spacer = new QWidget(tools);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(spacer);
    m_barcode = new QLabel(tools);
    // As tall as any code drawn later, so choosing an employee does not push the form down.
    m_barcode->setMinimumSize(180, qMax(50, code128Image(QStringLiteral("0")).height()));
    m_barcode->setAlignment(Qt::AlignCenter);
    tools->addWidget(m_barcode);
    // The lambda calls printCard with no callback, so the print window is shown modally.
    QAction *card = tools->addAction(QStringLiteral("打印条码"), this, [this] { printCard(); });
    card->setToolTip(QStringLiteral("打印管理员账号条码"));
    card->setObjectName(QStringLiteral("printCardButton"));

    auto *form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    int slot = 0;
    // Lays out three caption-and-editor pairs per grid row: slot n goes to row n/3, with the label
    // in column (n%3)*2 and the editor beside it. For example, slot 7 lands on row 2, columns 2
    // and 3.
    auto place = [&](const QString &caption, QWidget *editor) {
        const int row = slot / 3;
        const int col = (slot % 3) * 2;
        form->addWidget(new QLabel(caption, this), row, col, Qt::AlignRight);
        form->addWidget(editor, row, col + 1);
        ++slot;
    };
    for (const char *c : kFieldCaptions) {
        const QString caption = QString::fromUtf8(c);
        // The date picker is placed just before 备注, so it takes slot 7 and 备注 takes slot 8. The
        // ten edits plus the date fill eleven slots over four rows.
        if (caption == QStringLiteral("备注："))
            place(QStringLiteral("参加工作时间："), m_date);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(caption);
        // The password edit hides its text and has no length limit. The other edits are limited to
        // their column's width, and a width of 0 leaves Qt's default.
        if (caption == QStringLiteral("登录密码："))
            edit->setEchoMode(QLineEdit::Password);
        else if (const int width = Employees::fieldWidth(fieldColumn(caption)); width > 0)
            edit->setMaxLength(width);
        m_fields[caption] = edit;
        place(caption, edit);
    }
    // Tab order: the form's own order, the date picker between "QQ号：" and "备注：".
    QWidget *previous = nullptr;
    for (const char *c : kFieldCaptions) {
        QWidget *w = m_fields[QString::fromUtf8(c)];
        if (QString::fromUtf8(c) == QStringLiteral("备注：")) {
            setTabOrder(previous, m_date);
            previous = m_date;
        }
        // The first edit has no predecessor, so its own place in the tab order is not set here.
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
    // Enter moves focus down the first seven edits and then to the date. eventFilter walks this
    // vector, so its order decides where Enter goes.
    for (int i = 0; i < 7; ++i) {
        m_enterChain.push_back(m_fields[QString::fromUtf8(kFieldCaptions[i])]);
        m_enterChain.back()->installEventFilter(this);
    }
    m_enterChain.push_back(m_date);
    m_date->installEventFilter(this);

    m_grid = new DataGrid(this);
    m_grid->setColumns({GridColumn(QStringLiteral("序号"), QStringLiteral("ID"), 50),
                        GridColumn(QStringLiteral("员工编号"), QStringLiteral("cbiho"), 80),
                        GridColumn(QStringLiteral("员工姓名"), QStringLiteral("cName"), 80),
                        GridColumn(QStringLiteral("简名"), QStringLiteral("cjiName"), 60),
                        GridColumn(QStringLiteral("所在部门"), QStringLiteral("cBumei"), 90),
                        GridColumn(QStringLiteral("联系电话"), QStringLiteral("cTilew"), 90),
                        GridColumn(QStringLiteral("联系人手机"), QStringLiteral("csaoTilew"), 100),
                        GridColumn(QStringLiteral("联系QQ号"), QStringLiteral("cQQhao"), 90),
                        GridColumn(QStringLiteral("参加工作时间"), QStringLiteral("cDate"), 100)
                            .format(QStringLiteral("yyyy-mm-dd")),
                        GridColumn(QStringLiteral("用户账号"), QStringLiteral("denNAME"), 80),
                        GridColumn(QStringLiteral("备注"), QStringLiteral("bazu"), 120)});
    m_grid->setFooterVisible(false);
    connect(m_grid, &DataGrid::rowActivated, this, [this](int) { showRow(); });
    connect(m_grid, &DataGrid::rowChanged, this, [this](int) { showRow(); });

    m_rights = new QListWidget(this);
    m_rights->setFlow(QListView::LeftToRight);
    m_rights->setWrapping(true);
    m_rights->setResizeMode(QListView::Adjust);
    m_rights->setGridSize(QSize(118, 24));
    m_rights->setFixedHeight(84);
    // Each item keeps its right's bit in Qt::UserRole, where showRow and tickedRights read it
    // back.
    for (const RightItem &r : kRightItems) {
        auto *item = new QListWidgetItem(QString::fromUtf16(r.caption), m_rights);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, r.value);
    }
    m_allRights = new QCheckBox(QStringLiteral("全部权限"), this);
    // Ticks or unticks every right at once, following the box's new state.
    connect(m_allRights, &QCheckBox::clicked, this, [this](bool on) {
        for (int i = 0; i < m_rights->count(); ++i)
            m_rights->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    });
    auto *rightsHead = new QHBoxLayout;
    rightsHead->addWidget(new QLabel(QStringLiteral("用户权限"), this));
    rightsHead->addStretch();
    rightsHead->addWidget(m_allRights);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addLayout(form);
    layout->addWidget(m_grid, 1);
    layout->addLayout(rightsHead);
    layout->addWidget(m_rights);

    // Loads the grid; the form stays empty until a row is chosen.
    refresh();
}

QLineEdit *TJibenxingForm1::field(const QString &caption) const
{
    auto it = m_fields.find(caption);
    // Returns nullptr for an unknown caption. The callers in this window use the result directly,
    // so every caption they pass must be one of kFieldCaptions.
    return it == m_fields.end() ? nullptr : it->second;
}

void TJibenxingForm1::refresh()
{
    m_grid->setQuery(m_ctx.db(), Employees::gridQuery());
}

void TJibenxingForm1::selectRow(int row)
{
    m_grid->selectRow(row);
    showRow();
}

void TJibenxingForm1::showRow()
{
    // The employee is read again from the table by the grid's ID. An unknown ID or an empty
    // employee number leaves the form, the rights and m_selectedId as they were.
    const qint64 id = m_grid->currentValue(QStringLiteral("ID")).toLongLong();
    const Employee e = m_employees.find(id);
    if (e.id == 0 || e.cbiho.isEmpty())
        return;
    // modifyEmployee writes to this ID, not to whatever row is current when it is pressed.
    m_selectedId = e.id;
    field(QStringLiteral("职工编号："))->setText(e.cbiho);
    field(QStringLiteral("职工姓名："))->setText(e.cName);
    field(QStringLiteral("简名："))->setText(e.cjiName);
    field(QStringLiteral("所在部门："))->setText(e.cBumei);
    field(QStringLiteral("联系电话："))->setText(e.cTilew);
    field(QStringLiteral("手机："))->setText(e.csaoTilew);
    field(QStringLiteral("QQ号："))->setText(e.cQQhao);
    // An invalid stored date keeps the picker's current date.
    if (e.cDate.isValid())
        m_date->setDate(e.cDate);
    field(QStringLiteral("备注："))->setText(e.bazu);
    field(QStringLiteral("登录账号："))->setText(e.denNAME);
    // The stored password is a hash: the field stays empty, and empty keeps it.
    field(QStringLiteral("登录密码："))->clear();
    for (int i = 0; i < m_rights->count(); ++i) {
        QListWidgetItem *item = m_rights->item(i);
        const qint64 bit = item->data(Qt::UserRole).toLongLong();
        // Each box is ticked when the stored rights grant its bit.
        item->setCheckState(grantsRight(e.jiexian, bit) ? Qt::Checked : Qt::Unchecked);
    }
    // The picture shows the login name in capitals.
    if (!e.denNAME.isEmpty())
        showBarcode(e.denNAME.toUpper());
}

void TJibenxingForm1::showBarcode(const QString &text)
{
    // A failed encoding yields a null image, which leaves the label with an empty picture.
    const QImage image = code128Image(text);
    m_barcode->setPixmap(QPixmap::fromImage(image));
    m_barcode->setToolTip(text);
}

void TJibenxingForm1::printCard(const std::function<void(TpribarcodeForm2 &)> &prepare)
{
    // Uses the grid's current row; without a valid employee nothing is printed.
    const Employee e = m_employees.find(m_grid->currentValue(QStringLiteral("ID")).toLongLong());
    if (e.id == 0 || e.cbiho.isEmpty())
        return;
    TpribarcodeForm2 w(this);
    w.employeeCard = true;
    w.labelTexts = {employeeCardText(e.denNAME, e.cbiho, e.cBumei, e.cTilew, e.cName)};
    // With a prepare callback the window is handed to it instead of being shown, and the window is
    // destroyed when this method returns.
    if (prepare)
        prepare(w);
    else
        w.exec();
}

qint64 TJibenxingForm1::tickedRights() const
{
    qint64 rights = 0;
    // ORs together the bits of the ticked items; for example, items holding 1 and 4 give 5.
    for (int i = 0; i < m_rights->count(); ++i)
        if (m_rights->item(i)->checkState() == Qt::Checked)
            rights |= m_rights->item(i)->data(Qt::UserRole).toLongLong();
    return rights;
}

Employee TJibenxingForm1::fromFields() const
{
    Employee e;
    e.cbiho = field(QStringLiteral("职工编号："))->text();
    e.cName = field(QStringLiteral("职工姓名："))->text();
    e.cjiName = field(QStringLiteral("简名："))->text();
    e.cBumei = field(QStringLiteral("所在部门："))->text();
    e.cTilew = field(QStringLiteral("联系电话："))->text();
    e.csaoTilew = field(QStringLiteral("手机："))->text();
    e.cQQhao = field(QStringLiteral("QQ号："))->text();
    e.cDate = m_date->date();
    e.bazu = field(QStringLiteral("备注："))->text();
    e.denNAME = field(QStringLiteral("登录账号："))->text();
    e.jiexian = tickedRights();
    // Every save stamps the row with the current operator and shop name. The password is not part
    // of the Employee and is passed to Employees separately.
    e.wanlin = m_ctx.operatorName;
    e.YesDenLuMi = m_ctx.settings.shopName;
    return e;
}

bool TJibenxingForm1::loginNameAccepted()
{
    // Checked before add and modify, so a login name the barcode could not carry never reaches the
    // table.
    if (Employees::isValidLoginName(field(QStringLiteral("登录账号："))->text()))
        return true;
    msg::warn(this, QStringLiteral("登录账号只能由英文字母和数字组成，条码才能读出！"));
    field(QStringLiteral("登录账号："))->setFocus();
    return false;
}

void TJibenxingForm1::clearPassword()
{
    // Uses the grid's current row rather than m_selectedId, and asks for confirmation before
    // clearing.
    const qint64 id = m_grid->currentValue(QStringLiteral("ID")).toLongLong();
    if (id == 0)
        return;
    if (!msg::ask(this, QStringLiteral("清除这个账号的登录密码吗？")))
        return;
    m_employees.clearPassword(id);
    field(QStringLiteral("登录密码："))->clear();
}

void TJibenxingForm1::addEmployee()
{
    if (!loginNameAccepted())
        return;
    // The password field is cleared and the grid refreshed only when the insert succeeded. add
    // also returns false for an empty employee number or login name.
    if (m_employees.add(fromFields(), field(QStringLiteral("登录密码："))->text())) {
        field(QStringLiteral("登录密码："))->clear();
        refresh();
    }
}

void TJibenxingForm1::modifyEmployee()
{
    // Needs a row loaded by showRow. A typed password replaces the stored one; an empty field
    // keeps it.
    if (m_selectedId == 0 || !loginNameAccepted())
        return;
    m_employees.modify(m_selectedId, fromFields(), field(QStringLiteral("登录密码："))->text());
    field(QStringLiteral("登录密码："))->clear();
    refresh();
}

void TJibenxingForm1::deleteEmployee()
{
    const qint64 id = m_grid->currentValue(QStringLiteral("ID")).toLongLong();
    if (id == 0)
        return;
    if (!msg::ask(this, msg::kDeleteQuestion, msg::kWarning))
        return;
    m_employees.remove(id);
    // Forgetting the ID stops modifyEmployee from writing to the deleted row.
    m_selectedId = 0;
    refresh();
}

GridColumns TJibenxingForm1::printColumns()
{
    return {GridColumn(QStringLiteral("职员编号"), QStringLiteral("cbiho"), 70),
            GridColumn(QStringLiteral("职工姓名"), QStringLiteral("cName"), 70),
            GridColumn(QStringLiteral("所在部门"), QStringLiteral("cBumei"), 113),
            GridColumn(QStringLiteral("联系电话"), QStringLiteral("cTilew"), 76),
            GridColumn(QStringLiteral("登录店名"), QStringLiteral("YesDenLuMi"), 86),
            GridColumn(QStringLiteral("登录账号"), QStringLiteral("denNAME"), 73),
            GridColumn(QStringLiteral("备注"), QStringLiteral("bazu"), 120)};
}

void TJibenxingForm1::preparePrint(TprintForm1 &f) const
{
    f.setColumns(printColumns());
    f.setQuery(m_ctx.db(), Employees::printQuery());
    // The page header carries a signature caption, an empty middle part and today's date.
    f.setPageHeader(QStringLiteral("签名："), QString(), dateText(now().date()));
}

void TJibenxingForm1::printEmployees()
{
    TprintForm1 f(this);
    preparePrint(f);
    f.exec();
}

bool TJibenxingForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The date is last in the chain, so Enter there jumps to 备注 by name. The fields after
            // 备注 are not watched, so Enter there is not intercepted.
            if (watched == m_date) {
                field(QStringLiteral("备注："))->setFocus();
                return true;
            }
            // The test i + 1 < size stops before the last entry, which has no successor. Keys not
            // handled here fall through to QDialog.
            for (size_t i = 0; i + 1 < m_enterChain.size(); ++i) {
                if (m_enterChain[i] == watched) {
                    m_enterChain[i + 1]->setFocus();
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TJibenxingForm1::done(int result)
{
    // m_closing makes the rights check run only once, however often done is called. Every close
    // path passes through here, including the toolbar's reject.
    if (!m_closing) {
        m_closing = true;
        if (m_employees.ensureFullRightsAccount())
            msg::info(this, QStringLiteral(
                                "由于没有全部权限的账号，自动为你增加了\"Admin\"全部权限的账!"));
    }
    QDialog::done(result);
}

} // namespace pyt
