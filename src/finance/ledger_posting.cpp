#include "finance/ledger_posting.h"

#include "db/textfmt.h"

#include <utility>
#include <vector>

namespace pyt {

LedgerPosted postLedgerEntry(Database &db, const LedgerEntry &entry)
{
    // Stock-value entries name stock-in bills too; they are rebuilt by the ledger page, never
    // posted to.
    Statement find(db, QStringLiteral("select sztype from saozizhongtable where jioutDanHo=? "
                                      "and sztype<>100"));
    find.bind(1, entry.jioutDanHo);
    if (find.step()) {
        // A later posting adds to the column the entry was opened in: an income entry keeps
        // its income whole instead of growing an expense beside it.
        const bool income = isIncomeType(int(find.integer(0)));
        db.exec(income ? QStringLiteral("Update saozizhongtable set saorufei=saorufei+? where "
                                        "jioutDanHo=? and sztype<>100")
                       : QStringLiteral("Update saozizhongtable set zizufei=zizufei+? where "
                                        "jioutDanHo=? and sztype<>100"),
                {entry.amount, entry.jioutDanHo});
        return LedgerPosted::Added;
    }

    const bool income = isIncomeType(entry.sztype);
    std::vector<std::pair<QString, QVariant>> cols = {
        {QStringLiteral("outDanHo"), QStringLiteral("-")},
        {QStringLiteral("jioutDanHo"), entry.jioutDanHo},
        {QStringLiteral("saorufei"), income ? entry.amount : 0.0},
        {QStringLiteral("zizufei"), income ? 0.0 : entry.amount},
        {QStringLiteral("cExOutdate"), nowText()},
        {QStringLiteral("saoziOption"), entry.saoziOption},
        {QStringLiteral("sztype"), entry.sztype},
        {QStringLiteral("YesDenLuMi"), entry.YesDenLuMi},
        {QStringLiteral("wanlin"), entry.wanlin},
        {QStringLiteral("danwei"), entry.danwei},
    };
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

    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const auto &[name, value] : cols) {
        names << name;
        marks << QStringLiteral("?");
        values << value;
    }
    db.exec(QStringLiteral("insert into saozizhongtable (%1) VALUES(%2)")
                .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
    return LedgerPosted::Inserted;
}

} // namespace pyt
