#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QToolButton;

namespace pyt {

struct AppContext;
class DataGrid;

// "仓库信息：": the warehouses with their managers.
class TcankuForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TcankuForm1(AppContext &ctx, QWidget *parent = nullptr);

    // How "...." opens the employee window; without one the button is disabled.
    void setEmployeeWindow(std::function<void(QWidget *owner)> open);

    QLineEdit *nameEdit() const { return Edit1; }
    QComboBox *managerBox() const { return ComboBox2; }
    QDateTimeEdit *sinceEdit() const { return DateTimePicker1; }
    DataGrid *grid() const { return m_grid; }
    void addWarehouse();
    void deleteWarehouse();

private:
    void reload();
    void loadManagers();

    AppContext &m_ctx;
    QLineEdit *Edit1;
    QComboBox *ComboBox2;
    QToolButton *m_employees;
    QDateTimeEdit *DateTimePicker1;
    DataGrid *m_grid;
    std::function<void(QWidget *)> m_openEmployees;
};

} // namespace pyt
