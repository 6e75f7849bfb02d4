/*
 * Drives parking and recalling till sales around HeldSales. holdSaleAtTill parks the basket and
 * hands back the next bill number. recallSaleAtTill picks a held sale and moves it back: directly
 * when exactly one held line exists, otherwise through the TguadanForm1 window. The window lists
 * held sales on the left and, through showLines, the chosen sale's lines on the right; it keeps no
 * list of its own, so every refresh rereads the held lines. tillHold and tillRecall copy the
 * results into the SalePage's boxes, label and basket.
 */
#include "pos/held_sales_dialog.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "pos/sale_page.h"
#include "ui/data_grid.h"
#include "ui/msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pyt {

namespace {

// Shown for an empty held list and also whenever the lookup or the recall fails, so the cashier
// sees one message for all of these.
const QString kNothingHeld = QStringLiteral("没有单了，提什么呀！！");
// Put in front of each list caption; chosenNumber strips everything up to the first "--" again, so
// "挂单--123" gives back "123".
const QString kEntryPrefix = QStringLiteral("挂单--");

// Sets the wait cursor for its lifetime; the destructor restores it on every exit from the scope,
// including an exception.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TguadanForm1::TguadanForm1(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("提取挂单:"));
    ListView1 = new QTreeWidget(this);
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("单号"), QStringLiteral("挂单时间"),
                                QStringLiteral("会员卡号"), QStringLiteral("会员姓名"),
                                QStringLiteral("收银员"), QStringLiteral("备注")});
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->header()->resizeSection(0, 170);
    ListView1->header()->resizeSection(1, 150);

    guaDBGrid1 = new DataGrid(this);
    QFont big = guaDBGrid1->font();
    big.setPointSize(18);
    guaDBGrid1->setFont(big);
    // Rows and footer as tall as the till's, so the 18-point text is not clipped.
    guaDBGrid1->verticalHeader()->setDefaultSectionSize(38);
    guaDBGrid1->setColumns({GridColumn(QStringLiteral("商品名称"), QStringLiteral("cName"), 200)
                                .footer(QStringLiteral("小计")),
                            GridColumn(QStringLiteral("单位"), QStringLiteral("danwei"), 70),
                            GridColumn(QStringLiteral("零售单价"), QStringLiteral("danjain"), 120)
                                .format(QStringLiteral("0.00")),
                            GridColumn(QStringLiteral("数量"), QStringLiteral("chensu"), 80),
                            GridColumn(QStringLiteral("总金额"), QStringLiteral("saofei"), 140)
                                .format(QStringLiteral("0.00"))
                                .sum()});

    tiButton1 = new QPushButton(QStringLiteral("提取挂单"), this);
    delButton2 = new QPushButton(QStringLiteral("删除挂单"), this);
    outButton3 = new QPushButton(QStringLiteral("退出返回"), this);
    // With no auto-default button, pressing Enter in the list presses neither extract nor delete.
    for (QPushButton *b : {tiButton1, delButton2, outButton3})
        b->setAutoDefault(false);
    // Accepting only closes the window; recallSaleAtTill reads chosenNumber from it afterwards, so
    // the current item must still be the chosen sale.
    connect(tiButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(delButton2, &QPushButton::clicked, this, &TguadanForm1::deleteChosen);
    connect(outButton3, &QPushButton::clicked, this, &QDialog::reject);
    // Moving the selection reloads the right-hand grid and the button states.
    connect(ListView1, &QTreeWidget::currentItemChanged, this, &TguadanForm1::showLines);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("挂单商品列表"), this));
    top->addStretch();
    top->addWidget(tiButton1);
    top->addWidget(delButton2);
    top->addWidget(outButton3);
    auto *body = new QHBoxLayout;
    body->addWidget(ListView1, 2);
    body->addWidget(guaDBGrid1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    resize(1100, 520);
    // The list is filled last, after the buttons and grid exist, because showLines enables the
    // buttons and queries the grid.
    buildList();
}

void TguadanForm1::buildList()
{
    // Rebuilt from the table each time, so a deleted sale disappears and nothing stale remains.
    ListView1->clear();
    for (const HeldSale &sale : HeldSales(m_ctx.db(), m_ctx.settings.shopName).heldSales()) {
        auto *item = new QTreeWidgetItem(ListView1);
        item->setText(0, kEntryPrefix + sale.number);
        item->setText(1, sale.heldAt);
    }
    // Preselects the first sale so extract works at once; showLines still runs with no rows, and
    // then it disables both buttons.
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
    showLines();
}

QString TguadanForm1::chosenNumber() const
{
    const QTreeWidgetItem *item = ListView1->currentItem();
    if (!item)
        return QString();
    const QString caption = item->text(0);
    const qsizetype at = caption.indexOf(QStringLiteral("--"));
    // A caption without "--" is taken whole as the number.
    return at < 0 ? caption : caption.mid(at + 2);
}

