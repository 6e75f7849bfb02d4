/*
 * Drives the till page. A code typed into the barcode edit goes through `SaleBasket::lookup`, then
 * a quantity prompt, then `addProduct`. The grid is then reloaded from `LinSainbin`. Settling
 * opens `SettleDialog`, passes its answers to `Settlement::settle`, and then prints, opens the
 * drawer and plays a sound as the settings ask. Hold, recall, credit, return and shift count are
 * handed to the `till*` functions. Function keys work both on the page and inside the two combo
 * boxes, through `eventFilter`. The bill number sits in `OutLabel20`, and the wholesale and print
 * boxes are kept in the ini file.
 */
#include "pos/sale_page.h"

#include "app/app_context.h"
#include "app/myinifile.h"
#include "db/bill_numbers.h"
#include "db/textfmt.h"
#include "pos/credit_sale_dialog.h"
#include "pos/held_sales_dialog.h"
#include "pos/quantity_dialog.h"
#include "pos/receipt.h"
#include "pos/receipt_printer.h"
#include "pos/return_dialog.h"
#include "pos/sale_basket.h"
#include "pos/settle_dialog.h"
#include "pos/settlement.h"
#include "pos/shift_count_window.h"
#include "pos/till_lookups.h"
#include "pos/wave_player_widget.h"
#include "records/delivery_note.h"
#include "stock/product_picker_dialog.h"
#include "ui/backup_ui.h"
#include "ui/data_grid.h"
#include "ui/msg.h"
#include "ui/suggest_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace pyt {

namespace {

const QString kNotFound = QStringLiteral("这个编号的商品没有了！！");

QString elapsedText(qint64 ms)
{
    // Seconds and milliseconds are printed without padding, so 1005 ms shows as 1 and 5.
    return QStringLiteral("查询时间：") + QString::number(ms / 1000) + QStringLiteral(" 秒") +
           QString::number(ms % 1000) + QStringLiteral(" 毫秒");
}

// Keeps the busy cursor up for the length of a scope.
struct BusyCursor
{
    // The cursor is restored by the destructor, so it also comes back when a `DbError` leaves the
    // scope early.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

SalePage::SalePage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    m_player = std::make_unique<Tplaymp3>(ctx.resourceDir(), std::make_shared<WavePlayer>());
    buildLayout();
    setUpColumns();
    // While the page exists, a handler chosen elsewhere is written into the read-only handler
    // edit.
    m_ctx.handlerChosen = [this](const QString &name) { jisaoreEdit1->setText(name); };

