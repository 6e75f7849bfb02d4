/*
 * Works out the cash a till drawer should hold since the last shift count, stores a count against
 * those figures and lays out the printed shift slip. ShiftCount::figures takes the span of time
 * after the last stored count and sums the sales, credit repayments, refunds and expenses in it,
 * all in fen. CashCount turns a count per denomination, or a typed sum, into a total and a detail
 * text. store writes one ShiftRecord built from figures read earlier, and slipLines formats the
 * same record for the receipt printer.
 */
#include "pos/shift_count.h"

#include "db/database.h"
#include "db/textfmt.h"

#include <QRegularExpression>
#include <QStringList>

namespace pyt {

namespace {

// The separator between the amount and the moment in a repayment history line, used by figures.
const QString kHistoryGap(7, QLatin1Char(' '));

} // namespace

Money CashCount::total() const
{
    // A typed sum wins over any piece counts.
    if (sum)
        return *sum;
    // Example: three pieces of 10000 fen and one of 50 give 30050 fen.
    qint64 fen = 0;
    for (size_t i = 0; i < kDenominations.size(); ++i)
        fen += kDenominations[i] * pieces[i];
    return Money::fromFen(fen);
}

QString CashCount::detail() const
{
    // A typed sum has no breakdown, so its detail is a dash.
    if (sum)
        return QStringLiteral("-");
    QStringList parts;
    for (size_t i = 0; i < kDenominations.size(); ++i) {
        if (pieces[i] > 0) {
            const Money face = Money::fromFen(kDenominations[i]);
            // Whole-yuan faces print as integers, and others as Money text with one trailing zero
            // dropped, so a two-decimal 0.50 becomes 0.5.
            const QString faceText =
                kDenominations[i] % 100 == 0
                    ? QString::number(kDenominations[i] / 100)
                    : face.toString().remove(QRegularExpression(QStringLiteral("0$")));
            parts << faceText + QStringLiteral("×") + QString::number(pieces[i]);
        }
    }
    // A count with no pieces also gives a dash.
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QLatin1Char(' '));
}

ShiftCount::ShiftCount(Database &db, QString shopName) : m_db(db), m_shop(std::move(shopName)) {}

ShiftFigures ShiftCount::figures(const QDateTime &now) const
{
    ShiftFigures f;
    f.end = now;
    const QString to = dateTimeText(now);
    QString from; // exclusive
    // Takes the latest count at or before now, and ties on jbDate go to the highest ID, the last
    // one stored. Its time becomes the exclusive lower bound and its next float becomes this
    // shift's opening float.
    const auto last = m_db.rows(
        QStringLiteral("select jbDate, xiabeiyong from jiaoban where jbDate<=? order by jbDate "
                       "desc, ID desc limit 1"),
        {to});
    if (!last.empty()) {
        from = last[0][0].toString();
        f.start = parseDateTime(from);
        f.openingFloat = Money::fromStored(last[0][1]);
    } else {
        // With no count yet, the span starts one second before midnight so that a bill at exactly
        // 00:00:00 passes the exclusive bound. start is the first such bill's time, or midnight if
        // there is none.
        const QDateTime dayStart(now.date(), QTime(0, 0));
        from = dateTimeText(dayStart.addSecs(-1));
        const QVariant first =
            m_db.scalar(QStringLiteral("select min(cExOutdate) from Outdan where cExOutdate>? and "
                                       "cExOutdate<=?"),
                        {from, to});
        f.start = first.isNull() ? dayStart : parseDateTime(first.toString());
    }

    // A bill is on credit when the credit table holds it.
    const QString credit =
        QStringLiteral("exists (select 1 from jiandan j where j.outDanHo=Outdan.outDanHo)");
    // One pass over the bills in the span gives the bill count, the non-credit total, the
    // non-credit total of bills whose feilu is below 100, and the credit total.
    const auto sums =
        m_db.rows(QStringLiteral("select count(*), "
                                 "total(case when %1 then 0 else %2 end), "
                                 "total(case when %1 or feilu>=100 then 0 else %2 end), "
                                 "total(case when %1 then %2 else 0 end) "
                                 "from Outdan where cExOutdate>? and cExOutdate<=?")
                      .arg(credit, fenSql(QStringLiteral("sidanjain"))),
                  {from, to});
    f.sales = sums[0][0].toLongLong();
    f.cashSales = Money::fromFen(sums[0][1].toLongLong());
    f.cardSales = Money::fromFen(sums[0][2].toLongLong());
    f.creditSales = Money::fromFen(sums[0][3].toLongLong());

    // Each repayment is a line of the record's history: the amount, a gap, the moment.
    qint64 repaid = 0;
    // Only records with yeszaoDate after the span's start are read; each line of bazu is then
    // checked against the span by itself.
    for (const QVariantList &row :
         m_db.rows(QStringLiteral("select bazu from jiandan where yeszaoDate>?"), {from})) {
        for (const QString &line : row[0].toString().split(QLatin1Char('\n'))) {
            const int gap = line.indexOf(kHistoryGap);
            // Lines without the gap are skipped, as are moments outside the span and amounts that
            // do not parse.
            if (gap < 0)
                continue;
            const QString when = line.mid(gap).trimmed();
            // The moment is compared as text with the same bounds as the queries: after from, up
            // to and including to.
            if (when <= from || when > to)
                continue;
            if (const auto amount = Money::parse(line.left(gap).trimmed()))
                repaid += amount->fen();
        }
    }
    f.repayments = Money::fromFen(repaid);

    f.refunds = refundsPaid(from, to);
    f.expenses = Money::fromFen(
        m_db.scalar(QStringLiteral("select total(%1) from OutZanMu where inDate>? and inDate<=?")
                        .arg(fenSql(QStringLiteral("zizu"))),
                    {from, to})
            .toLongLong());
    return f;
}

