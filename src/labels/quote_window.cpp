/*
 * A dialog that keeps quotes as groups of danlaobeizidan rows sharing one name. The tree's root
 * stands for all lines and its children for quote names; choosing a node runs treeClick, which
 * sets the grid's statement from Quotes::linesSql and fills the margin footer and print name. The
 * edit panel feeds fromFields, whose line addLine and modifyLine store through a short-lived
 * Quotes object. Printing, copying and the clipboard all read the grid's lines through shownLines,
 * and database errors from edits are shown by guarded instead of propagating.
 */
#include "labels/quote_window.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "labels/quote_print.h"
#include "ui/data_grid.h"
#include "ui/msg.h"
#include "ui/number_box.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pyt {

namespace {

// Appended to a quote's name to name its copy; the result must still pass Quotes::checkName.
const QString kCopySuffix = QStringLiteral("(复制)");

GridColumns quoteColumns()
{
    // Column keys are the danlaobeizidan column names; both price columns carry sums, and the name
    // column's footer reads 小计.
    return {
        GridColumn(QStringLiteral("配件名称"), QStringLiteral("danNAME"), 108)
            .footer(QStringLiteral("小计")),
        GridColumn(QStringLiteral("配件型号"), QStringLiteral("xinghao"), 187),
        GridColumn(QStringLiteral("配件单价"), QStringLiteral("danjain"), 57).sum(),
        GridColumn(QStringLiteral("批发价"), QStringLiteral("bifajain"), 63).sum(),
        GridColumn(QStringLiteral("单号名称"), QStringLiteral("outDanHo"), 86),
        GridColumn(QStringLiteral("配置日期"), QStringLiteral("zaoDate"), 148),
        GridColumn(QStringLiteral("排列"), QStringLiteral("JIANXIAN"), 58),
    };
}

struct QuoteField
{
    const char *caption;
    const char *initial;
};
// Captions double as keys of m_fields and of field(); the second texts are the panel's starting
// values.
const QuoteField kFields[] = {{"配件名称：", "CPU"},
                             {"配件型号：", ""},
                             {"单价：", "0"},
                             {"批发价：", "0"},
                             {"排列：", "0"},
                             {"标题：", "禾砚计算机科技公司"},
                             {"打印单名：", "电脑高级配置单"}};

} // namespace

TdanlaobeizidanForm1::TdanlaobeizidanForm1(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("配置单："));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1000, 600);
    // The default asker is the small input dialog; replacing the member changes how newQuote and
    // renameQuote get their names.
    asker = [](QWidget *p, const QString &prompt, const QString &text) {
        return TlabelAdForm1::ask(p, prompt, text);
    };

    auto *panel = new QGridLayout;
    int i = 0;
    for (const QuoteField &f : kFields) {
        const QString caption = QString::fromUtf8(f.caption);
        auto *edit = new QLineEdit(QString::fromUtf8(f.initial), this);
        m_fields[caption] = edit;
        // Four fields per row, each a label and its edit: the sixth field (i = 5) goes to row 1,
        // columns 2 and 3.
        panel->addWidget(new QLabel(caption, this), i / 4, (i % 4) * 2);
        panel->addWidget(edit, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    makeMoneyBox(field(QStringLiteral("单价：")));
    makeMoneyBox(field(QStringLiteral("批发价：")));
    makeCountBox(field(QStringLiteral("排列：")), true);
    auto *buttons = new QHBoxLayout;
    // 打印 and 退出 get no member here because printQuote returns bool and 退出 goes to QDialog::reject;
    // both are connected below by finding the button through its object name, which is its
    // caption.
    const std::pair<const char *, void (TdanlaobeizidanForm1::*)()> actions[] = {
        {"添加", &TdanlaobeizidanForm1::addLine},
        {"修改", &TdanlaobeizidanForm1::modifyLine},
        {"删除", &TdanlaobeizidanForm1::deleteLine},
        {"打印", nullptr},
        {"退出", nullptr},
        {"新建单号", &TdanlaobeizidanForm1::newQuote},
        {"复制到剪切版", &TdanlaobeizidanForm1::copyToClipboard}};
    for (const auto &[caption, slot] : actions) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(caption));
        buttons->addWidget(b);
        if (slot)
            connect(b, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
    }
    connect(findChild<QPushButton *>(QStringLiteral("打印")), &QPushButton::clicked, this,
            [this] { printQuote(); });
    connect(findChild<QPushButton *>(QStringLiteral("退出")), &QPushButton::clicked, this,
            &QDialog::reject);
    buttons->addStretch();

    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("新建单号"), this, [this] { newQuote(); });
    m_menu->addAction(QStringLiteral("改名"), this, [this] { renameQuote(); });
    m_menu->addAction(QStringLiteral("删除"), this, [this] { deleteQuote(); });
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("复制"), this, [this] { copyQuote(); });
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_tree->viewport()->mapToGlobal(at)); });
    // A click on any node reloads the grid, so clicking the root shows every line.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { treeClick(); });

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("danlaobeizidandbgrid"));
    m_grid->setColumns(quoteColumns());
    connect(m_grid, &DataGrid::rowActivated, this, [this] { gridRowClick(); });

    auto *split = new QSplitter(this);
    split->addWidget(m_tree);
    split->addWidget(m_grid);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 800});
    auto *box = new QVBoxLayout(this);
    box->addLayout(panel);
    box->addLayout(buttons);
    box->addWidget(split, 1);

    // Runs after the tree and grid exist, since load selects a node and so queries the grid.
    load();
}

