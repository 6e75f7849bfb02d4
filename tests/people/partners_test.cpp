// Business partners: the trimmed number check, the search fields, the window, the printout and
// the till's lists that read the partners.

#include "common/fixture.h"
#include "db/money.h"
#include "db/textfmt.h"
#include "people/partner_window.h"
#include "people/partners.h"
#include "pos/till_lookups.h"
#include "print/table_print_form.h"
#include "ui/data_grid.h"
#include "ui/msg.h"

#include <QLineEdit>
#include <QProcess>

namespace pyt::testing {
namespace {

// This name mixes a single quote, an ampersand, CJK, double quotes and a percent sign. The tests
// below must store, find and print it literally rather than as SQL quoting or LIKE wildcards.
const QString kOBrien = QStringLiteral("O'Brien & 李 \"25%\"");

// Every field carries a quote, "%" or "_", so each search and list below also shows that wildcards
// are matched literally.
Partner obrien()
{
    return Partner{QStringLiteral("A01"),          kOBrien,
                   QStringLiteral("奥布"),         QStringLiteral("O'Neil_王"),
                   QStringLiteral("010-8888'1"),   QStringLiteral("139%0000"),
                   QStringLiteral("12345_6"),      QStringLiteral("北京路25%号"),
                   QStringLiteral("李'四"),        QStringLiteral("工商银行"),
                   QStringLiteral("6222 0000 %_1")};
}

// Plain values throughout. Its address shares a leading part with O'Brien's and continues with
// "250", so only a literal "25%" can tell the two apart.
Partner heyan()
{
    return Partner{
        QStringLiteral("B07"),      QStringLiteral("禾砚电脑公司"), QStringLiteral("禾砚"),
        QStringLiteral("赵六"),     QStringLiteral("0571-1234"),    QStringLiteral("13800000000"),
        QStringLiteral("888"),      QStringLiteral("北京路250号"),  QStringLiteral("赵六"),
        QStringLiteral("农业银行"), QStringLiteral("6228")};
}

class PartnersTest : public HomeFixture
{
protected:
    Partners partners() { return Partners(db()); }
    // ASSERT in a void helper ends only the helper. The two partners are added under different
    // operator and shop names, which the search cases for those columns rely on.
    void addBoth()
    {
        ASSERT_EQ(partners().add(obrien(), "Admin", "晓舟"), Partners::AddResult::Added);
        ASSERT_EQ(partners().add(heyan(), "小李", "西店"), Partners::AddResult::Added);
    }
    // Runs the built search query and returns column 2 of each row, which is cName.
    QStringList namesFound(const QString &caption, const QString &text)
    {
        // search returns an optional; dereferencing it assumes the caption is a known one.
        const auto q = Partners::search(caption, text);
        QStringList out;
        for (const QVariantList &row : db().rows(q->sql, q->params))
            out << row.value(2).toString(); // select *: ID, cbiho, cName, ...
        return out;
    }
};

// add stores cbiho exactly as typed, spaces included. Its duplicate check compares the trimmed
// numbers, so every whitespace variant of "A01" is refused, while "A011" is a new number.
TEST_F(PartnersTest, AddStoresEveryFieldAsTypedAndRefusesATrimmedDuplicate)
{
    Partner p = obrien();
    p.cbiho = QStringLiteral(" A01 ");
    ASSERT_EQ(partners().add(p, "Admin", "晓舟"), Partners::AddResult::Added);
    // Columns listed in the same order as the expected values below. The last four are filled by
    // add itself from the operator and shop arguments, a fixed bazu text and a zero amount.
    const auto rows = db().rows("select cbiho,cName,cjiName,cNainName,cTilew,csaoTilew,cQQhao,"
                                "cAddr,cYinName,cKaiYinzan,cYinzan,wanlin,YesDenLuMi,bazu,danjain "
                                "from Wandaiwei");
    ASSERT_EQ(rows.size(), 1u);
    const QStringList expected = {
        " A01 ",       kOBrien, "奥布",     "O'Neil_王",     "010-8888'1", "139%0000", "12345_6",
        "北京路25%号", "李'四", "工商银行", "6222 0000 %_1", "Admin",      "晓舟",     "新加"};
    for (int c = 0; c < expected.size(); ++c)
        EXPECT_EQ(rows[0][c].toString(), expected[c]) << c;
    // danjain starts at zero Money.
    EXPECT_EQ(Money::fromStored(rows[0][14]), Money());

    for (const char *typed : {"A01", "  A01", "A01\t", " A01 "}) {
        p.cbiho = QString::fromUtf8(typed);
        EXPECT_EQ(partners().add(p, "Admin", "晓舟"), Partners::AddResult::Duplicate) << typed;
    }
    p.cbiho = QStringLiteral("A011");
    EXPECT_EQ(partners().add(p, "Admin", "晓舟"), Partners::AddResult::Added);
    EXPECT_EQ(db().scalar("select count(*) from Wandaiwei").toInt(), 2);
}

TEST_F(PartnersTest, EachSearchFieldFindsExactlyItsValue)
{
    addBoth();
    const struct
    {
        const char *caption;
        QString text;
    } cases[] = {{"单位编号", "A01"},        {"单位名称", kOBrien},         {"联系人", "O'Neil_王"},
                 {"联系电话", "010-8888'1"}, {"联系人手机", "139%0000"},    {"联系QQ号", "12345_6"},
                 {"地址", "北京路25%号"},    {"银行账号", "6222 0000 %_1"}, {"登录店名", "晓舟"},
                 {"管理员", "Admin"}};
    // The size check ties the table to the caption list. Adding a caption fails this test until a
    // case is added, and the loop also fixes the captions' order.
    ASSERT_EQ(Partners::searchCaptions().size(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString caption = QString::fromUtf8(cases[i].caption);
        SCOPED_TRACE(caption.toStdString());
        EXPECT_EQ(Partners::searchCaptions()[i], caption);
        EXPECT_EQ(namesFound(caption, cases[i].text), QStringList{kOBrien});
    }
    // Equality, not a part: no wildcard, no partial name.
    EXPECT_TRUE(namesFound("联系人", "O'Neil").isEmpty());
    // "%" and a partial address find nothing: the value is bound as an exact comparison, not a
    // pattern.
    EXPECT_TRUE(namesFound("地址", "北京路25%").isEmpty());
    EXPECT_TRUE(namesFound("单位名称", "%").isEmpty());
    // A caption not in searchCaptions yields no query at all. That includes a real field that is
    // not searchable and a partial caption.
    EXPECT_FALSE(Partners::search("简称", "奥布").has_value());
    EXPECT_FALSE(Partners::search("单位", "A01").has_value());
}

// The till's lists match a substring, case-insensitively, with "%" and "_" taken literally. "l_王"
// finds the contact, "Neil%" finds nothing, and "o'neil" finds O'Neil.
TEST_F(PartnersTest, TheTillListsReadThePartnersAsTyped)
{
    addBoth();
    // "25%" is the text itself, not "25" followed by anything.
    const auto addresses = partnerAddressesLike(db(), "25%");
    ASSERT_EQ(addresses.size(), 1u);
    EXPECT_EQ(addresses[0].first, "北京路25%号");
    EXPECT_EQ(addresses[0].second, "O'Neil_王");
    EXPECT_EQ(partnerAddressesLike(db(), "北京路").size(), 2u);

    const auto contacts = partnerContactsLike(db(), "l_王");
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].second, "北京路25%号");
    EXPECT_TRUE(partnerContactsLike(db(), "Neil%").empty());
    EXPECT_EQ(partnerContactsLike(db(), "o'neil").size(), 1u); // as the shop typed it before

