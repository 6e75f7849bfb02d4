#pragma once

#include "db/database.h"
#include "db/money.h"

#include <QString>
#include <QVariant>

namespace pyt {

// Entry-type codes of the ledger: below 50 expenses, 50 and above incomes.
inline constexpr int kLedgerStockInExpense = 7;
inline constexpr int kLedgerSaleIncome = 50;
inline constexpr int kLedgerStockValue = 100;

// One posting to the shop's ledger `saozizhongtable`. Optional columns left invalid are not
// written, so each poster fills only the columns its entries carry.
struct LedgerEntry
{
    QString jioutDanHo; // the bill the entry belongs to
    Money amount;       // income for codes of 50 and above, expense below
    int sztype = 0;
    QString saoziOption;
    QString YesDenLuMi;
    QString wanlin;
    QString danwei = QStringLiteral("-");
    QVariant bazu;
    QVariant adder, ccName, cXiaotype;                   // sale entries
    QVariant gongdan, gongdanHao, feigauhao, feigauDate; // stock-in entries
};

enum class LedgerPosted { Inserted, Added };

// One entry per bill: the first posting inserts it, later ones add to its amount; the entry
// keeps the code and item of its first posting. Throws DbError, so a caller's transaction
// rolls back.
LedgerPosted postLedgerEntry(Database &db, const LedgerEntry &entry);

// A new entry of its own, whatever the ledger already holds under the bill number. Throws
// DbError.
void insertLedgerEntry(Database &db, const LedgerEntry &entry);

inline bool isIncomeType(int sztype)
{
    return sztype >= 50;
}

} // namespace pyt
