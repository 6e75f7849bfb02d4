#include "finance/ledger_totals.h"

namespace pyt {

namespace {

const char *const kWatch[] = {
    "create temp table if not exists pyt_ledger_moves (sztype, income, expense)",
    "create temp trigger if not exists pyt_ledger_added after insert on main.saozizhongtable "
    "begin insert into pyt_ledger_moves values (new.sztype, new.saorufei, new.zizufei); end",
    "create temp trigger if not exists pyt_ledger_removed after delete on main.saozizhongtable "
    "begin insert into pyt_ledger_moves values (old.sztype, -old.saorufei, -old.zizufei); end",
    "create temp trigger if not exists pyt_ledger_changed after update of sztype, saorufei, "
    "zizufei on main.saozizhongtable begin "
    "insert into pyt_ledger_moves values (old.sztype, -old.saorufei, -old.zizufei); "
    "insert into pyt_ledger_moves values (new.sztype, new.saorufei, new.zizufei); end",
};

} // namespace

bool LedgerTotals::ready()
{
    if (m_db.inTransaction())
        return false;
    const char *read = "select sztype, total(income), total(expense) from pyt_ledger_moves "
                       "group by sztype";
    if (!m_loaded) {
        for (const char *sql : kWatch)
            m_db.exec(QString::fromLatin1(sql));
        m_db.exec(QStringLiteral("delete from pyt_ledger_moves"));
        m_byCode.clear();
        read = "select sztype, total(saorufei), total(zizufei) from saozizhongtable "
               "group by sztype";
        m_loaded = true;
    }
    Statement moves(m_db, QString::fromLatin1(read));
    bool moved = false;
    while (moves.step()) {
        Sums &sums =
            m_byCode[moves.isNull(0) ? std::nullopt : std::optional<qint64>(moves.integer(0))];
        sums.income += moves.number(1);
        sums.expense += moves.number(2);
        moved = true;
    }
    if (moved && m_loaded)
        m_db.exec(QStringLiteral("delete from pyt_ledger_moves"));
    return true;
}

} // namespace pyt
