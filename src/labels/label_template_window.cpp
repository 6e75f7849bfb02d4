/*
 * A dialog showing label templates as a tree of one root, its categories and their templates; it
 * previews the selected template and edits it in a panel of field check boxes. Each tree item
 * carries its kind, database ID and template lines in item data roles, so previews and edits read
 * the tree rather than the database. Changes go to LabelTemplates first and reach the tree only
 * when guarded reports no DbError. The editor panel is opened by the add or modify action, which
 * stays disabled until the panel closes. In Choose mode the editing actions are disabled, and "确定"
 * copies the chosen lines and the format into the app context.
 */
#include "labels/label_template_window.h"

#include "app/app_context.h"
#include "labels/label_template.h"
#include "labels/label_template_preview.h"
#include "ui/msg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pyt {

namespace {
// Item data roles: the node kind, the template ID and the template lines.
constexpr int kKindRole = Qt::UserRole;
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kLinesRole = Qt::UserRole + 2;
const QString kDeleteQuestion = QStringLiteral("删除将不能恢复!!");
} // namespace

TlabedemoForm1::TlabedemoForm1(AppContext &ctx, Mode mode, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_mode(mode)
{
    setWindowTitle(QStringLiteral("标签模板："));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(760, 640);
    // A public member, so it can be replaced; addClicked and modifyClicked give up when it returns
    // nothing or only blanks.
    asker = [](QWidget *p, const QString &prompt, const QString &text) {
        return TlabelAdForm1::ask(p, prompt, text);
    };

    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addButton = tools->addAction(QStringLiteral("添加"), this, [this] { addClicked(); });
    modifyButton = tools->addAction(QStringLiteral("修改"), this, [this] { modifyClicked(); });
    deleteButton = tools->addAction(QStringLiteral("删除"), this, [this] { deleteClicked(); });
    okButton = tools->addAction(QStringLiteral("确定"), this, [this] { chooseClicked(); });
    cancelButton = tools->addAction(QStringLiteral("取消"), this, &QDialog::reject);
    tools->addSeparator();
    formatOneButton = new QRadioButton(QStringLiteral("标签格式一"), tools);
    formatTwoButton = new QRadioButton(QStringLiteral("标签格式二"), tools);
    tools->addWidget(formatOneButton);
    tools->addWidget(formatTwoButton);
    connect(formatOneButton, &QRadioButton::clicked, this, [this] { formatClicked(); });
    connect(formatTwoButton, &QRadioButton::clicked, this, [this] { formatClicked(); });
    // In Choose mode only choosing, cancelling and the format radios work; the add, modify and
    // delete slots also test isEnabled, so they do nothing there even when called directly.
    okButton->setVisible(mode == Mode::Choose);
    if (mode == Mode::Choose)
        for (QAction *a : {addButton, modifyButton, deleteButton})
            a->setEnabled(false);

    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setMinimumWidth(200);
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { nodeClicked(item); });

    auto *previewBox = new QGroupBox(QStringLiteral("预览"), this);
    preview = new QLabel(previewBox);
    preview->setFixedSize(240, 190);
    preview->setStyleSheet(QStringLiteral("background: white; border: 1px solid #c8d0d8;"));
    auto *previewLayout = new QVBoxLayout(previewBox);
    previewLayout->addWidget(preview);

    m_editor = new QGroupBox(QStringLiteral("模板"), this);
    auto *editorLayout = new QGridLayout(m_editor);
    nameEdit = new QLineEdit(QStringLiteral("模板1"), m_editor);
    editorLayout->addWidget(new QLabel(QStringLiteral("模板名称："), m_editor), 0, 0);
    editorLayout->addWidget(nameEdit, 0, 1);
    int at = 0;
    // Boxes fill a two-column grid from row 1, field i at row i/2 + 1 and column i%2, e.g. the
    // price field (i = 7) at row 4, column 1; fieldBoxes keeps the labelFields order that
    // editorLines relies on.
    for (const LabelField &f : labelFields()) {
        auto *box = new QCheckBox(f.box, m_editor);
        box->setChecked(true);
        fieldBoxes.push_back(box);
        editorLayout->addWidget(box, at / 2 + 1, at % 2);
        ++at;
        connect(box, &QCheckBox::toggled, this, [this] { showPreview(editorLines(), true); });
    }
    auto *editorButtons = new QHBoxLayout;
    editorOkButton = new QPushButton(QStringLiteral("确定"), m_editor);
    editorModifyButton = new QPushButton(QStringLiteral("修改"), m_editor);
    editorCancelButton = new QPushButton(QStringLiteral("取消"), m_editor);
    for (QPushButton *b : {editorOkButton, editorModifyButton, editorCancelButton})
        editorButtons->addWidget(b);
    // Row 10 is below all the check box rows.
    editorLayout->addLayout(editorButtons, 10, 0, 1, 2);
    connect(editorOkButton, &QPushButton::clicked, this, [this] { editorConfirm(); });
    connect(editorModifyButton, &QPushButton::clicked, this, [this] { editorSave(); });
    connect(editorCancelButton, &QPushButton::clicked, this, [this] { editorCancel(); });
    m_editor->hide();

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(previewBox, 0, Qt::AlignLeft);
    rightLayout->addWidget(m_editor);
    rightLayout->addStretch();

    auto *split = new QSplitter(this);
    split->addWidget(m_tree);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    auto *box = new QVBoxLayout(this);
    box->addWidget(tools);
    box->addWidget(split, 1);

    // The tree is filled before the radios are set; setChecked does not emit clicked, so the
    // settings file is not rewritten when the dialog opens.
    load();
    const bool one = readLabelFormatOne(m_ctx.iniPath());
    formatOneButton->setChecked(one);
    formatTwoButton->setChecked(!one);
}

