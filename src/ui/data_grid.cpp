/*
 * Implements DataGrid, a table view over a QueryModel that shows a chosen list of GridColumns
 * through GridProxy, with a painted footer row under the rows. GridProxy maps each grid column to
 * a query field by name, formats cells through the column, passes on the query model's resets,
 * inserts and fetch-more, and saves in-place edits through the grid's saver. DataGrid keeps the
 * columns, the footer sums for Sum columns and any footer texts set by hand, and widens figure
 * columns so numbers are never cut. updateGeometries makes room for the footer under the viewport,
 * and placeFooter puts it there.
 */
#include "ui/data_grid.h"

#include "db/textfmt.h"
#include "ui/msg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace pyt {

namespace {
// Room around a footer text, and around a cell's text (the item delegate's margins).
constexpr int kFooterLeft = 3;
constexpr int kFooterRight = 4;
// Added to a figure's text width when fitFigures sizes a column.
constexpr int kCellMargins = 10;
} // namespace

// Shows the grid's columns of the query in the grid's order, with the cell texts formatted.
class GridProxy : public QAbstractTableModel
{
public:
    // Owned by the grid; reads the grid's columns, editability and saver through m_grid.
    explicit GridProxy(DataGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

    // Changing the source resets the view. The old connections are dropped first, so the previous
    // model's signals no longer reach this proxy. Then the new source's reset, insert and
    // destroyed signals are forwarded.
    void setSource(QueryModel *source)
    {
        beginResetModel();
        for (const auto &c : m_connections)
            disconnect(c);
        m_connections.clear();
        m_source = source;
        if (source) {
            m_connections << connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
                                     [this] { beginResetModel(); });
            // The field map is rebuilt inside the reset because a new query can put its fields at
            // other indices.
            m_connections << connect(source, &QAbstractItemModel::modelReset, this, [this] {
                remap();
                endResetModel();
            });
            // Inserted rows, as from fetching more, are forwarded with the same row numbers, since
            // proxy rows match source rows one to one.
            m_connections << connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                                     [this](const QModelIndex &, int first, int last) {
                                         beginInsertRows({}, first, last);
                                     });
            m_connections << connect(source, &QAbstractItemModel::rowsInserted, this,
                                     [this] { endInsertRows(); });
            // When the query model is deleted, the proxy becomes empty rather than reading it.
            m_connections << connect(source, &QObject::destroyed, this, [this] {
                beginResetModel();
                m_source = nullptr;
                endResetModel();
            });
        }
        remap();
        endResetModel();
    }

    // Called after the grid's columns change; both the map and the column count change, so only a
    // full reset fits.
    void columnsChanged()
    {
        beginResetModel();
        remap();
        endResetModel();
    }

    int sourceColumn(int column) const
    {
        // Gives -1 for a column outside the map; the map itself holds -1 for a field the query
        // lacks.
        return column >= 0 && column < int(m_map.size()) ? m_map[size_t(column)] : -1;
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_source ? 0 : m_source->rowCount();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        // The column count follows the grid's columns, not the query's fields.
        return parent.isValid() ? 0 : int(m_grid->columns().size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_source || !index.isValid())
            return {};
        const GridColumn &col = m_grid->columns()[size_t(index.column())];
        const QVariant v = m_source->value(index.row(), sourceColumn(index.column()));
        switch (role) {
        case Qt::DisplayRole:
            return col.cellText(v);
        case Qt::EditRole:
            // A cell edited in place is edited as the text it shows.
            return m_grid->isEditableColumn(index.column()) ? QVariant(col.cellText(v)) : v;
        case Qt::TextAlignmentRole:
            // Alignment depends on the column and on the value's type, worked out per cell.
            return QVariant::fromValue(alignmentFor(col, v));
        default:
            return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.isValid() && m_grid->isEditableColumn(index.column()))
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Only edits in editable columns reach the saver; other columns and roles are rejected.
        if (role != Qt::EditRole || !index.isValid() || !m_grid->isEditableColumn(index.column()))
            return false;
        const QString text = value.toString();
        // Unchanged text counts as saved without calling the saver, so opening and leaving an
        // editor writes nothing.
        if (text == data(index, Qt::EditRole).toString())
            return true;
        const QString field = m_grid->columns()[size_t(index.column())].field;
        // The saver gets the row, the field name and the new text, and returns an empty string on
        // success or the refusal text to show.
        const QString refused = m_grid->m_saver(index.row(), field, text);
        // The editor is still open here: the message and the fresh rows wait until it has
        // closed, so its focus leaving cannot commit it a second time.
        QPointer<DataGrid> grid(m_grid);
        const int row = index.row();
        const int column = index.column();
        QMetaObject::invokeMethod(
            m_grid,
            [grid, refused, row, column] {
                if (!grid)
                    return;
                if (refused.isEmpty()) {
                    // After a save the query runs again and the edited cell is made current again,
                    // because refresh replaces the rows.
                    grid->refresh();
                    grid->selectRow(row);
                    grid->setCurrentIndex(grid->model()->index(row, column));
                } else {
                    msg::info(grid->window(), refused);
                }
            },
            Qt::QueuedConnection);
        // Returning false on a refusal tells the view that the edit was not taken.
        return refused.isEmpty();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < columnCount())
            return m_grid->columns()[size_t(section)].title;
        // Row headers number the rows from 1.
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
    // Fetching more is passed to the source, whose row inserts then reach the view through the
    // forwarding set up in setSource.
    bool canFetchMore(const QModelIndex &parent) const override
    {
        return m_source && m_source->canFetchMore(parent);
    }
    void fetchMore(const QModelIndex &parent) override
    {
        if (m_source)
            m_source->fetchMore(parent);
    }

    // Numbers lean right unless the column shows them as text (toText). For example, a LongLong
    // quantity is right-aligned and a string code left-aligned.
    static Qt::Alignment alignmentFor(const GridColumn &col, const QVariant &v)
    {
        const bool numeric =
            !col.toText && (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                            v.typeId() == QMetaType::Int);
        return Qt::AlignVCenter | (numeric ? Qt::AlignRight : Qt::AlignLeft);
    }

