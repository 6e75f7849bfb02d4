/*
 * Checks a shop database after the program was killed. It runs SQLite's integrity check and tries
 * an Admin login. It then runs a series of queries that each return one row per broken bill or
 * product, and each row becomes a "what: value" fault line. Last, it compares the stored OA and SA
 * bill counters with the numbers already in use. Most bill-number joins trim both sides so padded
 * numbers still match.
 */
#include "crash_checks.h"

#include "app/app_context.h"
#include "db/bill_numbers.h"
#include "db/data_module.h"
#include "people/accounts.h"

namespace pyt {

namespace {

// The count after "OA" and the year: OA20260001 → 1, OA202602 → 2, OA2026010 → 10.
qint64 saleSequence(const QString &number)
{
    return number.trimmed().mid(6).toLongLong();
}

// An SA number as (date, sequence), comparable across the day's 3-digit and longer counts.
std::pair<QString, qint64> stockInKey(const QString &number)
{
    // Compares the date text first, then the sequence as a number. So SA20240105 with 999 sorts
    // before the same day with 1000, where plain string comparison would put "1000" first.
    const QString n = number.trimmed();
    return {n.mid(2, 8), n.mid(10).toLongLong()};
}

} // namespace

QStringList crashFaults(TDataModule1 &dm)
{
    QStringList faults;
    Database &db = dm.db();
    // Runs the query and adds one fault per row, named by `what` and the row's first column.
    const auto each = [&](const char *what, const char *sql) {
        for (const QVariantList &row : db.rows(QString::fromLatin1(sql)))
            faults << QString::fromUtf8(what) + QStringLiteral(": ") + row.value(0).toString();
    };

    const QString integrity = db.scalar(QStringLiteral("pragma integrity_check")).toString();
    if (integrity != QLatin1String("ok"))
        faults << QStringLiteral("integrity_check: ") + integrity;

    AppContext ctx(dm);
    if (!Accounts(ctx).checkLogin(QStringLiteral("Admin"), QStringLiteral("4739")).ok)
        faults << QStringLiteral("Admin cannot log in");

    // Every sale bill once, with its lines, its one income entry of its amount, its work log.
    each("sale number used twice",
         "select outDanHo from Outdan group by trim(outDanHo) having count(*) > 1");
    each("sale bill without lines",
         "select o.outDanHo from Outdan o where not exists "
         "(select 1 from OutSainbin s where trim(s.OutDanHo)=trim(o.outDanHo))");
    each("sold line without its bill",
         "select distinct s.OutDanHo from OutSainbin s where not exists "
         "(select 1 from Outdan o where trim(o.outDanHo)=trim(s.OutDanHo))");
    // Two tests: exactly one type-50 entry within 0.005 of the bill's amount, and exactly one
    // type-50 entry at all. So an extra entry of a different amount is also a fault.
    each("sale bill without exactly one income entry of its amount",
         "select o.outDanHo from Outdan o where (select count(*) from saozizhongtable z "
         "where trim(z.jioutDanHo)=trim(o.outDanHo) and z.sztype=50 "
         "and abs(z.saorufei - o.sidanjain) < 0.005) <> 1 or (select count(*) from "
         "saozizhongtable z where trim(z.jioutDanHo)=trim(o.outDanHo) and z.sztype=50) <> 1");
    each("income entry without its bill",
         "select z.jioutDanHo from saozizhongtable z where z.sztype=50 and not exists "
         "(select 1 from Outdan o where trim(o.outDanHo)=trim(z.jioutDanHo))");
    each("sale bill without one work-log row",
         "select o.outDanHo from Outdan o where (select count(*) from yaingong y "
         "where trim(y.outDanHo)=trim(o.outDanHo)) <> 1");
    each("credit record without its bill",
         "select j.outDanHo from jiandan j where not exists "
         "(select 1 from Outdan o where trim(o.outDanHo)=trim(j.outDanHo))");
    // LinSainbin and waidanSainbin lines must not share a number with a posted Outdan bill; union
    // also drops repeated numbers.
    each("basket or held line under a posted number",
         "select outDanHo from LinSainbin where trim(outDanHo) in (select trim(outDanHo) from "
         "Outdan) union select outDanHo from waidanSainbin where trim(outDanHo) in "
         "(select trim(outDanHo) from Outdan)");

    // Stock is what was taken in less what was sold.
    each("stock not taken in less sold",
         "select p.cbiho || ' #' || p.ID || ' stock ' || p.chensu || ' in ' || p.cinputsu || "
         "' sold ' || coalesce((select sum(s.chensu) from OutSainbin s where s.SainbinID=p.ID), 0) "
         "from Sainbin p where p.chensu <> p.cinputsu - coalesce((select sum(s.chensu) from "
         "OutSainbin s where s.SainbinID=p.ID), 0)");
    // Each product's movements add up to its stock.
    each("stock history not adding up",
         "select p.c || ' stock ' || p.s || ' history ' || coalesce(m.s, 0) from "
         "(select trim(cbiho) as c, sum(chensu) as s from Sainbin group by trim(cbiho)) p "
         "left join (select cbiho as c, sum(chensu) as s from KucunLiushui group by cbiho) m "
         "on m.c=p.c where p.s <> coalesce(m.s, 0)");

    // Every stock-in bill with its one expense entry of its lines' amount.
    each(
        "stock-in bill without exactly one entry of its amount",
        "select b.DanHo from (select DanHo, sum(zhoncinpu) as total from Sainbin group by DanHo) b "
        "where (select count(*) from saozizhongtable z where z.jioutDanHo=b.DanHo and z.sztype=7 "
        "and abs(z.zizufei - b.total) < 0.005) <> 1");
    // Unlike the sale checks, the stock-in checks compare DanHo and jioutDanHo untrimmed.
    each("stock-in entry without lines",
         "select z.jioutDanHo from saozizhongtable z where z.sztype=7 and not exists "
         "(select 1 from Sainbin p where p.DanHo=z.jioutDanHo)");

    // No number handed out again: the counters stand past every number in use.
    BillNumbers numbers(db);
    // With no OA counter stored, the sale-number checks are skipped.
    const QString sale = numbers.stored(QStringLiteral("OA"));
    if (!sale.isEmpty()) {
        const qint64 next = saleSequence(sale);
        // Posted and held numbers must be below the counter's sequence. A basket may hold the
        // counter's own number, as in the number on show, so only a basket number past it is a
        // fault. With counter sequence 5, a sale at 5 is a fault but a basket at 5 is not.
        for (const QVariantList &row :
             db.rows(QStringLiteral("select outDanHo from Outdan union select outDanHo from "
                                    "waidanSainbin")))
            if (saleSequence(row.value(0).toString()) >= next)
                faults << QStringLiteral("sale number at or past the counter ") + sale + ": " +
                              row.value(0).toString();
        for (const QVariantList &row : db.rows(QStringLiteral("select outDanHo from LinSainbin")))
            if (saleSequence(row.value(0).toString()) > next)
                faults << QStringLiteral("basket number past the counter ") + sale + ": " +
                              row.value(0).toString();
    }
    const QString stockIn = numbers.stored(QStringLiteral("SA"));
    for (const QVariantList &row : db.rows(
             QStringLiteral("select distinct jioutDanHo from saozizhongtable where sztype=7"))) {
        const QString bill = row.value(0).toString();
        // With no SA counter stored, every stock-in number in the expense entries is reported.
        if (stockIn.isEmpty() || stockInKey(bill) > stockInKey(stockIn))
            faults << QStringLiteral("stock-in number past the counter ") + stockIn + ": " + bill;
    }
    return faults;
}

} // namespace pyt
