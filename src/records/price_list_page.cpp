/*
 * Builds the price list page and wires it up. The search box's Enter key, the 查找 button and the
 * 显示全部 box each run search, which asks PriceList for a query and loads it into the grid. Typing
 * refills the suggestion list unless the text is blank or the placeholder, and picking a
 * suggestion with Enter also searches. The event filter swaps the placeholder in and out as focus
 * changes. The grid's columns are rebuilt on every show and whenever the wholesale columns are
 * switched.
 */
#include "records/price_list_page.h"

#include "app/app_context.h"
#include "ui/data_grid.h"
#include "ui/suggest_list.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pyt {

PriceListPage::PriceListPage(AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_list(ctx.db())
{
    m_title = new QLabel(QStringLiteral("报价"), this);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 4);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: blue;"));

    CheckBox3 = new QCheckBox(QStringLiteral("显示全部"), this);
    findEdit1 = new QLineEdit(this);
    findEdit1->setMinimumWidth(240);
    BitBtn1 = new QPushButton(QStringLiteral("查找"), this);
    GridEh1 = new DataGrid(this);
    GridEh1->setFooterVisible(false);
    CheckBox2 = new QCheckBox(QStringLiteral("显示批发价"), this);

    auto *top = new QHBoxLayout;
    top->addWidget(m_title);
    top->addSpacing(16);
    top->addWidget(CheckBox3);
    top->addStretch();
    top->addWidget(findEdit1);
    top->addWidget(BitBtn1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox2);
    bottom->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(GridEh1, 1);
    layout->addLayout(bottom);

    ListBox1 = new SuggestList(findEdit1);
    ListBox1->setFollowTyping(false);
    // Each suggestion uses the product name as both its shown text and its value.
    ListBox1->setProvider([this](const QString &text) {
        std::vector<SuggestList::Entry> out;
        for (const NameSuggestion &s : m_list.suggestions(text))
            out.emplace_back(s.name, s.name);
        return out;
    });
    ListBox1->hide();

    showPlaceholder(true);
    // The grey of the placeholder is otherwise only set once the text changes.
    findEdit1->setStyleSheet(QStringLiteral("color: gray;"));
    findEdit1->installEventFilter(this);
    // This is connected after the placeholder is set, so that first setText triggers no suggestion
    // refill.
    connect(findEdit1, &QLineEdit::textChanged, this, &PriceListPage::textEdited);
    connect(findEdit1, &QLineEdit::returnPressed, this, &PriceListPage::search);
    connect(BitBtn1, &QPushButton::clicked, this, &PriceListPage::search);
    connect(CheckBox3, &QCheckBox::toggled, this, &PriceListPage::search);
    connect(CheckBox2, &QCheckBox::toggled, this, &PriceListPage::wholesaleToggled);
    // Focus returns to the edit. Only a pick made with Enter runs a search; any other kind of pick
    // just closes the list.
    connect(ListBox1, &SuggestList::picked, this,
            [this](const QString &, const QVariant &, SuggestList::How how) {
                findEdit1->setFocus();
                if (how == SuggestList::How::Enter)
                    search();
                ListBox1->hide();
            });
    applyColumns();
}

void PriceListPage::search()
{
    const BoundQuery q = m_list.search(findEdit1->text(), CheckBox3->isChecked());
    GridEh1->setQuery(m_ctx.db(), q.sql, q.params);
    ListBox1->hide();
}

void PriceListPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The grid is rebuilt each time the page appears, with the base columns plus the wholesale
    // pair when m_wholesaleAdded is set.
    applyColumns();
}

void PriceListPage::applyColumns()
{
    GridColumns columns = PriceList::baseColumns();
    if (m_wholesaleAdded)
        for (const GridColumn &c : PriceList::wholesaleColumns())
            columns.push_back(c);
    GridEh1->setColumns(columns);
}

// Ticking the box without kRightManage returns early and leaves m_wholesaleAdded false. Unticking
// then finds it false and also returns. So applyColumns runs only when the columns really switch.
void PriceListPage::wholesaleToggled(bool on)
{
    if (on) {
        if (!m_ctx.hasRight(kRightManage))
            return; // the box stays ticked, the columns stay as they were
        m_wholesaleAdded = true;
    } else if (m_wholesaleAdded) {
        m_wholesaleAdded = false;
    } else {
        return;
    }
    applyColumns();
}

void PriceListPage::textEdited(const QString &text)
{
    findEdit1->setStyleSheet(text == PriceList::placeholder() ? QStringLiteral("color: gray;")
                                                              : QString());
    if (PriceList::suggestsFor(text))
        ListBox1->refill(text);
}

// The placeholder is real text in the edit, which is why textEdited and the event filter compare
// against it.
void PriceListPage::showPlaceholder(bool on)
{
    findEdit1->setText(on ? PriceList::placeholder() : QString());
}

// Focus in clears the placeholder. Focus out restores it only when the edit is empty, so typed
// text survives. The event is always passed on and never consumed.
bool PriceListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == findEdit1) {
        if (event->type() == QEvent::FocusIn && findEdit1->text() == PriceList::placeholder())
            showPlaceholder(false);
        else if (event->type() == QEvent::FocusOut && findEdit1->text().isEmpty())
            showPlaceholder(true);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pyt
