#pragma once

#include <QDialog>

#include <functional>

class QAction;
class QPushButton;
class QMenu;

namespace pyt {

struct AppContext;
class CategoryTreeWidget;

// "商品分类": the category tree with add, delete and rename; as manager its nodes can be dragged
// to re-file categories, as picker "确定(&Y)" hands the chosen node to the caller.
class TsantypeForm1 : public QDialog
{
    Q_OBJECT
public:
    enum class Use { Manager, Picker };
    TsantypeForm1(AppContext &ctx, Use use, QWidget *parent = nullptr);

    // The node chosen when the window closed with "确定(&Y)".
    QString selectedCaption() const;
    QString selectedCode() const;

    CategoryTreeWidget *tree() const { return m_tree; }
    QAction *addAction() const { return m_add; }

    // The operations behind the menu, callable without their dialogs.
    bool addUnderCurrent(const QString &name);
    bool deleteCurrent();
    bool renameCurrent(const QString &name);
    bool dropNode(int dragged, int target);

    void reload();

private:
    void askAdd();
    void askRename();
    void currentChanged();
    void selectCode(const QString &code);
    bool guarded(const std::function<void()> &work);

    AppContext &m_ctx;
    CategoryTreeWidget *m_tree;
    QMenu *m_menu;
    QAction *m_add;
    QAction *m_delete;
    QAction *m_rename;
};

} // namespace pyt
