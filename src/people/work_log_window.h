#pragma once

#include "db/grid_column.h"
#include "people/work_log.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace pyt {

struct AppContext;
class DataGrid;
class TprintForm1;

// "员工工作表情况：": each user's work-log rows by year and month, the sold lines of a row's bill
// with its gross profit, and rows added, found, deleted and printed by hand.
class TyaungongForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TyaungongForm1(AppContext &ctx, QWidget *parent = nullptr);

    // Selects a tree item and runs the click on it.
    void clickNode(QTreeWidgetItem *item);
    void selectRow(int row);
    void addRow();
    void deleteRow();
    void findRows();
    // Runs a search as the find dialog would hand it over.
    void search(const QString &field, const QString &text, const QDate &day);
    void printRows();
    void preparePrint(TprintForm1 &f) const;
    static GridColumns printColumns();

    QTreeWidget *TreeView1;
    DataGrid *DBGrid1;    // the work-log rows
    DataGrid *DBGrid2;    // the sold lines of the clicked row's bill
    QLineEdit *Edit1;     // 员工编号： (read-only)
    QLineEdit *Edit2;     // 项目：
    QLineEdit *Edit3;     // 价格：
    QLineEdit *Edit4;     // 利润：
    QLineEdit *Edit5;     // 备注：
    QCheckBox *CheckBox1; // 是我介绍来的
    QCheckBox *CheckBox2; // 是否店外

private:
    void buildTree();
    void showRow();

    AppContext &m_ctx;
    WorkLog m_log;
};

} // namespace pyt
