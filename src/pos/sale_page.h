#pragma once

#include "db/money.h"
#include "pos/receipt_printer.h"
#include "pos/spoken_amounts.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace pyt {

struct AppContext;
class DataGrid;

// The till: the page "销售" of the main window's section "销售".
class SalePage : public QWidget
{
    Q_OBJECT
public:
    explicit SalePage(AppContext &ctx, QWidget *parent = nullptr);
    ~SalePage() override;

    // Top bar.
    QLineEdit *barcodeEdit1;
    QPushButton *NewSpeedButton5;  // ..
    QPushButton *NewSpeedButton6;  // 挂单(F4)
    QPushButton *NewSpeedButton7;  // 提单(F5)
    QPushButton *NewSpeedButton8;  // 赊单(F9)
    QPushButton *returnButton;     // 退货(F6)
    QPushButton *shiftButton;      // 交班(F7)
    QPushButton *reprintButton;    // 重打小票
    QPushButton *drawerButton;     // 开钱箱
    QPushButton *NewSpeedButton10; // 删除
    QPushButton *historyButton;    // 库存流水(F11)
    QLabel *OutLabel20;            // the bill number
    QCheckBox *saobiCheckBox3;     // 显示进货价
    DataGrid *saobindbgrid1;
    // Bottom panel.
    QLineEdit *jisaoreEdit1;      // 经手人
    QPushButton *NewSpeedButton9; // 结账(F3)
    QCheckBox *saoCheckBox3;      // 打印结账单
    QCheckBox *saobinCheckBox2;   // 批发
    QComboBox *addrEdit8;
    QComboBox *ccNameEdit9;
    QStatusBar *saobinStatusBar3;
    QLabel *messageLine;

    QString statusPanel(int index) const; // 0-based
    void setStatusPanel(int index, const QString &text);

    // The quantity dialog's answer: the text typed, or nothing when it was closed without
    // "确定(&Y)". Tests replace it.
    std::function<std::optional<QString>(qint64 available)> askQuantity;
    // Opens the stock history of the product typed or scanned (barcode or code); set by the
    // program's wiring, so the till knows no window of the stock pages.
    std::function<void(QWidget *parent, const QString &typed)> openStockHistory;
    // F11: the history of the code in the box, else of the selected basket line.
    void showStockHistory();
    // Where spoken amounts go (the sound device unless a test records them).
    void setSoundOutput(std::shared_ptr<SoundOutput> output);
    Tplaymp3 &player() { return *m_player; }

    void enterCode();
    void settle();
    void deleteLine();
    void selectBasketLine(qint64 sainbinId);
    void pickProduct();
    void reprintReceipt();
    void openDrawer();
    void openShiftCount();
    // Reads the basket again and keeps the wholesale box in step with it.
    void refreshBasket();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void setUpColumns();
    void wholesaleClicked(bool on);
    void costColumnClicked(bool on);
    void storeBoxState(bool on);
    void storePrintBoxState(bool on);
    void showBillNumber();
    // True when the narrow printer was given the receipt, the drawer pulse with it.
    bool printReceipt(const QStringList &sold, Money agreed, Money paid, Money change,
                      qint64 quantity);
    void pulseDrawerOnCash();
    ReceiptPrinterSetting printerSetting() const;

    AppContext &m_ctx;
    std::unique_ptr<Tplaymp3> m_player;
};

} // namespace pyt
