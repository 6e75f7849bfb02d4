/*
 * Builds the SQL and the grid layout of the inventory list; each query comes back as a BoundQuery
 * of text and bound parameters, ready for the grid.
 */
#include "stock/inventory.h"

#include "db/period.h"

namespace pyt {

BoundQuery Inventory::byCategory(const QString &code, bool isRoot, bool showAll)
{
    // Nearly every row has stock: "+chensu" keeps the planner from walking the stock index.
    if (isRoot)
        return {showAll ? QStringLiteral("select * from Sainbin")
                        : QStringLiteral("select * from Sainbin where +chensu>0"),
                {}};
    // Matches the category code as a prefix of bianma, so rows filed under any descendant category
    // are listed too.
    const SqlCondition under = prefixCondition(QStringLiteral("bianma"), code);
    // Example: a category with showAll off gives "select * from Sainbin where +chensu>0 and "
    // followed by the prefix condition, with its parameters passed along unchanged.
    return {QStringLiteral("select * from Sainbin where ") +
                (showAll ? QString() : QStringLiteral("+chensu>0 and ")) + under.sql,
            under.params};
}

BoundQuery Inventory::byName(Database &db, const QString &text)
{
    return Catalogue(db).nameSearch(text, true);
}

GridColumns Inventory::columns()
{
    // Titles are decoded as UTF-8 and field names as Latin-1; width 0 is the default when none is
    // given.
    auto c = [](const char *title, const char *field, int width = 0) {
        return GridColumn(QString::fromUtf8(title), QString::fromLatin1(field), width);
    };
    // The ID column carries the "小计" footer label, and 进货金额 is the only summed column.
    return {
        c("序号", "ID", 50).footer(QStringLiteral("小计")),
        c("商品编号", "cbiho", 90),
        c("商品名称", "cName", 120),
        c("商品型号", "cxinho", 70),
        c("进货数量", "cinputsu", 60),
        c("进货单位", "indanwei", 60),
        c("进货单价", "cinpujian", 70).format(QStringLiteral("￥0.00")),
        c("进货金额", "zhoncinpu", 80).format(QStringLiteral("￥0.00")).sum(),
        c("单位", "danwei", 40),
        c("零售单价", "danjain", 70).format(QStringLiteral("￥0.00")),
        c("产地", "candi", 60),
        c("存货数量", "chensu", 60),
        c("入库时间", "cinputdate", 130),
        c("管理员", "wanlin", 60),
        c("bianma", "bianma", 100),
        c("条形码", "barcode", 110),
        c("大类型", "catypepaid", 50),
        c("小类型", "catypeid", 50),
        c("单号", "DanHo", 110),
        c("代号", "dainho", 110),
    };
}

} // namespace pyt
