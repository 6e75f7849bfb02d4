#pragma once

#include "db/date_tree_query.h"
#include "records/credit_accounts.h"

#include <QWidget>
#include <functional>

class QAction;
class QPlainTextEdit;
class QPushButton;

namespace pyt {

struct AppContext;
class DataGrid;
class DateTree;
class TprintForm1;
class myinputForm1;

// The sub-page "赊账": credit records by customer, year, month and bill, the goods of the bills,
// repayments, deletions and the printouts.
class CreditPage : public QWidget
{
    Q_OBJECT
public:
    explicit CreditPage(AppContext &ctx, QWidget *parent = nullptr);

    void TabSheet10Show();
    void seTreeView5Click();
    void seDBGrid1CellClick();
    // "还款": the amount dialog is handed to `prepare` instead of being shown (tests fill it
    // and close it there).
    void repay(const std::function<void(myinputForm1 &)> &prepare = {});
    // "删除" of the tree's menu.
    void deleteNode();
    // "打印": the table print window for a customer, year or month goes to `prepare` instead
    // of being shown; the statement of a bill goes to the page printer's preview.
    void printNode(const std::function<void(TprintForm1 &)> &prepare = {});

    DateTree *tree() const { return seTreeView5; }
    DataGrid *records() const { return seDBGrid1; }
    DataGrid *goods() const { return seDBGrid2; }
    QPlainTextEdit *memo() const { return Memo1; }
    QString address() const { return m_address; }
    QString receiver() const { return m_receiver; }

    QAction *N1 = nullptr;
    QPushButton *NewSpeedButton3 = nullptr;  // 还款
    QPushButton *NewSpeedButton12 = nullptr; // 打印

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showGoods(const RecordQuery &q);
    void rememberAddress(const QString &bill);
    void printStatement();
    void enableActions(bool node, bool bill);
    int currentRecordRow() const;

    AppContext &m_ctx;
    DateTree *seTreeView5;
    QPlainTextEdit *Memo1;
    DataGrid *seDBGrid1;
    DataGrid *seDBGrid2;
    QString m_address;
    QString m_receiver;
};

} // namespace pyt