    // The default quantity prompt: a cancelled dialog gives `nullopt`, otherwise the raw text.
    // `askQuantity` is a member, so it can be replaced.
    askQuantity = [this](qint64 available) -> std::optional<QString> {
        QuantityDialog dialog(available, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.quantityText();
    };
}

SalePage::~SalePage()
{
    // Drops the callback so the context cannot call into a destroyed page.
    m_ctx.handlerChosen = nullptr;
}

void SalePage::setSoundOutput(std::shared_ptr<SoundOutput> output)
{
    // Replaces the player, so the one built in the constructor is released.
    m_player = std::make_unique<Tplaymp3>(m_ctx.resourceDir(), std::move(output));
}

QString SalePage::statusPanel(int index) const
{
    // The panels are the five labels made in `buildLayout`, in that order. An index past them
    // reads as empty text, and writing to it is ignored.
    const auto panels =
        saobinStatusBar3->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    return index < panels.size() ? panels[index]->text() : QString();
}

void SalePage::setStatusPanel(int index, const QString &text)
{
    const auto panels =
        saobinStatusBar3->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    if (index < panels.size())
        panels[index]->setText(text);
}

void SalePage::buildLayout()
{
    QFont big = font();
    big.setPointSize(14);

    barcodeEdit1 = new QLineEdit(this);
    barcodeEdit1->setPlaceholderText(QStringLiteral("输入商品条形码或编号"));
    barcodeEdit1->setFont(big);
    barcodeEdit1->setMinimumWidth(280);
    NewSpeedButton5 = new QPushButton(QStringLiteral(".."), this);
    NewSpeedButton5->setFixedWidth(32);
    NewSpeedButton6 = new QPushButton(QStringLiteral("挂单(F4)"), this);
    NewSpeedButton7 = new QPushButton(QStringLiteral("提单(F5)"), this);
    NewSpeedButton8 = new QPushButton(QStringLiteral("赊单(F9)"), this);
    returnButton = new QPushButton(QStringLiteral("退货(F6)"), this);
    shiftButton = new QPushButton(QStringLiteral("交班(F7)"), this);
    reprintButton = new QPushButton(QStringLiteral("重打小票"), this);
    drawerButton = new QPushButton(QStringLiteral("开钱箱"), this);
    NewSpeedButton10 = new QPushButton(QStringLiteral("删除"), this);
    historyButton = new QPushButton(QStringLiteral("库存流水(F11)"), this);
    auto *billCaption = new QLabel(QStringLiteral("单号："), this);
    OutLabel20 = new QLabel(QStringLiteral("..."), this);
    OutLabel20->setFont(big);
    OutLabel20->setStyleSheet(QStringLiteral("color: #b00000;"));
    saobiCheckBox3 = new QCheckBox(QStringLiteral("显示进货价"), this);

    auto *top = new QHBoxLayout;
    top->addWidget(barcodeEdit1);
    top->addWidget(NewSpeedButton5);
    top->addSpacing(12);
    for (QPushButton *b : {NewSpeedButton6, NewSpeedButton7, NewSpeedButton8, returnButton,
                           shiftButton, NewSpeedButton10, reprintButton, drawerButton})
        top->addWidget(b);
    top->addStretch();
    top->addWidget(billCaption);
    top->addWidget(OutLabel20);
    top->addSpacing(12);
    top->addWidget(saobiCheckBox3);

    saobindbgrid1 = new DataGrid(this);
    QFont gridFont = saobindbgrid1->font();
    gridFont.setPointSize(18);
    saobindbgrid1->setFont(gridFont);
    saobindbgrid1->verticalHeader()->setDefaultSectionSize(38);

    messageLine = new QLabel(QStringLiteral("正常"), this);
    messageLine->setFont(big);
    messageLine->setStyleSheet(QStringLiteral("color: #0040a0;"));

    jisaoreEdit1 = new QLineEdit(this);
    jisaoreEdit1->setReadOnly(true);
    jisaoreEdit1->setMaximumWidth(120);
    NewSpeedButton9 = new QPushButton(QStringLiteral("结账(F3)"), this);
    NewSpeedButton9->setFont(big);
    NewSpeedButton9->setMinimumSize(120, 40);
    saoCheckBox3 = new QCheckBox(QStringLiteral("打印结账单"), this);
    saobinCheckBox2 = new QCheckBox(QStringLiteral("批发"), this);
    addrEdit8 = new QComboBox(this);
    ccNameEdit9 = new QComboBox(this);
    for (QComboBox *c : {addrEdit8, ccNameEdit9}) {
        c->setEditable(true);
        c->setMinimumWidth(200);
    }
    // A combo box takes F4 for its drop-down; at the till F4 holds the sale.
    for (QComboBox *c : {addrEdit8, ccNameEdit9})
        c->installEventFilter(this);
    addrEdit8->lineEdit()->setPlaceholderText(QStringLiteral("客户名称或地址"));
    ccNameEdit9->lineEdit()->setPlaceholderText(QStringLiteral("收货人姓名"));

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("经手人："), this));
    bottom->addWidget(jisaoreEdit1);
    bottom->addSpacing(12);
    bottom->addWidget(NewSpeedButton9);
    bottom->addWidget(saoCheckBox3);
    bottom->addWidget(saobinCheckBox2);
    bottom->addWidget(addrEdit8);
    bottom->addWidget(ccNameEdit9);
    // Below the grid: the top row is full at 1280 pixels.
    bottom->addSpacing(12);
    bottom->addWidget(historyButton);
    bottom->addStretch();
    bottom->addWidget(messageLine);

    saobinStatusBar3 = new QStatusBar(this);
    saobinStatusBar3->setSizeGripEnabled(false);
    // A width of 0 marks the last panel, which stretches. The panels hold, in order: user, date,
    // lookup time, settle time and shop name.
    const int widths[] = {160, 160, 220, 220, 0};
    for (int w : widths) {
        auto *panel = new QLabel(saobinStatusBar3);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (w)
            panel->setMinimumWidth(w);
        saobinStatusBar3->addWidget(panel, w ? 0 : 1);
    }
    setStatusPanel(0, m_ctx.currentUser);
    setStatusPanel(1, dateText(now().date()));
    setStatusPanel(4, m_ctx.settings.shopName);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(top);
    layout->addWidget(saobindbgrid1, 1);
    layout->addLayout(bottom);
    layout->addWidget(saobinStatusBar3);