private:
    // Holds one entry per grid column: the query's field index found by name, or -1 when there is
    // no source.
    void remap()
    {
        m_map.clear();
        for (const GridColumn &c : m_grid->columns())
            m_map.push_back(m_source ? m_source->fieldIndex(c.field) : -1);
    }

    DataGrid *m_grid;
    QPointer<QueryModel> m_source;
    std::vector<int> m_map;
    QList<QMetaObject::Connection> m_connections;
};

// The yellow row under the columns; it paints each cell under its header section, so it follows
// resizing, moving and horizontal scrolling.
class GridFooter : public QWidget
{
public:
    // Parented to the grid, which sizes and places it in placeFooter.
    explicit GridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid) {}
    // Where the first column starts: the footer also spans the row-number column.
    void setOffset(int x) { m_offset = x; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 255, 160));
        p.setPen(QColor(160, 160, 160));
        // The top line separates the footer from the rows above.
        p.drawLine(0, 0, width(), 0);
        const QHeaderView *header = m_grid->horizontalHeader();
        // shift is the width of the row-number column. Sections are moved right by it, and
        // painting is clipped to its right so scrolled cells do not draw over that area.
        const int shift = m_offset;
        if (shift > 0)
            p.drawLine(shift - 1, 0, shift - 1, height());
        p.setClipRect(shift, 0, width() - shift, height());
        // Walks the sections in visual order and paints each by its logical index, so moved
        // columns keep their footer text.
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (header->isSectionHidden(logical))
                continue;
            const int x = header->sectionViewportPosition(logical) + shift;
            const int w = header->sectionSize(logical);
            // Sections wholly outside the visible width are skipped.
            if (x + w < shift || x > width())
                continue;
            const QRect cell(x, 1, w, height() - 1);
            p.setPen(QColor(160, 160, 160));
            p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
            const QString text = m_grid->footerText(logical);
            if (text.isEmpty())
                continue;
            p.setPen(Qt::black);
            const auto &col = m_grid->columns()[size_t(logical)];
            const bool sum = col.footerKind == GridColumn::Footer::Sum;
            const QRect room = cell.adjusted(kFooterLeft, 0, -kFooterRight, 0);
            // A figure that does not fit is shown cut with "…", never as other digits.
            const QString shown = p.fontMetrics().elidedText(text, Qt::ElideRight, room.width());
            // The cut text is recorded for footerTextShown, so callers can see what was actually
            // drawn.
            m_grid->m_footerShown[logical] = shown;
            // Sums are right-aligned like the figures above them; other footer texts are
            // left-aligned.
            p.drawText(room, Qt::AlignVCenter | (sum ? Qt::AlignRight : Qt::AlignLeft), shown);
        }
    }

