/*
 * Keeps label templates in the Labeldemo table and converts between its columns and the in-memory
 * form of eight "key=caption" lines. labelFields fixes the field order. templates() builds each
 * line from a field key and the stored column text. add and update write each line back through
 * storedValue, so a field that is off is stored as "-". Categories have no table of their own:
 * they are the distinct bintype values, so renaming or removing one rewrites or deletes all of its
 * templates. The label format flag is kept apart from the database, in the settings file.
 */
#include "labels/label_template.h"

#include "app/myinifile.h"

namespace pyt {

// This order is the order of template lines, of the editor's check boxes and of the ten-column
// statements below, whose last field is the unit price; the static list is built once, on the
// first call.
const std::vector<LabelField> &labelFields()
{
    static const std::vector<LabelField> fields = {
        {QStringLiteral("labdi"), QStringLiteral("显示标题"), QStringLiteral("标题")},
        {QStringLiteral("cbiho"), QStringLiteral("显示编号"), QStringLiteral("编号")},
        {QStringLiteral("cName"), QStringLiteral("显示商品名称"), QStringLiteral("品名")},
        {QStringLiteral("cxinho"), QStringLiteral("商品型号"), QStringLiteral("型号")},
        {QStringLiteral("danwei"), QStringLiteral("零售单位"), QStringLiteral("单位")},
        {QStringLiteral("candi"), QStringLiteral("显示产地"), QStringLiteral("产地")},
        {QStringLiteral("dainho"), QStringLiteral("代码"), QStringLiteral("NO.")},
        {QStringLiteral("danjain"), QStringLiteral("显示单价"), QStringLiteral("单价")},
    };
    return fields;
}

namespace label_lines {

QString caption(const QString &line)
{
    // The split is at the first "=", so a caption that itself holds "=" keeps it; a bare "-" line
    // has no "=" and so also yields "-".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QStringLiteral("-") : line.mid(eq + 1);
}

QString key(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq);
}

QStringList fromSwitches(const std::vector<bool> &on)
{
    QStringList lines;
    const auto &fields = labelFields();
    // Always yields one line per field, even when `on` is shorter, and missing switches count as
    // off; e.g. on = {true} gives "labdi=标题" followed by seven "-" lines.
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i < on.size() && on[i])
            lines << fields[i].key + QLatin1Char('=') + fields[i].caption;
        else
            lines << QStringLiteral("-");
    }
    return lines;
}

std::vector<bool> switches(const QStringList &lines)
{
    std::vector<bool> on;
    for (int i = 0; i < int(labelFields().size()); ++i)
        on.push_back(i < lines.size() && caption(lines[i]) != QLatin1String("-"));
    return on;
}

QString storedValue(const QStringList &lines, int field)
{
    // Lines past the end of a short list are stored as "-", so add and update always bind eight
    // field values.
    return field < lines.size() ? caption(lines[field]) : QStringLiteral("-");
}

} // namespace label_lines

QStringList LabelTemplates::categories()
{
    QStringList list;
    // Distinct bintype values, in the order the database returns the groups.
    for (const QVariantList &row :
         m_db.rows(QStringLiteral("select bintype from Labeldemo group by bintype")))
        list << row[0].toString();
    return list;
}

std::vector<LabelTemplate> LabelTemplates::templates(const QString &category)
{
    std::vector<LabelTemplate> list;
    Statement st(m_db, QStringLiteral("select ID, bintype, demoName, labdi, cbiho, cName, cxinho, "
                                      "danwei, candi, dainho, danjain from Labeldemo "
                                      "where bintype=? order by ID"));
    st.bind(1, category);
    while (st.step()) {
        LabelTemplate t;
        t.id = st.integer(0);
        t.category = st.text(1);
        t.name = st.text(2);
        const auto &fields = labelFields();
        for (int i = 0; i < int(fields.size()); ++i)
            t.lines << fields[size_t(i)].key + QLatin1Char('=') + st.text(3 + i);
        list.push_back(std::move(t));
    }
    return list;
}

qint64 LabelTemplates::add(const QString &category, const QString &name, const QStringList &lines)
{
    QVariantList values{category, name};
    // The category and name come first, then the eight stored values in field order, to match the
    // insert's column list.
    for (int i = 0; i < int(labelFields().size()); ++i)
        values << label_lines::storedValue(lines, i);
    m_db.exec(QStringLiteral("insert into Labeldemo(bintype,demoName,labdi,cbiho,cName,cxinho,"
                             "danwei,candi,dainho,danjain) values (?,?,?,?,?,?,?,?,?,?)"),
              values);
    return m_db.lastInsertId();
}

void LabelTemplates::update(const LabelTemplate &t)
{
    QVariantList values{t.category, t.name};
    for (int i = 0; i < int(labelFields().size()); ++i)
        values << label_lines::storedValue(t.lines, i);
    // The ID goes last because it fills the where placeholder after the ten set columns.
    values << t.id;
    m_db.exec(QStringLiteral("update Labeldemo set bintype=?,demoName=?,labdi=?,cbiho=?,cName=?,"
                             "cxinho=?,danwei=?,candi=?,dainho=?,danjain=? where ID=?"),
              values);
}

void LabelTemplates::renameCategory(const QString &from, const QString &to)
{
    // Every row with the old bintype is rewritten, so if a category named `to` already exists the
    // two merge.
    m_db.exec(QStringLiteral("update Labeldemo set bintype=? where bintype=?"), {to, from});
}

void LabelTemplates::removeCategory(const QString &category)
{
    // Deleting the category's templates is what removes the category, since it exists only through
    // them.
    m_db.exec(QStringLiteral("delete from Labeldemo where bintype=?"), {category});
}

void LabelTemplates::remove(qint64 id)
{
    m_db.exec(QStringLiteral("delete from Labeldemo where ID=?"), {id});
}

namespace {
const QString kSection = QStringLiteral("lbaesw");
const QString kKey = QStringLiteral("labes");
} // namespace

bool readLabelFormatOne(const QString &iniPath)
{
    // Format one is taken when the settings file has no such key.
    return TMyIniFile(iniPath).readBool(kSection, kKey, true);
}

void writeLabelFormatOne(const QString &iniPath, bool formatOne)
{
    TMyIniFile(iniPath).writeBool(kSection, kKey, formatOne);
}

} // namespace pyt
