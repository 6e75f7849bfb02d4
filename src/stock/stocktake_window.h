#pragma once

#include "stock/stocktake.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace pyt {

struct AppContext;

// 库存盘点：the open count of the shop, counted by scanner or typed quantities, printed as a
// blank sheet and as a difference report, and posted once.
class TpandianForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TpandianForm1(AppContext &ctx, QWidget *parent = nullptr);

    // Opens a new count for the scope (the window asks for it when `ask` is set).
    bool newCount(CountScope scope, const QString &code, const QString &name);
    // A scan: the product by barcode or code, one more of it.
    void scan(const QString &code);
    // The typed quantity replaces what was counted.
    void enterTyped(const QString &code, const QString &quantity);
    bool postCount();
    void printSheet();
    void printReport();
    void writeOff();
    void showHistory();

    QString currentNumber() const;
    QTableWidget *lineTable() const { return m_table; }
    QLabel *footerLabel() const { return m_footer; }
    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *quantityEdit() const { return m_quantity; }

private:
    void chooseScopeAndOpen();
    void loadCounts(const QString &select = {});
    void loadLines();
    void lineEdited(int row, int column);
    void removeLine();
    void discardCount();
    bool countProduct(const CountProduct &product, qint64 quantity, bool add);
    QString selectedCode() const;

    AppContext &m_ctx;
    QComboBox *m_counts = nullptr;
    QLabel *m_state = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_quantity = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_footer = nullptr;
    QCheckBox *m_withSystem = nullptr;
    QPushButton *m_post = nullptr;
    QPushButton *m_discard = nullptr;
    bool m_loading = false;
    Money m_gain; // of the lines shown
    Money m_loss;
};

} // namespace pyt
