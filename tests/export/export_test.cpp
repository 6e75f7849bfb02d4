/*
 * Tests workbook writing and the export window. Sheet unpacks a written workbook with the unzip
 * tool and parses its XML, turning shared-string indexes into text so cells can be compared
 * directly. ExportWindowTest replaces the platform hooks with recording lambdas to check the
 * proposed file name, the overwrite and in-use questions, and the message shown when no program
 * opens the file. One test puts a script named xdg-mime first on PATH to control what
 * spreadsheetProgram reports.
 */
#include "common/fixture.h"
#include "db/textfmt.h"
#include "maint/export_window.h"
#include "maint/export_workbook.h"
#include "ui/data_grid.h"
#include "ui/msg.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

#include <map>

namespace pyt::testing {
namespace {

// The cells of the first worksheet of a workbook, read back from its XML.
struct Sheet
{
    struct Cell
    {
        bool number = false;
        QString text;
    };
    std::map<QString, Cell> cells;
    QStringList merges;

    // unzip -p prints one archive member to stdout; if the member or the tool is absent the result
    // is empty and the readers below find no elements.
    static QByteArray part(const QString &file, const QString &name)
    {
        QProcess unzip;
        unzip.start("unzip", {"-p", file, name});
        unzip.waitForFinished();
        return unzip.readAllStandardOutput();
    }

