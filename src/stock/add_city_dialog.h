#pragma once

#include <QDialog>

class QLineEdit;

namespace pyt {

// The small "添加类型：" dialog that asks for a new category's name.
class TAddCity : public QDialog
{
    Q_OBJECT
public:
    explicit TAddCity(QWidget *parent = nullptr);
    QString name() const; // trimmed
    QLineEdit *nameEdit() const { return m_edit; }

private:
    QLineEdit *m_edit;
};

} // namespace pyt
