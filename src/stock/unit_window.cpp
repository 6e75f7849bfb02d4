/*
 * Shows the unit names in a grid read from UnitStore's list query and lets the user add a name
 * from the box or delete the selected row. Every change goes through a UnitStore built on the
 * context's database. After each change, reload runs the list query again, so add and delete see
 * their own result only through that reload.
 */
#include "stock/unit_window.h"

#include "app/app_context.h"
#include "stock/name_lists.h"
#include "ui/data_grid.h"
#include "ui/msg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pyt {

TsandanForm1::TsandanForm1(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("商品单位"));
    Edit1 = new QLineEdit(this);
    // The box takes at most 16 characters, so longer names are cut while typing, before UnitStore
    // sees them.
    Edit1->setMaxLength(16);
    auto *add = new QPushButton(QStringLiteral("添加"), this);
    auto *remove = new QPushButton(QStringLiteral("删除"), this);
    auto *quit = new QPushButton(QStringLiteral("退出"), this);
    m_grid = new DataGrid(this);
    m_grid->setFooterVisible(false);
    m_grid->setColumns({GridColumn(QStringLiteral("序号"), QStringLiteral("ID"), 60),
                        GridColumn(QStringLiteral("商品单位"), QStringLiteral("ZanMuName"), 160)});

    connect(add, &QPushButton::clicked, this, &TsandanForm1::addUnit);
    connect(Edit1, &QLineEdit::returnPressed, this, &TsandanForm1::addUnit);
    connect(remove, &QPushButton::clicked, this, &TsandanForm1::deleteUnit);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    // A double-click on a row closes the dialog as accepted, the same as 退出.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    // Enter in the box adds; it must not also close the dialog through a default button.
    for (QPushButton *b : {add, remove, quit})
        b->setAutoDefault(false);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("商品单位："), this));
    row->addWidget(Edit1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(quit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    resize(300, 400);
    reload();
}

void TsandanForm1::reload()
{
    m_grid->setQuery(m_ctx.db(), UnitStore::listSql());
}

void TsandanForm1::addUnit()
{
    try {
        // A refused name (NameRefused) gets an info message and other database errors get an error
        // message. In both cases the text stays in the box for correction and nothing is reloaded.
        UnitStore(m_ctx.db()).add(Edit1->text());
    } catch (const NameRefused &e) {
        msg::info(this, e.message());
        return;
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return;
    }
    Edit1->clear();
    reload();
    // Selects the last fetched row after the reload; on an empty grid the row number is -1.
    m_grid->selectRow(m_grid->model()->rowCount() - 1);
}

void TsandanForm1::deleteUnit()
{
    // A row that is only current (the grid took the focus) is not a choice to delete.
    if (m_grid->selectedRowNumbers().isEmpty())
        return;
    if (!msg::confirmDelete(this, msg::kDeleteQuestion, msg::kWarning))
        return;
    // The ID of the first selected row is the key removed; selectedRowNumbers is sorted ascending
    // and the grid is single-select unless set otherwise.
    UnitStore(m_ctx.db())
        .remove(
            m_grid->value(m_grid->selectedRowNumbers().front(), QStringLiteral("ID")).toLongLong());
    reload();
}

} // namespace pyt
