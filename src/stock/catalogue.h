#pragma once

#include "db/database.h"

#include <QString>
#include <QVariantList>
#include <vector>

namespace pyt {

// A statement with its bound values, for a grid to run.
struct BoundQuery
{
    QString sql;
    QVariantList params;
};

// One entry of a name suggestion list: the name shown and the barcode it carries.
struct NameSuggestion
{
    QString name;
    QString barcode;
};

// Escapes a user's text for "like ? escape '\'" so that % and _ match themselves.
QString likeEscaped(const QString &text);
// "%text%" for a contains search, escaped.
QString likeContains(const QString &text);

// The product table as the purchasing side sees it: new codes, name barcodes and lookups.
class Catalogue
{
public:
    explicit Catalogue(Database &db) : m_db(db) {}

    // prefix + (highest ID or 0) + 10001, the number at least six digits wide.
    QString nextProductCode(const QString &prefix);
    // "20" + the sum of the UTF-16 code units of the name without its last character.
    static QString nameBarcode(const QString &name);

    // IDs of the product rows, newest first within equal keys left to the database.
    std::vector<qint64> idsByBarcode(const QString &barcode);
    std::vector<qint64> idsByCode(const QString &code);

    // Rows whose name contains the text as typed (every column, as "select *"), in ID order;
    // the names are searched in memory (NameIndex), the statement reads only the rows found.
    BoundQuery nameSearch(const QString &text, bool inStockOnly) const;
    // Up to ten distinct names containing the text, from the names in memory; inStockOnly for
    // the inventory and price list form, all rows for the stock-in form. Blank text gives
    // nothing.
    std::vector<NameSuggestion> suggestNames(const QString &text, bool inStockOnly);

    // The picker's grids: products in stock, all or under one category.
    static BoundQuery inStock();
    static BoundQuery inStockUnder(const QString &categoryCode);
    static BoundQuery inStockExactly(const QString &categoryCode);

private:
    Database &m_db;
};

} // namespace pyt
