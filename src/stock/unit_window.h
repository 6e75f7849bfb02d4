#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace pyt {

struct AppContext;
class DataGrid;

// "商品单位": the unit names the stock-in and order windows offer.
class TsandanForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TsandanForm1(AppContext &ctx, QWidget *parent = nullptr);

    QLineEdit *edit() const { return Edit1; }
    DataGrid *grid() const { return m_grid; }
    void addUnit();
    void deleteUnit();

private:
    void reload();

    AppContext &m_ctx;
    QLineEdit *Edit1;
    DataGrid *m_grid;
};

} // namespace pyt
