/*
 * Runs the stock-in dialog in two modes. openToAdd lets the user enter lines one after another and
 * posts each one through StockInPosting. openToModify (Fresw set) fills the boxes from a line, and
 * on "修改" it only accepts with addok set for the caller to read. Every line edit routes its key
 * presses and focus changes through eventFilter: Enter on the code or barcode box looks up a
 * stored product and fills the form, and leaving a box by user action runs that box's check or
 * lookup. A snapshot of the box texts, taken on first show and after each add, tells reject and
 * Escape whether a line would be lost.
 */
#include "stock/stockin_window.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "stock/catalogue.h"
#include "stock/category_tree.h"
#include "stock/name_lists.h"
#include "stock/stockin_chooser_widget.h"
#include "ui/msg.h"
#include "ui/number_box.h"
#include "ui/suggest_list.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pyt {

namespace {

const QString kHint = QStringLiteral(
    "　　当输入商品编号时或商品条形码时，如果库中有该商品会自动显示出来，这样按回车即可。"
    "如果新商品，是不会自动显示的这时，只能一一输入。");

// Example: a price stored as a double goes through Money, so it shows on whole fen. Integers and
// text are shown as QVariant renders them, and null gives an empty box.
QString textOf(const QVariant &v)
{
    if (v.isNull())
        return QString();
    // Reals in a product row are its prices: shown on whole fen, as they are booked.
    return v.metaType().id() == QMetaType::Double ? Money::fromStored(v).toShortString()
                                                  : v.toString();
}

// A price box for the warnings on leaving; a box that holds no figure counts as nothing.
Money money(const QLineEdit *e)
{
    return Money::parse(e->text()).value_or(Money());
}

// Quantities and stock limits are whole numbers that the integer columns hold.
constexpr qint64 kMaxCount = 2147483647;

} // namespace

TAddnewForm1::TAddnewForm1(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    // build must run first, because it creates the picker and both unit combos that are filled
    // here.
    build();
    DateTimePicker1->setDateTime(now());
    // The same unit names serve both the purchase unit box and the retail unit box.
    const QStringList units = UnitStore(m_ctx.db()).names();
    Edit14->addItems(units);
    edit7->addItems(units);
}

