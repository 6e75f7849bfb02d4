#pragma once

#include "db/grid_column.h"
#include "stock/catalogue.h"

namespace pyt {

// The price list's statements and columns; the page holds no SQL.
class PriceList
{
public:
    // What the search box shows while it is empty and unfocused; a search for it finds the
    // names that contain it.
    static QString placeholder() { return QStringLiteral("输入商品名称"); }

    explicit PriceList(Database &db) : m_catalogue(db) {}

    // The text is searched exactly as typed, blanks and all.
    BoundQuery search(const QString &text, bool showAll) const
    {
        return m_catalogue.nameSearch(text, !showAll);
    }
    // Suggestions offer only products in stock, whatever "显示全部" says.
    std::vector<NameSuggestion> suggestions(const QString &text)
    {
        return m_catalogue.suggestNames(text, true);
    }
    // False when typing this text leaves the suggestion list as it is.
    static bool suggestsFor(const QString &text)
    {
        return !text.trimmed().isEmpty() && text != placeholder();
    }

    static GridColumns baseColumns();
    static GridColumns wholesaleColumns();

private:
    Catalogue m_catalogue;
};

} // namespace pyt