private:
    DataGrid *m_grid;
    int m_offset = 0;
};

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent), m_proxy(new GridProxy(this)), m_footer(new GridFooter(this))
{
    // Not editable until setEditableFields supplies a saver.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    setWordWrap(false);
    // Rows are the font height plus 6 pixels high; the footer takes the same height.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(12);
    horizontalHeader()->setHighlightSections(false);
    // The base class only ever sees the proxy; setQueryModel swaps the proxy's source instead of
    // the view's model.
    QTableView::setModel(m_proxy);
    // The footer repaints when sections are resized or moved or the view scrolls sideways, since
    // it draws under the header sections.
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer,
            qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionMoved, m_footer,
            qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer,
            qOverload<>(&QWidget::update));
    // rowChanged reports -1 when there is no current row.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                emit rowChanged(current.isValid() ? current.row() : -1);
            });
    // A click emits rowActivated, as Enter on a current row does in keyPressEvent.
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { emit rowActivated(index.row()); });
}

DataGrid::~DataGrid() = default;

// An empty list with a model set means showing every field of the query, and the grid keeps doing
// so when the query changes.
void DataGrid::setColumns(const GridColumns &columns)
{
    m_columns = columns;
    m_autoColumns = columns.empty() && m_model;
    if (m_autoColumns) {
        showAllFields();
        return;
    }
    // Hand-set texts are keyed by column number, so they are dropped when the columns are
    // replaced.
    m_footerTexts.clear();
    m_proxy->columnsChanged();
    applyColumns();
    // The sums follow the query, not the columns: only a sum not known yet needs the query.
    const bool known = std::all_of(m_columns.begin(), m_columns.end(), [this](const GridColumn &c) {
        return c.footerKind != GridColumn::Footer::Sum ||
               std::any_of(m_sums.begin(), m_sums.end(), [&c](const auto &s) {
                   return s.first.compare(c.field, Qt::CaseInsensitive) == 0;
               });
    });
    // If every Sum column already has a sum, only a repaint is needed; otherwise updateFooter asks
    // the model for the sums again.
    if (known)
        m_footer->update();
    else
        updateFooter();
    // Widens figure columns for all fetched rows; with no rows, last is -1 and only the footers
    // are measured.
    fitFigures(0, m_proxy->rowCount() - 1);
}

GridColumn *DataGrid::column(const QString &field)
{
    const int i = columnOf(field);
    return i < 0 ? nullptr : &m_columns[size_t(i)];
}

int DataGrid::columnOf(const QString &field) const
{
    // Field names are matched without regard to case, and the first match wins.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void DataGrid::applyColumns()
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        setColumnWidth(int(i), m_columns[i].width > 0 ? m_columns[i].width : 80);
}