void TAddnewForm1::build()
{
    setWindowTitle(QStringLiteral("商品入库："));
    // Every line edit gets this dialog as its event filter, which is how eventFilter sees Enter
    // and focus-out on each of them.
    auto edit = [this](const QString &initial = {}) {
        auto *e = new QLineEdit(initial, this);
        e->installEventFilter(this);
        return e;
    };
    auto combo = [this](bool editable) {
        auto *c = new QComboBox(this);
        c->setEditable(editable);
        return c;
    };
    Edit1 = edit();
    Edit2 = edit();
    barEdit17 = edit();
    Edit3 = edit();
    Edit4 = edit();
    Edit13 = edit();
    sujiEdit5 = edit(QStringLiteral("1"));
    Edit6 = edit(QStringLiteral("0"));
    Edit8 = edit(QStringLiteral("0"));
    bifajianEdit5 = edit(QStringLiteral("0"));
    Edit9 = edit();
    Edit10 = edit(QStringLiteral("1000"));
    Edit11 = edit(QStringLiteral("0"));
    Edit12 = edit(QStringLiteral("100000"));
    lowEdit5 = edit(QStringLiteral("0"));
    gaoEdit15 = edit(QStringLiteral("0"));
    jpgpathEdit5 = edit();
    Edit16 = edit();
    // Lower limit and current stock are shown but cannot be edited here; readRecord still reads
    // and checks them.
    Edit11->setEnabled(false);
    Edit12->setEnabled(false);
    // The user cannot pick from the category combo; it changes only through setCategory, from the
    // chooser or from a looked-up row.
    captypeComboBox1 = combo(false);
    captypeComboBox1->setEnabled(false);
    Edit14 = combo(true);
    edit7 = combo(true);
    cankuComboBox1 = combo(false);
    bindanLabel23 = new QLabel(this);
    Image1 = new QLabel(this);
    Image1->setFixedSize(96, 96);
    Image1->setScaledContents(true);
    Image1->hide();
    DateTimePicker1 = new QDateTimeEdit(this);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The stock-in time shows now(), is reset on each fill, and cannot be changed by the user.
    DateTimePicker1->setEnabled(false);

    // Quantity and limits take whole numbers, prices amounts of money; the stock shown may have
    // gone below zero through sales.
    for (QLineEdit *e : {sujiEdit5, Edit10, Edit11})
        makeCountBox(e);
    makeCountBox(Edit12, true);
    for (QLineEdit *e : {Edit6, Edit8, bifajianEdit5, lowEdit5, gaoEdit15})
        makeMoneyBox(e);

    auto *hint = new QLabel(kHint, this);
    hint->setWordWrap(true);
    auto *grid = new QGridLayout(this);
    grid->addWidget(hint, 0, 0, 1, 6);
    // Wraps a price box with a trailing 元 label in a margin-free row, so it lines up with the
    // plain boxes.
    auto withYuan = [this](QWidget *w) {
        auto *box = new QWidget(this);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(w);
        h->addWidget(new QLabel(QStringLiteral("元"), box));
        return box;
    };
    browseButton = new QPushButton(QStringLiteral("浏览..."), this);
    pictureButton = new QPushButton(QStringLiteral(".."), this);
    QPushButton *browse = browseButton;
    // autoDefault is off so that no button becomes the dialog's default and Enter cannot press
    // one.
    for (QPushButton *b : {browse, pictureButton})
        b->setAutoDefault(false);
    auto *categoryBox = new QWidget(this);
    auto *cat = new QHBoxLayout(categoryBox);
    cat->setContentsMargins(0, 0, 0, 0);
    cat->addWidget(captypeComboBox1, 1);
    cat->addWidget(browse);
    auto *pictureBox = new QWidget(this);
    auto *pic = new QHBoxLayout(pictureBox);
    pic->setContentsMargins(0, 0, 0, 0);
    pic->addWidget(jpgpathEdit5, 1);
    pic->addWidget(pictureButton);

    const std::pair<const char *, QWidget *> left[] = {
        {"商品编号：", Edit1},       {"商品名称：", Edit2},     {"商品条形码：", barEdit17},
        {"商品简称：", Edit3},       {"商品型号：", Edit4},     {"商品规格：", Edit13},
        {"商品分类：", categoryBox}, {"进货数量：", sujiEdit5}, {"进货单价：", withYuan(Edit6)},
        {"进货单位：", Edit14},      {"零售单位：", edit7},     {"零售市场单价：", withYuan(Edit8)},
    };
    const std::pair<const char *, QWidget *> right[] = {
        {"批发价(VIP单价)：", withYuan(bifajianEdit5)},
        {"进货仓库：", cankuComboBox1},
        {"录入凭证单号：", bindanLabel23},
        {"产地：", Edit9},
        {"存货上限：", Edit10},
        {"存货下限：", Edit11},
        {"存货数量：", Edit12},
        {"入库时间：", DateTimePicker1},
        {"零售会员单价：", withYuan(lowEdit5)},
        {"零售最高价：", withYuan(gaoEdit15)},
        {"商品图路径：", pictureBox},
        {"备注：", Edit16},
    };
    // Each column must hold exactly 12 entries, because the loop reads 12 from each. Row 0 is the
    // hint, so entry i lands on grid row i + 1 and the buttons go on row 13.
    for (int i = 0; i < 12; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(left[i].first), this), i + 1, 0);
        grid->addWidget(left[i].second, i + 1, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(right[i].first), this), i + 1, 2);
        grid->addWidget(right[i].second, i + 1, 3);
    }
    grid->addWidget(Image1, 1, 4, 4, 1);
    addwBitBtn1 = new QPushButton(QStringLiteral("添加"), this);
    closeButton = new QPushButton(QStringLiteral("关闭(&N)"), this);
    QPushButton *close = closeButton;
    for (QPushButton *b : {addwBitBtn1, close})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(addwBitBtn1);
    buttons->addWidget(close);
    grid->addLayout(buttons, 13, 0, 1, 6);
    // Each consecutive pair in tabChain is linked, so Tab walks the boxes in that list's order.
    const QList<QWidget *> chain = tabChain();
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    // The chooser floats under the category box, hidden until "浏览...".
    m_tree = new StockInChooserWidget(m_ctx.db(), this);
    m_tree->hide();
    connect(m_tree, &StockInChooserWidget::chosen, this, &TAddnewForm1::chooseCategoryNode);
    connect(browse, &QPushButton::clicked, this, [this, categoryBox] {
        if (m_tree->isVisible()) {
            m_tree->hide();
            return;
        }
        // The tree is placed in dialog coordinates just below the category box, as wide as that
        // box and 220 pixels tall; raise keeps it above the grid widgets it overlaps.
        const QPoint at = categoryBox->mapTo(this, QPoint(0, categoryBox->height()));
        m_tree->setGeometry(at.x(), at.y(), categoryBox->width(), 220);
        m_tree->raise();
        m_tree->show();
    });
    connect(pictureButton, &QPushButton::clicked, this, &TAddnewForm1::choosePicture);
    connect(addwBitBtn1, &QPushButton::clicked, this, [this] {
        // In modify mode nothing is written here; addok tells the caller to save the change.
        if (Fresw) {
            addok = true;
            accept();
        } else {
            addLine();
        }
    });
    connect(close, &QPushButton::clicked, this, &TAddnewForm1::reject);

    m_names = new SuggestList(Edit2);
    m_names->setProvider([this](const QString &typed) {
        std::vector<SuggestList::Entry> out;
        // In modify mode the name box offers no suggestions.
        if (Fresw)
            return out;
        for (const NameSuggestion &s : Catalogue(m_ctx.db()).suggestNames(typed, false))
            out.emplace_back(s.name, s.barcode);
        // A non-blank name that matches nothing clears the barcode box.
        if (out.empty() && !typed.trimmed().isEmpty())
            barEdit17->clear();
        return out;
    });
    connect(m_names, &SuggestList::picked, this,
            [this](const QString &, const QVariant &barcode, SuggestList::How) {
                // A picked suggestion puts its barcode in the barcode box and moves focus there,
                // so leaving that box later runs the barcode lookup.
                barEdit17->setText(barcode.toString());
                barEdit17->setFocus();
            });
}

