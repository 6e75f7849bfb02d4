#pragma once

#include "db/database.h"

namespace pyt {

// The ledger's stock-value entries (code 100): one per stock-in bill with stock left, worth the
// purchase value of that stock (rows without a bill number make one entry named "-").
//
// Triggers of the connection note, inside the very transactions that change them, the bills
// whose product rows changed in stock, price, date or bill number, and any code-100 entry
// touched by something else; a refresh rewrites the entries of those bills alone. The first
// refresh of a connection rewrites them all, so nothing written before it is trusted.
class StockValueEntries
{
public:
    explicit StockValueEntries(Database &db) : m_db(db) {}

    // Brings the entries up to date in one transaction; a failure leaves them as they were and
    // the changed bills noted. Returns the number of entries written.
    int refresh();
    // Rewrites every entry, as the first refresh of a connection does.
    int rebuildAll();
    // True once this connection notes the changes (after its first refresh).
    bool watching();

private:
    void watch();
    int write(const QString &where, const QVariantList &params);

    Database &m_db;
};

} // namespace pyt
