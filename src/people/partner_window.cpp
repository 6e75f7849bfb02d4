/*
 * Builds the 单位往来 window: a toolbar, a three-row grid of captioned edits, and a grid listing the
 * Wandaiwei rows, with every read and write going through the Partners member. Selecting or
 * activating a grid row fetches that partner by ID and copies its eleven fields into the edits;
 * add and modify read the edits back through fromFields. Each change runs inside run, which turns
 * a DbError into a message box and otherwise refreshes the grid. Find replaces the grid's query
 * with an equality search, while print lays out the list from listSql.
 */
#include "people/partner_window.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "print/table_print_form.h"
#include "ui/data_grid.h"
#include "ui/find_dialog.h"
#include "ui/msg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace pyt {

namespace {

// The edits in their three rows.
const std::vector<std::vector<const char *>> kRows = {
    {"单位编号：", "单位全名：", "简称："},
    {"联系人：", "电话：", "手机号码：", "QQ号："},
    {"联系地址：", "开户姓名：", "开户银行：", "银行账号："}};

} // namespace

TwandanwieForm1::TwandanwieForm1(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_partners(ctx.db())
{
    setWindowTitle(QStringLiteral("单位往来："));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1040, 620);

    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addAction(QStringLiteral("添加"), this, &TwandanwieForm1::addPartner);
    tools->addAction(QStringLiteral("修改"), this, &TwandanwieForm1::modifyPartner);
    tools->addAction(QStringLiteral("删除"), this, &TwandanwieForm1::deletePartner);
    tools->addAction(QStringLiteral("查找"), this, &TwandanwieForm1::findPartners);
    tools->addAction(QStringLiteral("打印"), this, &TwandanwieForm1::printPartners);
    tools->addAction(QStringLiteral("退出"), this, &QDialog::accept);

    auto *form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(6);
    // Each edit sits in column i*2+1 after its right-aligned label in column i*2, so the first row
    // spans columns 0 to 5 and the other two span 0 to 7. The caption, colon included, is both the
    // edit's object name and its key in m_fields, which field, showRow and fromFields look up.
    for (int r = 0; r < int(kRows.size()); ++r) {
        for (int i = 0; i < int(kRows[size_t(r)].size()); ++i) {
            const QString caption = QString::fromUtf8(kRows[size_t(r)][size_t(i)]);
            auto *edit = new QLineEdit(this);
            edit->setObjectName(caption);
            m_fields[caption] = edit;
            form->addWidget(new QLabel(caption, this), r, i * 2, Qt::AlignRight);
            form->addWidget(edit, r, i * 2 + 1);
            form->setColumnStretch(i * 2 + 1, 1);
        }
    }

    m_grid = new DataGrid(this);
    m_grid->setFooterVisible(false);
    m_grid->setColumns({GridColumn(QStringLiteral("序号"), QStringLiteral("ID"), 45),
                        GridColumn(QStringLiteral("单位编号"), QStringLiteral("cbiho"), 70),
                        GridColumn(QStringLiteral("单位名称"), QStringLiteral("cName"), 140),
                        GridColumn(QStringLiteral("简名"), QStringLiteral("cjiName"), 60),
                        GridColumn(QStringLiteral("联系人"), QStringLiteral("cNainName"), 70),
                        GridColumn(QStringLiteral("联系电话"), QStringLiteral("cTilew"), 95),
                        GridColumn(QStringLiteral("联系人手机"), QStringLiteral("csaoTilew"), 100),
                        GridColumn(QStringLiteral("联系QQ号"), QStringLiteral("cQQhao"), 80),
                        GridColumn(QStringLiteral("地址"), QStringLiteral("cAddr"), 150),
                        GridColumn(QStringLiteral("开户银行"), QStringLiteral("cKaiYinzan"), 100),
                        GridColumn(QStringLiteral("开户姓名"), QStringLiteral("cYinName"), 70),
                        GridColumn(QStringLiteral("银行账号"), QStringLiteral("cYinzan"), 130),
                        GridColumn(QStringLiteral("登录店名"), QStringLiteral("YesDenLuMi"), 80),
                        GridColumn(QStringLiteral("备注"), QStringLiteral("bazu"), 80)});
    // Both activating a row and moving the current row refill the edits.
    connect(m_grid, &DataGrid::rowActivated, this, [this](int) { showRow(); });
    connect(m_grid, &DataGrid::rowChanged, this, [this](int) { showRow(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addLayout(form);
    layout->addWidget(m_grid, 1);

    // The grid starts on the unfiltered list; search later replaces this query.
    m_grid->setQuery(m_ctx.db(), Partners::listSql());
}

// Returns null for a caption that is not one of the kRows entries; showRow and fromFields
// dereference the result directly, so they pass only kRows captions.
QLineEdit *TwandanwieForm1::field(const QString &caption) const
{
    auto it = m_fields.find(caption);
    return it == m_fields.end() ? nullptr : it->second;
}

// Calls showRow itself after selecting rather than waiting on the grid's signals.
void TwandanwieForm1::selectRow(int row)
{
    m_grid->selectRow(row);
    showRow();
}

void TwandanwieForm1::showRow()
{
    // A row with an empty or absent number leaves the edits as they were instead of clearing them.
    if (m_grid->currentValue(QStringLiteral("cbiho")).toString().isEmpty())
        return;
    // The row is read again by its ID; a database error or an ID with no row also leaves the edits
    // unchanged.
    std::optional<Partner> p;
    try {
        p = m_partners.find(m_grid->currentValue(QStringLiteral("ID")).toLongLong());
    } catch (const DbError &) {
        return;
    }
    if (!p)
        return;
    // Each of the eleven kRows captions appears once here, so every edit is overwritten from the
    // fetched partner.
    const std::pair<const char *, QString> values[] = {
        {"单位编号：", p->cbiho},      {"单位全名：", p->cName},  {"简称：", p->cjiName},
        {"联系人：", p->cNainName},    {"电话：", p->cTilew},     {"手机号码：", p->csaoTilew},
        {"QQ号：", p->cQQhao},         {"联系地址：", p->cAddr},  {"开户姓名：", p->cYinName},
        {"开户银行：", p->cKaiYinzan}, {"银行账号：", p->cYinzan}};
    for (const auto &[caption, value] : values)
        field(QString::fromUtf8(caption))->setText(value);
}

// Reads the edits in the Partner member order, which is the order Partners binds the values in.
Partner TwandanwieForm1::fromFields() const
{
    const auto t = [this](const char *caption) {
        return field(QString::fromUtf8(caption))->text();
    };
    return Partner{t("单位编号："), t("单位全名："), t("简称："),    t("联系人："),
                   t("电话："),     t("手机号码："), t("QQ号："),    t("联系地址："),
                   t("开户姓名："), t("开户银行："), t("银行账号：")};
}

// On DbError it shows the message and returns false without refreshing; otherwise it refreshes the
// grid and returns true.
bool TwandanwieForm1::run(const std::function<void()> &change)
{
    try {
        change();
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return false;
    }
    m_grid->refresh();
    return true;
}

void TwandanwieForm1::addPartner()
{
    // Starts as Added so that only a completed add reporting Duplicate shows the message; a failed
    // add has already shown its error inside run and returns here.
    Partners::AddResult result = Partners::AddResult::Added;
    if (!run([&] {
            // The new row is stamped with the operator name and the configured shop name.
            result = m_partners.add(fromFields(), m_ctx.operatorName, m_ctx.settings.shopName);
        }))
        return;
    if (result == Partners::AddResult::Duplicate)
        msg::info(this, QStringLiteral("对不起，该编号已经有了！！"));
}

void TwandanwieForm1::modifyPartner()
{
    // An invalid ID means no row is current, so there is nothing to modify.
    const QVariant id = m_grid->currentValue(QStringLiteral("ID"));
    if (!id.isValid())
        return;
    // The edits are written as typed, untrimmed, into the row with the current grid ID.
    run([&] { m_partners.modify(id.toLongLong(), fromFields()); });
}

void TwandanwieForm1::deletePartner()
{
    const QVariant id = m_grid->currentValue(QStringLiteral("ID"));
    if (!id.isValid())
        return;
    // Deletion happens only after the user answers the shared delete question.
    if (!msg::ask(this, msg::kDeleteQuestion, msg::kWarning))
        return;
    run([&] { m_partners.remove(id.toLongLong()); });
}

void TwandanwieForm1::findPartners()
{
    // askFind offers the Partners captions; the caption it hands back is mapped to a column by
    // Partners::search.
    const auto request = askFind(Partners::searchCaptions(), this);
    if (request)
        search(request->field, request->text);
}

void TwandanwieForm1::search(const QString &caption, const QString &text)
{
    const auto query = Partners::search(caption, text);
    // A caption outside the list gets a prompt to pick one, and the grid keeps its current query.
    if (!query) {
        msg::info(this, QStringLiteral("请从列表中选择要查找的项目！"));
        return;
    }
    m_grid->setQuery(m_ctx.db(), query->sql, query->params);
}

// The printout uses listSql, whatever search the grid shows; the page header carries the current
// row's name and today's date.
void TwandanwieForm1::preparePrint(TprintForm1 &f) const
{
    f.setColumns(Partners::printColumns());
    f.setQuery(m_ctx.db(), Partners::listSql());
    f.setPageHeader(QStringLiteral("签名："),
                    m_grid->currentValue(QStringLiteral("cName")).toString(),
                    dateText(now().date()));
}

void TwandanwieForm1::printPartners()
{
    // The print window lives on the stack and runs modally, so preparePrint must finish before
    // exec.
    TprintForm1 f(this);
    preparePrint(f);
    f.exec();
}

} // namespace pyt