void TAddnewForm1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The setup below runs on the first show only; later shows keep the boxes as they are.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    cankuComboBox1->clear();
    cankuComboBox1->addItems(WarehouseStore(m_ctx.db()).names());
    m_tree->reload();
    if (!Fresw)
        Edit1->setText(Catalogue(m_ctx.db()).nextProductCode(m_ctx.settings.codePrefix));
    // The snapshot is taken after the code is filled, so a fresh form holding only its proposed
    // code does not count as unsaved.
    rememberLine();
}

QList<QWidget *> TAddnewForm1::tabChain() const
{
    return {Edit1,         Edit2,  barEdit17,   Edit3,      Edit4,    Edit13,        browseButton,
            sujiEdit5,     Edit6,  Edit14,      edit7,      Edit8,    bifajianEdit5, cankuComboBox1,
            Edit9,         Edit10, Edit11,      Edit12,     lowEdit5, gaoEdit15,     jpgpathEdit5,
            pictureButton, Edit16, addwBitBtn1, closeButton};
}

QStringList TAddnewForm1::lineTexts() const
{
    QStringList out;
    for (const QLineEdit *e :
         {Edit1, Edit2, barEdit17, Edit3, Edit4, Edit13, sujiEdit5, Edit6, Edit8, bifajianEdit5,
          Edit9, Edit10, lowEdit5, gaoEdit15, jpgpathEdit5, Edit16})
        out << e->text();
    // Combo texts come after the line edits; a change in any listed box makes hasUnsavedLine true.
    out << Edit14->currentText() << edit7->currentText() << captypeComboBox1->currentText();
    return out;
}