void TguadanForm1::showLines()
{
    const QString number = chosenNumber();
    const bool chosen = !number.isEmpty();
    tiButton1->setEnabled(chosen);
    delButton2->setEnabled(chosen);
    // With nothing chosen the query still runs, bound to an empty number.
    guaDBGrid1->setQuery(m_ctx.db(), HeldSales::linesSql(), {number});
    // The cells read "0.00", the footer as money.
    guaDBGrid1->setFooterText(QStringLiteral("saofei"),
                              guaDBGrid1->footerMoney(QStringLiteral("saofei")).toYuanString());
}

void TguadanForm1::deleteChosen()
{
    const QString number = chosenNumber();
    if (number.isEmpty())
        return;
    try {
        HeldSales(m_ctx.db(), m_ctx.settings.shopName).remove(number);
    } catch (const DbError &e) {
        msg::error(this, e.message());
    }
    // Rebuilt even after a failed delete, so the list shows what the table now holds.
    buildList();
}

std::optional<QString> holdSaleAtTill(AppContext &ctx, QWidget *parent, const QString &adder,
                                      const QString &ccName, bool wholesale)
{
    HoldResult r;
    {
        // The busy cursor covers only the database work, so the error box below appears with the
        // normal cursor.
        BusyCursor busy;
        r = HeldSales(ctx.db(), ctx.settings.shopName)
                .wagaiAddOUtSainbinsql(adder, ccName, wholesale, now());
    }
    // An empty basket ends here without a message; only a Failed outcome is reported.
    if (r.outcome != HoldResult::Held) {
        if (r.outcome == HoldResult::Failed)
            msg::error(parent, r.error);
        return std::nullopt;
    }
    // A Held outcome may still carry an error text; it is shown, but the sale stays held and the
    // next number is still returned.
    if (!r.error.isEmpty())
        msg::error(parent, r.error);
    return r.nextNumber;
}

std::optional<RecallResult> recallSaleAtTill(AppContext &ctx, QWidget *parent)
{
    HeldSales held(ctx.db(), ctx.settings.shopName);
    QString number;
    try {
        const qint64 lines = held.heldLineCount();
        // The count is of held lines, not sales: one held sale with two lines gives 2 and opens
        // the window.
        if (lines == 0) {
            msg::info(parent, kNothingHeld);
            return std::nullopt;
        }
        if (lines == 1) {
            number = held.singleLineNumber();
        } else {
            TguadanForm1 window(ctx, parent);
            // Closing the window or pressing "退出返回" rejects it, and the recall ends with nothing
            // changed.
            if (window.exec() != QDialog::Accepted)
                return std::nullopt;
            number = window.chosenNumber();
        }
    } catch (const DbError &) {
        // A failed lookup is reported with the nothing-held message, not with the database error.
        msg::info(parent, kNothingHeld);
        return std::nullopt;
    }

    RecallResult r;
    {
        BusyCursor busy;
        r = held.recall(number);
    }
    switch (r.outcome) {
    case RecallResult::Recalled:
        return r;
    case RecallResult::BasketNotEmpty:
        // A held sale comes back only into an empty basket; the cashier must settle or hold the
        // current sale first.
        msg::info(parent, QStringLiteral("现在还有单没有处理!!"));
        return std::nullopt;
    case RecallResult::NothingHeld:
    case RecallResult::Failed:
        msg::info(parent, kNothingHeld);
        return std::nullopt;
    }
    // Reached only for a value outside the enum.
    return std::nullopt;
}

void tillHold(SalePage &page, AppContext &ctx)
{
    // The customer texts go in trimmed and travel with the held lines, so a recall can restore
    // them.
    const bool wholesale = page.saobinCheckBox2->isChecked();
    const auto next = holdSaleAtTill(ctx, &page, page.addrEdit8->currentText().trimmed(),
                                     page.ccNameEdit9->currentText().trimmed(), wholesale);
    if (!next)
        return;
    // The label shows the fresh number for the next sale, and the basket is reread so it appears
    // empty.
    page.OutLabel20->setText(*next);
    page.refreshBasket();
    page.barcodeEdit1->setFocus();
}

void tillRecall(SalePage &page, AppContext &ctx)
{
    const auto r = recallSaleAtTill(ctx, &page);
    if (!r)
        return;
    page.addrEdit8->setCurrentText(r->adder);
    page.ccNameEdit9->setCurrentText(r->ccName);
    // A click, so the page stores the box and titles its price column as for the cashier's own.
    page.saobinCheckBox2->setEnabled(true);
    // Clicked only when the state differs, so the box's handlers run only for a real change.
    if (page.saobinCheckBox2->isChecked() != r->wholesale)
        page.saobinCheckBox2->click();
    // The recalled sale is shown again under the number it was held under.
    page.OutLabel20->setText(r->number);
    page.refreshBasket();
    page.barcodeEdit1->setFocus();
}

} // namespace pyt
