/*
 * Serves the product table Sainbin. It escapes text for like searches, derives new product codes
 * and name barcodes, looks up IDs by barcode or code, and builds name searches and suggestions.
 * Name lookups first ask the in-memory NameIndex and fall back to a like scan when it gives no
 * answer. Grid queries come back as statement text with bound values, while the lookups run
 * through Database at once.
 */
#include "stock/catalogue.h"

#include "db/period.h"
#include "stock/name_index.h"

namespace pyt {

QString likeEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    // A backslash goes before each backslash, % and _, matching the statements' escape '\' clause:
    // 50%_off becomes 50\%\_off.
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

QString likeContains(const QString &text)
{
    return QLatin1Char('%') + likeEscaped(text) + QLatin1Char('%');
}

QString Catalogue::nextProductCode(const QString &prefix)
{
    const QVariant top = m_db.scalar(QStringLiteral("select max(ID) as bo from Sainbin"));
    const qint64 highest = top.isNull() ? 0 : top.toLongLong();
    // With highest ID 42 and prefix A the code is A010043; the width only pads, so an ID above
    // 989998 gives seven digits.
    return prefix + QStringLiteral("%1").arg(highest + 10001, 6, 10, QLatin1Char('0'));
}

QString Catalogue::nameBarcode(const QString &name)
{
    qint64 sum = 0;
    // Stops before the last character: "ab" sums only 'a' (97) to give 20000000000097, and a name
    // of one character or none gives twelve zeros after 20.
    for (qsizetype i = 0; i + 1 < name.size(); ++i)
        sum += name.at(i).unicode();
    return QStringLiteral("20") + QStringLiteral("%1").arg(sum, 12, 10, QLatin1Char('0'));
}

static std::vector<qint64> ids(Database &db, const QString &sql, const QString &value)
{
    std::vector<qint64> out;
    for (const QVariantList &row : db.rows(sql, {value}))
        out.push_back(row.at(0).toLongLong());
    return out;
}

std::vector<qint64> Catalogue::idsByBarcode(const QString &barcode)
{
    return ids(m_db, QStringLiteral("select ID from Sainbin where barcode=? order by ID"), barcode);
}

std::vector<qint64> Catalogue::idsByCode(const QString &code)
{
    return ids(m_db, QStringLiteral("select ID from Sainbin where cbiho=? order by ID"), code);
}

BoundQuery Catalogue::nameSearch(const QString &text, bool inStockOnly) const
{
    // "+chensu" keeps the planner off the stock index, which most rows pass anyway.
    const QString stock = inStockOnly ? QStringLiteral(" and +chensu>0") : QString();
    // When the index takes the text, its noted-rows condition selects the rows with the text
    // bound; otherwise the name is matched with like against the escaped text.
    if (m_db.extension<NameIndex>().noteRows(text))
        return {QStringLiteral("select * from Sainbin where ") +
                    QString::fromLatin1(NameIndex::kNotedRows) + stock,
                {text}};
    return {QStringLiteral("select * from Sainbin where cName like ? escape '\\'") + stock,
            {likeContains(text)}};
}

std::vector<NameSuggestion> Catalogue::suggestNames(const QString &text, bool inStockOnly)
{
    std::vector<NameSuggestion> out;
    if (text.trimmed().isEmpty())
        return out;
    std::vector<NameIndex::Match> found;
    if (m_db.extension<NameIndex>().names(text, inStockOnly, 10, &found)) {
        // Each name carries the barcode of its first row, as the grouped statement gives it.
        Statement barcode(m_db, QStringLiteral("select barcode from Sainbin where ID=?"));
        for (const NameIndex::Match &m : found) {
            // One prepared statement is reset and rebound for each match; an ID with no row gives
            // an empty barcode.
            barcode.reset();
            barcode.bind(1, m.firstId);
            out.push_back({m.name, barcode.step() ? barcode.text(0) : QString()});
        }
        return out;
    }
    // min(ID) picks one row per name, so the barcode carried is that of its first entry.
    const QString sql =
        inStockOnly ? QStringLiteral("select cName, barcode, min(ID) from Sainbin not indexed "
                                     "where chensu>0 and cName like ? escape '\\' group by cName "
                                     "limit 10")
                    : QStringLiteral("select cName, barcode, min(ID) from Sainbin not indexed "
                                     "where cName like ? escape '\\' group by cName limit 10");
    // The fallback scans with not indexed, binds the escaped %text% and returns at most ten names.
    for (const QVariantList &row : m_db.rows(sql, {likeContains(text)}))
        out.push_back({row.at(0).toString(), row.at(1).toString()});
    return out;
}

BoundQuery Catalogue::inStock()
{
    return {QStringLiteral("select * from Sainbin where +chensu>0"), {}};
}

BoundQuery Catalogue::inStockUnder(const QString &categoryCode)
{
    // The prefix condition's own parameters are the only values bound, since the stock test adds
    // none.
    const SqlCondition under = prefixCondition(QStringLiteral("bianma"), categoryCode);
    return {QStringLiteral("select * from Sainbin where ") + under.sql +
                QStringLiteral(" and +chensu>0"),
            under.params};
}

BoundQuery Catalogue::inStockExactly(const QString &categoryCode)
{
    return {QStringLiteral("select * from Sainbin where bianma=? and +chensu>0"), {categoryCode}};
}

} // namespace pyt