void TAddnewForm1::rememberLine()
{
    m_savedLine = lineTexts();
}

bool TAddnewForm1::hasUnsavedLine() const
{
    // Before the first snapshot the list is empty, so nothing counts as unsaved.
    return !m_savedLine.isEmpty() && lineTexts() != m_savedLine;
}

void TAddnewForm1::reject()
{
    // Escape reaches this through QDialog::keyPressEvent too, unless keyPressEvent has already
    // swallowed it.
    if (hasUnsavedLine() &&
        !msg::ask(this, Fresw ? QStringLiteral("修改的内容还没有保存，确定要关闭吗？")
                              : QStringLiteral("这件商品还没有添加，确定要关闭吗？")))
        return;
    // A modify window closed this way clears addok, so the caller does not save.
    if (Fresw)
        addok = false;
    QDialog::reject();
}

void TAddnewForm1::openToAdd(const QString &bill)
{
    Fresw = false;
    addok = true;
    bindanLabel23->setText(bill);
    setWindowTitle(QStringLiteral("商品入库："));
}

void TAddnewForm1::openToModify(const TSainbin &hh, const QString &categoryName)
{
    Fresw = true;
    addok = false;
    setWindowTitle(QStringLiteral("修改："));
    addwBitBtn1->setText(QStringLiteral("修改"));
    // Code and quantity are locked in modify mode.
    Edit1->setEnabled(false);
    sujiEdit5->setEnabled(false);
    bindanLabel23->setText(hh.DanHo);
    Edit1->setText(hh.cbiho);
    Edit2->setText(hh.cName);
    barEdit17->setText(hh.barcode);
    Edit3->setText(hh.cjiName);
    Edit4->setText(hh.cxinho);
    Edit13->setText(hh.cweige);
    sujiEdit5->setText(QString::number(hh.cinputsu));
    Edit6->setText(hh.cinpujian.toShortString());
    Edit14->setCurrentText(hh.indanwei);
    edit7->setCurrentText(hh.danwei);
    Edit8->setText(hh.danjain.toShortString());
    bifajianEdit5->setText(hh.bifajian.toShortString());
    lowEdit5->setText(hh.mindanjain.toShortString());
    gaoEdit15->setText(hh.mandanjain.toShortString());
    Edit9->setText(hh.candi);
    Edit10->setText(QString::number(hh.chensan));
    Edit11->setText(QString::number(hh.chenxai));
    Edit12->setText(QString::number(hh.chensu));
    jpgpathEdit5->setText(hh.sjpgpath);
    Edit16->setText(hh.bazu);
    DateTimePicker1->setDateTime(now());
    captypeComboBox1->clear();
    setCategory(categoryName, hh.bianma);
    // Before the first show, showEvent takes the snapshot; after that it is taken here, so the
    // loaded line counts as saved.
    if (m_shownOnce)
        rememberLine();
}

void TAddnewForm1::setCategory(const QString &caption, const QString &code)
{
    // The combo holds a single item: the caption shown, with the code as item data, which
    // readRecord stores as bianma.
    captypeComboBox1->clear();
    captypeComboBox1->addItem(caption, code);
    captypeComboBox1->setCurrentIndex(0);
}