Money ShiftCount::refundsPaid(const QString &from, const QString &to) const
{
    // Only the cash handed back: a credit sale's return lowers the debt instead.
    return Money::fromFen(
        m_db.scalar(QStringLiteral("select total(%1) from Tuidan where cExOutdate>? and "
                                   "cExOutdate<=?")
                        .arg(fenSql(QStringLiteral("tuixian"))),
                    {from, to})
            .toLongLong());
}

qint64 ShiftCount::store(const ShiftRecord &r)
{
    const ShiftFigures &f = r.figures;
    // The ID is read inside the same transaction as the insert, before the commit.
    Transaction tr(m_db);
    // The figures are stored as passed in, not read again. The difference is counted minus
    // expected, and an empty detail or a blank note is stored as a dash.
    m_db.exec(QStringLiteral("insert into jiaoban (wanlin,startDate,jbDate,salesu,xianjin,kajin,"
                             "shejin,huankuan,tuikuan,zhichu,beiyong,yingyou,shiyou,chae,mianzhi,"
                             "xiabeiyong,YesDenLuMi,bazu) values "
                             "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
              {r.cashier, dateTimeText(f.start), dateTimeText(f.end), f.sales, f.cashSales.toSql(),
               f.cardSales.toSql(), f.creditSales.toSql(), f.repayments.toSql(), f.refunds.toSql(),
               f.expenses.toSql(), f.openingFloat.toSql(), f.expected().toSql(), r.counted.toSql(),
               (r.counted - f.expected()).toSql(),
               r.detail.isEmpty() ? QStringLiteral("-") : r.detail, r.nextFloat.toSql(), m_shop,
               r.note.trimmed().isEmpty() ? QStringLiteral("-") : r.note.trimmed()});
    const qint64 id = m_db.scalar(QStringLiteral("select last_insert_rowid()")).toLongLong();
    tr.commit();
    return id;
}

QString ShiftCount::historySql()
{
    return QStringLiteral("select * from jiaoban order by jbDate desc, ID desc");
}

QStringList ShiftCount::slipLines(const ShiftRecord &r)
{
    const ShiftFigures &f = r.figures;
    // Each money line has the form label;;;amount; that the receipt printer takes.
    const auto row = [](const QString &label, Money m) {
        return label + QStringLiteral(";;;") + m.toString() + QLatin1Char(';');
    };
    const QString rule(47, QLatin1Char('-'));
    QStringList lines;
    lines << QString(10, QLatin1Char(' ')) + QStringLiteral("交班结算");
    lines << QStringLiteral("收银员:") + r.cashier;
    lines << QStringLiteral("从 ") + dateTimeText(f.start);
    lines << QStringLiteral("到 ") + dateTimeText(f.end);
    lines << rule;
    lines << QStringLiteral("销售笔数;;;") + QString::number(f.sales) + QLatin1Char(';');
    lines << row(QStringLiteral("现金销售"), f.cashSales);
    lines << row(QStringLiteral("其中会员卡"), f.cardSales);
    lines << row(QStringLiteral("赊账销售"), f.creditSales);
    lines << row(QStringLiteral("收回赊账"), f.repayments);
    lines << row(QStringLiteral("退货退款"), f.refunds);
    lines << row(QStringLiteral("支出"), f.expenses);
    lines << row(QStringLiteral("备用金"), f.openingFloat);
    lines << row(QStringLiteral("应有现金"), f.expected());
    lines << row(QStringLiteral("实点现金"), r.counted);
    lines << row(QStringLiteral("差额"), r.counted - f.expected());
    lines << rule;
    // The detail line is left out for a typed sum, whose detail is a dash.
    if (r.detail != QStringLiteral("-") && !r.detail.isEmpty())
        lines << r.detail;
    lines << row(QStringLiteral("下一班备用金"), r.nextFloat);
    if (!r.note.trimmed().isEmpty())
        lines << QStringLiteral("备注:") + r.note.trimmed();
    return lines;
}

} // namespace pyt