// Swaps the query model. Both old connections are cut first. A changed query then refreshes the
// automatic columns, the sums and the figure widths, and newly fetched rows widen figure columns
// for those rows only.
void DataGrid::setQueryModel(QueryModel *model)
{
    disconnect(m_modelConnection);
    m_model = model;
    disconnect(m_rowsConnection);
    if (model) {
        m_modelConnection = connect(model, &QueryModel::queryChanged, this, [this] {
            if (m_columns.empty() || m_autoColumns)
                showAllFields();
            updateFooter();
            fitFigures(0, m_proxy->rowCount() - 1);
        });
        m_rowsConnection =
            connect(model, &QAbstractItemModel::rowsInserted, this,
                    [this](const QModelIndex &, int first, int last) { fitFigures(first, last); });
    }
    // With no columns set, all of the query's fields are shown.
    if (model && m_columns.empty())
        showAllFields();
    m_proxy->setSource(model);
    updateFooter();
}

bool DataGrid::setQuery(Database &db, const QString &sql, const QVariantList &params,
                        const QueryModel::Totals &totals)
{
    // The grid's own model is made once per database and reused for later queries on it; a
    // different database gets a new model.
    if (!m_ownModel || &m_ownModel->database() != &db)
        m_ownModel = std::make_unique<QueryModel>(db);
    // Reconnecting is skipped when the grid's own model is already the source.
    if (m_model != m_ownModel.get())
        setQueryModel(m_ownModel.get());
    // Returns the model's setQuery result; columns, sums and widths follow through the
    // queryChanged connection.
    return m_ownModel->setQuery(sql, params, totals);
}

void DataGrid::refresh()
{
    if (m_model)
        m_model->refresh();
}

void DataGrid::showAllFields()
{
    // Each column's title and field are both the field name.
    m_autoColumns = true;
    GridColumns all;
    for (const QString &f : m_model->fieldNames())
        all.emplace_back(f, f);
    m_columns = all;
    m_proxy->columnsChanged();
    applyColumns();
}

void DataGrid::setEditableFields(const QStringList &fields, CellSaver save)
{
    m_editable = fields;
    m_saver = std::move(save);
    // With a saver, F2 or a click on an already selected cell opens the editor; without one,
    // editing is off.
    setEditTriggers(m_saver ? QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                            : QAbstractItemView::NoEditTriggers);
}

bool DataGrid::isEditableColumn(int column) const
{
    // Editable only when a saver is set and the column's field is listed; this list match is
    // case-sensitive, unlike columnOf.
    return m_saver && column >= 0 && column < int(m_columns.size()) &&
           m_editable.contains(m_columns[size_t(column)].field);
}

void DataGrid::setMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                        : QAbstractItemView::SingleSelection);
}

QList<int> DataGrid::selectedRowNumbers() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex &i : selectionModel()->selectedRows())
        rows << i.row();
    // Sorted ascending, so front() is the topmost selected row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int DataGrid::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

QVariant DataGrid::value(int row, const QString &field) const
{
    // Reads the query model by field name, whether or not the grid shows that field.
    return m_model ? m_model->value(row, field) : QVariant();
}

QVariant DataGrid::currentValue(const QString &field) const
{
    return value(currentRow(), field);
}

QVariantMap DataGrid::currentRecord() const
{
    return m_model ? m_model->record(currentRow()) : QVariantMap();
}

QString DataGrid::cellText(int row, int column) const
{
    // Gives the formatted text as displayed, not the raw value.
    return m_proxy->data(m_proxy->index(row, column), Qt::DisplayRole).toString();
}

int DataGrid::rowCountFetched() const
{
    // Counts only the rows fetched so far.
    return m_proxy->rowCount();
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footerVisible = visible;
    // Lays the view out again so the footer's bottom margin is added or removed.
    updateGeometries();
}

void DataGrid::setFooterText(const QString &field, const QString &text)
{
    const int i = columnOf(field);
    // An unknown field is ignored.
    if (i >= 0)
        setFooterText(i, text);
}

void DataGrid::setFooterText(int column, const QString &text)
{
    // A hand-set text wins over the computed footer for that column until clearFooterTexts or
    // setColumns.
    m_footerTexts[column] = text;
    // With the row range 0 to -1, only footer widths are measured.
    fitFigures(0, -1);
    m_footer->update();
}

