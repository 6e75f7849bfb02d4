/*
 * Builds the price list's grid columns: a fixed set of seven base columns, plus a pair of
 * wholesale prices that the page appends only when it shows them.
 */
#include "records/price_list.h"

namespace pyt {

GridColumns PriceList::baseColumns()
{
    const QString yuan = QStringLiteral("￥0.00");
    // Each column maps a heading to a query field and a width. The three retail price fields use
    // the same ￥0.00 format as the wholesale pair.
    return {GridColumn(QStringLiteral("商品名称"), QStringLiteral("cName"), 346),
            GridColumn(QStringLiteral("库存"), QStringLiteral("chensu"), 99),
            GridColumn(QStringLiteral("最会员价"), QStringLiteral("mindanjain"), 92).format(yuan),
            GridColumn(QStringLiteral("最高价"), QStringLiteral("mandanjain"), 90).format(yuan),
            GridColumn(QStringLiteral("零售市场价"), QStringLiteral("danjain"), 89).format(yuan),
            GridColumn(QStringLiteral("零售单位"), QStringLiteral("danwei"), 85),
            GridColumn(QStringLiteral("序号"), QStringLiteral("ID"), 69)};
}

GridColumns PriceList::wholesaleColumns()
{
    // Money as in the base columns, so "2.2" does not stand beside "￥3.50".
    const QString yuan = QStringLiteral("￥0.00");
    return {GridColumn(QStringLiteral("进货价"), QStringLiteral("cinpujian")).format(yuan),
            GridColumn(QStringLiteral("批发VIP价"), QStringLiteral("bifajian")).format(yuan)};
}

} // namespace pyt
