/*
 * Keeps the card types in a dialog, with a form of edits on the left and a grid of all types on
 * the right. Picking a grid row reads that type again from the database and shows it in the form.
 * Add, Change and Delete read the form or use the current row and write through CardTypes. They
 * then reload the grid and the till's card-type list, even when the write raised a DbError. Form
 * texts are checked twice: first widget by widget with FormCheck when a name is present, then by
 * CardTypes::parseFields, which also fills the CardType.
 */
#include "people/card_type_window.h"

#include "app/app_context.h"
#include "people/card_type.h"
#include "ui/data_grid.h"
#include "ui/msg.h"
#include "ui/number_box.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pyt {

namespace {

// Places the edit and a unit label side by side on one row without margins. The edit's stretch
// factor of 1 gives it all spare width, so the label keeps its natural size.
QWidget *withUnit(QWidget *parent, QLineEdit *edit, const QString &unit)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit, 1);
    row->addWidget(new QLabel(unit, box));
    return box;
}

} // namespace

TfeitypeForm1::TfeitypeForm1(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("会员卡策略"));
    nameEdit1 = new QLineEdit(this);
    nameEdit1->setMaxLength(30);
    usfeiEdit2 = new QLineEdit(QStringLiteral("0"), this);
    jinfenEdit3 = new QLineEdit(QStringLiteral("0"), this);
    feiluEdit4 = new QLineEdit(QStringLiteral("100"), this);
    bazuEdit5 = new QLineEdit(this);
    bazuEdit5->setMaxLength(30);
    // The start texts set above (0, 0 and 100) are what an untouched form submits.
    makeMoneyBox(usfeiEdit2);
    makeCountBox(jinfenEdit3);
    makeRateBox(feiluEdit4);
    xiaoRadioButton1 = new QRadioButton(QStringLiteral("消费累计卡"), this);
    jinRadioButton2 = new QRadioButton(QStringLiteral("积分卡"), this);
    // A new type starts as a turnover card. The two buttons share this parent, so checking one
    // unchecks the other.
    xiaoRadioButton1->setChecked(true);

    typeDBGrid1 = new DataGrid(this);
    typeDBGrid1->setFooterVisible(false);
    typeDBGrid1->setColumns({GridColumn(QStringLiteral("序号"), QStringLiteral("ID"), 50),
                             GridColumn(QStringLiteral("卡类型"), QStringLiteral("CAHOtype"), 120),
                             GridColumn(QStringLiteral("累计消费"), QStringLiteral("usfei"), 80),
                             GridColumn(QStringLiteral("积分"), QStringLiteral("jinfen"), 60),
                             GridColumn(QStringLiteral("折扣率"), QStringLiteral("feilu"), 60),
                             GridColumn(QStringLiteral("卡类型号"), QStringLiteral("ctype"), 70),
                             GridColumn(QStringLiteral("备注"), QStringLiteral("bazu"), 140)});

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("卡类："), nameEdit1);
    form->addRow(QStringLiteral("累计消费："), withUnit(this, usfeiEdit2, QStringLiteral("元")));
    form->addRow(QStringLiteral("累计积分："), jinfenEdit3);
    form->addRow(QStringLiteral("费率(%)："), feiluEdit4);
    form->addRow(QStringLiteral("备注："), bazuEdit5);
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(xiaoRadioButton1);
    kinds->addWidget(jinRadioButton2);
    kinds->addStretch();
    form->addRow(kinds);
    form->addRow(new QLabel(QStringLiteral("积分是每消费10元，积分加1分"), this));

    auto *add = new QPushButton(QStringLiteral("添加"), this);
    auto *change = new QPushButton(QStringLiteral("修改"), this);
    auto *remove = new QPushButton(QStringLiteral("删除"), this);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    // No button is auto-default and none is made default, so pressing Enter inside an edit
    // triggers none of Add, Change or Delete.
    for (QPushButton *b : {add, change, remove, close})
        b->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &TfeitypeForm1::addType);
    connect(change, &QPushButton::clicked, this, &TfeitypeForm1::changeType);
    connect(remove, &QPushButton::clicked, this, &TfeitypeForm1::deleteType);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Both activation and a change of current row refill the form, so moving through the grid
    // shows each type in turn.
    connect(typeDBGrid1, &DataGrid::rowActivated, this, &TfeitypeForm1::showRow);
    connect(typeDBGrid1, &DataGrid::rowChanged, this, &TfeitypeForm1::showRow);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {add, change, remove})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addStretch();
    auto *body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(typeDBGrid1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(900, 420);
    // Fills the grid at once and also refreshes the till's card types as the window opens.
    reload();
}

