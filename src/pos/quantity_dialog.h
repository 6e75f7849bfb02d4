#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace pyt {

// "输入商品数量：": how many of a product to add; digits only, preset to 1.
class QuantityDialog : public QDialog
{
    Q_OBJECT
public:
    QuantityDialog(qint64 available, QWidget *parent = nullptr);

    QString quantityText() const;
    QLineEdit *edit() const { return m_edit; }
    QPushButton *okButton() const { return m_ok; }

private:
    QLineEdit *m_edit;
    QPushButton *m_ok;
};

} // namespace pyt