bool TAddnewForm1::readRecord(TSainbin &r)
{
    r = TSainbin{};
    // The checked values are dereferenced only after check.ok(), which this code treats as meaning
    // every one of them holds a value.
    FormCheck check(this);
    const auto quantity = check.count(sujiEdit5, QStringLiteral("进货数量"), 0, kMaxCount);
    const auto price = check.money(Edit6, QStringLiteral("进货单价"));
    const auto market = check.money(Edit8, QStringLiteral("零售市场单价"));
    const auto vip = check.money(bifajianEdit5, QStringLiteral("批发价(VIP单价)"));
    const auto member = check.money(lowEdit5, QStringLiteral("零售会员单价"));
    const auto highest = check.money(gaoEdit15, QStringLiteral("零售最高价"));
    const auto upper = check.count(Edit10, QStringLiteral("存货上限"), 0, kMaxCount);
    const auto lower = check.count(Edit11, QStringLiteral("存货下限"), 0, kMaxCount);
    // Only the stock may be negative, down to -kMaxCount.
    const auto stock = check.count(Edit12, QStringLiteral("存货数量"), -kMaxCount, kMaxCount);
    if (!check.ok())
        return false;
    r.cinputsu = *quantity;
    r.cinpujian = *price;
    r.danjain = *market;
    r.bifajian = *vip;
    r.mindanjain = *member;
    r.mandanjain = *highest;
    r.chensan = *upper;
    r.chenxai = *lower;
    r.chensu = *stock;
    // The line's amount goes into a Numeric(12,2) column and onto the bill's entry.
    if (!r.amount()) {
        // Example: quantity 3 at 10.00 gives 30.00 and passes. A product whose amount exceeds
        // Money::kMaxFen fen is refused, and the message shows that limit.
        msg::info(this, QStringLiteral("进货金额（进货数量×进货单价）不能大于%1。")
                            .arg(Money::fromFen(Money::kMaxFen).toString()));
        Edit6->setFocus();
        return false;
    }
    // The code is cut to 20 characters before trimming, the same way addLine checks it.
    r.cbiho = Edit1->text().left(20).trimmed();
    r.barcode = barEdit17->text();
    r.cName = Edit2->text();
    r.DanHo = bindanLabel23->text();
    r.cjiName = Edit3->text();
    r.cxinho = Edit4->text();
    r.cweige = Edit13->text();
    r.indanwei = Edit14->currentText();
    r.danwei = edit7->currentText();
    r.candi = Edit9->text();
    r.cinputdate = DateTimePicker1->dateTime();
    r.bazu = Edit16->text();
    r.sjpgpath = jpgpathEdit5->text();
    const QFileInfo picture(r.sjpgpath);
    // The web path is set only when the chosen path names an existing file, and it keeps just the
    // file name under a fixed folder.
    if (!r.sjpgpath.isEmpty() && picture.isFile())
        r.sjpgNetpath = QStringLiteral("/upfile/proimage/") + picture.fileName();
    r.bianma = captypeComboBox1->currentData().toString();
    // Both flags are set to 1 on every line read from the window.
    r.rexiao = r.newbin = 1;
    r = r.fitted();
    return true;
}

bool TAddnewForm1::addLine()
{
    // Code and category are checked before readRecord, so these messages come before any figure
    // checks.
    if (Edit1->text().left(20).trimmed().isEmpty()) {
        msg::info(this, QStringLiteral("加入失败!!商品编号必填!"));
        Edit1->setFocus();
        return false;
    }
    if (captypeComboBox1->currentText().isEmpty()) {
        msg::info(this, QStringLiteral("请设置好商品分类!"));
        return false;
    }
    TSainbin r;
    if (!readRecord(r))
        return false;
    try {
        // The supplier header in Fgongdan, FgongdanHao and Ffeigauhao goes with every line.
        StockInPosting(m_ctx.db(), m_ctx.settings.shopName, m_ctx.currentUser)
            .AddSainbin(r, {Fgongdan, FgongdanHao, Ffeigauhao}, cankuComboBox1->currentText());
    } catch (const DbError &e) {
        msg::error(this, QStringLiteral("入库失败：") + e.message());
        return false;
    }
    // After a successful post, the form is cleared and the next code proposed, then snapshotted so
    // the emptied form is not unsaved. FAddEvent runs last, once the row is committed.
    Edit1->clear();
    Edit1->setFocus();
    resetAfterAdd();
    Edit1->setText(Catalogue(m_ctx.db()).nextProductCode(m_ctx.settings.codePrefix));
    rememberLine();
    if (FAddEvent)
        FAddEvent(this);
    return true;
}

