/*
 * Keeps the warehouse list: a name, a manager chosen from WarehouseStore's manager names, a start
 * date and the shop login, shown in a grid over WarehouseStore's list query. Adding and deleting
 * each build a WarehouseStore on the context's database and then reload the grid. The manager box
 * is filled at construction and again each time the "...." button has run the employee opener, so
 * names added there can be picked. That button stays disabled until setEmployeeWindow is given an
 * opener.
 */
#include "stock/warehouse_window.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "stock/name_lists.h"
#include "ui/data_grid.h"
#include "ui/msg.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pyt {

TcankuForm1::TcankuForm1(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("仓库信息："));
    Edit1 = new QLineEdit(this);
    // Names are cut to 32 characters while typing.
    Edit1->setMaxLength(32);
    ComboBox2 = new QComboBox(this);
    m_employees = new QToolButton(this);
    m_employees->setText(QStringLiteral("...."));
    m_employees->setToolTip(QStringLiteral("添加管理员"));
    // Disabled until setEmployeeWindow supplies a non-empty opener.
    m_employees->setEnabled(false);
    // Starts on today's date; only the date part is used when saving.
    DateTimePicker1 = new QDateTimeEdit(now().date(), this);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);

    auto *add = new QPushButton(QStringLiteral("添加"), this);
    auto *remove = new QPushButton(QStringLiteral("删除"), this);
    auto *quit = new QPushButton(QStringLiteral("退出"), this);
    // No button becomes the default when it has the focus, so Enter in a field does not press one.
    for (QPushButton *b : {add, remove, quit})
        b->setAutoDefault(false);
    m_grid = new DataGrid(this);
    m_grid->setFooterVisible(false);
    m_grid->setColumns({GridColumn(QStringLiteral("序号"), QStringLiteral("ID"), 50),
                        GridColumn(QStringLiteral("仓库名称"), QStringLiteral("ZanMuName"), 140),
                        GridColumn(QStringLiteral("仓库管理员"), QStringLiteral("caiwali"), 90),
                        GridColumn(QStringLiteral("出任时间"), QStringLiteral("zuDate"), 140),
                        GridColumn(QStringLiteral("登录店名"), QStringLiteral("YesDenLuMi"), 100)});

    connect(add, &QPushButton::clicked, this, &TcankuForm1::addWarehouse);
    connect(remove, &QPushButton::clicked, this, &TcankuForm1::deleteWarehouse);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    // The manager list is read again right after the opener returns, so names added by a window it
    // ran modally appear in the box at once.
    connect(m_employees, &QToolButton::clicked, this, [this] {
        if (m_openEmployees)
            m_openEmployees(this);
        loadManagers();
    });

    auto *manager = new QHBoxLayout;
    manager->addWidget(ComboBox2, 1);
    manager->addWidget(m_employees);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("仓库名称："), Edit1);
    form->addRow(QStringLiteral("仓库管理员："), manager);
    form->addRow(QStringLiteral("出任时间："), DateTimePicker1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(quit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    resize(560, 420);
    reload();
    loadManagers();
}

void TcankuForm1::setEmployeeWindow(std::function<void(QWidget *)> open)
{
    m_openEmployees = std::move(open);
    // Passing an empty std::function disables the button again.
    m_employees->setEnabled(bool(m_openEmployees));
}

void TcankuForm1::reload()
{
    m_grid->setQuery(m_ctx.db(), WarehouseStore::listSql());
}

void TcankuForm1::loadManagers()
{
    ComboBox2->clear();
    try {
        ComboBox2->addItems(WarehouseStore(m_ctx.db()).managerNames());
    } catch (const DbError &) {
        // An unreadable employee list leaves the box empty; the warehouse is stored without one.
    }
    // Picks the first manager, or no entry (-1) when the list is empty, in which case
    // currentText() is empty.
    ComboBox2->setCurrentIndex(ComboBox2->count() > 0 ? 0 : -1);
}

void TcankuForm1::addWarehouse()
{
    try {
        // The start date is stored at midnight of the chosen day, and the shop name from the
        // settings is recorded with the warehouse.
        WarehouseStore(m_ctx.db())
            .add(Edit1->text(), ComboBox2->currentText(),
                 QDateTime(DateTimePicker1->date(), QTime(0, 0)), m_ctx.settings.shopName);
    } catch (const NameRefused &e) {
        msg::info(this, e.message());
        return;
    } catch (const DbError &) {
        msg::info(this, QStringLiteral("仓库名不能重复或其它没有输入完整!!"));
        return;
    }
    reload();
    // Selects the last fetched row after the reload; on an empty grid this is row -1.
    m_grid->selectRow(m_grid->model()->rowCount() - 1);
}

void TcankuForm1::deleteWarehouse()
{
    // A row that is only current (the grid took the focus) is not a choice to delete.
    if (m_grid->selectedRowNumbers().isEmpty())
        return;
    if (!msg::confirmDelete(this, msg::kDeleteQuestion, msg::kWarning))
        return;
    // Removes by the ID of the first selected row; the list is sorted, so this is the topmost
    // selected row.
    WarehouseStore(m_ctx.db())
        .remove(
            m_grid->value(m_grid->selectedRowNumbers().front(), QStringLiteral("ID")).toLongLong());
    reload();
}

} // namespace pyt