void TfeitypeForm1::reload()
{
    typeDBGrid1->setQuery(m_ctx.db(), CardTypes::listSql());
    // The till prices cards by the loaded list: it follows every change made here.
    m_ctx.dm.loadCardTypes();
}

// A negative row means there is no current row. The type is read again by its ID rather than from
// the grid's cells; if the row is gone, the form keeps what it showed.
void TfeitypeForm1::showRow(int row)
{
    if (row < 0)
        return;
    const auto type =
        CardTypes(m_ctx.db()).find(typeDBGrid1->value(row, QStringLiteral("ID")).toLongLong());
    if (!type)
        return;
    nameEdit1->setText(type->CAHOtype);
    usfeiEdit2->setText(type->usfei.toShortString());
    jinfenEdit3->setText(QString::number(type->jinfen));
    feiluEdit4->setText(type->feilu.toShortString());
    bazuEdit5->setText(type->bazu);
    (type->xiaotype ? xiaoRadioButton1 : jinRadioButton2)->setChecked(true);
}

// Returns true only when out was filled from valid texts. With an empty trimmed name the FormCheck
// pass is skipped and parseFields alone judges the texts. Otherwise a failing FormCheck returns
// false before parseFields runs, so out is left as it was.
bool TfeitypeForm1::readFields(CardType &out)
{
    if (!nameEdit1->text().trimmed().isEmpty()) {
        FormCheck check(this);
        check.money(usfeiEdit2, QStringLiteral("累计消费"));
        // The upper bound is the largest int, although jinfen itself is a qint64.
        check.count(jinfenEdit3, QStringLiteral("累计积分"), 0, 2147483647);
        check.rate(feiluEdit4, QStringLiteral("费率"));
        if (!check.ok())
            return false;
    }
    const QString problem = CardTypes::parseFields(
        nameEdit1->text(), usfeiEdit2->text(), jinfenEdit3->text(), feiluEdit4->text(),
        bazuEdit5->text(), xiaoRadioButton1->isChecked(), out);
    // A non-empty message from parseFields is shown as information and makes the method return
    // false.
    if (!problem.isEmpty())
        msg::info(this, problem);
    return problem.isEmpty();
}

// The type goes in under the next free number. After a DbError the message is shown and the grid
// still reloads.
void TfeitypeForm1::addType()
{
    CardType type;
    if (!readFields(type))
        return;
    try {
        CardTypes(m_ctx.db()).add(type);
    } catch (const DbError &e) {
        msg::error(this, e.message());
    }
    reload();
}

// The ID is taken from the row that was current before the write.
void TfeitypeForm1::changeType()
{
    const int row = typeDBGrid1->currentRow();
    CardType type;
    if (row < 0 || !readFields(type))
        return;
    try {
        CardTypes(m_ctx.db())
            .update(typeDBGrid1->value(row, QStringLiteral("ID")).toLongLong(), type);
    } catch (const DbError &e) {
        msg::error(this, e.message());
    }
    reload();
    // The same row index is selected after the reload. That is the changed type only as long as
    // the list's order has not moved it.
    typeDBGrid1->selectRow(row);
}

// Deletes the current row's type without asking first; with no current row nothing happens.
void TfeitypeForm1::deleteType()
{
    const int row = typeDBGrid1->currentRow();
    if (row < 0)
        return;
    try {
        CardTypes(m_ctx.db()).remove(typeDBGrid1->value(row, QStringLiteral("ID")).toLongLong());
    } catch (const DbError &e) {
        msg::error(this, e.message());
    }
    reload();
}

} // namespace pyt
