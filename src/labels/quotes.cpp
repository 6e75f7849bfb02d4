/*
 * Reads and writes quote lines in danlaobeizidan, where a quote is every row sharing one outDanHo
 * value, and lays lines out for the clipboard. linesSql and linesParams give the one statement
 * used by the grid, lines and printName alike, so all three see the same order; fromRecord turns a
 * row map into a QuoteLine. The free functions pad part names to even columns, counting wide
 * characters double.
 */
#include "labels/quotes.h"

#include "db/textfmt.h"

namespace pyt {

const QString Quotes::kRootName = QStringLiteral("电脑配置单");

QStringList Quotes::names()
{
    QStringList list;
    // One entry per distinct outDanHo, however many lines it has.
    for (const QVariantList &row :
         m_db.rows(QStringLiteral("select outDanHo from danlaobeizidan group by outDanHo")))
        list << row[0].toString();
    return list;
}

QString Quotes::linesSql(const std::optional<QString> &name)
{
    if (!name)
        return QStringLiteral("select * from danlaobeizidan order by ID");
    // Within a quote, lines with equal positions fall back to ID order.
    return QStringLiteral("select * from danlaobeizidan where outDanHo=? order by JIANXIAN, ID");
}

QVariantList Quotes::linesParams(const std::optional<QString> &name)
{
    return name ? QVariantList{*name} : QVariantList{};
}

QuoteLine Quotes::fromRecord(const QVariantMap &row)
{
    auto value = [&row](const char *name) {
        for (auto it = row.constBegin(); it != row.constEnd(); ++it)
            if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return it.value();
        return QVariant();
    };
    QuoteLine l;
    l.id = value("ID").toLongLong();
    l.danNAME = value("danNAME").toString();
    l.xinghao = value("xinghao").toString();
    l.danjain = Money::fromStored(value("danjain"));
    l.bifajain = Money::fromStored(value("bifajain"));
    l.outDanHo = value("outDanHo").toString();
    l.baodin = value("baodin").toString();
    l.zaoDate = value("zaoDate").toString();
    l.JIANXIAN = value("JIANXIAN").toLongLong();
    return l;
}

std::vector<QuoteLine> Quotes::lines(const std::optional<QString> &name)
{
    std::vector<QuoteLine> out;
    Statement st(m_db, linesSql(name));
    st.bindAll(linesParams(name));
    while (st.step()) {
        QVariantMap row;
        for (int c = 0; c < st.columnCount(); ++c)
            row.insert(st.columnName(c), st.value(c));
        out.push_back(fromRecord(row));
    }
    return out;
}

Money Quotes::margin(const QString &name)
{
    Money total;
    // Each line adds its unit price less its wholesale price: lines of 500/420 and 300/250 give 80
    // + 50 = 130.
    for (const QuoteLine &l : lines(name))
        total += l.danjain - l.bifajain;
    return total;
}

std::optional<QString> Quotes::printName(const QString &name)
{
    Statement st(m_db, linesSql(name));
    st.bindAll(linesParams(name));
    // Only the first line in position order is read; a null baodin there counts as no print name.
    if (!st.step() || st.value(QStringLiteral("baodin")).isNull())
        return std::nullopt;
    return st.value(QStringLiteral("baodin")).toString();
}

qint64 Quotes::add(const QuoteLine &line, const QDate &day)
{
    m_db.exec(QStringLiteral("insert into danlaobeizidan (danNAME, xinghao, danjain, bifajain, "
                             "outDanHo, baodin, zaoDate, JIANXIAN) values (?,?,?,?,?,?,?,?)"),
              {line.danNAME, line.xinghao, line.danjain.toSql(), line.bifajain.toSql(),
               line.outDanHo, line.baodin, dateText(day), line.JIANXIAN});
    return m_db.lastInsertId();
}

void Quotes::modify(qint64 id, const QuoteLine &line, const QDate &day)
{
    // The quote name is left out of the update, so a line cannot move to another quote this way.
    m_db.exec(QStringLiteral("update danlaobeizidan set danNAME=?, xinghao=?, danjain=?, "
                             "bifajain=?, baodin=?, zaoDate=?, JIANXIAN=? where ID=?"),
              {line.danNAME, line.xinghao, line.danjain.toSql(), line.bifajain.toSql(), line.baodin,
               dateText(day), line.JIANXIAN, id});
}

void Quotes::removeLine(qint64 id)
{
    m_db.exec(QStringLiteral("delete from danlaobeizidan where ID=?"), {id});
}

void Quotes::rename(const QString &from, const QString &to)
{
    // Every row of the old name moves, so renaming to an existing name joins the two quotes.
    m_db.exec(QStringLiteral("update danlaobeizidan set outDanHo=? where outDanHo=?"), {to, from});
}

void Quotes::removeQuote(const QString &name)
{
    m_db.exec(QStringLiteral("delete from danlaobeizidan where outDanHo=?"), {name});
}

void Quotes::copy(const std::vector<QuoteLine> &source, const QString &to, const QDateTime &when)
{
    // The commit is reached only after every insert; an exception from exec leaves it uncommitted.
    Transaction tx(m_db);
    // Copies are dated with date and time, where add stores only the date, and a null print name
    // stays null.
    for (const QuoteLine &l : source)
        m_db.exec(QStringLiteral("insert into danlaobeizidan (danNAME, baodin, xinghao, danjain, "
                                 "bifajain, outDanHo, zaoDate, JIANXIAN) values (?,?,?,?,?,?,?,1)"),
                  {l.danNAME, l.baodin.isNull() ? QVariant() : QVariant(l.baodin), l.xinghao,
                   l.danjain.toSql(), l.bifajain.toSql(), to, dateTimeText(when)});
    tx.commit();
}

QString Quotes::checkName(const QString &name)
{
    // Counts UTF-16 units: a name of 17 characters gets the message with 16, the name and 17.
    if (name.size() > kMaxNameLength)
        return QStringLiteral("单号名称最多%1个字，“%2”有%3个字。")
            .arg(kMaxNameLength)
            .arg(name)
            .arg(name.size());
    return {};
}

int quoteColumns(const QString &text)
{
    int columns = 0;
    for (const QChar c : text)
        columns += c.unicode() <= 0xff ? 1 : 2;
    return columns;
}

QString quotePadded(const QString &text)
{
    const int columns = quoteColumns(text);
    // Short texts pad to column 20 ("品名", at 4 columns, gets 16 spaces); longer ones get one or
    // two spaces to reach an even column, so 19 goes to 20 and 22 to 24.
    if (columns <= 18)
        return text + QString(20 - columns, QLatin1Char(' '));
    return text + QString(columns % 2 ? 1 : 2, QLatin1Char(' '));
}

QString quoteClipboardText(const std::vector<QuoteLine> &lines)
{
    const QString crlf = QStringLiteral("\r\n");
    // The heading uses the same padding, so 型号 lines up with each model.
    QString text = quotePadded(QStringLiteral("品名")) + QStringLiteral("型号") + crlf;
    for (const QuoteLine &l : lines)
        text += quotePadded(l.danNAME) + l.xinghao + crlf;
    return text;
}

} // namespace pyt
