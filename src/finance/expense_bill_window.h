#pragma once

#include "db/date_tree_query.h"

#include <QDate>
#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace pyt {

struct AppContext;
class DataGrid;
class DateTree;
class ExpenseBills;

// "支出管理：": expense bills by date, their lines, and each line's posting to the ledger.
class TziauwanForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TziauwanForm1(AppContext &ctx, QWidget *parent = nullptr);
    ~TziauwanForm1() override;

    // The "..." beside "经手人：" opens the employee window through this.
    void setEmployeeWindow(std::function<void(QWidget *)> open)
    {
        m_openEmployees = std::move(open);
    }

    void newBill();
    // True when the line was saved.
    bool addLine();
    void deleteLine();
    void printLines();
    void reloadItems();
    void reloadHandlers();

    QLineEdit *Edit1;           // 项目名称：
    QComboBox *ComboBox1;       // 支出项目：
    QLineEdit *Edit2;           // 支出金额：
    QComboBox *ComboBox2;       // 经手人：
    QDateEdit *DateTimePicker1; // 支出时间：
    QLineEdit *bazuEdit3;       // 备注：
    DateTree *TreeView1;
    DataGrid *FlatduDBGrid1;
    QAction *newAction;
    QAction *addAction;
    QAction *deleteAction;
    QAction *printAction;
    QToolButton *itemsButton;
    QToolButton *handlersButton;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildTree();
    void selectBill(const QString &bill);
    void showNode(const DateTreeKey &key);
    QString currentBill() const;

    AppContext &m_ctx;
    std::unique_ptr<ExpenseBills> m_bills;
    std::function<void(QWidget *)> m_openEmployees;
    // The number "新建单" offered, shown in the tree until its first line is saved.
    QString m_proposed;
    QDate m_proposedDay;
};

} // namespace pyt