    explicit Sheet(const QString &file)
    {
        // Kept in file order, so the number in a string cell's v element is an index into this
        // list.
        QStringList shared;
        QXmlStreamReader s(part(file, "xl/sharedStrings.xml"));
        while (!s.atEnd())
            if (s.readNext() == QXmlStreamReader::StartElement && s.name() == u"t")
                shared << s.readElementText();
        QXmlStreamReader x(part(file, "xl/worksheets/sheet1.xml"));
        QString ref;
        bool isString = false;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (x.name() == u"c") {
                ref = x.attributes().value("r").toString();
                isString = x.attributes().value("t") == u"s";
                // A c element with no v child still leaves an entry with empty text, so
                // present-but-empty and absent cells can be told apart.
                cells[ref] = {};
            } else if (x.name() == u"v") {
                const QString v = x.readElementText();
                // For t="s" the value is a shared-string index (value() gives empty text when it
                // is out of range); any other cell keeps its raw text and counts as a number, e.g.
                // t="s" with v "1" reads shared[1].
                cells[ref] = isString ? Cell{false, shared.value(v.toInt())} : Cell{true, v};
            } else if (x.name() == u"mergeCell") {
                merges << x.attributes().value("ref").toString();
            }
        }
    }
    QString text(const QString &ref) const
    {
        const auto it = cells.find(ref);
        return it == cells.end() ? QString() : it->second.text;
    }
    bool isNumber(const QString &ref) const
    {
        const auto it = cells.find(ref);
        return it != cells.end() && it->second.number;
    }
};

class ExportTest : public HomeFixture
{
protected:
    QString file(const QString &name) const { return home() + "/" + name; }
};

TEST_F(ExportTest, TwoLevelTitlesShareTheirUpperCellAndSingleTitlesMergeDown)
{
    const QString path = file("two.xlsx");
    // The second row has a null first value, which must produce no cell, and a double 3.0 in the
    // second column.
    const QVariantList rows[] = {{2.5, qlonglong(7), "甲"}, {QVariant(), 3.0, "乙"}};
    // A '|' splits a title into an upper and a lower row; 60 and 80 are column widths; 2 is the
    // row count fed through the callback.
    ASSERT_TRUE(WorkbookWriter::write(path, "productlist",
                                      {{"金额|进价", 60}, {"金额|售价", 60}, {"备注", 80}}, 2,
                                      [&](int r) { return rows[r]; }));
    const Sheet sheet(path);
    // The two 金额 titles share their upper cell, giving A2:B2; 备注 has no lower part and merges down
    // over C2:C3; data then starts in row 4.
    EXPECT_TRUE(sheet.merges.contains("A2:B2"));
    EXPECT_TRUE(sheet.merges.contains("C2:C3"));
    EXPECT_EQ(sheet.merges.size(), 2);
    EXPECT_EQ(sheet.text("A2"), "金额");
    EXPECT_EQ(sheet.text("A3"), "进价");
    EXPECT_EQ(sheet.text("B3"), "售价");
    EXPECT_EQ(sheet.text("C2"), "备注");
    EXPECT_TRUE(sheet.cells.count("A1") == 0);
    EXPECT_TRUE(sheet.isNumber("A4"));
    EXPECT_EQ(sheet.text("A4"), "2.5");
    EXPECT_TRUE(sheet.isNumber("B4"));
    EXPECT_FALSE(sheet.isNumber("C4"));
    EXPECT_EQ(sheet.text("C4"), "甲");
    EXPECT_EQ(sheet.cells.count("A5"), 0u); // a null stays empty
    EXPECT_EQ(sheet.text("C5"), "乙");
}

TEST_F(ExportTest, SingleLevelTitlesPutDataFromTheThirdRow)
{
    const QString path = file("one.xlsx");
    // Zero rows and an empty callback: only the titles are written. firstDataRow gives 2 when no
    // title has a '|' and 3 when any does.
    ASSERT_TRUE(WorkbookWriter::write(path, "productlist", {{"商品名称"}, {"上|下"}}, 0, {}));
    EXPECT_EQ(WorkbookWriter::firstDataRow({"商品名称", "市场价"}), 2);
    EXPECT_EQ(WorkbookWriter::firstDataRow({"商品名称", "上|下"}), 3);
    const Sheet sheet(path);
    EXPECT_EQ(sheet.text("A2"), "商品名称"); // an empty data set still gets its titles
    EXPECT_EQ(sheet.text("B3"), "下");
}

TEST(ExportNames, ProposedNameAndEnding)
{
    // The prefix, an underscore and yyMMddHHmmss: 2011-03-15 14:30:05 gives 110315143005.
    EXPECT_EQ(proposedExportName("productlist", QDateTime(QDate(2011, 3, 15), QTime(14, 30, 5))),
              "productlist_110315143005");
    EXPECT_EQ(withXlsxEnding("/tmp/a"), "/tmp/a.xlsx");
    EXPECT_EQ(withXlsxEnding("/tmp/a.xlsx"), "/tmp/a.xlsx");
    // An .xls ending is left alone rather than gaining .xlsx.
    EXPECT_EQ(withXlsxEnding("/tmp/a.xls"), "/tmp/a.xls");
}

class ExportWindowTest : public ExportTest
{
protected:
    struct Calls
    {
        QString proposed;
        QStringList questions;
        QStringList opened;
    };
    ExportPlatform recording(Calls &calls, const QString &chosen, bool answer, bool canOpen)
    {
        ExportPlatform p;
        // Calls is captured by reference, so it must outlive every use of the returned platform;
        // each test keeps both in one body.
        p.chooseFile = [&calls, chosen](QWidget *, const QString &proposed) {
            calls.proposed = proposed;
            return chosen;
        };
        p.question = [&calls, answer](QWidget *, const QString &text, const QString &, bool) {
            calls.questions << text;
            return answer;
        };
        p.openFile = [&calls, canOpen](const QString &path) {
            calls.opened << path;
            return canOpen;
        };
        return p;
    }
};

TEST_F(ExportWindowTest, ExportsTheGridAndOpensTheFile)
{
    addProduct("690", "WQ010001", "胶水", 3.5, 4);
    setFixedNow(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    TExcelForm1 w;
    w.setRows(db(),
              {GridColumn("商品名称", "cName").footer("小计"), GridColumn("市场价", "danjain"),
               GridColumn("商品库存", "chensu")},
              "select * from Sainbin", {});
    Calls calls;
    w.platform = recording(calls, file("stock"), true, true);
    EXPECT_EQ(w.exportNow(), TDBGridEhToExcel::Result::Opened);
    // Built from the fixed time 2024-05-06 07:08:09.
    EXPECT_EQ(calls.proposed, "productlist_240506070809");
    EXPECT_EQ(calls.opened, QStringList{file("stock.xlsx")});
    const Sheet sheet(file("stock.xlsx"));
    // Single-level titles sit in row 2, so the one product is in row 3.
    EXPECT_EQ(sheet.text("A3"), "胶水");
    EXPECT_TRUE(sheet.isNumber("B3"));
    EXPECT_EQ(sheet.text("B3"), "3.5");
    EXPECT_EQ(sheet.text("C3"), "4");
}

TEST_F(ExportWindowTest, NoToOverwriteLeavesTheFileAndOpensNothing)
{
    QFile old(file("old.xlsx"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("keep");
    old.close();
    TExcelForm1 w;
    w.setRows(db(), {GridColumn("商品名称", "cName")}, "select * from Sainbin", {});
    Calls calls;
    w.platform = recording(calls, file("old.xlsx"), false, true);
    EXPECT_EQ(w.exportNow(), TDBGridEhToExcel::Result::Cancelled);
    // Answering no yields Cancelled, and the read-back below shows the old content is kept.
    EXPECT_EQ(calls.questions, QStringList{"已存在文件（" + file("old.xlsx") + "），是否覆盖？"});
    EXPECT_TRUE(calls.opened.isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "keep");
}

TEST_F(ExportWindowTest, AFileHeldBySpreadsheetProgramIsAskedAbout)
{
    QFile(file("held.xlsx")).open(QIODevice::WriteOnly);
    // A ".~lock.<name>#" file beside the workbook is the lock name a spreadsheet program writes
    // for an open file; its presence alone makes exportFileInUse true.
    QFile(file(".~lock.held.xlsx#")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(exportFileInUse(file("held.xlsx")));
    TExcelForm1 w;
    w.setRows(db(), {GridColumn("商品名称", "cName")}, "select * from Sainbin", {});
    Calls calls;
    w.platform = recording(calls, file("held.xlsx"), false, true);
    EXPECT_EQ(w.exportNow(), TDBGridEhToExcel::Result::Cancelled);
    EXPECT_EQ(calls.questions, QStringList{"目标文件使用中，请退出目标文件后点击确定继续！"});
}

TEST_F(ExportWindowTest, WithoutASpreadsheetProgramTheFileStaysAndTheUserIsTold)
{
    msg::Recorder boxes;
    TExcelForm1 w;
    w.setRows(db(), {GridColumn("商品名称", "cName")}, "select * from Sainbin", {});
    Calls calls;
    w.platform = recording(calls, file("none.xlsx"), true, false);
    // openFile returning false still leaves the saved file, and exactly one message box names its
    // path.
    EXPECT_EQ(w.exportNow(), TDBGridEhToExcel::Result::SavedNotOpened);
    EXPECT_TRUE(QFile::exists(file("none.xlsx")));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(),
              "创建Excel对象失败，请检查你的系统是否正确安装了Excel软件！\n" + file("none.xlsx"));
}

TEST_F(ExportWindowTest, TheDesktopIsAskedWhichProgramOpensAWorkbook)
{
    // A stand-in for xdg-mime: the desktop's answer for the workbook type, or none.
    const QString bin = home() + "/bin";
    QDir().mkpath(bin);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", (bin + ":").toUtf8() + path);
    for (const char *answer : {"libreoffice-calc.desktop", ""}) {
        QFile script(bin + "/xdg-mime");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script answers only when its third argument equals kXlsxType; with an empty answer
        // echo prints just a newline, and spreadsheetProgram must then report empty text.
        script.write(QByteArray("#!/bin/sh\n[ \"$3\" = \"") + kXlsxType + "\" ] && echo " + answer +
                     "\n");
        script.close();
        // Without the execute bit the shell could not run the script from PATH.
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        EXPECT_EQ(spreadsheetProgram(), QString::fromLatin1(answer));
    }
    // No program: the desktop platform says the file could not be opened.
    EXPECT_FALSE(ExportPlatform::desktop().openFile(file("none.xlsx")));
    // Restores PATH so later tests run the real tools such as unzip.
    qputenv("PATH", path);
}

TEST_F(ExportWindowTest, AGridWithoutRowsSourceExportsNothingAndAsksNothing)
{
    TExcelForm1 w;
    Calls calls;
    w.platform = recording(calls, file("x.xlsx"), true, true);
    // With no setRows, exportNow returns NotOpen before the file chooser is ever called.
    EXPECT_EQ(w.exportNow(), TDBGridEhToExcel::Result::NotOpen);
    EXPECT_TRUE(calls.proposed.isEmpty());
}

} // namespace
} // namespace pyt::testing
