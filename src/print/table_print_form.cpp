/*
 * A dialog that shows the columns and rows to be printed in a data grid and prints them as a
 * table. Callers fill the grid through the column, data set and query setters, and set the page
 * header texts. At print time, job() takes the columns and shown footer texts from the grid, and
 * rows() takes the grid's active query. layoutTable turns both into the document that is printed,
 * previewed or written to PDF.
 */
#include "print/table_print_form.h"

#include "print/mwprint_object.h"

#include <QHeaderView>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace pyt {

TprintForm1::TprintForm1(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("打印表格："));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    auto button = [bar](const QString &text) {
        auto *b = new QToolButton(bar);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        return b;
    };
    printButton = button(QStringLiteral("打印表格"));
    previewButton = button(QStringLiteral("打印预览"));
    exitButton = button(QStringLiteral("退出"));
    layout->addWidget(bar);
    printGridEh1 = new DataGrid(this);
    printGridEh1->setObjectName(QStringLiteral("printGridEh1"));
    layout->addWidget(printGridEh1, 1);
    resize(760, 520);

    // Return and Enter click print, so they take the button's path.
    connect(printButton, &QToolButton::clicked, this, [this] { printTable(); });
    for (const int key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, printButton,
                &QToolButton::click);
    connect(previewButton, &QToolButton::clicked, this, [this] { printPreview(); });
    connect(exitButton, &QToolButton::clicked, this, &QDialog::close);
}

void TprintForm1::showEvent(QShowEvent *event)
{
    // The grid uses the print font and applies it on every show, so a font changed in the job
    // shows on screen.
    QFont font(m_job.fontName);
    font.setPointSizeF(m_job.fontPoints);
    printGridEh1->setFont(font);
    printGridEh1->horizontalHeader()->setFont(font);
    QDialog::showEvent(event);
}

void TprintForm1::clearColumns()
{
    printGridEh1->setColumns({});
}

void TprintForm1::addColumn(const GridColumn &column)
{
    // The column list is rebuilt with the new column at the end and set on the grid again.
    GridColumns all = printGridEh1->queryModel() && printGridEh1->columns().empty()
                          ? GridColumns{}
                          : printGridEh1->columns();
    all.push_back(column);
    printGridEh1->setColumns(all);
}

void TprintForm1::setColumns(const GridColumns &columns)
{
    printGridEh1->setColumns(columns);
}

void TprintForm1::setDataSet(QueryModel *model)
{
    printGridEh1->setQueryModel(model);
}

void TprintForm1::setQuery(Database &db, const QString &sql, const QVariantList &params)
{
    printGridEh1->setQuery(db, sql, params);
}

void TprintForm1::setPageHeader(const QString &left, const QString &center, const QString &right)
{
    m_job.headerLeft = left;
    m_job.headerCenter = center;
    m_job.headerRight = right;
}

TablePrintJob TprintForm1::job() const
{
    TablePrintJob job = m_job;
    job.columns = printGridEh1->columns();
    for (size_t c = 0; c < job.columns.size(); ++c) {
        // A text the caller put into the grid's footer prints as it shows.
        const QString shown = printGridEh1->footerText(int(c));
        // Sum footers are computed afresh from the rows during layout. Other columns take the
        // grid's shown footer text, when there is one, in place of their own.
        if (job.columns[c].footerKind != GridColumn::Footer::Sum && !shown.isEmpty())
            job.columns[c].footer(shown);
    }
    return job;
}

TablePrintRows TprintForm1::rows() const
{
    const QueryModel *model = printGridEh1->queryModel();
    // Without an active query the rows are empty, and layoutTable prints only the headers, title
    // row and footers.
    if (!model || !model->isActive())
        return {};
    // Only the connection, query text and parameters are passed; layoutTable runs the query again
    // itself.
    return {&model->database(), model->sql(), model->params()};
}

PrintDocument TprintForm1::document() const
{
    return layoutTable(job(), rows());
}

bool TprintForm1::printTable()
{
    auto sink = TMWPrintObject::defaultSink();
    // Without a printer, a notice is shown and no layout is done.
    if (!sink->printerInstalled()) {
        sink->notice(QStringLiteral("打印机没有安装."), QStringLiteral("提示："));
        return false;
    }
    // The second argument is false here and true in printPreview; 70 matches the preview's default
    // start percent.
    return sink->deliver(document(), false, 70);
}

bool TprintForm1::printPreview()
{
    return TMWPrintObject::defaultSink()->deliver(document(), true, 70);
}

// Lays out and writes a PDF with no dialog and without using the form's own grid.
bool TprintForm1::renderPdf(const TablePrintJob &job, const TablePrintRows &rows,
                            const QString &path)
{
    return writePdf(layoutTable(job, rows), path);
}

} // namespace pyt
