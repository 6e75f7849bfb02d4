/*
 * Builds a fresh program folder in a temporary directory for each test and starts the data module
 * there, then an AppContext over it with settings read from the module's ini file and Admin as the
 * signed-in user. restart() drops the context before the module because the context is built from
 * the module. TearDown releases the members in the same order before the folder itself.
 */
#include "common/fixture.h"

#include "db/textfmt.h"

namespace pyt::testing {

void HomeFixture::SetUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    // The first start goes through restart() too, so a test's first start and any later restart
    // are set up the same way.
    restart();
}

void HomeFixture::TearDown()
{
    m_ctx.reset();
    m_dm.reset();
    m_dir.reset();
    // An invalid QDateTime is passed so that a time fixed by one test is not seen by the next.
    setFixedNow(QDateTime());
}

void HomeFixture::restart()
{
    m_ctx.reset();
    m_dm.reset();
    m_dm = std::make_unique<TDataModule1>(m_dir->path());
    // A failed ASSERT here returns only from restart(), so the start error is streamed to make the
    // cause visible.
    ASSERT_EQ(m_dm->start(), TDataModule1::StartState::Ready) << m_dm->startError().toStdString();
    m_ctx = std::make_unique<AppContext>(*m_dm);
    m_ctx->settings = loadSettings(m_dm->iniPath());
    m_ctx->currentUser = QStringLiteral("Admin");
}

qint64 HomeFixture::addProduct(const QString &barcode, const QString &code, const QString &name,
                               double retail, int stock, double purchase, double wholesale)
{
    // Stock is written both as the current count and as the entered count, with a fixed code,
    // batch number and unit.
    db().exec(QStringLiteral("insert into Sainbin (barcode,cbiho,cName,danjain,chensu,cinpujian,"
                             "bifajian,bianma,DanHo,cinputdate,danwei,cinputsu) "
                             "values (?,?,?,?,?,?,?,?,?,?,?,?)"),
              {barcode, code, name, retail, stock, purchase, wholesale, QStringLiteral("QJS"),
               QStringLiteral("SA20260101001"), nowText(), QStringLiteral("个"), stock});
    return db().lastInsertId();
}

} // namespace pyt::testing
