#pragma once

#include "stock/supplier_return.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace pyt {

struct AppContext;

// 退货给供应商：lines of one stock-in bill go back to its supplier; the return note is printed.
class TtuigongForm1 : public QDialog
{
    Q_OBJECT
public:
    TtuigongForm1(AppContext &ctx, const QString &stockInBill, QWidget *parent = nullptr);

    // Posts the quantities typed in the last column; false (with a message) when refused.
    bool post();
    QTableWidget *table() const { return m_table; }
    QLineEdit *remarkEdit() const { return m_remark; }
    const SupplierReturns::Result &lastResult() const { return m_result; }
    static void printNote(AppContext &ctx, const SupplierReturns::Result &r, QWidget *parent);

private:
    void load();

    AppContext &m_ctx;
    QString m_bill;
    SupplierReturnBill m_lines;
    SupplierReturns::Result m_result;
    QLabel *m_header = nullptr;
    QTableWidget *m_table = nullptr;
    QLineEdit *m_remark = nullptr;
};

} // namespace pyt
