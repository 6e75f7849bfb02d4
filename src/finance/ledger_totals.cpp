/*
 * Keeps income and expense per entry code of saozizhongtable in memory, in whole fen. The first
 * ready() of an object installs temp triggers that note each row's change in pyt_ledger_moves and
 * reads the whole table grouped by sztype. Each later call reads only the grouped notes, adds them
 * to m_byCode and empties the notes. No call reads anything while a transaction is open.
 */
#include "finance/ledger_totals.h"

#include <QStringList>

namespace pyt {

namespace {

// What a row of the book adds ("new") or takes away ("old"), in whole fen.
QString move(const char *row, const char *sign)
{
    // An update notes the old row negated and then the new row. For example, moving 5.00 from code
    // 7 to code 50 notes -500 fen under 7 and +500 under 50.
    const QString r = QString::fromLatin1(row);
    return QStringLiteral("insert into pyt_ledger_moves values (%1.sztype, %2%3, %2%4); ")
        .arg(r, QString::fromLatin1(sign), fenSql(r + QStringLiteral(".saorufei")),
             fenSql(r + QStringLiteral(".zizufei")));
}

QStringList watchSql()
{
    return {
        QStringLiteral("create temp table if not exists pyt_ledger_moves (sztype, income, "
                       "expense)"),
        QStringLiteral("create temp trigger if not exists pyt_ledger_added after insert on "
                       "main.saozizhongtable begin %1end")
            .arg(move("new", "")),
        QStringLiteral("create temp trigger if not exists pyt_ledger_removed after delete on "
                       "main.saozizhongtable begin %1end")
            .arg(move("old", "-")),
        QStringLiteral("create temp trigger if not exists pyt_ledger_changed after update of "
                       "sztype, saorufei, zizufei on main.saozizhongtable begin %1%2end")
            .arg(move("old", "-"), move("new", "")),
    };
}

} // namespace

bool LedgerTotals::ready()
{
    // Folding in uncommitted notes would put sums into memory that a rollback could not take back
    // out.
    if (m_db.inTransaction())
        return false;
    QString read = QStringLiteral("select sztype, cast(total(income) as integer), "
                                  "cast(total(expense) as integer) from pyt_ledger_moves "
                                  "group by sztype");
    if (!m_loaded) {
        for (const QString &sql : watchSql())
            m_db.exec(sql);
        // The full-table read already counts everything, so notes from earlier would be counted
        // twice.
        m_db.exec(QStringLiteral("delete from pyt_ledger_moves"));
        m_byCode.clear();
        read = QStringLiteral("select sztype, cast(total(%1) as integer), "
                              "cast(total(%2) as integer) from saozizhongtable group by sztype")
                   .arg(fenSql(QStringLiteral("saorufei")), fenSql(QStringLiteral("zizufei")));
        m_loaded = true;
    }
    Statement moves(m_db, read);
    bool moved = false;
    while (moves.step()) {
        // A null sztype goes under the empty key, so such rows keep a group of their own.
        Sums &sums =
            m_byCode[moves.isNull(0) ? std::nullopt : std::optional<qint64>(moves.integer(0))];
        sums.income += Money::fromFen(moves.integer(1));
        sums.expense += Money::fromFen(moves.integer(2));
        moved = true;
    }
    // After folding them in, the notes are removed so the next call does not add them again.
    if (moved && m_loaded)
        m_db.exec(QStringLiteral("delete from pyt_ledger_moves"));
    return true;
}

} // namespace pyt
