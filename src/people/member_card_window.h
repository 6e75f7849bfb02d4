#pragma once

#include <QDialog>

namespace pyt {

struct AppContext;
class DataGrid;

// "会员或客户管理：": the member cards, with the card dialog and the card-type window.
class TfeiForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TfeiForm1(AppContext &ctx, QWidget *parent = nullptr);

    DataGrid *feiDBGrid1;

    void addCard();
    void changeCard();
    void deleteCard();
    void openTypes();
    void reload();

private:
    void setColumns();

    AppContext &m_ctx;
};

} // namespace pyt
