#pragma once

#include "app/app_context.h"
#include "db/grid_column.h"
#include "people/employees.h"

#include <QDialog>
#include <functional>
#include <map>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;

namespace pyt {

class DataGrid;
class TprintForm1;
class TpribarcodeForm2;

// The employee window: accounts, their details and their rights.
class TJibenxingForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TJibenxingForm1(AppContext &ctx, QWidget *parent = nullptr);

    // The edit behind a form caption such as "职工编号：" or "登录密码：".
    QLineEdit *field(const QString &caption) const;
    QDateEdit *dateField() const { return m_date; }
    QListWidget *rightsList() const { return m_rights; }
    QCheckBox *allRightsBox() const { return m_allRights; }
    DataGrid *grid() const { return m_grid; }
    QLabel *barcodeLabel() const { return m_barcode; }

    void selectRow(int row);
    void addEmployee();
    void clearPassword();
    void modifyEmployee();
    void deleteEmployee();
    void printEmployees();
    qint64 tickedRights() const;
    // "打印管理员账号条码": the selected employee's login card through the label printing window.
    void printCard(const std::function<void(TpribarcodeForm2 &)> &prepare = {});
    // The table print window's columns for the employee list.
    static GridColumns printColumns();
    // Lays the employee list into the table print window that "打印" opens.
    void preparePrint(TprintForm1 &f) const;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // False, with a message, when the login name would not print as a readable barcode.
    bool loginNameAccepted();
    void refresh();
    void showRow();
    Employee fromFields() const;
    void showBarcode(const QString &loginName);

    AppContext &m_ctx;
    Employees m_employees;
    std::map<QString, QLineEdit *> m_fields;
    std::vector<QWidget *> m_enterChain;
    QDateEdit *m_date;
    QListWidget *m_rights;
    QCheckBox *m_allRights;
    DataGrid *m_grid;
    QLabel *m_barcode;
    qint64 m_selectedId = 0;
    bool m_closing = false;
};

} // namespace pyt
