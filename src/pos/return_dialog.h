#pragma once

#include "pos/returns.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace pyt {

struct AppContext;

// "退货：": a sold bill's lines, the quantities taken back, the refund.
class ReturnDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ReturnDialog(AppContext &ctx, const QString &billNumber = QString(),
                          QWidget *parent = nullptr);

    QLineEdit *billEdit;
    QLineEdit *cardEdit;
    QTableWidget *linesTable;
    QLabel *refundLabel;
    QPushButton *findButton;
    QPushButton *returnButton;

private:
    void findBill();
    void updateRefund();
    void doReturn();
    // The user who allows the return: the cashier with the right, or an administrator by password.
    QString allowedBy();

    AppContext &m_ctx;
    ReturnableBill m_bill;
};

// F6 and the "退货(F6)" button of the sale page.
void tillReturn(QWidget &page, AppContext &ctx, const QString &billNumber = QString());

} // namespace pyt