    connect(barcodeEdit1, &QLineEdit::returnPressed, this, &SalePage::enterCode);
    connect(NewSpeedButton5, &QPushButton::clicked, this, &SalePage::pickProduct);
    connect(NewSpeedButton10, &QPushButton::clicked, this, &SalePage::deleteLine);
    connect(NewSpeedButton6, &QPushButton::clicked, this, [this] { tillHold(*this, m_ctx); });
    connect(NewSpeedButton7, &QPushButton::clicked, this, [this] { tillRecall(*this, m_ctx); });
    connect(NewSpeedButton8, &QPushButton::clicked, this, [this] { tillCredit(*this, m_ctx); });
    connect(returnButton, &QPushButton::clicked, this, [this] { tillReturn(*this, m_ctx); });
    connect(shiftButton, &QPushButton::clicked, this, &SalePage::openShiftCount);
    connect(reprintButton, &QPushButton::clicked, this, &SalePage::reprintReceipt);
    connect(drawerButton, &QPushButton::clicked, this, &SalePage::openDrawer);
    connect(historyButton, &QPushButton::clicked, this, &SalePage::showStockHistory);
    connect(NewSpeedButton9, &QPushButton::clicked, this, &SalePage::settle);
    connect(saobinCheckBox2, &QCheckBox::clicked, this, &SalePage::wholesaleClicked);
    connect(saoCheckBox3, &QCheckBox::clicked, this, &SalePage::storePrintBoxState);
    connect(saobiCheckBox3, &QCheckBox::clicked, this, &SalePage::costColumnClicked);

    // Picking an address brings its contact along, and the other way round.
    auto *addresses = new SuggestList(addrEdit8->lineEdit());
    // Each suggested address carries its contact as data, and picking one fills the contact box;
    // the contact list works the same way in reverse.
    addresses->setProvider([this](const QString &typed) {
        std::vector<SuggestList::Entry> out;
        for (const auto &[addr, contact] : partnerAddressesLike(m_ctx.db(), typed))
            out.emplace_back(addr, contact);
        return out;
    });
    connect(addresses, &SuggestList::picked, this,
            [this](const QString &, const QVariant &contact, SuggestList::How) {
                ccNameEdit9->setCurrentText(contact.toString());
                addrEdit8->setFocus();
            });
    auto *contacts = new SuggestList(ccNameEdit9->lineEdit());
    contacts->setProvider([this](const QString &typed) {
        std::vector<SuggestList::Entry> out;
        for (const auto &[contact, addr] : partnerContactsLike(m_ctx.db(), typed))
            out.emplace_back(contact, addr);
        return out;
    });
    connect(contacts, &SuggestList::picked, this,
            [this](const QString &, const QVariant &addr, SuggestList::How) {
                addrEdit8->setCurrentText(addr.toString());
                ccNameEdit9->setFocus();
            });
}

void SalePage::setUpColumns()
{
    const bool wholesale = saobinCheckBox2->isChecked();
    // The price column's header follows the wholesale box, but it always shows `sijindanjain`,
    // which `addProduct` fills with the unit price of either kind.
    GridColumns columns = {
        GridColumn(QStringLiteral("商品名称"), QStringLiteral("cName"), 300)
            .footer(QStringLiteral("小计")),
        GridColumn(QStringLiteral("单位"), QStringLiteral("danwei"), 80),
        GridColumn(wholesale ? QStringLiteral("批发价") : QStringLiteral("零售单价"),
                   QStringLiteral("sijindanjain"), 140)
            .format(QStringLiteral("0.00")),
        GridColumn(QStringLiteral("数量"), QStringLiteral("chensu"), 90).sum(),
        GridColumn(QStringLiteral("总金额"), QStringLiteral("saofei"), 160)
            .format(QStringLiteral("0.00"))
            .sum(),
        GridColumn(QStringLiteral("售货员"), QStringLiteral("wanlin"), 120),
        GridColumn(QStringLiteral("是否批发"), QStringLiteral("cXiaotype"), 120)
            .text([](const QVariant &v) { return saleTypeText(v); }),
    };
    // The cost column appears only while the box is ticked; `costColumnClicked` unticks it for
    // users without the manage right.
    if (saobiCheckBox3->isChecked())
        columns.push_back(GridColumn(QStringLiteral("进货价"), QStringLiteral("cinpujian"), 120)
                              .format(QStringLiteral("0.00")));
    // Every change of columns reloads the basket, because `setColumns` is followed by
    // `refreshBasket`.
    saobindbgrid1->setColumns(columns);
    refreshBasket();
}

