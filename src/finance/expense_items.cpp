/*
 * Gives new expense item types a code below the income range and inserts or deletes OutZanMutype
 * rows; add checks the name, then asks nextCode.
 */
#include "finance/expense_items.h"

#include <set>

namespace pyt {

std::optional<int> ExpenseItems::nextCode()
{
    const QVariant top =
        m_db.scalar(QStringLiteral("select zutype from OutZanMutype order by zutype desc"));
    // An empty table gives a null top, so the first code is 0. A top of 12 gives 13. A top of 49
    // gives 50, which is income, so the method scans for the lowest unused code below 50: with
    // only 3 free, 3 is returned.
    const int next = top.isValid() && !top.isNull() ? top.toInt() + 1 : 0;
    if (next < kFirstIncomeCode)
        return next;
    std::set<int> used;
    for (const QVariantList &row :
         m_db.rows(QStringLiteral("select distinct zutype from OutZanMutype where zutype<?"),
                   {kFirstIncomeCode}))
        used.insert(row.at(0).toInt());
    for (int code = 0; code < kFirstIncomeCode; ++code)
        if (!used.count(code))
            return code;
    return std::nullopt;
}

ExpenseItems::AddResult ExpenseItems::add(const QString &name, const QString &remark,
                                          const QString &user, int *code)
{
    // The name is checked after trimming but stored as typed.
    if (name.trimmed().isEmpty())
        return AddResult::EmptyName;
    const std::optional<int> next = nextCode();
    if (!next)
        return AddResult::CodesUsedUp;
    m_db.exec(QStringLiteral("insert into OutZanMutype (ZanMuName, zutype, wanlin, bazu) "
                             "values (?, ?, ?, ?)"),
              {name, *next, user, remark});
    if (code)
        *code = *next;
    return AddResult::Added;
}

void ExpenseItems::remove(qint64 id)
{
    m_db.exec(QStringLiteral("delete from OutZanMutype where ID=?"), {id});
}

} // namespace pyt
