#pragma once

#include "print/table_print.h"
#include "ui/data_grid.h"

#include <QDialog>

class QToolButton;

namespace pyt {

// The table print window "打印表格：": shows the caller's rows in a grid laid out by the caller,
// prints it at once or previews it.
//
//   TprintForm1 f(this);
//   f.setColumns({GridColumn("单号", "outDanHo", 120).footer("小计"),
//                 GridColumn("金额", "sidanjain", 80).format("0.00").sum()});
//   f.setDataSet(&ctx.dm.sharedQuery("saoliQuery1"));   // or f.setQuery(db, sql, params)
//   f.setPageHeader("签名：", QString(), dateText(now().date()));
//   f.exec();
class TprintForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TprintForm1(QWidget *owner = nullptr);

    void clearColumns();
    void addColumn(const GridColumn &column);
    void setColumns(const GridColumns &columns);
    // The caller's own query; its rows are read again when printing, not copied.
    void setDataSet(QueryModel *model);
    void setQuery(Database &db, const QString &sql, const QVariantList &params = {});
    void setLandscape(bool landscape) { m_job.landscape = landscape; }
    void setPageHeader(const QString &left, const QString &center, const QString &right);
    void setPageHeaderFont(double points, bool bold)
    {
        m_job.headerPoints = points;
        m_job.headerBold = bold;
    }

    // What would be printed now: the grid's columns with any footer texts set on the grid.
    TablePrintJob job() const;
    TablePrintRows rows() const;
    PrintDocument document() const;

    // "打印表格": straight to the printer; "打印机没有安装." when there is none.
    bool printTable();
    // "打印预览": the preview, from which the user may print.
    bool printPreview();

    // Without a window: lays the table out and writes it to a PDF file.
    static bool renderPdf(const TablePrintJob &job, const TablePrintRows &rows,
                          const QString &path);

    DataGrid *printGridEh1 = nullptr;
    QToolButton *printButton = nullptr;
    QToolButton *previewButton = nullptr;
    QToolButton *exitButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TablePrintJob m_job;
};

} // namespace pyt
