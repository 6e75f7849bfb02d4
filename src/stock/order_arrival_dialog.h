#pragma once

#include "stock/purchase_orders.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace pyt {

// "定货单入库：": supplier, remark, supplier's bill, remittance and warehouse for taking an order
// into stock.
class TdihoForm1 : public QDialog
{
    Q_OBJECT
public:
    TdihoForm1(const QString &supplier, const QString &remark, const QStringList &warehouses,
               const QDate &today, QWidget *parent = nullptr);

    OrderArrival arrival() const;

    QLineEdit *gongEdit1, *bazuEdit2, *gongdanHaoEdit3, *feigauhaoEdit4;
    QDateEdit *DateTimePicker1;
    QComboBox *cankuComboBox1;
    QPushButton *okButton, *cancelButton;
};

} // namespace pyt
