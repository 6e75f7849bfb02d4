/*
 * Reads and changes card types in FEICAtype. Rows are mapped by column position through typeFrom,
 * add numbers each new type after the highest ctype, and parseFields checks the dialog's texts
 * before filling a CardType.
 */
#include "people/card_type.h"

namespace pyt {

namespace {

// typeFrom reads columns by position, so this order must match its indexes.
const QString kColumns = QStringLiteral("ID,CAHOtype,usfei,jinfen,feilu,ctype,xiaotype,bazu");

CardType typeFrom(const QVariantList &row)
{
    CardType t;
    t.ID = row.value(0).toLongLong();
    t.CAHOtype = row.value(1).toString();
    t.usfei = Money::fromStored(row.value(2));
    t.jinfen = row.value(3).toLongLong();
    t.feilu = Rate::fromStored(row.value(4));
    t.ctype = row.value(5).toInt();
    // Any non-zero value marks a turnover card.
    t.xiaotype = row.value(6).toLongLong() != 0;
    t.bazu = row.value(7).toString();
    return t;
}

} // namespace

QString CardTypes::listSql()
{
    return QStringLiteral("select * from FEICAtype");
}

std::vector<CardType> CardTypes::byNumber()
{
    std::vector<CardType> types;
    for (const QVariantList &row : m_db.rows(QStringLiteral("select ") + kColumns +
                                             QStringLiteral(" from FEICAtype order by ctype")))
        types.push_back(typeFrom(row));
    return types;
}

std::optional<CardType> CardTypes::find(qint64 id)
{
    const auto rows = m_db.rows(
        QStringLiteral("select ") + kColumns + QStringLiteral(" from FEICAtype where ID=?"), {id});
    if (rows.empty())
        return std::nullopt;
    return typeFrom(rows.front());
}

int CardTypes::add(const CardType &type)
{
    const QVariant max = m_db.scalar(QStringLiteral("SELECT MAX(ctype) AS MaxID FROM FEICAtype"));
    // An empty table gives a null MAX and the number 0; a highest ctype of 3 gives 4.
    const int number = (max.isValid() && !max.isNull()) ? max.toInt() + 1 : 0;
    m_db.exec(QStringLiteral("insert into FEICAtype (CAHOtype,usfei,jinfen,feilu,ctype,xiaotype,"
                             "bazu) values (?,?,?,?,?,?,?)"),
              {type.CAHOtype, type.usfei.toSql(), type.jinfen, type.feilu.toSql(), number,
               type.xiaotype ? 1 : 0, type.bazu});
    return number;
}

// The ctype number is not changed on update; it keeps the value add gave it.
void CardTypes::update(qint64 id, const CardType &type)
{
    m_db.exec(QStringLiteral("update FEICAtype set CAHOtype=?,usfei=?,jinfen=?,feilu=?,"
                             "xiaotype=?,bazu=? where ID=?"),
              {type.CAHOtype, type.usfei.toSql(), type.jinfen, type.feilu.toSql(),
               type.xiaotype ? 1 : 0, type.bazu, id});
}

void CardTypes::remove(qint64 id)
{
    m_db.exec(QStringLiteral("delete from FEICAtype where ID=?"), {id});
}

QString CardTypes::parseFields(const QString &name, const QString &turnover, const QString &points,
                               const QString &rate, const QString &remark, bool turnoverCard,
                               CardType &out)
{
    // The name is trimmed and cut to 30 characters before the empty check. When a later check
    // fails, out already holds this name while its other fields are unchanged.
    out.CAHOtype = name.trimmed().left(30);
    // The till tells a found card by its type's name, so a nameless type would never count.
    if (out.CAHOtype.isEmpty())
        return QStringLiteral("卡类不能为空！");
    for (const QString &problem :
         {checkMoneyText(turnover, QStringLiteral("累计消费")),
          checkCountText(points, QStringLiteral("累计积分"), 0, 2147483647),
          checkRateText(rate, QStringLiteral("费率"))})
        if (!problem.isEmpty())
            return problem;
    out.usfei = *Money::parse(turnover);
    out.jinfen = *parseCount(points);
    out.feilu = *Rate::parse(rate);
    // The remark is cut to 30 characters but not trimmed.
    out.bazu = remark.left(30);
    out.xiaotype = turnoverCard;
    return QString();
}

} // namespace pyt