void SalePage::refreshBasket()
{
    // `select *` so the grid also carries `ID`, `SainbinID` and `cbiho`, which `deleteLine`,
    // `selectBasketLine` and `showStockHistory` read.
    saobindbgrid1->setQuery(m_ctx.db(), QStringLiteral("select * from LinSainbin order by ID"));
    saobindbgrid1->setFooterText(
        QStringLiteral("saofei"),
        formatValue(saobindbgrid1->footerSum(QStringLiteral("saofei")), QStringLiteral("￥0.00")));
    // The wholesale box can only change while the basket is empty, so one basket never mixes
    // retail and wholesale lines.
    saobinCheckBox2->setEnabled(SaleBasket(m_ctx.db()).isEmpty());
}

void SalePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    bool saved = false;
    bool print = false;
    {
        TMyIniFile ini(m_ctx.iniPath());
        saved = ini.readBool(QStringLiteral("sanbin"), QStringLiteral("saobin"), false);
        // The print box has the receipt option of the settings as its own key: sharing the
        // wholesale key made a ticked print box switch the till to wholesale prices.
        print = ini.readBool(QStringLiteral("feare"), QStringLiteral("yesprint"), false);
    }
    saobinCheckBox2->setChecked(saved);
    saoCheckBox3->setChecked(print);
    // The address and contact boxes show only for wholesale, as `wholesaleClicked` also does.
    addrEdit8->setVisible(saved);
    ccNameEdit9->setVisible(saved);
    setUpColumns();
    showBillNumber();
    barcodeEdit1->clear();
    barcodeEdit1->setFocus();
}

void SalePage::showBillNumber()
{
    SaleBasket basket(m_ctx.db());
    // A basket left over keeps the bill number of its first line and locks the wholesale box.
    if (!basket.isEmpty()) {
        OutLabel20->setText(basket.firstBillNumber());
        saobinCheckBox2->setEnabled(false);
        return;
    }
    try {
        // With an empty basket, `BillNumbers` derives the number from the label's current text and
        // the time. On failure the error is shown and the label keeps its old text.
        OutLabel20->setText(BillNumbers(m_ctx.db()).saleNumberOnShow(OutLabel20->text(), now()));
    } catch (const std::exception &e) {
        msg::error(this, QString::fromUtf8(e.what()));
    }
}

