#pragma once

#include <QString>
#include <array>

namespace pyt {

// One right of the rights mask `jiexian`, as the employee window lists it.
struct RightItem
{
    const char16_t *caption;
    qint64 value;
};

// The employee window's order; "支出管理" stands twice with different bits.
inline constexpr std::array<RightItem, 17> kRightItems = {{
    {u"设置系统", 0x80},
    {u"基本信息", 0x100},
    {u"商品入库", 0x200},
    {u"经营情况", 0x400},
    {u"库存情况", 0x800},
    {u"出售商品", 0x1000},
    {u"支出管理", 0x2000},
    {u"维护单位", 0x4000},
    {u"销售单情况", 0x8000},
    {u"赊账单情况", 0x10000},
    {u"支出项目", 0x20000},
    {u"支出管理", 0x40000},
    {u"库存进货", 0x80000},
    {u"员工工作情况", 0x100000},
    {u"员工工资表", 0x200000},
    {u"定货管理", 0x400000},
    {u"删除操作", 0x800000},
}};

constexpr qint64 allRightsValue()
{
    qint64 all = 0;
    for (const RightItem &r : kRightItems)
        all |= r.value;
    return all;
}

inline constexpr qint64 kAllRights = allRightsValue();
static_assert(kAllRights == 16777088);

// True when every bit of `right` is set in `rights`.
constexpr bool grantsRight(qint64 rights, qint64 right)
{
    return (rights & right) == right;
}

} // namespace pyt
