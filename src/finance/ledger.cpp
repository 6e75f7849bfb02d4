#include "finance/ledger.h"

#include "db/period.h"
#include "db/textfmt.h"
#include "finance/ledger_posting.h"
#include "finance/stock_value.h"

#include <map>

namespace pyt {

QString Ledger::typeText(int sztype)
{
    static const std::map<int, QString> names = {
        {0, QStringLiteral("工资支出")},   {1, QStringLiteral("税支出")},
        {2, QStringLiteral("工商支出")},   {3, QStringLiteral("房租支出")},
        {4, QStringLiteral("车辆支出")},   {5, QStringLiteral("出差支出")},
        {6, QStringLiteral("垃圾费支出")}, {7, QStringLiteral("进货支出")},
        {8, QStringLiteral("电费支出")},   {9, QStringLiteral("其它支出")},
        {50, QStringLiteral("销售收入")},  {51, QStringLiteral("修理收入")},
        {60, QStringLiteral("其它收入")},  {100, QStringLiteral("库存收入")},
    };
    const auto it = names.find(sztype);
    return it == names.end() ? QStringLiteral("不明") : it->second;
}

std::vector<std::pair<QString, int>> Ledger::fsantypes()
{
    std::vector<std::pair<QString, int>> types;
    Statement st(m_db, QStringLiteral("select ZanMuName, zutype from OutZanMutype order by ID"));
    while (st.step())
        types.emplace_back(st.text(0), int(st.integer(1)));
    types.emplace_back(QStringLiteral("售货收入"), 50);
    types.emplace_back(QStringLiteral("修理收入"), 51);
    types.emplace_back(QStringLiteral("其它收入"), 60);
    types.emplace_back(QStringLiteral("库存收入"), 100);
    return types;
}

QString Ledger::typeName(const std::vector<std::pair<QString, int>> &types, int code)
{
    for (const auto &[name, c] : types)
        if (c == code)
            return name;
    return QStringLiteral("-");
}

int Ledger::refreshStockValue()
{
    return StockValueEntries(m_db).refresh();
}

LedgerTreeNode Ledger::buildTree()
{
    LedgerTreeNode root{{}, QStringLiteral("收入和支出"), {}};
    LedgerNodeKey in{LedgerNodeKey::Side, true};
    LedgerNodeKey out{LedgerNodeKey::Side, false};
    root.children.push_back({in, QStringLiteral("收入情况"), {}});
    root.children.push_back({out, QStringLiteral("支出情况"), {}});
    const auto types = fsantypes();

    std::map<int, std::pair<int, size_t>> typeNodes; // code -> side, place under it
    Statement codes(m_db, QStringLiteral("select sztype from saozizhongtable "
                                         "group by sztype order by sztype"));
    while (codes.step()) {
        const int code = int(codes.integer(0));
        LedgerTreeNode &side = root.children[isIncomeType(code) ? 0 : 1];
        LedgerNodeKey key{LedgerNodeKey::Type, isIncomeType(code), code};
        side.children.push_back({key, typeName(types, code), {}});
        typeNodes[code] = {isIncomeType(code) ? 0 : 1, side.children.size() - 1};
    }
    // One date conversion per row and a distinct set instead of sorting every row.
    Statement months(m_db, QStringLiteral("select sztype, ym from (select distinct sztype, "
                                          "strftime('%Y-%m', cExOutdate) ym "
                                          "from saozizhongtable where cExOutdate is not null) "
                                          "order by sztype, ym"));
    while (months.step()) {
        const auto it = typeNodes.find(int(months.integer(0)));
        const QString ym = months.text(1);
        bool okYear = false;
        bool okMonth = false;
        const int year = ym.left(4).toInt(&okYear);
        const int month = ym.mid(5).toInt(&okMonth);
        if (it == typeNodes.end() || !okYear || !okMonth)
            continue; // not a date: no period to file it under
        LedgerTreeNode &type = root.children[it->second.first].children[it->second.second];
        const QString yearText = QString::number(year);
        if (type.children.empty() || type.children.back().text != yearText) {
            LedgerNodeKey key = type.key;
            key.level = LedgerNodeKey::Year;
            key.year = year;
            type.children.push_back({key, yearText, {}});
        }
        LedgerTreeNode &yearNode = type.children.back();
        LedgerNodeKey key = yearNode.key;
        key.level = LedgerNodeKey::Month;
        key.month = month;
        yearNode.children.push_back({key, QString::number(month) + QStringLiteral(" 月"), {}});
    }
    return root;
}

LedgerQuery Ledger::nodeQuery(const LedgerNodeKey &key)
{
    const QString all = QStringLiteral("select * from saozizhongtable");
    switch (key.level) {
    case LedgerNodeKey::Root:
        return {all, {}};
    case LedgerNodeKey::Side:
        // Incomes are nearly the whole book: "+sztype" reads it in order instead of walking
        // the type index; expenses are few and use it.
        return {all + (key.income ? QStringLiteral(" where +sztype>49")
                                  : QStringLiteral(" where sztype<50")),
                {}};
    case LedgerNodeKey::Type:
        return {all + QStringLiteral(" where sztype=?"), {key.sztype}};
    case LedgerNodeKey::Year:
    case LedgerNodeKey::Month: {
        const SqlCondition period =
            key.level == LedgerNodeKey::Year
                ? periodCondition(QStringLiteral("cExOutdate"), PeriodKind::Year, key.year)
                : periodCondition(QStringLiteral("cExOutdate"), PeriodKind::Month, key.year,
                                  key.month);
        return {all + QStringLiteral(" where sztype=? and ") + period.sql,
                QVariantList{key.sztype} + period.params};
    }
    }
    return {all, {}};
}

double Ledger::balance(const LedgerNodeKey &key)
{
    const LedgerQuery q = nodeQuery(key);
    Statement st(m_db, QStringLiteral("select total(saorufei)-total(zizufei) from (") + q.sql +
                           QStringLiteral(")"));
    st.bindAll(q.params);
    return st.step() ? roundCents(st.number(0)) : 0.0;
}

QString balanceText(double balance)
{
    return QStringLiteral("收支：") + numText(roundCents(balance)) + QStringLiteral("元");
}

} // namespace pyt
