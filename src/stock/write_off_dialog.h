#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace pyt {

struct AppContext;

// 商品报损：a quantity of one product leaves the stock broken, expired or lost.
class TbaosunForm1 : public QDialog
{
    Q_OBJECT
public:
    TbaosunForm1(AppContext &ctx, const QString &cbiho, const QString &count = {},
                 QWidget *parent = nullptr);

    // Posts the write-off; false (with a message) when refused.
    bool post();
    QLineEdit *quantityEdit() const { return m_quantity; }
    QComboBox *reasonBox() const { return m_reason; }
    QString lastNumber() const { return m_number; }

private:
    AppContext &m_ctx;
    QString m_cbiho;
    QString m_count;
    QString m_number;
    QLabel *m_stock = nullptr;
    QLineEdit *m_quantity = nullptr;
    QComboBox *m_reason = nullptr;
};

} // namespace pyt
