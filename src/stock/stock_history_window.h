#pragma once

#include <QDialog>

class QLabel;
class QTableWidget;

namespace pyt {

struct AppContext;

// 库存流水：every movement of one product with the balance after it; a history that does not
// add up to the stock is marked.
class TliushuiForm1 : public QDialog
{
    Q_OBJECT
public:
    TliushuiForm1(AppContext &ctx, const QString &cbiho, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    QLabel *stateLabel() const { return m_state; }

private:
    void load();

    AppContext &m_ctx;
    QString m_cbiho;
    QLabel *m_title = nullptr;
    QLabel *m_state = nullptr;
    QTableWidget *m_table = nullptr;
};

} // namespace pyt
