/*
 * Builds the 员工工作表情况 window: a tree of users, years and months on the left, the work-log grid
 * above the sold-lines grid on the right, and edits with buttons below. Clicking a year or month
 * node loads that period's rows into the upper grid; activating a row fills the edits and loads
 * that row's bill lines and totals into the lower grid. The edits double as input for adding a
 * row, and the employee edit also limits searches. Every database access goes through the WorkLog
 * member, and a DbError is either shown to the user or absorbed so the window stays usable.
 */
#include "people/work_log_window.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "print/table_print_form.h"
#include "ui/data_grid.h"
#include "ui/find_dialog.h"
#include "ui/msg.h"
#include "ui/number_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pyt {

namespace {

// Each item keeps its node's level, user, year and month under this role as a four-item list,
// which nodeOf reads back.
constexpr int kNodeRole = Qt::UserRole + 1;

// Recurses depth-first, creating each node's children under its own item in the tree's order.
void addItems(QTreeWidgetItem *parent, const WorkLogNode &node)
{
    for (const WorkLogNode &c : node.children) {
        auto *item = new QTreeWidgetItem(parent, QStringList{c.text});
        item->setData(0, kNodeRole, QVariantList{int(c.level), c.user, c.year, c.month});
        addItems(item, c);
    }
}

WorkLogNode nodeOf(const QTreeWidgetItem *item)
{
    WorkLogNode n;
    // A null item or data that is not a four-item list yields a default node, whose Root level
    // makes rowsOf return nothing.
    const QVariantList d = item ? item->data(0, kNodeRole).toList() : QVariantList();
    if (d.size() == 4) {
        n.level = WorkLogNode::Level(d[0].toInt());
        n.user = d[1].toString();
        n.year = d[2].toInt();
        n.month = d[3].toInt();
    }
    return n;
}

const QString kMoney = QStringLiteral("0.00");

} // namespace

TyaungongForm1::TyaungongForm1(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_log(ctx.db())
{
    setWindowTitle(QStringLiteral("员工工作表情况："));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1120, 700);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only clicks load rows; moving the current item by keyboard does not change the grid.
    connect(TreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item, int) { clickNode(item); });

    DBGrid1 = new DataGrid(this);
    // The sum columns total cost, receivable, received and profit in the footer, labelled 小计 under
    // the ID column.
    DBGrid1->setColumns(
        {GridColumn(QStringLiteral("序号"), QStringLiteral("ID"), 50)
             .footer(QStringLiteral("小计")),
         GridColumn(QStringLiteral("员工编号"), QStringLiteral("cbiho"), 70),
         GridColumn(QStringLiteral("项目"), QStringLiteral("ximu"), 140),
         GridColumn(QStringLiteral("价格"), QStringLiteral("danjain"), 70).format(kMoney),
         GridColumn(QStringLiteral("本钱"), QStringLiteral("benjain"), 70).format(kMoney).sum(),
         GridColumn(QStringLiteral("介绍"), QStringLiteral("yesso"), 40),
         GridColumn(QStringLiteral("应收金额"), QStringLiteral("yujiaojain"), 80)
             .format(kMoney)
             .sum(),
         GridColumn(QStringLiteral("实收金额"), QStringLiteral("sidanjain"), 80)
             .format(kMoney)
             .sum(),
         GridColumn(QStringLiteral("利润"), QStringLiteral("liyun"), 70).format(kMoney).sum(),
         GridColumn(QStringLiteral("加入日期"), QStringLiteral("jeiDate"), 135),
         GridColumn(QStringLiteral("管理员"), QStringLiteral("wili"), 70),
         GridColumn(QStringLiteral("备注"), QStringLiteral("bazu"), 100),
         GridColumn(QStringLiteral("售单"), QStringLiteral("outDanHo"), 110)});
    // Only activation, not a mere change of current row, fills the edits and loads the bill.
    connect(DBGrid1, &DataGrid::rowActivated, this, [this](int) { showRow(); });

    // This grid's query and three of its footers are set only in showRow.
    DBGrid2 = new DataGrid(this);
    DBGrid2->setColumns(
        {GridColumn(QStringLiteral("序号"), QStringLiteral("ID"), 50)
             .footer(QStringLiteral("小计")),
         GridColumn(QStringLiteral("商品编号"), QStringLiteral("cbiho"), 80),
         GridColumn(QStringLiteral("商品名称"), QStringLiteral("cName"), 130),
         GridColumn(QStringLiteral("进货价"), QStringLiteral("cinpujian"), 65).format(kMoney),
         GridColumn(QStringLiteral("售出数量"), QStringLiteral("chensu"), 65).sum(),
         GridColumn(QStringLiteral("成本金额"), QStringLiteral("sabenjian"), 75)
             .format(kMoney)
             .sum(),
         GridColumn(QStringLiteral("零售价"), QStringLiteral("danjain"), 70).format(kMoney).sum(),
         GridColumn(QStringLiteral("应收总额"), QStringLiteral("yujiaojain"), 75).format(kMoney),
         GridColumn(QStringLiteral("实收总额"), QStringLiteral("sidanjain"), 75).format(kMoney),
         GridColumn(QStringLiteral("单位"), QStringLiteral("danwei"), 45),
         GridColumn(QStringLiteral("产地"), QStringLiteral("candi"), 60),
         GridColumn(QStringLiteral("售出时间"), QStringLiteral("cExOutdate"), 135),
         GridColumn(QStringLiteral("管理员"), QStringLiteral("wanlin"), 65),
         GridColumn(QStringLiteral("备注"), QStringLiteral("bazu"), 80),
         GridColumn(QStringLiteral("条形码"), QStringLiteral("barcode"), 110)});

    Edit1 = new QLineEdit(this);
    // The employee number is read-only: it comes from the activated row and is then used both to
    // stamp added rows and to limit searches.
    Edit1->setReadOnly(true);
    Edit2 = new QLineEdit(this);
    Edit3 = new QLineEdit(this);
    Edit4 = new QLineEdit(this);
    // A credit sale's rows carry negative figures, so a copied row must stay valid.
    makeMoneyBox(Edit3, true);
    makeMoneyBox(Edit4, true);
    Edit5 = new QLineEdit(this);
    CheckBox1 = new QCheckBox(QStringLiteral("是我介绍来的"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("是否店外"), this);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    const std::pair<const char *, QLineEdit *> edits[] = {{"员工编号：", Edit1},
                                                          {"项目：", Edit2},
                                                          {"价格：", Edit3},
                                                          {"利润：", Edit4},
                                                          {"备注：", Edit5}};
    // Labels and edits alternate across row 0 in columns 0 to 9; the check boxes sit on row 1, two
    // columns each.
    int col = 0;
    for (const auto &[caption, edit] : edits) {
        fields->addWidget(new QLabel(QString::fromUtf8(caption), this), 0, col++, Qt::AlignRight);
        fields->addWidget(edit, 0, col++);
    }
    fields->addWidget(CheckBox1, 1, 1, 1, 2);
    fields->addWidget(CheckBox2, 1, 3, 1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const std::pair<const char *, void (TyaungongForm1::*)()> actions[] = {
        {"查找", &TyaungongForm1::findRows},
        {"打印", &TyaungongForm1::printRows},
        {"添加", &TyaungongForm1::addRow},
        {"删除", &TyaungongForm1::deleteRow}};
    for (const auto &[caption, slot] : actions) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        // Turning off auto-default keeps these buttons from becoming the default button that Enter
        // presses.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    }
    auto *quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(quit);

    auto *grids = new QSplitter(Qt::Vertical, this);
    grids->addWidget(DBGrid1);
    grids->addWidget(DBGrid2);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(grids, 1);
    rightLayout->addLayout(fields);
    rightLayout->addLayout(buttons);
    auto *split = new QSplitter(this);
    split->addWidget(TreeView1);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    // The initial widths 170 and 950 add up to the dialog's width of 1120, and extra space goes to
    // the right side.
    split->setSizes({170, 950});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split);

    buildTree();
}

