/*
 * Lists every member card in a grid, with buttons to add, change and delete cards and to open the
 * card type window. Each action runs a modal dialog and then reloads the grid, so the rows and the
 * type names in the columns are fresh. Cells named by MemberCards::cellFields can be edited in
 * place; the edit goes through changeCell, and the grid receives its refusal message or an empty
 * text on success.
 */
#include "people/member_card_window.h"

#include "app/app_context.h"
#include "people/card_type.h"
#include "people/card_type_window.h"
#include "people/member_card.h"
#include "people/member_card_dialog.h"
#include "ui/data_grid.h"
#include "ui/msg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace pyt {

TfeiForm1::TfeiForm1(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("会员或客户管理："));
    feiDBGrid1 = new DataGrid(this);
    feiDBGrid1->setFooterVisible(false);

    struct Button
    {
        const char *caption;
        void (TfeiForm1::*action)();
    };
    // Entries without an action are connected only when the caption is "退出", which closes the
    // window through accept.
    const Button buttons[] = {
        {"添加", &TfeiForm1::addCard},         {"修改", &TfeiForm1::changeCard},
        {"删除", &TfeiForm1::deleteCard},      {"查找", nullptr},
        {"会员卡策略", &TfeiForm1::openTypes}, {"退出", nullptr}};
    auto *bar = new QHBoxLayout;
    for (const Button &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setAutoDefault(false);
        if (b.action)
            connect(button, &QPushButton::clicked, this, b.action);
        else if (QString::fromUtf8(b.caption) == QStringLiteral("退出"))
            connect(button, &QPushButton::clicked, this, &QDialog::accept);
        bar->addWidget(button);
    }
    bar->addStretch();
    connect(feiDBGrid1, &QAbstractItemView::doubleClicked, this, &TfeiForm1::changeCard);
    // Several cards may be picked for 删除, and names, numbers and remarks changed in the list
    // itself with the card dialog's checks.
    feiDBGrid1->setMultiSelect(true);
    feiDBGrid1->setEditableFields(
        MemberCards::cellFields(), [this](int row, const QString &field, const QString &text) {
            // The row's ID column names the card; changeCell reloads that card from the database
            // before changing it.
            const qint64 id = feiDBGrid1->value(row, QStringLiteral("ID")).toLongLong();
            try {
                return MemberCards(m_ctx.db(), m_ctx.settings.shopName).changeCell(id, field, text);
            } catch (const DbError &e) {
                // A database error is turned into a message starting with "错误：", so the grid gets
                // a non-empty text, just as it does for a refusal.
                return QStringLiteral("错误：") + e.message();
            }
        });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(feiDBGrid1, 1);
    resize(1100, 560);
    reload();
}

void TfeiForm1::setColumns()
{
    std::map<qint64, QString> typeNames;
    for (const CardType &t : CardTypes(m_ctx.db()).byNumber())
        typeNames.emplace(t.ctype, t.CAHOtype);
    // A card whose type was deleted shows its number.
    const auto typeName = [typeNames](const QVariant &v) {
        const auto it = typeNames.find(v.toLongLong());
        return it == typeNames.end() ? v.toString() : it->second;
    };
    const auto states = [](const QVariant &v) {
        return codeText(cardStateTexts(), v.toLongLong());
    };
    const auto kinds = [](const QVariant &v) {
        return codeText(customerKindTexts(), v.toLongLong());
    };
    feiDBGrid1->setColumns(
        {GridColumn(QStringLiteral("序号"), QStringLiteral("ID"), 50),
         GridColumn(QStringLiteral("卡号"), QStringLiteral("CAHO"), 110),
         GridColumn(QStringLiteral("卡类型"), QStringLiteral("catype"), 90).text(typeName),
         GridColumn(QStringLiteral("姓名"), QStringLiteral("cName"), 80),
         GridColumn(QStringLiteral("累计消费"), QStringLiteral("usfei"), 80)
             .format(QStringLiteral("0.00")),
         GridColumn(QStringLiteral("次数"), QStringLiteral("cisu"), 50),
         GridColumn(QStringLiteral("费率"), QStringLiteral("feilu"), 50),
         GridColumn(QStringLiteral("会员状态"), QStringLiteral("yaofei"), 70).text(states),
         GridColumn(QStringLiteral("积分"), QStringLiteral("jinfen"), 60),
         GridColumn(QStringLiteral("单位"), QStringLiteral("szOrga"), 110),
         GridColumn(QStringLiteral("电话"), QStringLiteral("szTele"), 100),
         GridColumn(QStringLiteral("地址"), QStringLiteral("szAddr"), 140),
         GridColumn(QStringLiteral("证件号码"), QStringLiteral("szCert"), 140),
         GridColumn(QStringLiteral("发卡日期"), QStringLiteral("riji"), 90),
         GridColumn(QStringLiteral("失效期"), QStringLiteral("ExitDenluTime"), 140),
         GridColumn(QStringLiteral("单位往来"), QStringLiteral("wandan"), 70).text(kinds),
         GridColumn(QStringLiteral("经手人"), QStringLiteral("wanID"), 70),
         GridColumn(QStringLiteral("备注"), QStringLiteral("bazu"), 120)});
}

// Columns are set before the query so the type-name lookup is rebuilt from the current card types
// on every reload.
void TfeiForm1::reload()
{
    setColumns();
    feiDBGrid1->setQuery(m_ctx.db(), MemberCards::listSql());
}

void TfeiForm1::addCard()
{
    TaddfeiForm1(m_ctx, std::nullopt, this).exec();
    reload();
}

void TfeiForm1::changeCard()
{
    const int row = feiDBGrid1->currentRow();
    // A negative row means nothing is selected.
    if (row < 0)
        return;
    auto card = MemberCards(m_ctx.db(), m_ctx.settings.shopName)
                    .find(feiDBGrid1->value(row, QStringLiteral("ID")).toLongLong());
    // The card may have been deleted since the list was loaded; then nothing opens.
    if (!card)
        return;
    TaddfeiForm1(m_ctx, card, this).exec();
    reload();
    // The same row number is selected again after the reload; if rows were added or removed, it
    // may now hold a different card.
    feiDBGrid1->selectRow(row);
}

void TfeiForm1::deleteCard()
{
    const QList<int> rows = feiDBGrid1->selectedRowNumbers();
    if (rows.isEmpty() || !msg::confirmDelete(this, msg::kDeleteQuestion, msg::kWarning))
        return;
    // All IDs are read from the grid before any delete, and the grid is reloaded only once, after
    // the last delete.
    std::vector<qint64> ids;
    for (const int row : rows)
        ids.push_back(feiDBGrid1->value(row, QStringLiteral("ID")).toLongLong());
    MemberCards cards(m_ctx.db(), m_ctx.settings.shopName);
    for (const qint64 id : ids)
        cards.remove(id);
    reload();
}

void TfeiForm1::openTypes()
{
    TfeitypeForm1(m_ctx, this).exec();
    reload();
}

} // namespace pyt
