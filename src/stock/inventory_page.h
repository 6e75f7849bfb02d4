#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QStatusBar;
class QLabel;
class QTreeWidgetItem;

namespace pyt {

struct AppContext;
class CategoryTreeWidget;
class DataGrid;
class SuggestList;

// The page "库存": product rows by category or by name, normally only those with stock left.
class InventoryPage : public QWidget
{
    Q_OBJECT
public:
    explicit InventoryPage(AppContext &ctx, QWidget *parent = nullptr);

    void TabSheet4Show();
    void kucenTreeView2Click(QTreeWidgetItem *item);
    // Enter in the find box, or "查找".
    void findByName();
    void exportRows();
    // 报损 or 库存流水 for the product of the selected row.
    void openForSelected(bool history);

    CategoryTreeWidget *tree() const { return kucenTreeView2; }
    DataGrid *grid() const { return DBGridEh1; }
    QLineEdit *kufindEdit1;
    QCheckBox *jinCheckBox4;
    SuggestList *ListBox2;
    QString statusText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppContext &m_ctx;
    CategoryTreeWidget *kucenTreeView2;
    DataGrid *DBGridEh1;
    QLabel *m_panel;
    QString m_lastCaption;
};

} // namespace pyt
