#pragma once

#include "db/database.h"

#include <QStringList>

namespace pyt {

// The price labels of the stock-in page: the "选择" tick of a product row and the label texts
// of the ticked rows of a list.
class PriceLabels
{
public:
    // A ticked row prints as many labels as it has in stock, when that is 1 to 19.
    static constexpr int kMaxStock = 20;

    explicit PriceLabels(Database &db) : m_db(db) {}

    // Turns the tick of a product row over; returns the new state.
    bool toggleTick(qint64 productId);
    // Walks the rows of the list's statement from the first: every ticked row whose barcode
    // begins with a digit gives one text per piece in stock.
    QStringList texts(const QString &listSql, const QVariantList &params,
                      const QStringList &templateLines);

private:
    Database &m_db;
};

} // namespace pyt
