#pragma once

#include "db/database.h"

#include <sqlcipher/sqlite3.h>

namespace pyt::testing {

// While alive, every COMMIT on the connection fails and rolls back: the moment after the last
// statement of a transaction, where a crash used to fall between a posting and its bill number.
class FailingCommit
{
public:
    explicit FailingCommit(Database &db) : m_db(db)
    {
        sqlite3_commit_hook(
            m_db.handle(), [](void *) { return 1; }, nullptr);
    }
    ~FailingCommit() { sqlite3_commit_hook(m_db.handle(), nullptr, nullptr); }
    FailingCommit(const FailingCommit &) = delete;
    FailingCommit &operator=(const FailingCommit &) = delete;

private:
    Database &m_db;
};

} // namespace pyt::testing
