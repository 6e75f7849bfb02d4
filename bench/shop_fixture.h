#pragma once

#include "app/app_context.h"
#include "db/data_module.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// The size of a generated shop.
struct ShopSize
{
    const char *name;
    int products;
    int categories; // 10: one group of nine; 1,000: ten groups of nine of ten
    int soldLines;
    int ledgerRows;
    int cards;
};

// Three years of a busy shop (a file of about 475 MB) and the same shop at a hundredth.
inline constexpr ShopSize kBigShop{"big", 100000, 1000, 1000000, 200000, 5000};
inline constexpr ShopSize kSmallShop{"small", 1000, 10, 10000, 2000, 50};

// A shop folder made once under build/bench-data and copied for each run, so what a run
// writes (sales, backups, stock entries) never reaches the next one.
class ShopFixture
{
public:
    // The shop of that size for this run (generated first when the cache lacks it).
    static ShopFixture &get(const ShopSize &size);

    QString home() const { return m_dir.path(); }
    pyt::TDataModule1 &dm() { return *m_dm; }
    pyt::Database &db() { return m_dm->db(); }
    pyt::AppContext &ctx() { return *m_ctx; }

    // A product of the shop with stock, picked by number; its barcode.
    QString barcodeOf(int n) const;
    // The code of a bottom-level category holding about a hundred products.
    QString leafCategory() const;
    // A name that is found (many rows), and part of a name that is not.
    static QString nameFound() { return QStringLiteral("胶带"); }
    static QString nameMissing() { return QStringLiteral("不存在的名字"); }

private:
    explicit ShopFixture(const ShopSize &size);

    ShopSize m_size;
    QTemporaryDir m_dir;
    std::unique_ptr<pyt::TDataModule1> m_dm;
    std::unique_ptr<pyt::AppContext> m_ctx;
};