QLineEdit *TdanlaobeizidanForm1::field(const QString &caption) const
{
    auto it = m_fields.find(caption);
    return it == m_fields.end() ? nullptr : it->second;
}

// Only DbError is caught; its message is shown, and false tells the caller to skip its refresh.
bool TdanlaobeizidanForm1::guarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return false;
    }
}

void TdanlaobeizidanForm1::load()
{
    auto *root = new QTreeWidgetItem(m_tree, {Quotes::kRootName});
    QTreeWidgetItem *last = root;
    try {
        // Each stored quote name becomes a child of the root; last ends as the final child, or
        // stays the root when there are none.
        for (const QString &name : Quotes(m_ctx.db()).names())
            last = addQuoteNode(name);
    } catch (const DbError &) {
        // An unreadable list leaves the tree with its root, as an empty one would.
    }
    last->setExpanded(true);
    root->setExpanded(true);
    // Selecting also fills the grid through treeClick.
    select(last);
}

QTreeWidgetItem *TdanlaobeizidanForm1::rootItem() const
{
    return m_tree->topLevelItem(0);
}

QTreeWidgetItem *TdanlaobeizidanForm1::addQuoteNode(const QString &name)
{
    return new QTreeWidgetItem(rootItem(), {name});
}

QTreeWidgetItem *TdanlaobeizidanForm1::findQuote(const QString &name) const
{
    QTreeWidgetItem *root = rootItem();
    // Searched from the last child, so with two nodes of one name the later one is returned.
    for (int i = root->childCount() - 1; i >= 0; --i)
        if (root->child(i)->text(0) == name)
            return root->child(i);
    return nullptr;
}

void TdanlaobeizidanForm1::select(QTreeWidgetItem *item)
{
    m_tree->setCurrentItem(item);
    treeClick();
}

std::optional<QString> TdanlaobeizidanForm1::selectedQuote() const
{
    QTreeWidgetItem *item = m_tree->currentItem();
    // The root and an empty selection both give no name, which linesSql reads as all lines.
    if (!item || !item->parent())
        return std::nullopt;
    return item->text(0);
}

void TdanlaobeizidanForm1::treeClick()
{
    const std::optional<QString> name = selectedQuote();
    // The grid's statement is set whether or not a quote is chosen; only a quote gets the margin
    // footer and the print name.
    m_grid->setQuery(m_ctx.db(), Quotes::linesSql(name), Quotes::linesParams(name));
    if (!name)
        return;
    try {
        Quotes quotes(m_ctx.db());
        m_grid->setFooterText(QStringLiteral("outDanHo"), QStringLiteral("毛利：") +
                                                              quotes.margin(*name).toShortString() +
                                                              QStringLiteral("元"));
        // The print name field changes only when the quote's first line holds one; otherwise it
        // keeps its text.
        if (const auto printName = quotes.printName(*name))
            field(QStringLiteral("打印单名："))->setText(*printName);
    } catch (const DbError &) {
        // The lines stay as shown; the footer keeps its last text.
    }
}

void TdanlaobeizidanForm1::gridRowClick()
{
    // A row with an empty quote name leaves the panel as it is.
    if (m_grid->currentValue(QStringLiteral("outDanHo")).toString().isEmpty())
        return;
    const QuoteLine l = Quotes::fromRecord(m_grid->currentRecord());
    field(QStringLiteral("配件名称："))->setText(l.danNAME);
    field(QStringLiteral("配件型号："))->setText(l.xinghao);
    field(QStringLiteral("单价："))->setText(l.danjain.toShortString());
    field(QStringLiteral("批发价："))->setText(l.bifajain.toShortString());
    field(QStringLiteral("排列："))->setText(QString::number(l.JIANXIAN));
}

std::optional<QuoteLine> TdanlaobeizidanForm1::fromFields()
{
    FormCheck check(this);
    const auto price = check.money(field(QStringLiteral("单价：")), QStringLiteral("单价"));
    // Each check runs only when the ones before it passed, so checking stops at the first bad
    // field.
    const auto wholesale =
        check.ok() ? check.money(field(QStringLiteral("批发价：")), QStringLiteral("批发价"))
                   : std::nullopt;
    const auto position = check.ok()
                              ? check.count(field(QStringLiteral("排列：")), QStringLiteral("排列"),
                                            -999'999'999, 999'999'999)
                              : std::nullopt;
    if (!check.ok())
        return std::nullopt;
    QuoteLine l;
    l.danNAME = field(QStringLiteral("配件名称："))->text();
    l.xinghao = field(QStringLiteral("配件型号："))->text();
    l.danjain = *price;
    l.bifajain = *wholesale;
    // The panel's print name goes into baodin of every line added or modified.
    l.baodin = field(QStringLiteral("打印单名："))->text();
    l.JIANXIAN = *position;
    return l;
}

