#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pyt {

struct AppContext;
class DataGrid;

// "会员卡策略": the card types with their thresholds, rates and kinds.
class TfeitypeForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TfeitypeForm1(AppContext &ctx, QWidget *parent = nullptr);

    QLineEdit *nameEdit1;           // 卡类：
    QLineEdit *usfeiEdit2;          // 累计消费：
    QLineEdit *jinfenEdit3;         // 累计积分：
    QLineEdit *feiluEdit4;          // 费率(%)：
    QLineEdit *bazuEdit5;           // 备注：
    QRadioButton *xiaoRadioButton1; // 消费累计卡
    QRadioButton *jinRadioButton2;  // 积分卡
    DataGrid *typeDBGrid1;

    void addType();
    void changeType();
    void deleteType();
    void showRow(int row);

private:
    void reload();
    bool readFields(struct CardType &out);

    AppContext &m_ctx;
};

} // namespace pyt
