#pragma once

#include <QDialog>

class QAction;
class QLineEdit;

namespace pyt {

struct AppContext;
class DataGrid;

// "支出项目：": the expense item types whose codes the expense bills post to the ledger.
class zizuForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit zizuForm1(AppContext &ctx, QWidget *parent = nullptr);

    QLineEdit *nameEdit() const { return Edit1; }
    QLineEdit *remarkEdit() const { return Edit2; }
    DataGrid *grid() const { return FlatduDBGrid1; }
    QAction *deleteAction() const { return m_delete; }
    void addItem();
    void deleteItem();

private:
    void reload();

    AppContext &m_ctx;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    DataGrid *FlatduDBGrid1;
    QAction *m_delete;
};

} // namespace pyt
