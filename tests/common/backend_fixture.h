#pragma once

// One fixture for the logic that must behave alike on both backends: the keyed local file and
// a PostgreSQL server (PYT_PG_URL, set by scripts/test). Each server test gets its own empty
// schema, dropped afterwards.

#include "db/database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

namespace pyt::testing {

enum class Backend { Local, Server };

inline std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::Local ? "Local" : "Server";
}

// The server's address for the tests, empty when none was started.
inline QString serverUrl()
{
    return qEnvironmentVariable("PYT_PG_URL");
}

// Opens `db` on a new empty database of the backend; false (with a skip) when the server is
// not available.
class BackendDatabase
{
public:
    bool open(Database &db, Backend backend)
    {
        if (backend == Backend::Local) {
            m_dir = std::make_unique<QTemporaryDir>();
            return db.open(m_dir->filePath(QStringLiteral("shop.db")), QByteArray("test key"));
        }
        if (!db.openServer(serverUrl()))
            return false;
        static std::atomic<int> counter{0};
        m_schema = QStringLiteral("pyt_test_%1_%2").arg(::getpid()).arg(++counter);
        db.exec(QStringLiteral("drop schema if exists %1 cascade").arg(m_schema));
        db.exec(QStringLiteral("create schema %1").arg(m_schema));
        db.exec(QStringLiteral("set search_path to %1").arg(m_schema));
        return true;
    }

    void close(Database &db)
    {
        if (db.isServer() && !m_schema.isEmpty()) {
            if (db.inTransaction())
                db.execute(QStringLiteral("rollback"));
            db.execute(QStringLiteral("drop schema if exists %1 cascade").arg(m_schema));
        }
        db.close();
        m_dir.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_schema;
};

class BackendFixture : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Server && serverUrl().isEmpty())
            GTEST_SKIP() << "PYT_PG_URL is not set: no PostgreSQL server for the network "
                            "database tests (scripts/test starts one)";
        ASSERT_TRUE(m_backend.open(m_db, GetParam())) << m_db.lastError().toStdString();
    }
    void TearDown() override { m_backend.close(m_db); }

    Database &db() { return m_db; }

private:
    Database m_db;
    BackendDatabase m_backend;
};

} // namespace pyt::testing