// Runs a database step and turns a DbError into a message box; callers change the tree only when
// this returns true. Other exception types pass through.
bool TlabedemoForm1::guarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return false;
    }
}

void TlabedemoForm1::load()
{
    auto *root = new QTreeWidgetItem(m_tree, {QStringLiteral("标签模板")});
    root->setData(0, kKindRole, RootNode);
    // A DbError stops loading partway and keeps the categories read so far; the root is created
    // first, so rootItem still finds it.
    guarded([&] {
        LabelTemplates store(m_ctx.db());
        for (const QString &category : store.categories()) {
            auto *node = new QTreeWidgetItem(root, {category});
            node->setData(0, kKindRole, CategoryNode);
            for (const LabelTemplate &t : store.templates(category))
                addTemplateNode(node, t.name, t.lines, t.id);
        }
    });
    root->setExpanded(true);
}

QTreeWidgetItem *TlabedemoForm1::addTemplateNode(QTreeWidgetItem *category, const QString &name,
                                                 const QStringList &lines, qint64 id)
{
    auto *node = new QTreeWidgetItem(category, {name});
    node->setData(0, kKindRole, TemplateNode);
    node->setData(0, kIdRole, id);
    node->setData(0, kLinesRole, lines);
    return node;
}

QTreeWidgetItem *TlabedemoForm1::rootItem() const
{
    // The root made in load is always top-level item 0.
    return m_tree->topLevelItem(0);
}

// An empty name returns the category node itself; otherwise the first template with that name
// under any category with that text, or null when none matches.
QTreeWidgetItem *TlabedemoForm1::find(const QString &category, const QString &name) const
{
    QTreeWidgetItem *root = rootItem();
    for (int i = 0; root && i < root->childCount(); ++i) {
        QTreeWidgetItem *c = root->child(i);
        if (c->text(0) != category)
            continue;
        if (name.isEmpty())
            return c;
        for (int k = 0; k < c->childCount(); ++k)
            if (c->child(k)->text(0) == name)
                return c->child(k);
    }
    return nullptr;
}

TlabedemoForm1::NodeKind TlabedemoForm1::kindOf(const QTreeWidgetItem *item)
{
    // A null item reads as RootNode, and linesOf and idOf give empty lines and 0, so callers need
    // not test for null first.
    return item ? NodeKind(item->data(0, kKindRole).toInt()) : RootNode;
}

QStringList TlabedemoForm1::linesOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kLinesRole).toStringList() : QStringList();
}

qint64 TlabedemoForm1::idOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kIdRole).toLongLong() : 0;
}

void TlabedemoForm1::select(QTreeWidgetItem *item)
{
    // setCurrentItem does not emit itemClicked, so the preview is drawn here as a click would draw
    // it.
    m_tree->setCurrentItem(item);
    nodeClicked(item);
}

void TlabedemoForm1::nodeClicked(QTreeWidgetItem *item)
{
    if (kindOf(item) == TemplateNode)
        showPreview(linesOf(item), false);
}

void TlabedemoForm1::showPreview(const QStringList &lines, bool editing)
{
    preview->setPixmap(
        QPixmap::fromImage(labelTemplatePreview(lines, formatOneButton->isChecked(), editing)));
}

void TlabedemoForm1::formatClicked()
{
    // The format is stored at once; a template's preview is redrawn only while the editor is
    // closed, and an open editor's preview changes on the next box toggle.
    writeLabelFormatOne(m_ctx.iniPath(), formatOneButton->isChecked());
    if (kindOf(m_tree->currentItem()) == TemplateNode && !editorOpen())
        showPreview(linesOf(m_tree->currentItem()), false);
}

QStringList TlabedemoForm1::editorLines() const
{
    std::vector<bool> on;
    for (QCheckBox *b : fieldBoxes)
        on.push_back(b->isChecked());
    return label_lines::fromSwitches(on);
}

bool TlabedemoForm1::editorOpen() const
{
    return !m_editor->isHidden();
}

void TlabedemoForm1::openEditor(bool forNew)
{
    editorOkButton->setVisible(forNew);
    editorModifyButton->setVisible(!forNew);
    // Remembers which action opened the editor and disables it; closeEditor re-enables only that
    // action.
    m_openedBy = forNew ? addButton : modifyButton;
    m_openedBy->setEnabled(false);
    m_editor->show();
    showPreview(editorLines(), true);
}

