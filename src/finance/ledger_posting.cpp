/*
 * Posts a ledger entry for a bill to saozizhongtable. postLedgerEntry looks for an entry of the
 * same bill that is not a stock-value entry and adds the amount to the column that entry was
 * opened in; when there is none it falls back to insertLedgerEntry, which writes a fresh row. Both
 * check that the amount fits the column before touching the database and report any failure by
 * throwing DbError.
 */
#include "finance/ledger_posting.h"

#include "db/textfmt.h"

#include <utility>
#include <vector>

namespace pyt {

namespace {
const QString kTooLarge = QStringLiteral("金额太大，账目记不下");
}

LedgerPosted postLedgerEntry(Database &db, const LedgerEntry &entry)
{
    // Stock-value entries name stock-in bills too; they are rebuilt by the ledger page, never
    // posted to.
    if (!entry.amount.fitsColumn())
        throw DbError(kTooLarge);
    // Because of sztype<>100, a bill whose only entry is a stock value gets a new entry inserted
    // here rather than added to.
    Statement find(db, QStringLiteral("select sztype, saorufei, zizufei from saozizhongtable "
                                      "where jioutDanHo=? and sztype<>100"));
    find.bind(1, entry.jioutDanHo);
    if (find.step()) {
        // A later posting adds to the column the entry was opened in: an income entry keeps
        // its income whole instead of growing an expense beside it.
        const bool income = isIncomeType(int(find.integer(0)));
        // The total is only for the size check; the update adds again in SQL. For example, a
        // stored saorufei of 12.50 plus 3.20 gives 15.70, which is checked before the update.
        const Money total = Money::fromStored(find.value(income ? 1 : 2)) + entry.amount;
        if (!total.fitsColumn())
            throw DbError(kTooLarge);
        // Resetting finishes the read before the update writes to the same table.
        find.reset();
        // round(…,2): the running total stays on whole fen however many postings it takes.
        db.exec(income ? QStringLiteral("Update saozizhongtable set saorufei=round(saorufei+?,2) "
                                        "where jioutDanHo=? and sztype<>100")
                       : QStringLiteral("Update saozizhongtable set zizufei=round(zizufei+?,2) "
                                        "where jioutDanHo=? and sztype<>100"),
                {entry.amount.toSql(), entry.jioutDanHo});
        return LedgerPosted::Added;
    }
    // The first posting's own sztype picks the column, and later postings follow it.
    insertLedgerEntry(db, entry);
    return LedgerPosted::Inserted;
}

void insertLedgerEntry(Database &db, const LedgerEntry &entry)
{
    if (!entry.amount.fitsColumn())
        throw DbError(kTooLarge);
    // Codes of 50 and above put the amount in saorufei and a default Money in zizufei; below 50 it
    // is the reverse. For example, sztype 7 with 4.00 writes 4.00 to zizufei.
    const bool income = isIncomeType(entry.sztype);
    std::vector<std::pair<QString, QVariant>> cols = {
        {QStringLiteral("outDanHo"), QStringLiteral("-")},
        {QStringLiteral("jioutDanHo"), entry.jioutDanHo},
        {QStringLiteral("saorufei"), (income ? entry.amount : Money()).toSql()},
        {QStringLiteral("zizufei"), (income ? Money() : entry.amount).toSql()},
        {QStringLiteral("cExOutdate"), nowText()},
        {QStringLiteral("saoziOption"), entry.saoziOption},
        {QStringLiteral("sztype"), entry.sztype},
        {QStringLiteral("YesDenLuMi"), entry.YesDenLuMi},
        {QStringLiteral("wanlin"), entry.wanlin},
        {QStringLiteral("danwei"), entry.danwei},
    };
    // An invalid QVariant leaves its column out of the insert, so the table's default applies
    // instead of a written value.
    const std::pair<const char *, const QVariant *> optional[] = {
        {"gongdan", &entry.gongdan},     {"gongdanHao", &entry.gongdanHao},
        {"feigauhao", &entry.feigauhao}, {"feigauDate", &entry.feigauDate},
        {"adder", &entry.adder},         {"ccName", &entry.ccName},
        {"cXiaotype", &entry.cXiaotype}, {"bazu", &entry.bazu},
    };
    for (const auto &[name, value] : optional) {
        if (value->isValid())
            cols.emplace_back(QString::fromLatin1(name), *value);
    }

    // Names, marks and values are built from cols in one order, so each ? binds to its own column;
    // ten fixed columns plus two valid optional ones give twelve of each.
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const auto &[name, value] : cols) {
        names << name;
        marks << QStringLiteral("?");
        values << value;
    }
    // Only column names from this function are put into the SQL text; every value is bound.
    db.exec(QStringLiteral("insert into saozizhongtable (%1) VALUES(%2)")
                .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
}

} // namespace pyt
