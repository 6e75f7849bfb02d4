#pragma once

#include "app/app_context.h"
#include "db/data_module.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace pyt::testing {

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

    // Inserts a product row with the columns that matter for selling; returns its ID.
    qint64 addProduct(const QString &barcode, const QString &code, const QString &name,
                      double retail, int stock, double purchase = 0, double wholesale = 0);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDataModule1> m_dm;
    std::unique_ptr<AppContext> m_ctx;
};

} // namespace pyt::testing