void TlabedemoForm1::closeEditor()
{
    m_editor->hide();
    if (m_openedBy)
        m_openedBy->setEnabled(true);
    m_openedBy = nullptr;
}

void TlabedemoForm1::addClicked()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    // Nothing happens while the editor is open or when the action is disabled in Choose mode.
    if (!item || !addButton->isEnabled() || editorOpen())
        return;
    switch (kindOf(item)) {
    // A new category exists only in the tree; nothing is stored, so if it is left without
    // templates it is gone on the next load.
    case RootNode: {
        const auto name = asker(this, QStringLiteral("请输入分类："), QString());
        if (!name || name->trimmed().isEmpty())
            return;
        auto *node = new QTreeWidgetItem(item, {name->trimmed()});
        node->setData(0, kKindRole, CategoryNode);
        item->setExpanded(true);
        m_tree->setCurrentItem(node);
        break;
    }
    case CategoryNode: {
        const auto name = asker(this, QStringLiteral("请输入模板名："), QString());
        if (!name || name->trimmed().isEmpty())
            return;
        nameEdit->setText(*name);
        openEditor(true);
        break;
    }
    // On a template node the new template goes into that template's category, which editorConfirm
    // finds through the parent; nameEdit keeps its current text.
    case TemplateNode:
        openEditor(true);
        break;
    }
}

void TlabedemoForm1::editorConfirm()
{
    const QString name = nameEdit->text().trimmed();
    if (name.isEmpty()) {
        msg::info(this, QStringLiteral("请输入模板名称。"));
        return;
    }
    QTreeWidgetItem *item = m_tree->currentItem();
    QTreeWidgetItem *category = kindOf(item) == TemplateNode ? item->parent() : item;
    if (kindOf(category) != CategoryNode)
        return;
    const QStringList lines = editorLines();
    qint64 id = 0;
    // The template is stored before the tree changes, so a failed insert leaves the editor open
    // with its input.
    if (!guarded([&] { id = LabelTemplates(m_ctx.db()).add(category->text(0), name, lines); }))
        return;
    closeEditor();
    QTreeWidgetItem *node = addTemplateNode(category, name, lines, id);
    category->setExpanded(true);
    m_tree->setCurrentItem(node);
    showPreview(lines, false);
}

void TlabedemoForm1::modifyClicked()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item || !modifyButton->isEnabled() || editorOpen())
        return;
    // A blank or unchanged name does nothing; otherwise every template's bintype is rewritten
    // first, and the node is renamed only if that succeeded.
    if (kindOf(item) == CategoryNode) {
        const QString old = item->text(0);
        const auto name = asker(this, QStringLiteral("请输入模板名："), old);
        if (!name || name->trimmed().isEmpty() || name->trimmed() == old)
            return;
        if (guarded([&] { LabelTemplates(m_ctx.db()).renameCategory(old, name->trimmed()); }))
            item->setText(0, name->trimmed());
    } else if (kindOf(item) == TemplateNode) {
        openEditor(false);
    }
}

void TlabedemoForm1::editorSave()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    const QString name = nameEdit->text().trimmed();
    if (kindOf(item) == TemplateNode && name.isEmpty()) {
        msg::info(this, QStringLiteral("请输入模板名称。"));
        return;
    }
    const QStringList lines = editorLines();
    if (kindOf(item) == TemplateNode) {
        // Writes the editor's lines over the current template by ID and keeps its category; on
        // success the node's text and lines are replaced, so later previews and choices use them.
        LabelTemplate t{idOf(item), item->parent()->text(0), name, lines};
        if (!guarded([&] { LabelTemplates(m_ctx.db()).update(t); }))
            return;
        item->setText(0, name);
        item->setData(0, kLinesRole, lines);
    }
    closeEditor();
    if (kindOf(item) == TemplateNode)
        showPreview(lines, false);
}

void TlabedemoForm1::editorCancel()
{
    closeEditor();
}

void TlabedemoForm1::deleteClicked()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    const NodeKind kind = kindOf(item);
    if (!item || kind == RootNode || !deleteButton->isEnabled())
        return;
    if (!msg::ask(this, kDeleteQuestion, msg::kNotice))
        return;
    // Removing a category deletes all its templates from the table; deleting the tree item then
    // also deletes its child nodes.
    const bool done = guarded([&] {
        LabelTemplates store(m_ctx.db());
        if (kind == CategoryNode)
            store.removeCategory(item->text(0));
        else
            store.remove(idOf(item));
    });
    if (done) {
        if (editorOpen())
            closeEditor();
        delete item;
        preview->clear();
    }
}

void TlabedemoForm1::chooseClicked()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    // Without a template chosen the current one stays; the format is taken either way.
    if (kindOf(item) == TemplateNode)
        m_ctx.labelTemplate = linesOf(item);
    m_ctx.labelFormatOne = formatOneButton->isChecked();
    accept();
}

} // namespace pyt
