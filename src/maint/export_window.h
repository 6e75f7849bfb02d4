#pragma once

#include "db/database.h"
#include "db/grid_column.h"

#include <QDialog>
#include <QPointer>

#include <functional>

namespace pyt {

class DataGrid;

// The desktop's side of an export, replaceable in tests: the save dialog, the questions and
// the spreadsheet program that opens the file.
struct ExportPlatform
{
    // The chosen file name, empty when cancelled.
    std::function<QString(QWidget *owner, const QString &proposed)> chooseFile;
    // OK/Yes true. `okCancel` picks OK and Cancel over Yes and No (No preselected).
    std::function<bool(QWidget *owner, const QString &text, const QString &caption, bool okCancel)>
        question;
    // Opens the file in the desktop's spreadsheet program; false when nothing can.
    std::function<bool(const QString &path)> openFile;

    static ExportPlatform desktop();
};

// The desktop's program for .xlsx workbooks (its .desktop file name); empty when there is none.
inline constexpr char kXlsxType[] =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
QString spreadsheetProgram();

// Writes the rows of a grid into a new workbook, in the grid's columns and order, and opens it.
class TDBGridEhToExcel
{
public:
    enum class Result { NotOpen, Cancelled, Opened, SavedNotOpened, Failed };

    TDBGridEhToExcel(DataGrid *grid, QWidget *owner, ExportPlatform platform);

    QString TitleName;
    bool ShowProgress = true;

    Result Export();
    QString fileName() const { return m_file; }

private:
    bool fileIsFree(const QString &path);

    DataGrid *m_grid;
    QWidget *m_owner;
    ExportPlatform m_platform;
    QString m_file;
};

// "导出为Excel文件": the grid its caller prepared, "导出Excel" and "退出".
class TExcelForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TExcelForm1(QWidget *parent = nullptr);

    // The caller's columns over its own statement.
    void setRows(Database &db, const GridColumns &columns, const QString &sql,
                 const QVariantList &params);
    DataGrid *grid() const { return m_grid; }

    // Replaced by tests; the desktop's by default.
    ExportPlatform platform = ExportPlatform::desktop();
    TDBGridEhToExcel::Result exportNow();
    QString lastFile() const { return m_lastFile; }

private:
    DataGrid *m_grid;
    QString m_lastFile;
};

} // namespace pyt
