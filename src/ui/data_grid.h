#pragma once

#include "db/grid_column.h"
#include "db/money.h"
#include "db/query_model.h"

#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <map>
#include <memory>

namespace pyt {

class GridFooter;
class GridProxy;

// The read-only grid of every page: whole-row selection over a query model, columns from a
// column list, and a yellow footer row under the columns (fixed texts, column sums over all rows
// of the query, or texts the page sets).
//
//   auto *grid = new DataGrid(this);
//   grid->setColumns({GridColumn("单号", "outDanHo", 120).footer("小计"),
//                     GridColumn("金额", "sidanjain", 80).format("0.00").sum()});
//   grid->setQuery(ctx.db(), "select * from Outdan where wanlin=?", {user});
//   grid->setFooterText("cExOutdate", "毛利：" + profit.toShortString() + "元");
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // The columns shown; an empty list shows every field of the query under its own name.
    void setColumns(const GridColumns &columns);
    const GridColumns &columns() const { return m_columns; }
    GridColumn *column(const QString &field);
    int columnOf(const QString &field) const; // view column, -1 when absent

    // Shows a model owned elsewhere (e.g. a shared query of the data module).
    void setQueryModel(QueryModel *model);
    // Runs a statement in the grid's own model (created on first use over `db`).
    // `totals`: how the footer sums are read, as QueryModel::setQuery takes it.
    bool setQuery(Database &db, const QString &sql, const QVariantList &params = {},
                  const QueryModel::Totals &totals = {});
    QueryModel *queryModel() const { return m_model; }
    void refresh();

    // Cells of these fields may be changed in place (F2, or a click on a cell of the selected
    // row). `save` writes the typed text and returns the message that refuses it (empty when
    // written); the grid shows that message once the editor has closed and reads its rows again.
    using CellSaver = std::function<QString(int row, const QString &field, const QString &text)>;
    void setEditableFields(const QStringList &fields, CellSaver save);
    bool isEditableColumn(int column) const;
    // Several rows may be selected at once (Ctrl or Shift with a click or the arrow keys).
    void setMultiSelect(bool on);
    // The selected rows in ascending order; empty when none is selected, whatever is current.
    QList<int> selectedRowNumbers() const;

    // The current row (-1 when none) and its values by field name.
    int currentRow() const;
    QVariant currentValue(const QString &field) const;
    QVariantMap currentRecord() const;
    QVariant value(int row, const QString &field) const;
    // The text a cell shows (format and code texts applied).
    QString cellText(int row, int column) const;
    int rowCountFetched() const;

    // Footer row: a page's own text replaces the column's footer until setColumns/clearFooterTexts.
    void setFooterVisible(bool visible);
    bool footerVisible() const { return m_footerVisible; }
    void setFooterText(const QString &field, const QString &text);
    void setFooterText(int column, const QString &text);
    void clearFooterTexts();
    QString footerText(int column) const;
    QString footerText(const QString &field) const;
    // The sum over all rows of the query behind a Sum footer (0 when none).
    double footerSum(const QString &field) const;
    // The same sum as money, exact to the fen.
    Money footerMoney(const QString &field) const;
    // Where a footer cell is drawn, in the grid's coordinates (empty when scrolled out of sight).
    QRect footerCellRect(int column) const;
    // The text the footer cell showed when it was last painted ("…" where it had to cut).
    QString footerTextShown(int column) const;
    // Recomputes the sums (done after each query change).
    void updateFooter();
    // The page writes the sum footers itself (setFooterText) from its own aggregate, so the grid
    // does not sum its query: on a big table one read of kept totals instead of every row.
    void setSumsByPage(bool byPage);

signals:
    // The current row changed (also to -1).
    void rowChanged(int row);
    // A row was clicked or Enter was pressed on it.
    void rowActivated(int row);

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyColumns();
    void showAllFields();
    void placeFooter();
    int footerHeight() const;
    // Widens columns so footer texts and figures in the rows [first, last] show whole.
    void fitFigures(int first, int last);

    QPointer<QueryModel> m_model;
    std::unique_ptr<QueryModel> m_ownModel;
    GridProxy *m_proxy = nullptr;
    GridFooter *m_footer = nullptr;
    GridColumns m_columns;
    std::map<int, QString> m_footerTexts; // view column -> page's text
    std::map<QString, double> m_sums;     // field -> sum over the whole query
    bool m_footerVisible = true;
    bool m_inGeometry = false;
    bool m_autoColumns = false; // columns taken from the query's fields
    bool m_sumsByPage = false;
    QStringList m_editable;
    CellSaver m_saver;
    QMetaObject::Connection m_modelConnection;
    QMetaObject::Connection m_rowsConnection;
    friend class GridFooter;
    friend class GridProxy;
    std::map<int, QString> m_footerShown; // view column -> text as last painted
};

} // namespace pyt