// Boxes not listed keep their values for the next line: the VIP, member and highest prices, the
// limits and stock, and the picture path. The category and warehouse combos also stay.
void TAddnewForm1::resetAfterAdd()
{
    DateTimePicker1->setDateTime(now());
    for (QLineEdit *e :
         {barEdit17, Edit1, Edit2, Edit3, Edit4, Edit13, sujiEdit5, Edit6, Edit8, Edit9, Edit16})
        e->clear();
    Edit14->setCurrentText(QString());
    edit7->setCurrentText(QString());
}

void TAddnewForm1::fillFrom(const QVariantMap &row, bool onlyWhenSet, bool barcodeOnlyWhenEmpty)
{
    auto put = [&](QLineEdit *box, const char *column, bool optional) {
        const QVariant v = row.value(QString::fromLatin1(column));
        // When onlyWhenSet is set, an optional column with a null value is skipped, so whatever
        // the user typed there stays.
        if (optional && onlyWhenSet && v.isNull())
            return;
        box->setText(textOf(v));
    };
    // With barcodeOnlyWhenEmpty, a barcode already typed is kept.
    if (!barcodeOnlyWhenEmpty || barEdit17->text().isEmpty())
        put(barEdit17, "barcode", false);
    put(Edit2, "cName", false);
    put(Edit4, "cxinho", true);
    put(Edit13, "cweige", true);
    Edit14->setCurrentText(textOf(row.value(QStringLiteral("indanwei"))));
    put(Edit6, "cinpujian", false);
    edit7->setCurrentText(textOf(row.value(QStringLiteral("danwei"))));
    put(Edit8, "danjain", false);
    put(Edit9, "candi", false);
    put(Edit10, "chensan", true);
    put(Edit11, "chenxai", true);
    put(Edit12, "chensu", false);
    DateTimePicker1->setDateTime(now());
    // The remark counts as optional only when onlyWhenSet is true; otherwise a null remark empties
    // the box.
    put(Edit16, "bazu", onlyWhenSet);
}

std::optional<QVariantMap>
TAddnewForm1::lookup(const std::function<std::optional<QVariantMap>(StockInLookup &)> &find)
{
    // find runs inside the try, so a DbError from any lookup is shown instead of leaving the
    // handler.
    try {
        StockInLookup l(m_ctx.db());
        return find(l);
    } catch (const DbError &e) {
        // Nothing is filled in; the user types the product as a new one or tries again.
        msg::error(this, e.message());
        return std::nullopt;
    }
}

void TAddnewForm1::codeEntered()
{
    // Enter overwrites every box from the stored row, including its stored quantity.
    const auto row = lookup([&](StockInLookup &l) { return l.byCode(Edit1->text()); });
    // No product has this code, so the user goes on to type the name.
    if (!row) {
        Edit2->setFocus();
        return;
    }
    fillFrom(*row, false, false);
    sujiEdit5->setText(textOf(row->value(QStringLiteral("cinputsu"))));
    Edit16->setFocus();
}

void TAddnewForm1::codeLeft()
{
    // Leaving the code box fills only boxes that have stored values and keeps a typed barcode; a
    // name barcode is then proposed if the barcode is still empty.
    if (Fresw || Edit1->text().isEmpty())
        return;
    if (const auto row = lookup([&](StockInLookup &l) { return l.byCode(Edit1->text()); })) {
        fillFrom(*row, true, true);
        sujiEdit5->setText(textOf(row->value(QStringLiteral("cinputsu"))));
    }
    nameBarcodeWhenMissing();
}

void TAddnewForm1::barcodeEntered()
{
    const auto row =
        lookup([&](StockInLookup &l) { return l.byBarcode(barEdit17->text(), false); });
    if (!row) {
        Edit3->setFocus();
        return;
    }
    Edit1->setText(textOf(row->value(QStringLiteral("cbiho"))));
    fillFrom(*row, false, false);
    // A product found by barcode starts at quantity 1, unlike a lookup by code.
    sujiEdit5->setText(QStringLiteral("1"));
    Edit16->setFocus();
}

