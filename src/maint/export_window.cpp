#include "maint/export_window.h"

#include "db/textfmt.h"
#include "maint/export_workbook.h"
#include "ui/data_grid.h"
#include "ui/msg.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace pyt {

namespace {

const QString kNoSpreadsheet =
    QStringLiteral("创建Excel对象失败，请检查你的系统是否正确安装了Excel软件！");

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

ExportPlatform ExportPlatform::desktop()
{
    ExportPlatform p;
    p.chooseFile = [](QWidget *owner, const QString &proposed) {
        return QFileDialog::getSaveFileName(owner, QStringLiteral("导出为Excel文件"), proposed,
                                            QStringLiteral("Excel文件 (*.xlsx)"));
    };
    p.question = [](QWidget *owner, const QString &text, const QString &caption, bool okCancel) {
        if (okCancel)
            return QMessageBox::warning(owner, caption, text,
                                        QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
        return QMessageBox::question(owner, caption, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    p.openFile = [](const QString &path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return p;
}

ExportProgressWindow::ExportProgressWindow(int rows, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFixedSize(300, 30);
    setFont(QFont(QStringLiteral("宋体"), 10));
    setStyleSheet(QStringLiteral("ExportProgressWindow { border: 1px solid black; }"));
    setAttribute(Qt::WA_StyledBackground);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(2, 1, 2, 1);
    box->setSpacing(0);
    box->addWidget(new QLabel(QStringLiteral("正在导出Excel，请稍候......"), this));
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, qMax(rows, 1));
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(8);
    box->addWidget(m_bar);
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void ExportProgressWindow::setRow(int row)
{
    m_bar->setValue(row);
}

TDBGridEhToExcel::TDBGridEhToExcel(DataGrid *grid, QWidget *owner, ExportPlatform platform)
    : m_grid(grid), m_owner(owner), m_platform(std::move(platform))
{
}

bool TDBGridEhToExcel::fileIsFree(const QString &path)
{
    for (;;) {
        if (exportFileInUse(path)) {
            if (!m_platform.question(
                    m_owner, QStringLiteral("目标文件使用中，请退出目标文件后点击确定继续！"),
                    QStringLiteral("注意"), true))
                return false;
            continue;
        }
        if (QFile::exists(path)) {
            if (!m_platform.question(m_owner,
                                     QStringLiteral("已存在文件（") + path +
                                         QStringLiteral("），是否覆盖？"),
                                     QStringLiteral("提示"), false))
                return false;
            QFile::remove(path);
        }
        return true;
    }
}

TDBGridEhToExcel::Result TDBGridEhToExcel::Export()
{
    QueryModel *model = m_grid ? m_grid->queryModel() : nullptr;
    if (!model || !model->isActive())
        return Result::NotOpen;
    const QString chosen = m_platform.chooseFile(m_owner, proposedExportName(TitleName, now()));
    if (chosen.isEmpty())
        return Result::Cancelled;
    const QString path = withXlsxEnding(chosen);
    if (!fileIsFree(path))
        return Result::Cancelled;
    m_file = path;

    QApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    model->fetchAll();
    const int rows = model->rowCount();
    std::unique_ptr<ExportProgressWindow> progress;
    if (ShowProgress) {
        progress = std::make_unique<ExportProgressWindow>(rows);
        progress->show();
    }

    GridColumns columns = m_grid->columns();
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
    auto step = [&](int written) {
        if (progress && (written % 200 == 0 || written == rows)) {
            progress->setRow(written);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    QString error;
    const bool written =
        WorkbookWriter::write(path, TitleName, sheetColumns, rows, rowValues, step, &error);
    progress.reset();
    QApplication::restoreOverrideCursor();
    if (!written) {
        msg::error(m_owner, error);
        return Result::Failed;
    }
    if (!m_platform.openFile(path)) {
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
    TDBGridEhToExcel exporter(m_grid, this, platform);
    exporter.TitleName = QStringLiteral("productlist");
    const auto result = exporter.Export();
    m_lastFile = exporter.fileName();
    return result;
}

} // namespace pyt