QString DataGrid::footerTextShown(int column) const
{
    const auto it = m_footerShown.find(column);
    // Empty until the footer has been painted with that column visible.
    return it == m_footerShown.end() ? QString() : it->second;
}

void DataGrid::fitFigures(int first, int last)
{
    const QFontMetrics metrics(font());
    QHeaderView *header = horizontalHeader();
    for (int c = 0; c < int(m_columns.size()) && c < header->count(); ++c) {
        const GridColumn &col = m_columns[size_t(c)];
        int needed = 0;
        const QString foot = footerText(c);
        // Width is the text width plus both footer margins plus one pixel.
        if (!foot.isEmpty())
            needed = metrics.horizontalAdvance(foot) + kFooterLeft + kFooterRight + 1;
        // Figures only: names and remarks may be cut as usual, an amount never. The widest
        // figure is the largest or the most negative one, so only those two are measured.
        const int source = m_proxy->sourceColumn(c);
        QVariant largest;
        QVariant lowest;
        for (int r = first; m_model && !col.toText && source >= 0 && r <= last; ++r) {
            const QVariant v = m_model->value(r, source);
            // Only Double and LongLong values are measured.
            if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::LongLong)
                continue;
            const double x = v.toDouble();
            // Example: among 12.5, -300 and 99, both largest by size and lowest are -300; among
            // 1000 and -5 they are 1000 and -5, and both texts are measured.
            if (!largest.isValid() || qAbs(x) > qAbs(largest.toDouble()))
                largest = v;
            if (!lowest.isValid() || x < lowest.toDouble())
                lowest = v;
        }
        for (const QVariant &v : {largest, lowest})
            if (v.isValid())
                needed = qMax(needed, metrics.horizontalAdvance(col.cellText(v)) + kCellMargins);
        // Columns are only widened here, never narrowed, so a column the user made wider keeps its
        // width.
        if (needed > header->sectionSize(c))
            header->resizeSection(c, needed);
    }
}

void DataGrid::clearFooterTexts()
{
    m_footerTexts.clear();
    m_footer->update();
}

QString DataGrid::footerText(int column) const
{
    if (const auto it = m_footerTexts.find(column); it != m_footerTexts.end())
        return it->second;
    if (column < 0 || column >= int(m_columns.size()))
        return {};
    const GridColumn &c = m_columns[size_t(column)];
    // Columns other than Sum are formatted with 0; what footerCellText shows for them depends on
    // the column's footer kind.
    return footerCellText(c, c.footerKind == GridColumn::Footer::Sum ? footerSum(c.field) : 0);
}

QString DataGrid::footerText(const QString &field) const
{
    return footerText(columnOf(field));
}

double DataGrid::footerSum(const QString &field) const
{
    // Looks the field up without regard to case; a field without a sum gives 0.
    for (const auto &[f, s] : m_sums)
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            return s;
    return 0;
}

Money DataGrid::footerMoney(const QString &field) const
{
    return Money::fromDouble(footerSum(field));
}

void DataGrid::setSumsByPage(bool byPage)
{
    m_sumsByPage = byPage;
    updateFooter();
}

void DataGrid::updateFooter()
{
    m_sums.clear();
    QStringList fields;
    // With sums by page, no field is asked of the model, so m_sums stays empty and Sum footers are
    // formatted with 0 unless set by hand.
    for (const GridColumn &c : m_sumsByPage ? GridColumns{} : m_columns)
        if (c.footerKind == GridColumn::Footer::Sum)
            fields << c.field;
    if (m_model && !fields.isEmpty()) {
        // One request fetches the sums of all Sum fields, which are matched back by position.
        const std::vector<double> sums = m_model->sums(fields);
        for (int i = 0; i < fields.size(); ++i)
            m_sums[fields[i]] = sums[size_t(i)];
    }
    fitFigures(0, -1);
    m_footer->update();
}

