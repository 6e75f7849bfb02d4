#pragma once

#include "app/app_context.h"
#include "db/data_module.h"
#include "db/money.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace pyt::testing {

// Amounts and rates written as the shop types them: yuan("94.99"), percent("95").
inline Money yuan(const char *text)
{
    return Money::parse(QString::fromUtf8(text)).value();
}
inline Rate percent(const char *text)
{
    return Rate::parse(QString::fromUtf8(text)).value();
}

// A fresh program folder with a started data module (new keyed database with its seed rows).
class HomeFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the data module again on the same folder (a program restart).
    void restart();

    QString home() const { return m_dir->path(); }
    TDataModule1 &dm() { return *m_dm; }
    Database &db() { return m_dm->db(); }
    AppContext &ctx() { return *m_ctx; }
    // The money a query's first column holds, read as the program reads it.
    Money moneyOf(const QString &sql, const QVariantList &params = {})
    {
        return Money::fromStored(db().scalar(sql, params));
    }

    // Inserts a product row with the columns that matter for selling; returns its ID.
    qint64 addProduct(const QString &barcode, const QString &code, const QString &name,
                      double retail, int stock, double purchase = 0, double wholesale = 0);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDataModule1> m_dm;
    std::unique_ptr<AppContext> m_ctx;
};

} // namespace pyt::testing
