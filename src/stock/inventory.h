#pragma once

#include "db/grid_column.h"
#include "stock/catalogue.h"

namespace pyt {

// The inventory page's lists: product rows by category (with everything below it) or by name.
class Inventory
{
public:
    // The root lists every row; a category lists the rows filed under its code or below it.
    // Without `showAll` only rows with stock left.
    static BoundQuery byCategory(const QString &code, bool isRoot, bool showAll);
    // Rows with stock whose name contains the text, whatever "显示全部" says.
    static BoundQuery byName(Database &db, const QString &text);

    static GridColumns columns();
};

} // namespace pyt
