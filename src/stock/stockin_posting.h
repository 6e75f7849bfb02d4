#pragma once

#include "db/database.h"
#include "db/money.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace pyt {

// One product line on its way from the stock-in window to the postings. Texts are cut to their
// field widths when the window fills the record (see fitted()).
struct TSainbin
{
    qint64 ID = 0;
    qint64 SainbinID = 0;
    QString cbiho;   // 20
    QString barcode; // 20
    QString cName;   // 32
    QString DanHo;   // 16
    QString outDanHo;
    QString cjiName; // 15
    QString cxinho;  // 20
    int catypeid = 0;
    int catypepaid = 0;
    Rate feilu;
    Money saofei;
    QString caho;   // 20
    QString cweige; // 30
    qint64 cinputsu = 0;
    QString indanwei; // 16
    Money cinpujian;
    QString danwei; // 16
    Money bifajian;
    Money danjain;
    Money mindanjain;
    Money mandanjain;
    Money sijindanjain;
    QString candi; // 30
    qint64 chensan = 1000;
    qint64 chenxai = 0;
    qint64 chensu = 0;
    QDateTime cinputdate;
    QDateTime cExOutdate;
    QString dainho; // 20
    QString wanlin; // 15
    QString bazu;   // 30
    QString adder;  // 50
    QString ccName; // 20
    int cXiaotype = 0;
    QString sjpgpath;    // 150
    QString sjpgNetpath; // 150
    QString bianma;      // 20
    int rexiao = 1;
    int newbin = 1;

    // The record with every text cut to its field's width.
    TSainbin fitted() const;
    // The record of a stored product row (columns by name, nulls give the defaults).
    static TSainbin fromRow(const QVariantMap &row);
    // The line's purchase amount: quantity × unit price, both as stored on whole fen. Add, change
    // and delete all book this figure, so an emptied bill comes back to exactly nothing. Empty
    // when it would not fit a Numeric(12,2) column.
    std::optional<Money> amount() const { return cinpujian.times(cinputsu); }
};

// The header of a stock-in bill that every line posting carries to the ledger.
struct StockInHeader
{
    QString gongdan;    // supplier
    QString gongdanHao; // supplier's bill number
    QString feigauhao;  // remittance number
};

// The price code written after the insert: date "yymmdd", price, "0", the row's ID.
QString priceCode(const QDate &day, Money price, qint64 id);

// The prices the window proposes when the purchase price is left, each to the fen.
struct ProposedPrices
{
    Money member;  // 零售会员单价
    Money highest; // 零售最高价
    Money vip;     // 批发价(VIP单价)
};
ProposedPrices proposePrices(Money purchase);

// The stock-in postings of the data module: each runs in one transaction, so a product row is
// never left without its price code or its ledger booking. Errors throw DbError.
class StockInPosting
{
public:
    StockInPosting(Database &db, QString shopLogin, QString user)
        : m_db(db), m_shopLogin(std::move(shopLogin)), m_user(std::move(user))
    {
    }

    // Inserts the line and books it on its bill's type-7 entry; returns the new row's ID.
    // The warehouse is accepted for the window's sake and not stored.
    qint64 AddSainbin(const TSainbin &hh, const StockInHeader &header, const QString &canku = {});

    // Rewrites product row `id` with `hhe` and corrects the bill's entry by the change of the
    // line's amount (`hh` is the line before the change).
    void RenSainbin(qint64 id, const TSainbin &hh, const TSainbin &hhe,
                    const StockInHeader &header);

private:
    void book(const QString &bill, Money amount, const TSainbin &line, const StockInHeader &h);

    Database &m_db;
    QString m_shopLogin;
    QString m_user;
};

// What the stock-in window reads when it recognises a product.
class StockInLookup
{
public:
    explicit StockInLookup(Database &db) : m_db(db) {}

    // The first row with this product code.
    std::optional<QVariantMap> byCode(const QString &code);
    // The first row with this barcode, or the newest when `newestFirst`.
    std::optional<QVariantMap> byBarcode(const QString &barcode, bool newestFirst);
    // A product row by its ID.
    std::optional<QVariantMap> byId(qint64 id);
    // The name of the category with this code, empty when there is none.
    QString categoryName(const QString &code);

private:
    std::optional<QVariantMap> first(const QString &sql, const QVariantList &params);
    Database &m_db;
};

} // namespace pyt
