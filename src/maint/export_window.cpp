/*
 * Exports the rows of a DataGrid's query into an .xlsx workbook and opens it in the desktop's
 * spreadsheet program. TDBGridEhToExcel::Export asks for a file through ExportPlatform and makes
 * sure the file is not in use and may be replaced. It then fetches every row and writes them with
 * WorkbookWriter under a hidden ".part" name, which is renamed only when whole. ExportPlatform
 * bundles the file dialog, the questions and the opener so they can be replaced; desktop()
 * supplies Qt dialogs and the xdg tools. TExcelForm1 is a window holding a grid and an export
 * button.
 */
#include "maint/export_window.h"

#include "db/textfmt.h"
#include "maint/export_workbook.h"
#include "ui/data_grid.h"
#include "ui/msg.h"
#include "ui/work_progress.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

namespace pyt {

namespace {

const QString kNoSpreadsheet =
    QStringLiteral("创建Excel对象失败，请检查你的系统是否正确安装了Excel软件！");

// Only integer and double types count as numbers; digit strings, dates and null values go out as
// text.
bool isNumberValue(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

// Asks xdg-mime for the default handler of the workbook type; a missing tool, no answer within 5
// seconds or a nonzero exit gives an empty name.
QString spreadsheetProgram()
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QString::fromLatin1(kXlsxType)});
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit ||
        query.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

ExportPlatform ExportPlatform::desktop()
{
    ExportPlatform p;
    p.chooseFile = [](QWidget *owner, const QString &proposed) {
        // The program asks about a file that exists itself, once and in its own words.
        return QFileDialog::getSaveFileName(owner, QStringLiteral("导出为Excel文件"), proposed,
                                            QStringLiteral("Excel文件 (*.xlsx)"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    p.question = [](QWidget *owner, const QString &text, const QString &caption, bool okCancel) {
        // okCancel picks a warning with OK and Cancel; otherwise a Yes/No question with No as the
        // default.
        if (okCancel)
            return QMessageBox::warning(owner, caption, text,
                                        QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
        return QMessageBox::question(owner, caption, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    p.openFile = [](const QString &path) {
        // xdg-open starts whatever happens and reports nothing back, so the desktop is asked
        // first whether any program takes a workbook.
        if (spreadsheetProgram().isEmpty())
            return false;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return p;
}

TDBGridEhToExcel::TDBGridEhToExcel(DataGrid *grid, QWidget *owner, ExportPlatform platform)
    : m_grid(grid), m_owner(owner), m_platform(std::move(platform))
{
}

bool TDBGridEhToExcel::fileIsFree(const QString &path)
{
    // While the file is in use each OK checks it again and Cancel gives up; once free, an existing
    // file needs Yes to be replaced and a new one passes at once.
    for (;;) {
        if (exportFileInUse(path)) {
            if (!m_platform.question(
                    m_owner, QStringLiteral("目标文件使用中，请退出目标文件后点击确定继续！"),
                    QStringLiteral("注意"), true))
                return false;
            continue;
        }
        // A file kept is replaced only once the new workbook is whole.
        if (QFile::exists(path))
            return m_platform.question(
                m_owner, QStringLiteral("已存在文件（") + path + QStringLiteral("），是否覆盖？"),
                QStringLiteral("提示"), false);
        return true;
    }
}

TDBGridEhToExcel::Result TDBGridEhToExcel::Export()
{
    QueryModel *model = m_grid ? m_grid->queryModel() : nullptr;
    // A grid without a model or with an inactive query returns NotOpen before any dialog is shown.
    if (!model || !model->isActive())
        return Result::NotOpen;
    const QString chosen = m_platform.chooseFile(m_owner, proposedExportName(TitleName, now()));
    if (chosen.isEmpty())
        return Result::Cancelled;
    // The checks and the final rename use this name with the workbook ending ensured, not the raw
    // dialog choice.
    const QString path = withXlsxEnding(chosen);
    if (!fileIsFree(path))
        return Result::Cancelled;
    // Set only once the path has passed the checks, so fileName() names the target even when
    // writing later fails.
    m_file = path;

    // Lets the closed dialog repaint before the wait cursor and the long work begin.
    QApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every return below, cancel and error paths included.
    struct CursorBack
    {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;
    std::unique_ptr<WorkProgress> progress;
    if (ShowProgress)
        progress =
            std::make_unique<WorkProgress>(QStringLiteral("导出为Excel文件"),
                                           QStringLiteral("正在导出Excel，请稍候......"), m_owner);
    // True only when a progress window exists and setValue reports a cancel; without one the
    // export cannot be stopped.
    const auto stopped = [&](int value) { return progress && !progress->setValue(value); };

    // Reading and writing the rows may stop at any point: nothing is on disk yet.
    if (progress)
        progress->step(QStringLiteral("读取数据"), int(model->totalRows()), true);
    // Every row is fetched before writing, since the sheet needs the final row count; a cancel
    // here returns before anything touches the disk.
    while (model->canFetchMore()) {
        model->fetchMore();
        if (stopped(model->fetchedRows()))
            return Result::Cancelled;
    }
    const int rows = model->rowCount();

    GridColumns columns = m_grid->columns();
    // A grid with no set columns exports every field of the query, each under its field name.
    if (columns.empty())
        for (const QString &field : model->fieldNames())
            columns.emplace_back(field, field);
    std::vector<ExportColumn> sheetColumns;
    for (const GridColumn &c : columns)
        sheetColumns.push_back({c.title, c.width});
    auto rowValues = [&](int row) {
        QVariantList out;
        for (const GridColumn &c : columns) {
            const QVariant v = model->value(row, c.field);
            // Numbers stay numbers; code columns and everything else go as the grid shows them.
            out << (isNumberValue(v) && !c.toText ? v : QVariant(c.cellText(v)));
        }
        return out;
    };
    // With no rows the bar goes straight to the save stage with cancel off; otherwise writing rows
    // is a stage that can still be cancelled.
    if (progress)
        progress->step(rows > 0 ? QStringLiteral("写入工作表") : QStringLiteral("保存文件"), rows,
                       rows > 0);
    // Returning false asks the writer to stop; reaching the last row switches the bar to saving
    // before the file is written out.
    auto step = [&](int written) {
        if (progress && written == rows)
            // Saving cannot stop half-way: 取消 is off from here on.
            progress->step(QStringLiteral("保存文件"), rows, false);
        return !stopped(written);
    };
    // The workbook is made under a name of its own and takes the chosen name only when whole.
    const QFileInfo target(path);
    // The part sits in the target's folder behind a leading dot: "/home/u/a.xlsx" is written as
    // "/home/u/.a.xlsx.part", so the rename stays on one file system.
    const QString partial =
        target.dir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".part"));
    QString error;
    const bool written =
        WorkbookWriter::write(partial, TitleName, sheetColumns, rows, rowValues, step, &error);
    if (!written) {
        QFile::remove(partial);
        // A cancel shows no message; the progress window is closed before a real error is shown.
        if (progress && progress->cancelled())
            return Result::Cancelled;
        progress.reset();
        msg::error(m_owner, error);
        return Result::Failed;
    }
    std::error_code renamed;
    // std::filesystem::rename replaces an existing file in one step, so a kept workbook is swapped
    // only after the new one is complete.
    std::filesystem::rename(QFile::encodeName(partial).toStdString(),
                            QFile::encodeName(path).toStdString(), renamed);
    if (renamed) {
        QFile::remove(partial);
        progress.reset();
        msg::error(m_owner, QStringLiteral("无法写入文件 ") + path);
        return Result::Failed;
    }
    // A workbook that is saved but cannot be opened returns SavedNotOpened, and the message names
    // its path.
    const bool opened = m_platform.openFile(path);
    progress.reset();
    if (!opened) {
        // The workbook is saved all the same; the user is told where.
        msg::error(m_owner, kNoSpreadsheet + QLatin1Char('\n') + path);
        return Result::SavedNotOpened;
    }
    return Result::Opened;
}

TExcelForm1::TExcelForm1(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("导出为Excel文件"));
    resize(800, 500);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(bar->addAction(QStringLiteral("导出Excel")), &QAction::triggered, this,
            [this] { exportNow(); });
    connect(bar->addAction(QStringLiteral("退出")), &QAction::triggered, this, &QDialog::reject);
    box->addWidget(bar);
    m_grid = new DataGrid(this);
    box->addWidget(m_grid);
}

void TExcelForm1::setRows(Database &db, const GridColumns &columns, const QString &sql,
                          const QVariantList &params)
{
    m_grid->setColumns(columns);
    m_grid->setQuery(db, sql, params);
}

TDBGridEhToExcel::Result TExcelForm1::exportNow()
{
    // Each export uses a fresh exporter with the window's platform and the title productlist,
    // which feeds the proposed file name and the sheet.
    TDBGridEhToExcel exporter(m_grid, this, platform);
    exporter.TitleName = QStringLiteral("productlist");
    const auto result = exporter.Export();
    // Keeps whatever file the exporter recorded, even when the export was later cancelled or
    // failed.
    m_lastFile = exporter.fileName();
    return result;
}

} // namespace pyt
