#pragma once

#include "labels/label_add_dialog.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace pyt {

struct AppContext;

// "标签模板：": label templates in categories, their fields and captions, and a preview of a
// label. Opened for upkeep from the management page, or by "标签样式" to choose the template
// and label format the stock-in page prints with.
class TlabedemoForm1 : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Maintain, Choose };
    enum NodeKind { RootNode, CategoryNode, TemplateNode };

    TlabedemoForm1(AppContext &ctx, Mode mode, QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    QTreeWidgetItem *rootItem() const;
    QTreeWidgetItem *find(const QString &category, const QString &name = {}) const;
    static NodeKind kindOf(const QTreeWidgetItem *item);
    static QStringList linesOf(const QTreeWidgetItem *item);
    static qint64 idOf(const QTreeWidgetItem *item);
    void select(QTreeWidgetItem *item);

    // Tool bar and editor.
    void addClicked();
    void modifyClicked();
    void deleteClicked();
    void chooseClicked();
    void editorConfirm();
    void editorSave();
    void editorCancel();
    bool editorOpen() const;
    QStringList editorLines() const;

    QAction *addButton = nullptr;
    QAction *modifyButton = nullptr;
    QAction *deleteButton = nullptr;
    QAction *okButton = nullptr;
    QAction *cancelButton = nullptr;
    QRadioButton *formatOneButton = nullptr;
    QRadioButton *formatTwoButton = nullptr;
    QLabel *preview = nullptr;
    QLineEdit *nameEdit = nullptr;
    std::vector<QCheckBox *> fieldBoxes;
    QPushButton *editorOkButton = nullptr;
    QPushButton *editorModifyButton = nullptr;
    QPushButton *editorCancelButton = nullptr;

    // Asks for category and template names; the small input dialog unless replaced.
    TextAsker asker;

private:
    void load();
    void nodeClicked(QTreeWidgetItem *item);
    void showPreview(const QStringList &lines, bool editing);
    void openEditor(bool forNew);
    void closeEditor();
    void formatClicked();
    QTreeWidgetItem *addTemplateNode(QTreeWidgetItem *category, const QString &name,
                                     const QStringList &lines, qint64 id);
    bool guarded(const std::function<void()> &work);

    AppContext &m_ctx;
    Mode m_mode;
    QTreeWidget *m_tree;
    QWidget *m_editor;
    QAction *m_openedBy = nullptr;
};

} // namespace pyt