void TdanlaobeizidanForm1::addLine()
{
    std::optional<QuoteLine> line = fromFields();
    if (!line)
        return;
    QTreeWidgetItem *item = m_tree->currentItem();
    // With the root or nothing selected, the line goes to the quote named kRootName.
    line->outDanHo = item ? item->text(0) : Quotes::kRootName;
    if (guarded([&] { Quotes(m_ctx.db()).add(*line, now().date()); }))
        treeClick();
}

void TdanlaobeizidanForm1::modifyLine()
{
    const QVariant id = m_grid->currentValue(QStringLiteral("ID"));
    if (id.isNull())
        return;
    std::optional<QuoteLine> line = fromFields();
    if (!line)
        return;
    if (guarded([&] { Quotes(m_ctx.db()).modify(id.toLongLong(), *line, now().date()); }))
        treeClick();
}

void TdanlaobeizidanForm1::deleteLine()
{
    const QVariant id = m_grid->currentValue(QStringLiteral("ID"));
    if (id.isNull())
        return;
    // Removes one row by ID; the quote's other lines stay.
    if (guarded([&] { Quotes(m_ctx.db()).removeLine(id.toLongLong()); }))
        m_grid->refresh();
}

void TdanlaobeizidanForm1::newQuote()
{
    const auto name = asker(this, QStringLiteral("请输入单号："), QString());
    if (!name || name->isEmpty())
        return;
    // Names longer than Quotes::kMaxNameLength are refused with the message checkName builds.
    if (const QString problem = Quotes::checkName(*name); !problem.isEmpty()) {
        msg::info(this, problem);
        return;
    }
    // The new name exists only as a tree node until a line is added under it; load rebuilds the
    // tree from stored names, so a quote without lines is not kept.
    addQuoteNode(*name);
    rootItem()->setExpanded(true);
}

void TdanlaobeizidanForm1::renameQuote()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item || !item->parent())
        return;
    const QString old = item->text(0);
    const auto name = asker(this, QStringLiteral("请输入名称："), old);
    // Cancel, an empty name or the unchanged name does nothing.
    if (!name || name->isEmpty() || *name == old)
        return;
    if (const QString problem = Quotes::checkName(*name); !problem.isEmpty()) {
        msg::info(this, problem);
        return;
    }
    // Every line of the old name moves to the new one; the node is relabelled only when that
    // succeeds.
    if (guarded([&] { Quotes(m_ctx.db()).rename(old, *name); }))
        item->setText(0, *name);
}

void TdanlaobeizidanForm1::deleteQuote()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item || !item->parent())
        return;
    // Deletes every stored line of that quote name.
    if (guarded([&] { Quotes(m_ctx.db()).removeQuote(item->text(0)); }))
        m_grid->refresh();
}

std::vector<QuoteLine> TdanlaobeizidanForm1::shownLines() const
{
    std::vector<QuoteLine> lines;
    QueryModel *model = m_grid->queryModel();
    if (!model)
        return lines;
    // Fetches every row first, so lines beyond those the grid has loaded so far are included.
    model->fetchAll();
    for (int r = 0; r < model->fetchedRows(); ++r)
        lines.push_back(Quotes::fromRecord(model->record(r)));
    return lines;
}

void TdanlaobeizidanForm1::copyQuote()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    // Copying "A" makes "A(复制)"; copying the root copies whatever the grid shows, which is every
    // line.
    const QString name = item->text(0) + kCopySuffix;
    if (const QString problem = Quotes::checkName(name); !problem.isEmpty()) {
        msg::info(this, problem);
        return;
    }
    // The copy takes the lines as the grid holds them, not as read again from the database.
    const std::vector<QuoteLine> source = shownLines();
    if (!guarded([&] { Quotes(m_ctx.db()).copy(source, name, now()); }))
        return;
    QTreeWidgetItem *copy = addQuoteNode(name);
    // The new node is made current without going through select, so the grid keeps showing the
    // source quote.
    m_tree->setCurrentItem(copy);
}

QString TdanlaobeizidanForm1::clipboardText() const
{
    return quoteClipboardText(shownLines());
}

void TdanlaobeizidanForm1::copyToClipboard()
{
    // The current row is noted and selected again after the lines are read for the text.
    const int row = m_grid->currentRow();
    QGuiApplication::clipboard()->setText(clipboardText());
    if (row >= 0)
        m_grid->selectRow(row);
}

bool TdanlaobeizidanForm1::printQuote()
{
    const int row = m_grid->currentRow();
    // A new QuotePrint with no sink given is made for each print.
    QuotePrint print;
    // Title and print name come from the panel, not from the stored lines.
    const bool printed = print.print(field(QStringLiteral("标题："))->text(),
                                     field(QStringLiteral("打印单名："))->text(), shownLines());
    if (row >= 0)
        m_grid->selectRow(row);
    return printed;
}

} // namespace pyt
