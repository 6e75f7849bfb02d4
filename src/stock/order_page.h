#pragma once

#include "stock/purchase_orders.h"

#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace pyt {

struct AppContext;
class DataGrid;
class TdihoForm1;

// The page "订货": purchase orders in a tree, their lines, copying an order for the supplier and
// taking an order into stock.
class OrderPage : public QWidget
{
    Q_OBJECT
public:
    explicit OrderPage(AppContext &ctx, QWidget *parent = nullptr);

    // How ".." opens the business partners window (wired by the program).
    void setPartnerWindow(std::function<void(QWidget *owner)> open) { m_partnerWindow = open; }

    void TabSheet12Show();
    // Selects an order and lists its lines (the restocking list opens the page on one it made).
    Q_INVOKABLE void showOrder(const QString &number);
    void diTreeView6Click();
    void dinDBGrid1CellClick();
    // "新建订单": returns the number offered (empty when none could be made).
    QString newOrder();
    void addLine();
    void modifyLine();
    void deleteLine();
    // The tree menu's "删除": asks first unless `asked`.
    void deleteOrder(bool asked = false);
    void copyToClipboard();
    // "商品入库". The dialog is handed to `prepare` instead of being shown when one is given
    // (tests fill and close it there).
    void convertOrder(const std::function<void(TdihoForm1 &)> &prepare = {});
    // "浏览...": `pick` stands in for the category window when given; it returns caption and code.
    void
    browseCategory(const std::function<std::optional<std::pair<QString, QString>>()> &pick = {});
    // "..": the partner window, then the three lists again.
    void openPartners();
    void loadPartners();
    // The linked lists: choosing in one fills the other two from the same partner.
    void choosePartner(int index);

    QTreeWidget *tree() const { return diTreeView6; }
    QTreeWidgetItem *rootItem() const;
    DataGrid *lines() const { return dinDBGrid1; }

    QLineEdit *Edit1, *didanjianEdit2, *Edit6, *Edit3;
    QDateTimeEdit *DateTimePicker5, *DateTimePicker6;
    QComboBox *lianxireEdit4, *Edit5, *captypeComboBox1, *Edit14, *Edit15;
    QPushButton *newButton, *addButton, *modifyButton, *deleteButton, *copyButton;
    QAction *stockInAction, *deleteOrderAction, *copyAction;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildTree();
    void setOrderButtons(bool on);
    QTreeWidgetItem *orderNode(const QString &number) const;
    // The selected order node; tells the user and returns nullptr when none is.
    QTreeWidgetItem *selectedOrder();
    // The boxes as a line; nothing (the user told) when a number box is wrong.
    std::optional<OrderLine> readLine();
    void stepQuantity(int by);
    PurchaseOrders orders() const;

    AppContext &m_ctx;
    QTreeWidget *diTreeView6;
    DataGrid *dinDBGrid1;
    std::vector<OrderPartner> m_partners;
    std::function<void(QWidget *)> m_partnerWindow;
};

} // namespace pyt