void TAddnewForm1::barcodeLeft()
{
    // An empty box has nothing to look up; the user is only passing through.
    if (Fresw || barEdit17->text().trimmed().isEmpty())
        return;
    // Here the newest row with this barcode is taken.
    const auto row = lookup([&](StockInLookup &l) { return l.byBarcode(barEdit17->text(), true); });
    // A new product's barcode: the user goes on to the next box, not back to the name.
    if (!row)
        return;
    Edit1->setText(textOf(row->value(QStringLiteral("cbiho"))));
    fillFrom(*row, true, false);
    const QVariant shortName = row->value(QStringLiteral("cjiName"));
    if (!shortName.isNull())
        Edit3->setText(shortName.toString());
    sujiEdit5->setText(QStringLiteral("1"));
    // The stored category code is looked up in the chooser's tree; a code not found there (index
    // below zero) leaves the category as it was.
    const QString code = row->value(QStringLiteral("bianma")).toString().trimmed();
    const int node = m_tree->tree().indexOfCode(code);
    if (node >= 0) {
        m_tree->selectNode(node);
        setCategory(m_tree->tree().nodes[size_t(node)].caption, code);
    }
}

void TAddnewForm1::nameLeft()
{
    nameBarcodeWhenMissing();
}

void TAddnewForm1::nameBarcodeWhenMissing()
{
    // A barcode is made from the name only in add mode, once both code and name are typed and the
    // barcode box is still empty.
    if (!Fresw && !Edit1->text().isEmpty() && !Edit2->text().isEmpty() &&
        barEdit17->text().isEmpty())
        barEdit17->setText(Catalogue::nameBarcode(Edit2->text()));
}

void TAddnewForm1::purchasePriceLeft()
{
    if (Edit6->text().isEmpty()) {
        msg::info(this, QStringLiteral("进货单价不能空"));
        return;
    }
    const auto purchase = Money::parse(Edit6->text());
    if (!purchase)
        return;
    const ProposedPrices p = proposePrices(*purchase);
    // The boxes open at "0": a zero price is as unset as an empty box.
    auto unset = [](const QLineEdit *e) { return money(e).isZero(); };
    // Example: a purchase price of 40 with member and VIP at 0 proposes 48 and 44. The highest
    // price, 80, is written even over a value already typed.
    if (unset(lowEdit5))
        lowEdit5->setText(p.member.toShortString());
    gaoEdit15->setText(p.highest.toShortString());
    if (unset(bifajianEdit5))
        bifajianEdit5->setText(p.vip.toShortString());
}

void TAddnewForm1::marketPriceLeft()
{
    if (Edit8->text().isEmpty())
        msg::info(this, QStringLiteral("市场价不能空"));
}

void TAddnewForm1::vipPriceLeft()
{
    // The comparison is by money value; a box that does not parse counts as zero.
    if (money(bifajianEdit5) > money(Edit8)) {
        msg::info(this, QStringLiteral("VIP价不能大于市场价"));
        bifajianEdit5->setFocus();
    }
}

void TAddnewForm1::memberPriceLeft()
{
    // The rules are checked in order: VIP ≤ market, VIP ≤ member, then member ≤ market. Only the
    // first broken rule is reported, and its box takes focus.
    if (money(bifajianEdit5) > money(Edit8)) {
        msg::info(this, QStringLiteral("VIP价不能大于市场价"));
        bifajianEdit5->setFocus();
    } else if (money(bifajianEdit5) > money(lowEdit5)) {
        msg::info(this, QStringLiteral("VIP价不能大于会员价"));
        lowEdit5->setFocus();
    } else if (money(lowEdit5) > money(Edit8)) {
        msg::info(this, QStringLiteral("会员价不能大于市场价"));
        lowEdit5->setFocus();
    }
}

