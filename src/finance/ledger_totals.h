#pragma once

#include "db/database.h"
#include "db/money.h"

#include <map>
#include <optional>

namespace pyt {

// Income and expense of each entry type, in whole fen, kept in memory so the ledger's footer over a
// whole side or type does not read the book at every showing. Read once per connection with one
// grouped statement; triggers of the connection note, inside the transactions that make them,
// what every insert, update and delete adds or takes away, and each use takes those notes in.
class LedgerTotals : public DatabaseExtension
{
public:
    explicit LedgerTotals(Database &db) : m_db(db) {}

    struct Sums
    {
        Money income;  // total of saorufei
        Money expense; // total of zizufei
    };
    // The sums over the codes `accepts` takes; nothing while a transaction is open (its changes
    // may still be rolled back): the caller asks the database then.
    template <class Accepts> std::optional<Sums> over(Accepts accepts)
    {
        if (!ready())
            return std::nullopt;
        Sums out;
        for (const auto &[code, sums] : m_byCode)
            if (accepts(code)) {
                out.income += sums.income;
                out.expense += sums.expense;
            }
        return out;
    }

private:
    bool ready();

    Database &m_db;
    bool m_loaded = false;
    std::map<std::optional<qint64>, Sums> m_byCode; // by code; no value for a null code
};

} // namespace pyt
