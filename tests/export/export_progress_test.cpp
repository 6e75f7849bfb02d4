/*
 * Fills a home with 5,000 products, loads them into the inventory export window and drives
 * exportNow through an ExportPlatform whose file chooser, overwrite question and opener are
 * lambdas. The opener samples the visible progress dialog just before the workbook is handed over,
 * which lets the first test check that the bar reached the full row count. A zero-interval timer
 * clicks the dialog's button once a named step shows, which lets the second test check that a
 * cancelled export keeps the old file and leaves no .part files.
 */
#include "common/fixture.h"
#include "maint/export_window.h"
#include "stock/inventory.h"
#include "stock/stock_bills.h"
#include "ui/data_grid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace pyt::testing {
namespace {

// Hidden dialogs are skipped, so a dialog closed after the export makes this return null.
QProgressDialog *progressWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// The inventory page's export over a shop of 5,000 products.
class ExportProgressTest : public HomeFixture
{
protected:
    static constexpr int kProducts = 5000;

    void SetUp() override
    {
        HomeFixture::SetUp();
        // One transaction around all 5,000 inserts, committed once rather than per product.
        db().exec(QStringLiteral("begin"));
        // Codes are zero-padded from i, so i = 42 gives "6900000042" and "WQ000042"; the last two
        // arguments cycle through 7 and 13 values (42 gives 2.35 and 3).
        for (int i = 0; i < kProducts; ++i)
            addProduct(QStringLiteral("69%1").arg(i, 8, 10, QLatin1Char('0')),
                       QStringLiteral("WQ%1").arg(i, 6, 10, QLatin1Char('0')),
                       QStringLiteral("商品%1").arg(i), 2.35 + i % 7, i % 13);
        db().exec(QStringLiteral("commit"));
        const BoundQuery all = Inventory::byCategory(QStringLiteral("QJS"), true, true);
        window.setRows(db(), webShopColumns(), all.sql, all.params);
    }

    QString file(const QString &name) const { return home() + "/" + name; }

    ExportPlatform platform(const QString &chosen)
    {
        ExportPlatform p;
        p.chooseFile = [chosen](QWidget *, const QString &) { return chosen; };
        // Every question is answered yes, so an existing stock.xlsx never stops the export.
        p.question = [](QWidget *, const QString &, const QString &, bool) { return true; };
        p.openFile = [this](const QString &path) {
            // The window is still up while the finished workbook is handed over.
            if (QProgressDialog *d = progressWindow()) {
                seen.maximum = d->maximum();
                seen.value = d->value();
                seen.label = d->labelText();
            }
            opened << path;
            return true;
        };
        return p;
    }

    // Presses 取消 as soon as the window shows a step whose text contains `step`.
    void cancelAt(const QString &step)
    {
        // Parented to the window so it is deleted with it; interval 0 makes it fire whenever the
        // event loop runs during exportNow.
        auto *timer = new QTimer(&window);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
            QProgressDialog *d = progressWindow();
            if (!d || !d->labelText().contains(step))
                return;
            // The click happens only while the button is enabled; until then the timer keeps
            // polling, and it stops after one click so no later step is cancelled again.
            if (auto *button = d->findChild<QPushButton *>(); button && button->isEnabled()) {
                button->click();
                timer->stop();
            }
        });
        timer->start();
    }

    TExcelForm1 window;
    struct
    {
        // -1 shows that openFile never found a visible dialog.
        int maximum = -1;
        int value = -1;
        QString label;
    } seen;
    QStringList opened;
};

TEST_F(ExportProgressTest, TheBarRunsToTheRowCountOfTheWholeInventory)
{
    window.platform = platform(file("stock.xlsx"));
    ASSERT_EQ(window.exportNow(), TDBGridEhToExcel::Result::Opened);
    EXPECT_EQ(seen.maximum, kProducts);
    EXPECT_EQ(seen.value, kProducts);
    EXPECT_EQ(seen.label, "正在导出Excel，请稍候......\n保存文件");
    EXPECT_EQ(progressWindow(), nullptr);
    EXPECT_EQ(opened, QStringList{file("stock.xlsx")});

    // Titles in row 2, the 5,000th product in row 5002.
    QProcess unzip;
    unzip.start("unzip", {"-p", file("stock.xlsx"), "xl/worksheets/sheet1.xml"});
    ASSERT_TRUE(unzip.waitForFinished());
    const QByteArray sheet = unzip.readAllStandardOutput();
    EXPECT_TRUE(sheet.contains("<row r=\"5002\""));
    EXPECT_FALSE(sheet.contains("<row r=\"5003\""));
}

TEST_F(ExportProgressTest, CancelLeavesTheOldFileAndNoPartOfTheNewOne)
{
    const struct
    {
        const char *step;
    } cases[] = {{"读取数据"}, {"写入工作表"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        // Each case first writes "keep" into stock.xlsx, so the read-back below proves the
        // cancelled export did not replace it.
        QFile old(file("stock.xlsx"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("keep");
        old.close();
        window.platform = platform(file("stock.xlsx"));
        cancelAt(QString::fromUtf8(c.step));
        EXPECT_EQ(window.exportNow(), TDBGridEhToExcel::Result::Cancelled);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(progressWindow(), nullptr);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "keep");
        old.close();
        // ".*.part" together with QDir::Hidden also catches leftovers whose names start with a
        // dot.
        EXPECT_EQ(QDir(home()).entryList({"*.part", ".*.part"}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

} // namespace
} // namespace pyt::testing
