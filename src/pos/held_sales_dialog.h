#pragma once

#include "pos/held_sales.h"

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace pyt {

struct AppContext;
class DataGrid;
class SalePage;

// "提取挂单:": the held sales on the left, the chosen one's lines on the right.
class TguadanForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TguadanForm1(AppContext &ctx, QWidget *parent = nullptr);

    // The number of the chosen held sale (after "提取挂单" closed the window).
    QString chosenNumber() const;

    QTreeWidget *ListView1;
    DataGrid *guaDBGrid1;
    QPushButton *tiButton1;  // 提取挂单
    QPushButton *delButton2; // 删除挂单
    QPushButton *outButton3; // 退出返回

    void buildList();

private:
    void showLines();
    void deleteChosen();

    AppContext &m_ctx;
};

// F4 at the till: parks the basket. Returns the number the sale screen shows next, or nothing
// when the basket was empty or the hold failed (the basket is then unchanged).
std::optional<QString> holdSaleAtTill(AppContext &ctx, QWidget *parent, const QString &adder,
                                      const QString &ccName, bool wholesale);

// F5 at the till: picks the held sale (by itself when only one line is held, else in the
// window), moves it back into the empty basket and returns what the sale screen shows again.
// Messages for nothing held, a full basket and a failure are shown here.
std::optional<RecallResult> recallSaleAtTill(AppContext &ctx, QWidget *parent);

// The sale page's "挂单(F4)" and "提单(F5)": the above, with the page's boxes read and set.
void tillHold(SalePage &page, AppContext &ctx);
void tillRecall(SalePage &page, AppContext &ctx);

} // namespace pyt