void TAddnewForm1::quantityLeft()
{
    // An empty box gets its own message; checkCountText returns an empty string when the text is a
    // whole number from 0 to kMaxCount.
    if (sujiEdit5->text().trimmed().isEmpty()) {
        msg::info(this, QStringLiteral("进货数量不能空"));
        return;
    }
    // A figure that is there but wrong says what is wrong with it.
    const QString problem =
        checkCountText(sujiEdit5->text(), QStringLiteral("进货数量"), 0, kMaxCount);
    if (!problem.isEmpty())
        msg::info(this, problem);
}

void TAddnewForm1::chooseCategoryNode(int node)
{
    // A node index below zero is ignored and the chooser stays open.
    if (node < 0)
        return;
    m_tree->hide();
    const CategoryNode &n = m_tree->tree().nodes[size_t(node)];
    setCategory(n.caption, n.code);
}

void TAddnewForm1::choosePicture()
{
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), jpgpathEdit5->text(), QStringLiteral("图片 (*.jpg *.jpeg *.bmp *.png)"));
    if (file.isEmpty())
        return;
    jpgpathEdit5->setText(file);
    showPicture(file);
}

void TAddnewForm1::showPicture(const QString &path)
{
    const QPixmap pixmap(path);
    Image1->setPixmap(pixmap);
    // A file that does not load as an image hides the preview.
    Image1->setVisible(!pixmap.isNull());
}

void TAddnewForm1::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the boxes; it never presses "添加".
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    if (event->key() == Qt::Key_Escape) {
        // Escape takes back a list that is open; a line being typed is never dropped by it.
        if (m_names->isVisible()) {
            m_names->hide();
            return;
        }
        if (m_tree->isVisible()) {
            m_tree->hide();
            return;
        }
        // With an unsaved line, Escape is swallowed, so the close button's question is the only
        // way to drop the line.
        if (hasUnsavedLine())
            return;
    }
    QDialog::keyPressEvent(event);
}

bool TAddnewForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return QDialog::eventFilter(watched, event);
        // Enter moves focus along the form. On the code and barcode boxes it runs the lookup
        // instead, which sets focus itself.
        if (watched == Edit1)
            codeEntered();
        else if (watched == barEdit17)
            barcodeEntered();
        else if (watched == Edit2 && !m_names->isVisible())
            barEdit17->setFocus();
        else if (watched == sujiEdit5)
            Edit6->setFocus();
        else if (watched == Edit6)
            Edit14->setFocus();
        else if (watched == Edit8 || watched == bifajianEdit5)
            Edit9->setFocus();
        // Enter is consumed, except on the name box while suggestions are open, where it passes on
        // to that box.
        return watched != Edit2 || !m_names->isVisible();
    }
    if (event->type() == QEvent::FocusOut) {
        // Only the user moving on leaves a box: focus moved by the program, a message box or a
        // popup taking it, raise no lookup and no warning.
        const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
        const bool byUser = why == Qt::TabFocusReason || why == Qt::BacktabFocusReason ||
                            why == Qt::MouseFocusReason || why == Qt::ShortcutFocusReason;
        // Going to "关闭(&N)" is leaving the window, not the box: its question comes alone.
        if (byUser && isVisible() && QApplication::focusWidget() != closeButton)
            boxLeft(watched);
    }
    return QDialog::eventFilter(watched, event);
}

void TAddnewForm1::boxLeft(QObject *watched)
{
    // Each box the user leaves runs its own handler; boxes not listed here have none.
    if (watched == Edit1)
        codeLeft();
    else if (watched == barEdit17)
        barcodeLeft();
    else if (watched == Edit2)
        nameLeft();
    else if (watched == Edit6)
        purchasePriceLeft();
    else if (watched == Edit8)
        marketPriceLeft();
    else if (watched == bifajianEdit5)
        vipPriceLeft();
    else if (watched == lowEdit5)
        memberPriceLeft();
    else if (watched == sujiEdit5)
        quantityLeft();
}

} // namespace pyt
