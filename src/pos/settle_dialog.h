#pragma once

#include "db/data_module.h"
#include "db/money.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pyt {

class SuggestList;

// "结账：": the amount agreed, the amount due after the member card's rate, the cash paid, the
// change and an optional member card.
class SettleDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Cash, Credit };

    SettleDialog(Database &db, std::vector<Tfeitype> &cardTypes, Mode mode, bool wholesale,
                 Money agreed, QWidget *parent = nullptr);

    // The values read at "结账(&Y)"; valid only after the dialog was accepted.
    QString cardNumber() const;
    Money agreed() const { return m_agreed; }
    Money paid() const { return m_paid; }
    QString customerName() const;

    QLineEdit *yinhuEdit1;  // 成交金额
    QLineEdit *dueEdit;     // 应收金额: the agreed amount at the card's rate, to the fen
    QLineEdit *inputEdit2;  // 已交金额
    QLineEdit *buEdit3;     // 应补金额
    QLineEdit *feiEdit1;    // 会员卡号
    QLabel *feiLabel23;     // 会员折扣率
    QComboBox *inNameEdit1; // 输入姓名或单位：
    QPushButton *okButton;

    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void recompute();
    void showCardRate();

    Database &m_db;
    std::vector<Tfeitype> &m_cardTypes;
    bool m_needName;
    Rate m_rate;
    Money m_agreed;
    Money m_paid;
    SuggestList *m_cards;
};

} // namespace pyt
