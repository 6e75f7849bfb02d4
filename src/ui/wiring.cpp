#include "ui/registry.h"

#include "app/app_context.h"
#include "finance/expense_bill_window.h"
#include "finance/expense_item_window.h"
#include "finance/ledger_page.h"
#include "labels/label_template_window.h"
#include "labels/quote_window.h"
#include "labels/shop_label_window.h"
#include "maint/settings_dialog.h"
#include "people/jibenxing_window.h"
#include "people/member_card_window.h"
#include "people/partner_window.h"
#include "people/work_log_window.h"
#include "pos/sale_page.h"
#include "pos/shift_count_window.h"
#include "records/credit_page.h"
#include "records/price_list_page.h"
#include "records/sale_bill_page.h"
#include "records/sales_stats_window.h"
#include "stock/category_window.h"
#include "stock/inventory_page.h"
#include "stock/order_page.h"
#include "stock/restock_window.h"
#include "stock/stock_bill_page.h"
#include "stock/stock_history.h"
#include "stock/stock_history_window.h"
#include "stock/stocktake_window.h"
#include "stock/unit_window.h"
#include "stock/warehouse_window.h"
#include "ui/msg.h"

#include <QLineEdit>

// Each subsystem adds its pages and management windows here, one line each.

namespace pyt {

void wireAll(Registry &registry)
{
    (void)registry;
    registry.addPage("报价", [](AppContext &c, QWidget *p) { return new PriceListPage(c, p); });
    registry.addPage("销售", [](AppContext &c, QWidget *p) {
        auto *page = new SalePage(c, p);
        page->openStockHistory = [&c](QWidget *parent, const QString &typed) {
            const QString code = StockHistories(c.db()).codeFor(typed);
            if (code.isEmpty())
                msg::info(parent, QStringLiteral("没有这个商品：") + typed);
            else
                TliushuiForm1(c, code, parent).exec();
        };
        return page;
    });
    registry.addPage("销售单", [](AppContext &c, QWidget *p) { return new SaleBillPage(c, p); });
    registry.addPage("赊账单", [](AppContext &c, QWidget *p) { return new CreditPage(c, p); });
    registry.addPage("进货", [](AppContext &c, QWidget *p) { return new StockBillPage(c, p); });
    registry.addPage("订货", [&registry](AppContext &c, QWidget *p) {
        auto *page = new OrderPage(c, p);
        page->setPartnerWindow(
            [&registry, &c](QWidget *o) { registry.openTool("单位往来", c, o); });
        return page;
    });
    registry.addPage("库存", [](AppContext &c, QWidget *p) { return new InventoryPage(c, p); });
    registry.addPage("收支", [](AppContext &c, QWidget *p) { return new LedgerPage(c, p); });
    registry.addTool("商品分类", [](AppContext &c, QWidget *p) {
        TsantypeForm1(c, TsantypeForm1::Use::Manager, p).exec();
    });
    registry.addTool("库存盘点", [](AppContext &c, QWidget *p) { TpandianForm1(c, p).exec(); });
    registry.addTool("商品单位", [](AppContext &c, QWidget *p) { TsandanForm1(c, p).exec(); });
    registry.addTool("仓库信息", [&registry](AppContext &c, QWidget *p) {
        TcankuForm1 w(c, p);
        if (registry.hasTool("员工信息"))
            w.setEmployeeWindow([&](QWidget *o) { registry.openTool("员工信息", c, o); });
        w.exec();
    });
    registry.addTool("员工信息", [](AppContext &c, QWidget *p) { TJibenxingForm1(c, p).exec(); });
    registry.addTool("设置系统", [](AppContext &c, QWidget *p) { TsetForm1(c, p).exec(); });
    registry.addTool("会员或客户管理", [](AppContext &c, QWidget *p) { TfeiForm1(c, p).exec(); });
    registry.addTool("支出项目", [](AppContext &c, QWidget *p) { zizuForm1(c, p).exec(); });
    registry.addTool("支出管理", [&registry](AppContext &c, QWidget *p) {
        TziauwanForm1 w(c, p);
        w.setEmployeeWindow([&](QWidget *o) { registry.openTool("员工信息", c, o); });
        w.exec();
    });
    registry.addTool("单位往来", [](AppContext &c, QWidget *p) { TwandanwieForm1(c, p).exec(); });
    registry.addTool("员工工作", [](AppContext &c, QWidget *p) {
        TyaungongForm1 w(c, p);
        w.Edit1->clear();
        w.exec();
    });
    registry.addTool("商品标签模板", [](AppContext &c, QWidget *p) {
        TlabedemoForm1(c, TlabedemoForm1::Mode::Maintain, p).exec();
    });
    registry.addTool("电脑配置单",
                     [](AppContext &c, QWidget *p) { TdanlaobeizidanForm1(c, p).exec(); });
    registry.addTool("本店标签", [](AppContext &c, QWidget *p) { TlbaixiaoForm2(c, p).exec(); });
    registry.addTool("交班结算", [](AppContext &c, QWidget *p) { tillShiftCount(*p, c); });
    registry.addTool("补货", [](AppContext &c, QWidget *p) {
        TbuhuoForm1 w(c, p);
        w.exec();
        if (!w.madeOrders().isEmpty() && c.showOrder)
            c.showOrder(w.madeOrders().first());
    });
    registry.addTool("销售统计", [](AppContext &c, QWidget *p) { SalesStatsWindow(c, p).exec(); });
}

} // namespace pyt
