#pragma once

#include "db/data_module.h"
#include "db/database.h"
#include "db/money.h"

#include <QString>
#include <vector>

namespace pyt {

// The values of one `Sainbin` row (one stock-in batch) that selling needs.
struct ProductRow
{
    qint64 ID = 0;
    QString cbiho, barcode, DanHo, cName, cxinho, danwei, bianma, cinputdate, candi, gongdan;
    Money danjain, bifajian, mindanjain, mandanjain, cinpujian;
    qint64 chensu = 0;
};

// One line of the basket `LinSainbin`.
struct BasketLine
{
    qint64 ID = 0;
    qint64 SainbinID = 0;
    QString cbiho, barcode, DanHo, outDanHo, cName, CAHO, cxinho, danwei, candi, gongdan;
    QString cinputdate, cExOutdate, bianma, wanlin;
    Rate feilu;
    Money danjain, bifajian, mindanjain, mandanjain;
    Money sijindanjain, saofei, cinpujian;
    qint64 chensu = 0;
    qint64 catypeid = 0, catypepaid = 0;
    int cXiaotype = 0;
};

// What a code typed or scanned at the till found.
struct CodeLookup
{
    enum Status { Empty, NotFound, Found };
    Status status = Empty;
    ProductRow product;   // the chosen batch, when found
    qint64 available = 0; // its stock less what the basket already holds of that product code
};

// The sale basket: it lives in the database so an unfinished sale survives a restart.
class SaleBasket
{
public:
    // Largest quantity a line may hold; a line's amount must also fit its Numeric(12,2) column.
    static constexpr qint64 kMaxQuantity = 2147483647;

    enum class Added { NewLine, Raised, Nothing, TooLarge };

    explicit SaleBasket(Database &db) : m_db(db) {}

    // Barcodes of even length lose one leading "0" (a reader's padding of EAN-13).
    static QString barcodeForSearch(const QString &trimmed);

    // Finds the batch to sell for a code: by barcode, then by product code; the batch with the
    // highest retail price that still has stock wins.
    CodeLookup lookup(const QString &typed);

    // Adds the batch with this quantity, or raises its existing line. Quantity 0 adds nothing;
    // a quantity or amount beyond what the columns keep is refused.
    Added addProduct(const ProductRow &product, qint64 quantity, bool wholesale,
                     const QString &billNumber, const QString &seller);

    // Deletes one line by its row key; false when there was none.
    bool deleteLine(qint64 lineId);

    std::vector<BasketLine> lines();
    bool isEmpty();
    // The bill number of the first line: a basket left from before a restart keeps its number.
    QString firstBillNumber();
    qint64 quantityInBasket(const QString &cbiho);

private:
    Database &m_db;
};

// Member-card lookup: the card's type record from the shared card-type list, primed with the
// card's stored totals, or nullptr when the card or its type is unknown.
Tfeitype *cardLookup(Database &db, std::vector<Tfeitype> &cardTypes, const QString &cardNumber);

} // namespace pyt