void TyaungongForm1::buildTree()
{
    TreeView1->clear();
    WorkLogNode root;
    // On a database error the tree still gets a bare root item, so the window opens without users.
    try {
        root = m_log.tree(now().date().year());
    } catch (const DbError &) {
        root.text = QString::fromUtf8(WorkLog::kRootText);
    }
    auto *top = new QTreeWidgetItem(TreeView1, QStringList{root.text});
    // The root item is tagged Root so that clicking it clears the upper grid.
    top->setData(0, kNodeRole, QVariantList{int(WorkLogNode::Root), QString(), 0, 0});
    addItems(top, root);
    top->setExpanded(true);
    TreeView1->setCurrentItem(top);
}

void TyaungongForm1::clickNode(QTreeWidgetItem *item)
{
    if (!item)
        return;
    TreeView1->setCurrentItem(item);
    const auto query = WorkLog::rowsOf(nodeOf(item));
    // Root and user nodes have no query; clearing the model empties the upper grid instead of
    // leaving the previous period's rows.
    if (!query) {
        if (DBGrid1->queryModel())
            DBGrid1->queryModel()->clear();
        return;
    }
    DBGrid1->setQuery(m_ctx.db(), query->sql, query->params);
}

void TyaungongForm1::selectRow(int row)
{
    DBGrid1->selectRow(row);
    showRow();
}

