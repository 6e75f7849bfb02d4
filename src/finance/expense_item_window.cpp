/*
 * Dialog that lists expense item types in a grid and adds or deletes them through ExpenseItems.
 * After each successful change, the grid is reloaded from ExpenseItems::listSql. The delete action
 * stays disabled until a grid cell is clicked, and every delete attempt disables it again.
 */
#include "finance/expense_item_window.h"

#include "app/app_context.h"
#include "finance/expense_items.h"
#include "ui/data_grid.h"
#include "ui/msg.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace pyt {

zizuForm1::zizuForm1(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("支出项目："));
    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addAction(QStringLiteral("添加"), this, &zizuForm1::addItem);
    // The delete action is kept so the grid click and deleteItem can switch it on and off.
    m_delete = tools->addAction(QStringLiteral("删除"), this, &zizuForm1::deleteItem);
    m_delete->setEnabled(false);
    tools->addAction(QStringLiteral("   退出   "), this, &QDialog::accept);

    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(32);
    Edit2 = new QLineEdit(this);
    Edit2->setMaxLength(30);
    FlatduDBGrid1 = new DataGrid(this);
    FlatduDBGrid1->setFooterVisible(false);
    FlatduDBGrid1->setColumns(
        {GridColumn(QStringLiteral("序号"), QStringLiteral("ID"), 50),
         GridColumn(QStringLiteral("项目名称"), QStringLiteral("ZanMuName"), 140),
         GridColumn(QStringLiteral("支出类型"), QStringLiteral("zutype"), 70),
         GridColumn(QStringLiteral("管理员"), QStringLiteral("wanlin"), 80),
         GridColumn(QStringLiteral("备注"), QStringLiteral("bazu"), 140)});
    // Clicking any cell enables deleting. Only deleteItem disables it again.
    connect(FlatduDBGrid1, &QAbstractItemView::clicked, this,
            [this] { m_delete->setEnabled(true); });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("请输入项目："), Edit1);
    form->addRow(QStringLiteral("备注："), Edit2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addLayout(form);
    layout->addWidget(FlatduDBGrid1, 1);
    // Wide enough for the 480 pixels of columns, the row numbers and the margins.
    resize(540, 420);
    reload();
}

void zizuForm1::reload()
{
    FlatduDBGrid1->setQuery(m_ctx.db(), ExpenseItems::listSql());
}

void zizuForm1::addItem()
{
    ExpenseItems::AddResult result;
    try {
        // A DbError shows the failure message and leaves both fields as typed.
        result = ExpenseItems(m_ctx.db()).add(Edit1->text(), Edit2->text(), m_ctx.currentUser);
    } catch (const DbError &) {
        msg::info(this, QStringLiteral("加入失败！！！"));
        return;
    }
    switch (result) {
    case ExpenseItems::AddResult::EmptyName:
        msg::info(this, QStringLiteral("请输入项目名称！"));
        return;
    case ExpenseItems::AddResult::CodesUsedUp:
        msg::info(this, QStringLiteral("支出项目已有50个，请先删除不用的项目再添加！"));
        return;
    case ExpenseItems::AddResult::Added:
        break;
    }
    // After a successful add, only the name field is cleared and the remark stays. The grid is
    // then reloaded so the new row shows.
    Edit1->clear();
    reload();
    msg::info(this, QStringLiteral("加入成功！！！"));
}

void zizuForm1::deleteItem()
{
    if (!msg::confirmDelete(this, msg::kDeleteQuestion, msg::kWarning))
        return;
    // Disabled before the attempt, whatever its outcome, so the next delete needs a fresh click on
    // a row.
    m_delete->setEnabled(false);
    // The row's ID column is the OutZanMutype key that remove deletes.
    int row = FlatduDBGrid1->currentRow();
    try {
        if (row >= 0)
            ExpenseItems(m_ctx.db())
                .remove(FlatduDBGrid1->value(row, QStringLiteral("ID")).toLongLong());
    } catch (const DbError &) {
        row = -1;
    }
    // With no current row, or after a DbError, the same prompt to select a row appears and the
    // grid is not reloaded.
    if (row < 0) {
        msg::info(this, QStringLiteral("请选择好再删除!!"));
        return;
    }
    reload();
}

} // namespace pyt
