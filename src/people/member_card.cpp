/*
 * Stores and reads member cards in the feica table through the shared Database, and turns the card
 * state and customer kind codes into their texts. add and change both refuse an empty or already
 * used trimmed number before writing anything. Text fields are trimmed, cut to their column width
 * and written as "-" when empty, and dates are written as text. changeCell loads a card with find,
 * changes one field with the dialog's checks, saves it through change and turns the result into a
 * message.
 */
#include "people/member_card.h"

#include "db/textfmt.h"

namespace pyt {

const QStringList &cardStateTexts()
{
    static const QStringList texts{QStringLiteral("启用"), QStringLiteral("挂失"),
                                   QStringLiteral("停止使用"), QStringLiteral("作废")};
    return texts;
}

const QStringList &customerKindTexts()
{
    static const QStringList texts{QStringLiteral("零售客户"), QStringLiteral("国家单位"),
                                   QStringLiteral("公司")};
    return texts;
}

QString codeText(const QStringList &texts, qint64 code)
{
    // Example: code 1 with cardStateTexts gives "挂失", while code 7 or -1 is outside the list and
    // gives "7" or "-1".
    return (code >= 0 && code < texts.size()) ? texts.at(code) : QString::number(code);
}

namespace {

// Texts are kept within their column's width.
QString orDash(const QString &text, int width)
{
    // Trimming comes before the cut, so surrounding spaces never use up the width: "  Li  " with
    // width 16 gives "Li", and "   " gives "-".
    const QString t = text.trimmed().left(width);
    return t.isEmpty() ? QStringLiteral("-") : t;
}

QVariant dayTime(const QDate &day)
{
    // The day is written as its midnight date-time text; an invalid date becomes a null QVariant
    // rather than text.
    return day.isValid() ? QVariant(dateTimeText(QDateTime(day, QTime(0, 0)))) : QVariant();
}

QVariant day(const QDate &d)
{
    return d.isValid() ? QVariant(dateText(d)) : QVariant();
}

QDate dateOf(const QVariant &v)
{
    const QString text = v.toString();
    const QDateTime dt = parseDateTime(text);
    // Full date-time text is tried first; otherwise the first ten characters are read as an ISO
    // date, so a day stored without a time still loads. Text that fits neither gives an invalid
    // QDate.
    return dt.isValid() ? dt.date() : QDate::fromString(text.left(10), Qt::ISODate);
}

} // namespace

QString MemberCards::listSql()
{
    return QStringLiteral("select * from feica");
}

bool MemberCards::exists(const QString &cardNumber, qint64 exceptId)
{
    // Both sides are compared trimmed, so " A1" and "A1" count as the same number. change passes
    // the card's own ID, so a card keeping its number is not its own duplicate.
    return m_db.scalar(QStringLiteral("select count(*) from feica where trim(caho)=? and ID<>?"),
                       {cardNumber.trimmed(), exceptId})
               .toLongLong() > 0;
}

MemberCards::Saved MemberCards::add(const MemberCard &c)
{
    // The empty check comes first, so a blank number reports NoNumber and never reaches the
    // duplicate query.
    if (c.CAHO.trimmed().isEmpty())
        return Saved::NoNumber;
    if (exists(c.CAHO))
        return Saved::Duplicate;
    // The 18 placeholders must stay in the same order as the 18 values. The last column,
    // YesDenLuMi, gets the shop name given to the constructor.
    m_db.exec(QStringLiteral("insert into feica (CAHO,catype,cName,szOrga,szTele,szAddr,szCert,"
                             "riji,ExitDenluTime,usfei,cisu,feilu,yaofei,wanID,jinfen,wandan,"
                             "bazu,YesDenLuMi) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
              {c.CAHO.trimmed().left(30), c.catype, orDash(c.cName, 16), orDash(c.szOrga, 50),
               orDash(c.szTele, 30), orDash(c.szAddr, 50), orDash(c.szCert, 30), day(c.riji),
               dayTime(c.ExitDenluTime), c.usfei.toSql(), c.cisu, c.feilu.toSql(), c.yaofei,
               c.wanID.left(16), c.jinfen, c.wandan, c.bazu.left(30), m_shopName});
    return Saved::Saved;
}

MemberCards::Saved MemberCards::change(const MemberCard &c)
{
    if (c.CAHO.trimmed().isEmpty())
        return Saved::NoNumber;
    if (exists(c.CAHO, c.ID))
        return Saved::Duplicate;
    // usfei, jinfen, wanID and YesDenLuMi are not in this statement, so a change keeps whatever
    // add or other code last wrote there.
    m_db.exec(QStringLiteral("update feica set CAHO=?,catype=?,cName=?,szOrga=?,szTele=?,"
                             "szAddr=?,szCert=?,riji=?,ExitDenluTime=?,cisu=?,feilu=?,yaofei=?,"
                             "wandan=?,bazu=? where ID=?"),
              {c.CAHO.trimmed().left(30), c.catype, orDash(c.cName, 16), orDash(c.szOrga, 50),
               orDash(c.szTele, 30), orDash(c.szAddr, 50), orDash(c.szCert, 30), day(c.riji),
               dayTime(c.ExitDenluTime), c.cisu, c.feilu.toSql(), c.yaofei, c.wandan,
               c.bazu.left(30), c.ID});
    return Saved::Saved;
}

std::optional<MemberCard> MemberCards::find(qint64 id)
{
    const auto rows =
        m_db.rows(QStringLiteral("select ID,CAHO,catype,cName,szOrga,szTele,szAddr,szCert,riji,"
                                 "ExitDenluTime,usfei,cisu,feilu,yaofei,wanID,jinfen,wandan,bazu "
                                 "from feica where ID=?"),
                  {id});
    // No row with that ID, for example a card deleted since the list was loaded.
    if (rows.empty())
        return std::nullopt;
    const QVariantList &r = rows.front();
    MemberCard c;
    c.ID = r.value(0).toLongLong();
    // Only CAHO and szCert are trimmed on load; the other texts come back exactly as stored.
    c.CAHO = r.value(1).toString().trimmed();
    c.catype = r.value(2).toInt();
    c.cName = r.value(3).toString();
    c.szOrga = r.value(4).toString();
    c.szTele = r.value(5).toString();
    c.szAddr = r.value(6).toString();
    c.szCert = r.value(7).toString().trimmed();
    c.riji = dateOf(r.value(8));
    c.ExitDenluTime = dateOf(r.value(9));
    c.usfei = Money::fromStored(r.value(10));
    c.cisu = r.value(11).toLongLong();
    c.feilu = Rate::fromStored(r.value(12));
    c.yaofei = r.value(13).toInt();
    c.wanID = r.value(14).toString();
    c.jinfen = r.value(15).toLongLong();
    c.wandan = r.value(16).toInt();
    c.bazu = r.value(17).toString();
    return c;
}

// Each name here must also have a branch in changeCell; a name listed here without one gets the
// "这一列不能在表格里修改。" refusal.
const QStringList &MemberCards::cellFields()
{
    static const QStringList fields{
        QStringLiteral("CAHO"),   QStringLiteral("cName"),  QStringLiteral("cisu"),
        QStringLiteral("feilu"),  QStringLiteral("szOrga"), QStringLiteral("szTele"),
        QStringLiteral("szAddr"), QStringLiteral("szCert"), QStringLiteral("bazu")};
    return fields;
}

QString MemberCards::changeCell(qint64 id, const QString &field, const QString &text)
{
    // The whole card is reloaded, so change writes every other field back with its stored value
    // and only the edited field differs.
    std::optional<MemberCard> card = find(id);
    if (!card)
        return QStringLiteral("这张会员卡已经不在了。");
    if (field == QLatin1String("CAHO")) {
        card->CAHO = text;
    } else if (field == QLatin1String("cisu")) {
        // The text is checked before it is parsed, so the dereference below is reached only after
        // the check finds no problem.
        if (const QString problem = checkCountText(text, QStringLiteral("消费次数"));
            !problem.isEmpty())
            return problem;
        card->cisu = *parseCount(text);
    } else if (field == QLatin1String("feilu")) {
        if (const QString problem = checkRateText(text, QStringLiteral("优惠率"));
            !problem.isEmpty())
            return problem;
        card->feilu = *Rate::parse(text);
    } else if (field == QLatin1String("cName")) {
        card->cName = text;
    } else if (field == QLatin1String("szOrga")) {
        card->szOrga = text;
    } else if (field == QLatin1String("szTele")) {
        card->szTele = text;
    } else if (field == QLatin1String("szAddr")) {
        card->szAddr = text;
    } else if (field == QLatin1String("szCert")) {
        card->szCert = text;
    } else if (field == QLatin1String("bazu")) {
        card->bazu = text;
    } else {
        return QStringLiteral("这一列不能在表格里修改。");
    }
    // These are the same messages the card dialog shows for the same results.
    switch (change(*card)) {
    case Saved::Duplicate:
        return QStringLiteral("该卡号已经有了!!");
    case Saved::NoNumber:
        return QStringLiteral("卡号不能为空！");
    case Saved::Saved:
        break;
    }
    // An empty text tells the caller the value was written.
    return {};
}

void MemberCards::remove(qint64 id)
{
    m_db.execute(QStringLiteral("delete from feica where ID=?"), {id});
}

} // namespace pyt
