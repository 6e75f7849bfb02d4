#pragma once

#include "db/database.h"
#include "stock/category_tree_widget.h"

class QMenu;

namespace pyt {

// The stock-in window's category chooser: a tree floating under the category box, with its own
// menu to add and rename categories; a double click chooses a node.
class StockInChooserWidget : public CategoryTreeWidget
{
    Q_OBJECT
public:
    StockInChooserWidget(Database &db, QWidget *parent);

    // Reads the categories again and selects the one with this code (when given).
    void reload(const QString &selectCode = {});

signals:
    void chosen(int node);

private:
    void showMenu(const QPoint &pos);

    Database &m_db;
    QMenu *m_menu;
};

} // namespace pyt
