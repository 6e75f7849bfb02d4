#pragma once

#include "db/database.h"

#include <QString>
#include <optional>

namespace pyt {

// Expense item types (`OutZanMutype`): each code is the ledger entry type its expenses post.
class ExpenseItems
{
public:
    // Ledger codes from this one up read as income, so no expense item may take them.
    static constexpr int kFirstIncomeCode = 50;

    explicit ExpenseItems(Database &db) : m_db(db) {}

    static QString listSql() { return QStringLiteral("select * from OutZanMutype"); }

    // The highest code plus one (0 for an empty table); when that would read as income, the
    // lowest code below 50 that no item uses; nothing when all fifty are taken.
    std::optional<int> nextCode();

    enum class AddResult { Added, EmptyName, CodesUsedUp };
    // Stores the name and remark as typed under the next code; the user is recorded in wanlin.
    AddResult add(const QString &name, const QString &remark, const QString &user,
                  int *code = nullptr);
    void remove(qint64 id);

private:
    Database &m_db;
};

} // namespace pyt
