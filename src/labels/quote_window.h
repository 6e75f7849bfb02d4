#pragma once

#include "labels/label_add_dialog.h"
#include "labels/quotes.h"

#include <QDialog>

#include <functional>
#include <map>
#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace pyt {

struct AppContext;
class DataGrid;

// "配置单：": computer configuration quotes. A tree of quote names, the parts of the chosen
// quote with the margin in the footer, and a panel to add and change parts; quotes are copied,
// renamed, deleted, put on the clipboard and printed.
class TdanlaobeizidanForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TdanlaobeizidanForm1(AppContext &ctx, QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    QTreeWidgetItem *rootItem() const;
    QTreeWidgetItem *findQuote(const QString &name) const;
    DataGrid *grid() const { return m_grid; }
    QMenu *treeMenu() const { return m_menu; }
    // The edit panel, by caption ("配件名称：", "单价：", "标题：", …).
    QLineEdit *field(const QString &caption) const;

    void select(QTreeWidgetItem *item);
    void treeClick();
    void gridRowClick();
    void addLine();
    void modifyLine();
    void deleteLine();
    void newQuote();
    void renameQuote();
    void deleteQuote();
    void copyQuote();
    void copyToClipboard();
    bool printQuote();
    // The text "复制到剪切版" puts on the clipboard.
    QString clipboardText() const;

    // Asks for quote names; the small input dialog unless replaced.
    TextAsker asker;

private:
    void load();
    std::optional<QString> selectedQuote() const;
    std::vector<QuoteLine> shownLines() const;
    std::optional<QuoteLine> fromFields();
    QTreeWidgetItem *addQuoteNode(const QString &name);
    bool guarded(const std::function<void()> &work);

    AppContext &m_ctx;
    QTreeWidget *m_tree;
    QMenu *m_menu;
    DataGrid *m_grid;
    std::map<QString, QLineEdit *> m_fields;
};

} // namespace pyt