void TyaungongForm1::showRow()
{
    // An empty employee number means no usable row, so the edits keep their contents.
    const QVariantMap r = DBGrid1->currentRecord();
    if (r.value(QStringLiteral("cbiho")).toString().isEmpty())
        return;
    // The price edit is filled from the received amount sidanjain, so adding a copied row stores
    // that amount as its price.
    const Money received = Money::fromStored(r.value(QStringLiteral("sidanjain")));
    Edit1->setText(r.value(QStringLiteral("cbiho")).toString());
    Edit2->setText(r.value(QStringLiteral("ximu")).toString());
    Edit3->setText(received.toShortString());
    Edit5->setText(r.value(QStringLiteral("bazu")).toString());
    Edit4->setText(Money::fromStored(r.value(QStringLiteral("liyun"))).toShortString());
    CheckBox1->setChecked(r.value(QStringLiteral("yesso")).toInt() == 1);
    CheckBox2->setChecked(r.value(QStringLiteral("yesdanwan")).toInt() == 1);
    const QString bill = r.value(QStringLiteral("outDanHo")).toString();
    // The cost is fetched before the lines query is set, so a failing cost lookup leaves the lower
    // grid on its previous bill.
    try {
        const Money cost = m_log.billCost(bill);
        const WorkLogQuery lines = WorkLog::billLines(bill);
        DBGrid2->setQuery(m_ctx.db(), lines.sql, lines.params);
        // The footers show the row's received amount, the bill's summed cost and the gross profit
        // under the receivable, received and sale-time columns.
        DBGrid2->setFooterText(QStringLiteral("yujiaojain"), received.toString());
        DBGrid2->setFooterText(QStringLiteral("sidanjain"), cost.toString());
        DBGrid2->setFooterText(QStringLiteral("cExOutdate"),
                               WorkLog::grossProfitText(received, cost));
    } catch (const DbError &) {
        // The fields stay filled; the bill's lines are simply not shown.
    }
}

void TyaungongForm1::addRow()
{
    FormCheck check(this);
    // Price and profit may range from minus to plus the largest Money amount, so negative figures
    // pass.
    const MoneyRange any{-Money::fromFen(Money::kMaxFen), Money::fromFen(Money::kMaxFen)};
    const auto price = check.money(Edit3, QStringLiteral("价格"), any);
    // Nothing is stored unless both amounts pass the check.
    if (!price)
        return;
    const auto profit = check.money(Edit4, QStringLiteral("利润"), any);
    if (!profit)
        return;
    WorkLogEntry e;
    e.cbiho = Edit1->text();
    e.ximu = Edit2->text();
    e.danjain = *price;
    e.liyun = *profit;
    e.bazu = Edit5->text();
    e.yesso = CheckBox1->isChecked();
    e.yesdanwan = CheckBox2->isChecked();
    try {
        // The row is stamped with the logged-in user and the current time.
        m_log.add(e, m_ctx.currentUser, now());
    } catch (const DbError &err) {
        msg::error(this, err.message());
        return;
    }
    // Refreshes only when a period or search is loaded; otherwise the new row appears once a node
    // is clicked.
    if (DBGrid1->queryModel() && DBGrid1->queryModel()->isActive())
        DBGrid1->refresh();
}

void TyaungongForm1::deleteRow()
{
    const QVariant id = DBGrid1->currentValue(QStringLiteral("ID"));
    if (!id.isValid())
        return;
    // Deletion happens only after the user confirms.
    if (!msg::ask(this, QStringLiteral("真的要删除吗？删除后不可恢复!")))
        return;
    try {
        m_log.remove(id.toLongLong());
    } catch (const DbError &err) {
        msg::error(this, err.message());
        return;
    }
    DBGrid1->refresh();
}

void TyaungongForm1::findRows()
{
    const auto request = askFind(WorkLog::searchFields(), this);
    // The picked date is always passed; WorkLog::search uses it only for the date field and uses
    // the text for the others.
    if (request)
        search(request->field, request->text, request->picked.date());
}

void TyaungongForm1::search(const QString &field, const QString &text, const QDate &day)
{
    // Searches are limited to the employee number shown in Edit1.
    const auto query = WorkLog::search(Edit1->text(), field, text, day);
    if (!query) {
        msg::info(this, QStringLiteral("请从列表中选择要查找的项目！"));
        return;
    }
    DBGrid1->setQuery(m_ctx.db(), query->sql, query->params);
}

GridColumns TyaungongForm1::printColumns()
{
    return {GridColumn(QStringLiteral("员工编号"), QStringLiteral("cbiho"), 70),
            GridColumn(QStringLiteral("项目"), QStringLiteral("ximu"), 150),
            GridColumn(QStringLiteral("价格"), QStringLiteral("danjain"), 63).format(kMoney),
            GridColumn(QStringLiteral("介绍"), QStringLiteral("yesso"), 63),
            GridColumn(QStringLiteral("利润"), QStringLiteral("liyun"), 63).format(kMoney),
            GridColumn(QStringLiteral("加入日期"), QStringLiteral("jeiDate"), 165)};
}

// The printout follows whatever query the upper grid has loaded, a period or a search; with no
// active query the print window gets none.
void TyaungongForm1::preparePrint(TprintForm1 &f) const
{
    f.setColumns(printColumns());
    const QueryModel *shown = DBGrid1->queryModel();
    if (shown && shown->isActive())
        f.setQuery(m_ctx.db(), shown->sql(), shown->params());
    f.setPageHeader(QStringLiteral("签名："), QString(), dateText(now().date()));
}

void TyaungongForm1::printRows()
{
    // The print window lives on the stack and runs modally once preparePrint has filled it.
    TprintForm1 f(this);
    preparePrint(f);
    f.exec();
}

} // namespace pyt