    EXPECT_EQ(partnerNames(db()), (QStringList{kOBrien, "禾砚电脑公司"}));
}

class PartnerWindowTest : public PartnersTest
{
protected:
    // Fills the window's edits by caption, the same way a user types into them.
    void type(TwandanwieForm1 &w, const Partner &p)
    {
        const std::pair<const char *, QString> values[] = {
            {"单位编号：", p.cbiho},      {"单位全名：", p.cName},  {"简称：", p.cjiName},
            {"联系人：", p.cNainName},    {"电话：", p.cTilew},     {"手机号码：", p.csaoTilew},
            {"QQ号：", p.cQQhao},         {"联系地址：", p.cAddr},  {"开户姓名：", p.cYinName},
            {"开户银行：", p.cKaiYinzan}, {"银行账号：", p.cYinzan}};
        for (const auto &[caption, value] : values)
            w.field(QString::fromUtf8(caption))->setText(value);
    }
};

TEST_F(PartnerWindowTest, AddChangeDeleteAndSearchThroughTheWindow)
{
    // Set before the window opens; addPartner then stores it in wanlin, as the check below
    // confirms.
    ctx().operatorName = "小李";
    TwandanwieForm1 w(ctx());
    EXPECT_EQ(w.windowTitle(), "单位往来：");
    msg::Recorder shown(true);
    type(w, obrien());
    w.addPartner();
    type(w, heyan());
    w.addPartner();
    ASSERT_EQ(w.grid()->rowCountFetched(), 2);
    EXPECT_EQ(db().scalar("select wanlin from Wandaiwei where cbiho='A01'").toString(), "小李");

    // " B07" trims to heyan's number, so the window shows the duplicate message and the grid keeps
    // two rows.
    w.field("单位编号：")->setText(" B07");
    w.addPartner();
    EXPECT_EQ(shown.lastText(), "对不起，该编号已经有了！！");
    EXPECT_EQ(shown.lastCaption(), "提示：");
    EXPECT_EQ(w.grid()->rowCountFetched(), 2);

    // A click copies the row into the fields; a change writes them back as typed.
    w.selectRow(0);
    EXPECT_EQ(w.field("单位全名：")->text(), kOBrien);
    EXPECT_EQ(w.field("银行账号：")->text(), "6222 0000 %_1");
    // modifyPartner writes the edited fields back to the row that selectRow copied in.
    w.field("联系人：")->setText("O'Hara");
    w.modifyPartner();
    EXPECT_EQ(db().scalar("select cNainName from Wandaiwei where cbiho='A01'").toString(),
              "O'Hara");

    w.search("单位名称", kOBrien);
    ASSERT_EQ(w.grid()->rowCountFetched(), 1);
    EXPECT_EQ(w.grid()->value(0, "cbiho").toString(), "A01");
    shown.clear();
    // An unknown caption only shows the prompt; the grid keeps the previous search result of one
    // row.
    w.search("单位", "A01");
    EXPECT_EQ(shown.lastText(), "请从列表中选择要查找的项目！");
    EXPECT_EQ(w.grid()->rowCountFetched(), 1);

    w.selectRow(0);
    // Declining the delete question leaves both rows. Accepting it deletes the selected row and
    // refetches the grid, which the O'Brien search now leaves empty.
    shown.setAnswer(false);
    w.deletePartner();
    EXPECT_EQ(db().scalar("select count(*) from Wandaiwei").toInt(), 2);
    shown.setAnswer(true);
    w.deletePartner();
    EXPECT_EQ(shown.lastText(), msg::kDeleteQuestion);
    EXPECT_EQ(db().scalar("select count(*) from Wandaiwei").toInt(), 1);
    EXPECT_EQ(w.grid()->rowCountFetched(), 0);
}

TEST_F(PartnerWindowTest, PrintoutListsEveryPartnerUnderTheSelectedName)
{
    addBoth();
    // The fixed clock is what supplies the printed date in the header.
    setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    TwandanwieForm1 w(ctx());
    w.search("地址", "北京路250号"); // the printout still lists everyone
    // The address search left only heyan's row, so its name follows the signature label in the
    // header.
    w.selectRow(0);
    TprintForm1 f(&w);
    w.preparePrint(f);
    const PrintDocument doc = f.document();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = doc.texts(0);
    EXPECT_EQ(texts.mid(0, 3), (QStringList{"签名：", "禾砚电脑公司", "2024-03-05"}));
    // The six column headings follow the three header texts.
    EXPECT_EQ(texts.mid(3, 6),
              (QStringList{"银行账号", "金额", "地址", "联系人", "联系电话", "联系人手机"}));
    EXPECT_TRUE(texts.contains("北京路25%号"));
    EXPECT_TRUE(texts.contains("6222 0000 %_1"));
    // The zero danjain prints as "0.00".
    EXPECT_TRUE(texts.contains("0.00"));

    // The same list under O'Brien's name, read back from the PDF.
    w.search("单位编号", "A01");
    w.selectRow(0);
    TprintForm1 g(&w);
    w.preparePrint(g);
    // PUYITONG_KEEP_PDF lets a run keep the PDF at a chosen path; by default it goes under the
    // fixture's home.
    const QString pdf = qEnvironmentVariable("PUYITONG_KEEP_PDF", home() + "/partners.pdf");
    ASSERT_TRUE(TprintForm1::renderPdf(g.job(), g.rows(), pdf));
    QProcess p;
    // Needs the pdftotext tool on PATH; -layout keeps each row's text together and "-" writes to
    // standard output. The wait allows up to 60 seconds.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // The whole extracted text is printed on failure to show what the PDF held.
    EXPECT_TRUE(text.contains(kOBrien)) << text.toStdString();
    EXPECT_TRUE(text.contains("6222 0000 %_1"));
}

} // namespace
} // namespace pyt::testing