void SalePage::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        barcodeEdit1->setFocus();
        break;
    case Qt::Key_F3:
        settle();
        break;
    case Qt::Key_F4:
        tillHold(*this, m_ctx);
        break;
    case Qt::Key_F5:
        // The usage type 3 keeps held sales from being recalled by key.
        if (m_ctx.settings.usageType != 3)
            tillRecall(*this, m_ctx);
        break;
    case Qt::Key_F9:
        tillCredit(*this, m_ctx);
        break;
    case Qt::Key_F6:
        tillReturn(*this, m_ctx);
        break;
    case Qt::Key_F7:
        openShiftCount();
        break;
    case Qt::Key_F8:
        deleteLine();
        break;
    case Qt::Key_F11:
        showStockHistory();
        break;
    default:
        // Keys not handled here go to `QWidget` and return before the `accept` below.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool SalePage::eventFilter(QObject *watched, QEvent *event)
{
    // This filter is installed only on the two combo boxes. It forwards the same keys
    // `keyPressEvent` handles and returns true, so the combo never sees them. F10 and F12 still
    // reach the combo.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_F2:
        case Qt::Key_F3:
        case Qt::Key_F4:
        case Qt::Key_F5:
        case Qt::Key_F6:
        case Qt::Key_F7:
        case Qt::Key_F8:
        case Qt::Key_F9:
        case Qt::Key_F11:
            keyPressEvent(key);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SalePage::enterCode()
{
    // `finish` runs on every exit: it clears the edit, gives it focus back, and puts the elapsed
    // time in panel 2.
    QElapsedTimer clock;
    clock.start();
    const auto finish = [&] {
        barcodeEdit1->clear();
        barcodeEdit1->setFocus();
        setStatusPanel(2, elapsedText(clock.elapsed()));
    };

    SaleBasket basket(m_ctx.db());
    CodeLookup found;
    try {
        BusyCursor busy;
        found = basket.lookup(barcodeEdit1->text());
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return finish();
    }
    if (found.status == CodeLookup::Empty)
        return finish();
    messageLine->setText(QStringLiteral("正常"));
    if (found.status == CodeLookup::NotFound) {
        messageLine->setText(kNotFound);
        return finish();
    }

    qint64 quantity = 1;
    // When exactly 1 is available, one item is added without asking; any other number opens the
    // prompt, and cancelling adds nothing.
    if (found.available != 1) {
        const std::optional<QString> typed = askQuantity(found.available);
        if (!typed)
            return finish();
        bool ok = false;
        // Text that is not a whole number, or has more digits than fits, gives `ok` false. It
        // becomes `kMaxQuantity + 1`, which `addProduct` refuses as `TooLarge`. Zero or negative
        // input returns `Nothing` without a message.
        quantity = typed->toLongLong(&ok);
        if (typed->isEmpty()) {
            msg::info(this, QStringLiteral("请输入商品数量！！"));
            return finish();
        }
        if (!ok)
            quantity = SaleBasket::kMaxQuantity + 1; // more digits than any count
    }
    SaleBasket::Added added = SaleBasket::Added::Nothing;
    try {
        added = basket.addProduct(found.product, quantity, saobinCheckBox2->isChecked(),
                                  OutLabel20->text(), m_ctx.currentUser);
    } catch (const DbError &e) {
        // A read-only or full database: no line is added and the till stays usable.
        msg::error(this, e.message());
    }
    if (added == SaleBasket::Added::TooLarge)
        msg::info(this, QStringLiteral("数量太大了！！"));
    // Runs after every outcome, so a refused or failed add still reloads the grid and the
    // wholesale box state.
    refreshBasket();
    // Only an added or raised line is selected; after a refusal the selection stays where it was.
    if (added == SaleBasket::Added::NewLine || added == SaleBasket::Added::Raised)
        selectBasketLine(found.product.ID);
    finish();
}

void SalePage::selectBasketLine(qint64 sainbinId)
{
    // F8 and a quantity change act on the line just scanned, without a click.
    for (int row = 0; row < saobindbgrid1->rowCountFetched(); ++row) {
        // Only rows already fetched by the grid are searched; the match is by `SainbinID`, one
        // line per batch.
        if (saobindbgrid1->value(row, QStringLiteral("SainbinID")).toLongLong() == sainbinId) {
            const QModelIndex index = saobindbgrid1->model()->index(row, 0);
            saobindbgrid1->setCurrentIndex(index);
            saobindbgrid1->scrollTo(index);
            return;
        }
    }
}

void SalePage::deleteLine()
{
    const QVariant id = saobindbgrid1->currentValue(QStringLiteral("ID"));
    // Does nothing without a current row, or when that row has no `cbiho`.
    if (!id.isValid() || saobindbgrid1->currentValue(QStringLiteral("cbiho")).isNull())
        return;
    SaleBasket(m_ctx.db()).deleteLine(id.toLongLong());
    refreshBasket();
}

void SalePage::pickProduct()
{
    TgetsaobinForm1 picker(m_ctx, this);
    // A cancelled picker or an empty code does nothing; otherwise the code goes through the same
    // path as a typed one.
    if (picker.exec() != QDialog::Accepted || picker.selectedCode().isEmpty())
        return;
    barcodeEdit1->setText(picker.selectedCode());
    enterCode();
}

void SalePage::wholesaleClicked(bool on)
{
    // The state is stored before `setUpColumns`, which also reloads the basket.
    storeBoxState(on);
    addrEdit8->setVisible(on);
    ccNameEdit9->setVisible(on);
    setUpColumns();
}

void SalePage::storeBoxState(bool on)
{
    TMyIniFile ini(m_ctx.iniPath());
    ini.writeBool(QStringLiteral("sanbin"), QStringLiteral("saobin"), on);
}

void SalePage::storePrintBoxState(bool on)
{
    TMyIniFile ini(m_ctx.iniPath());
    ini.writeBool(QStringLiteral("feare"), QStringLiteral("yesprint"), on);
}

void SalePage::costColumnClicked(bool on)
{
    // The box only stays ticked while the column shows.
    if (on && !m_ctx.hasRight(kRightManage))
        saobiCheckBox3->setChecked(false);
    setUpColumns();
}

void SalePage::settle()
{
    // Counted from the grid's fetched rows, not from the table.
    if (saobindbgrid1->rowCountFetched() == 0) {
        msg::info(this, QStringLiteral("没账可结！！"));
        return;
    }
    const bool wholesale = saobinCheckBox2->isChecked();
    // The dialog is given the grid's `saofei` footer total as the amount to settle.
    SettleDialog dialog(m_ctx.db(), m_ctx.dm.cardTypes(), SettleDialog::Mode::Cash, wholesale,
                        saobindbgrid1->footerMoney(QStringLiteral("saofei")), this);
    if (dialog.exec() != QDialog::Accepted)
        return;

    QElapsedTimer clock;
    clock.start();
    Settlement settlement(m_ctx.db(), m_ctx.dm.cardTypes(), m_ctx.settings.shopName,
                          m_ctx.currentUser);
    settlement.setPlayer(m_player.get(), m_ctx.settings.soundOn);
    SettlementRequest request;
    request.handler = jisaoreEdit1->text();
    request.cardNumber = dialog.cardNumber();
    request.agreed = dialog.agreed();
    request.paid = dialog.paid();
    request.billNumber = OutLabel20->text();
    request.adder = addrEdit8->currentText().trimmed();
    request.ccName = ccNameEdit9->currentText().trimmed();
    request.wholesale = wholesale;
    // A retail sale drops address and contact. Empty values become "-". Example: wholesale with no
    // address chosen and a dialog customer name gives that name; retail gives "-" for both.
    if (!wholesale)
        request.adder = request.ccName = QString();
    // The name the settlement asked for a wholesale sale is its customer when none was chosen.
    if (wholesale && request.adder.isEmpty())
        request.adder = dialog.customerName();
    if (request.adder.isEmpty())
        request.adder = QStringLiteral("-");
    if (request.ccName.isEmpty())
        request.ccName = QStringLiteral("-");

    SettlementResult r;
    {
        BusyCursor busy;
        r = settlement.settle(request);
    }
    // `EmptyBasket` and `NothingPaid` show nothing. `NotEnough` only writes panel 2; the other
    // failures show a message.
    switch (r.outcome) {
    case SettlementResult::NoHandler:
        msg::info(this, QStringLiteral("经手人没有填！！"));
        break;
    case SettlementResult::EmptyBasket:
    case SettlementResult::NothingPaid:
        break;
    case SettlementResult::BadAmount:
        msg::info(this, QStringLiteral("金额不对，不能结账！！"));
        break;
    case SettlementResult::NotEnough:
        setStatusPanel(2, QStringLiteral("不够货款!!"));
        break;
    case SettlementResult::PostFailed:
        messageLine->setText(QStringLiteral("结账失败"));
        msg::warn(this, QStringLiteral("结账没有成功，这笔销售没有保存，请再结一次。\n") + r.error);
        break;
    case SettlementResult::Posted:
        refreshBasket();
        // A member shows its card type. A card number that was typed but matched no member gets
        // its own message; no card shows the plain text.
        if (r.member)
            messageLine->setText(QStringLiteral("结账完毕 ") + r.card.CAHOtype);
        else if (!request.cardNumber.trimmed().isEmpty())
            messageLine->setText(QStringLiteral("结账完毕 不是会员"));
        else
            messageLine->setText(QStringLiteral("结账完毕 "));
        // The printed total is what the customer paid for: the agreed amount after his card.
        if (saoCheckBox3->isChecked() && wholesale)
            printSaleNote(m_ctx.settings,
                          {true, jisaoreEdit1->text().trimmed(), request.adder, request.ccName, 1,
                           r.due, r.receipt, request.billNumber});
        {
            // The receipt prints only for retail with the print box ticked. A true result from
            // `printReceipt` skips the separate drawer pulse; A4 paper, or no receipt, leaves the
            // pulse to `pulseDrawerOnCash`.
            const bool drawerWent =
                saoCheckBox3->isChecked() && !wholesale &&
                printReceipt(r.receipt, r.due, request.paid, r.change, r.quantity);
            if (!drawerWent)
                pulseDrawerOnCash();
        }
        // The sound plays only when sound is on and the file exists; `Start` comes before
        // `AddFile` and `Play`.
        if (m_ctx.settings.soundOn && m_player->has(soundFile(QStringLiteral("a5")))) {
            m_player->Start();
            m_player->AddFile(soundFile(QStringLiteral("a5")));
            m_player->Play();
        }
        barcodeEdit1->setFocus();
        // The label takes the next bill number returned by the settlement.
        OutLabel20->setText(r.billNumber);
        if (!r.error.isEmpty())
            msg::error(this, r.error);
        setStatusPanel(3, elapsedText(clock.elapsed()));
        break;
    }
    // Reloads and runs the backup after every accepted dialog, whatever the outcome.
    refreshBasket();
    runBackup(m_ctx, this);
}

bool SalePage::printReceipt(const QStringList &sold, Money agreed, Money paid, Money change,
                            qint64 quantity)
{
    Tprswws footer;
    footer.wanli = jisaoreEdit1->text().trimmed();
    footer.heji = agreed.toShortString();
    footer.huhao = paid.toShortString();
    footer.bufei = change.toShortString();
    const ReceiptTexts texts{m_ctx.settings.receiptTitle, m_ctx.settings.greeting,
                             m_ctx.settings.telephone, m_ctx.settings.notice};
    // Kept in the context so that "重打小票" can print the same lines again later.
    m_ctx.lastReceipt = receiptLines(sold, footer, quantity, texts, now());
    const ReceiptPrinterSetting setting = printerSetting();
    const QString problem = printTillReceipt(setting, m_ctx.lastReceipt, true);
    // A4 paper reports a problem as plain info and returns false. The roll printer warns on a
    // problem and still returns true, since the sale is already saved.
    if (setting.paper == ReceiptPaper::A4) {
        if (!problem.isEmpty())
            msg::info(this, problem);
        return false;
    }
    if (!problem.isEmpty())
        msg::warn(this,
                  QStringLiteral("小票没有打印出来：%1\n这笔销售已经保存，可以按“重打小票”再打印。")
                      .arg(problem));
    return true;
}

void SalePage::pulseDrawerOnCash()
{
    const ReceiptPrinterSetting setting = printerSetting();
    // There is no pulse on A4 paper, or when the setting for opening the drawer on cash is off.
    if (setting.paper == ReceiptPaper::A4 || !setting.drawerOnCash)
        return;
    const QString problem = openTillDrawer(setting);
    if (!problem.isEmpty())
        msg::warn(this, QStringLiteral("钱箱没有打开：") + problem);
}

ReceiptPrinterSetting SalePage::printerSetting() const
{
    return receiptPrinterSetting(m_ctx.settings.receiptPaper, m_ctx.settings.receiptPrinter,
                                 m_ctx.settings.drawerOnCash);
}

void SalePage::reprintReceipt()
{
    // With no receipt printed yet, only a message is shown.
    if (m_ctx.lastReceipt.isEmpty()) {
        msg::info(this, QStringLiteral("没有可以重打的小票。"));
        return;
    }
    // The same lines go to the printer again, with the last argument false, unlike the true of a
    // first print.
    const QString problem = printTillReceipt(printerSetting(), m_ctx.lastReceipt, false);
    if (!problem.isEmpty())
        msg::warn(this, QStringLiteral("小票没有打印出来：") + problem);
    barcodeEdit1->setFocus();
}

void SalePage::openDrawer()
{
    // The same check that guards the till's other money keys.
    if (!m_ctx.hasRight(kRightManage))
        return;
    const QString problem = openTillDrawer(printerSetting());
    if (!problem.isEmpty())
        msg::warn(this, QStringLiteral("钱箱没有打开：") + problem);
    barcodeEdit1->setFocus();
}

void SalePage::openShiftCount()
{
    tillShiftCount(*this, m_ctx);
    barcodeEdit1->setFocus();
}

void SalePage::showStockHistory()
{
    // The typed code wins; otherwise the selected row's `cbiho` is used.
    QString typed = barcodeEdit1->text().trimmed();
    if (typed.isEmpty())
        typed = saobindbgrid1->currentValue(QStringLiteral("cbiho")).toString().trimmed();
    if (typed.isEmpty()) {
        msg::info(this, QStringLiteral("请先输入商品条形码或编号，或选中一行商品。"));
        barcodeEdit1->setFocus();
        return;
    }
    // `openStockHistory` is an optional callback; when it is unset nothing opens.
    if (openStockHistory)
        openStockHistory(this, typed);
    barcodeEdit1->setFocus();
}

} // namespace pyt