QRect DataGrid::footerCellRect(int column) const
{
    // Empty when the footer is hidden or the column is out of range.
    if (!m_footerVisible || column < 0 || column >= horizontalHeader()->count())
        return {};
    const QRect vp = viewport()->geometry();
    const QRect cell(vp.left() + horizontalHeader()->sectionViewportPosition(column), m_footer->y(),
                     horizontalHeader()->sectionSize(column), m_footer->height());
    // Clipped to the viewport's width, so a partly scrolled-out column gives only its visible
    // part.
    return cell.intersected(QRect(vp.left(), m_footer->y(), vp.width(), m_footer->height()));
}

int DataGrid::footerHeight() const
{
    return m_footerVisible ? verticalHeader()->defaultSectionSize() : 0;
}

// QTableView sets the viewport margins for its headers on every layout; the footer's room is
// added after it, with nested layouts (from the margin change itself) left alone.
void DataGrid::updateGeometries()
{
    // setViewportMargins below lays the view out again and re-enters here; the flag stops that
    // nesting.
    if (m_inGeometry)
        return;
    m_inGeometry = true;
    // The base's range is only a step on the way to ours: announcing it would show or hide
    // the scroll bar, whose new layout comes back here and undoes it again, without end.
    QScrollBar *bar = verticalScrollBar();
    const int oldMin = bar->minimum(), oldMax = bar->maximum(), oldValue = bar->value();
    int newMin = 0, newMax = 0;
    {
        // The bar's signals are blocked while the base works out its range.
        const QSignalBlocker quiet(bar);
        QTableView::updateGeometries();
        newMin = bar->minimum();
        newMax = bar->maximum();
        // The margins lay the bars out by their range, so they see the settled one.
        bar->setRange(oldMin, oldMax);
        const QMargins m = viewportMargins();
        // The margins are set only when they differ, to avoid another layout pass.
        if (m.bottom() != footerHeight())
            setViewportMargins(m.left(), m.top(), m.right(), footerHeight());
        if (m_footerVisible && verticalScrollMode() == ScrollPerItem) {
            // The base counted the rows that fit without the footer's room.
            const int rowHeight = qMax(1, verticalHeader()->defaultSectionSize());
            // Example: a viewport 200 high with rows 20 high fits 10 rows, so 25 rows give a range
            // of 0 to 15.
            const int fit = qMax(1, viewport()->height() / rowHeight);
            newMin = 0;
            newMax = qMax(0, m_proxy->rowCount() - fit);
        }
        // The old position is restored while the signals are still blocked.
        bar->setValue(oldValue);
    }
    // Set after the blocker ends, so the bar and the view hear only the final range.
    bar->setRange(newMin, newMax);
    // The row numbers end where the rows end, so the last row aligns above the footer.
    const QRect vp = viewport()->geometry();
    if (!verticalHeader()->isHidden())
        verticalHeader()->setGeometry(vp.left() - verticalHeader()->width(), vp.top(),
                                      verticalHeader()->width(), vp.height());
    placeFooter();
    m_inGeometry = false;
}

void DataGrid::placeFooter()
{
    const QRect vp = viewport()->geometry();
    m_footer->setVisible(m_footerVisible);
    // Sits right under the viewport, from the frame's inner left edge to the viewport's right
    // edge, so it also spans the row-number column.
    m_footer->setGeometry(frameWidth(), vp.bottom() + 1, vp.right() + 1 - frameWidth(),
                          footerHeight());
    // The offset is the row-number column's width, where the first section starts.
    m_footer->setOffset(vp.left() - frameWidth());
    // Raised above the view's other children so it is not covered.
    m_footer->raise();
    m_footer->update();
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Only horizontal scrolling moves the footer's cells.
    if (dx)
        m_footer->update();
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // Enter on a current row emits rowActivated instead of the base's handling; with no current
    // row the key goes to the base.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
        emit rowActivated(currentRow());
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace pyt
