#pragma once

#include "stock/restocking.h"

#include <QDialog>

#include <map>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace pyt {

struct AppContext;

// "补货单：": what runs short, grouped by supplier, with the quantities to order editable in
// place; sets lower limits and turns the ticked lines into purchase orders.
class TbuhuoForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TbuhuoForm1(AppContext &ctx, QWidget *parent = nullptr);

    // Column numbers of the list.
    enum Column {
        Code,
        Name,
        Category,
        Stock,
        Lower,
        Upper,
        Sold,
        DaysLeft,
        Quantity,
        Price,
        Amount,
        ColumnCount
    };

    // Reads the list again with the days and the rule shown; quantities typed since "刷新" stay.
    void reload();
    // The lines as shown now (typed quantities included), and those ticked.
    const std::vector<RestockLine> &lines() const { return m_lines; }
    std::vector<RestockLine> tickedLines() const;
    // The tree row of a line, for tests and the screen.
    QTreeWidgetItem *itemOf(const QString &code) const;
    QTreeWidgetItem *groupOf(const QString &supplier) const;

    // "设置下限": asks for the limit unless given; applies it to the selected products.
    void setLowerLimit(std::optional<qint64> limit = {});
    // "生成订货单": one order per supplier of the ticked lines; closes the window on success.
    QStringList makeOrders();
    QStringList madeOrders() const { return m_made; }
    void printList();
    void exportList();

    QSpinBox *daysBox;
    QComboBox *modeBox;
    QTreeWidget *tree;
    QPushButton *lowerButton, *orderButton, *printButton, *exportButton, *closeButton;
    QLabel *statusLabel;

private:
    std::optional<BoundQuery> stagedList();
    void settingsChanged();
    void quantityEdited(QTreeWidgetItem *item, int column);
    void updateTotals();
    RestockMode mode() const;

    AppContext &m_ctx;
    std::vector<RestockLine> m_lines;
    std::map<QString, qint64> m_typed; // product code -> quantity typed
    QStringList m_made;
    bool m_filling = false;
    bool m_totalsPending = false;
};

} // namespace pyt
