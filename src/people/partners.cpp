/*
 * Maps the partner window's operations onto the Wandaiwei table using positional bound parameters.
 * The eleven Partner fields travel in one fixed order, kFields for the column names and values()
 * for the bound values, so insert, update and find line up by position. Search captions resolve to
 * column names through the fixed kSearch table, so only those names are spliced into SQL text
 * while the typed value stays a bound parameter.
 */
#include "people/partners.h"

#include <utility>

namespace pyt {

namespace {

// Caption offered in the find dialog, and its column.
const std::pair<const char *, const char *> kSearch[] = {
    {"单位编号", "cbiho"},  {"单位名称", "cName"},       {"联系人", "cNainName"},
    {"联系电话", "cTilew"}, {"联系人手机", "csaoTilew"}, {"联系QQ号", "cQQhao"},
    {"地址", "cAddr"},      {"银行账号", "cYinzan"},     {"登录店名", "YesDenLuMi"},
    {"管理员", "wanlin"}};

// This column order must match values() and the indexes r[0] to r[10] that find reads.
const QString kFields = QStringLiteral(
    "cbiho,cName,cjiName,cNainName,cTilew,csaoTilew,cQQhao,cAddr,cYinName,cKaiYinzan,cYinzan");

QVariantList values(const Partner &p)
{
    return {p.cbiho,  p.cName, p.cjiName,  p.cNainName,  p.cTilew, p.csaoTilew,
            p.cQQhao, p.cAddr, p.cYinName, p.cKaiYinzan, p.cYinzan};
}

} // namespace

const QStringList &Partners::searchCaptions()
{
    static const QStringList list = [] {
        QStringList l;
        for (const auto &[caption, column] : kSearch)
            l << QString::fromUtf8(caption);
        return l;
    }();
    return list;
}

std::optional<QString> Partners::searchColumn(const QString &caption)
{
    for (const auto &[c, column] : kSearch)
        if (QString::fromUtf8(c) == caption)
            return QString::fromLatin1(column);
    return std::nullopt;
}

std::optional<PartnerQuery> Partners::search(const QString &caption, const QString &text)
{
    const auto column = searchColumn(caption);
    if (!column)
        return std::nullopt;
    // Example: caption 单位编号 with text A01 gives "select * from Wandaiwei where cbiho=?" with A01
    // bound; the match is exact, not a prefix.
    return PartnerQuery{listSql() + QStringLiteral(" where ") + *column + QStringLiteral("=?"),
                        {text}};
}

Partners::AddResult Partners::add(const Partner &p, const QString &operatorName,
                                  const QString &shop)
{
    // Both sides trimmed: " A01" and "A01" are one number however either was typed.
    const QVariant taken =
        m_db.scalar(QStringLiteral("select ID from Wandaiwei where trim(cbiho)=? limit 1"),
                    {p.cbiho.trimmed()});
    // A valid scalar means some row matched the trimmed number, so nothing is inserted.
    if (taken.isValid())
        return AddResult::Duplicate;
    // Eleven field values plus operator, shop and the remark make fourteen, one for each
    // placeholder, matching the column list kFields followed by wanlin, YesDenLuMi and bazu.
    QVariantList v = values(p);
    v << operatorName << shop << QStringLiteral("新加");
    m_db.exec(QStringLiteral("insert into Wandaiwei (%1,wanlin,YesDenLuMi,bazu) values "
                             "(?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                  .arg(kFields),
              v);
    return AddResult::Added;
}

void Partners::modify(qint64 id, const Partner &p)
{
    QVariantList v = values(p);
    // The ID goes last so it binds the where placeholder after the eleven set placeholders.
    v << id;
    m_db.exec(QStringLiteral("update Wandaiwei set cbiho=?,cName=?,cjiName=?,cNainName=?,cTilew=?,"
                             "csaoTilew=?,cQQhao=?,cAddr=?,cYinName=?,cKaiYinzan=?,cYinzan=? "
                             "where ID=?"),
              v);
}

void Partners::remove(qint64 id)
{
    m_db.exec(QStringLiteral("delete from Wandaiwei where ID=?"), {id});
}

std::optional<Partner> Partners::find(qint64 id)
{
    // Selecting kFields rather than * fixes each value's index whatever the table's column order;
    // an unknown ID yields no rows and so nothing.
    const auto rows =
        m_db.rows(QStringLiteral("select %1 from Wandaiwei where ID=?").arg(kFields), {id});
    if (rows.empty())
        return std::nullopt;
    const QVariantList &r = rows.front();
    return Partner{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                   r[4].toString(), r[5].toString(), r[6].toString(), r[7].toString(),
                   r[8].toString(), r[9].toString(), r[10].toString()};
}

GridColumns Partners::printColumns()
{
    return {GridColumn(QStringLiteral("银行账号"), QStringLiteral("cYinzan"), 130),
            GridColumn(QStringLiteral("金额"), QStringLiteral("danjain"), 60)
                .format(QStringLiteral("0.00")),
            GridColumn(QStringLiteral("地址"), QStringLiteral("cAddr"), 170),
            GridColumn(QStringLiteral("联系人"), QStringLiteral("cNainName"), 70),
            GridColumn(QStringLiteral("联系电话"), QStringLiteral("cTilew"), 100),
            GridColumn(QStringLiteral("联系人手机"), QStringLiteral("csaoTilew"), 100)};
}

} // namespace pyt
