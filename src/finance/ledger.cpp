/*
 * Reads the book saozizhongtable for the ledger page: code names, a tree of side, type, year and
 * month nodes found by index seeks, each node's SQL, and balances. nodeQuery returns a node's
 * statement together with how the grid sums its footer. For the whole book, a side or a type,
 * those sums come from the LedgerTotals extension's in-memory totals instead of the rows. balance
 * uses those sums when present, and otherwise runs a sum over the node's statement.
 * refreshStockValue hands its work to StockValueEntries.
 */
#include "finance/ledger.h"

#include "db/period.h"
#include "finance/ledger_posting.h"
#include "finance/ledger_totals.h"
#include "finance/stock_value.h"

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace pyt {

QString Ledger::typeText(int sztype)
{
    // A fixed table built once: codes added as OutZanMutype rows get "不明" here, not their item
    // names.
    static const std::map<int, QString> names = {
        {0, QStringLiteral("工资支出")},   {1, QStringLiteral("税支出")},
        {2, QStringLiteral("工商支出")},   {3, QStringLiteral("房租支出")},
        {4, QStringLiteral("车辆支出")},   {5, QStringLiteral("出差支出")},
        {6, QStringLiteral("垃圾费支出")}, {7, QStringLiteral("进货支出")},
        {8, QStringLiteral("电费支出")},   {9, QStringLiteral("其它支出")},
        {47, QStringLiteral("报损支出")},  {48, QStringLiteral("盘亏支出")},
        {61, QStringLiteral("盘盈收入")},  {50, QStringLiteral("销售收入")},
        {51, QStringLiteral("修理收入")},  {60, QStringLiteral("其它收入")},
        {100, QStringLiteral("库存收入")},
    };
    const auto it = names.find(sztype);
    return it == names.end() ? QStringLiteral("不明") : it->second;
}

std::vector<std::pair<QString, int>> Ledger::fsantypes()
{
    std::vector<std::pair<QString, int>> types;
    // Item rows come before the four income names, so typeName finds an item's own name before any
    // fixed one with the same code.
    Statement st(m_db, QStringLiteral("select ZanMuName, zutype from OutZanMutype order by ID"));
    while (st.step())
        types.emplace_back(st.text(0), int(st.integer(1)));
    types.emplace_back(QStringLiteral("售货收入"), 50);
    types.emplace_back(QStringLiteral("修理收入"), 51);
    types.emplace_back(QStringLiteral("其它收入"), 60);
    types.emplace_back(QStringLiteral("库存收入"), 100);
    return types;
}

QString Ledger::typeName(const std::vector<std::pair<QString, int>> &types, int code)
{
    // A linear search where the first match wins.
    for (const auto &[name, c] : types)
        if (c == code)
            return name;
    return QStringLiteral("-");
}

int Ledger::refreshStockValue()
{
    return StockValueEntries(m_db).refresh();
}

namespace {

// The (year, month) of every period that has entries of a code, ascending, read by seeking
// through the (sztype, cExOutdate) index from month to month: a few reads per month, however
// many entries each month holds. Months are those of the period conditions: texts from
// "yyyy-mm-01" up to "yyyy-mm-32", and dates stored as numbers by strftime.
std::vector<std::pair<int, int>> monthsOf(Database &db, int code)
{
    // A set keeps each (year, month) once and returns them ascending, however the two passes find
    // them.
    std::set<std::pair<int, int>> months;
    // In SQLite ordering, numbers sort before any text, so cExOutdate<'' picks only values stored
    // as numbers. strftime turns those into "YYYY-MM".
    Statement numbers(db, QStringLiteral("select distinct strftime('%Y-%m', cExOutdate) from "
                                         "saozizhongtable where sztype=? and cExOutdate<''"));
    numbers.bind(1, code);
    while (numbers.step()) {
        const QString ym = numbers.text(0);
        bool okYear = false;
        bool okMonth = false;
        const int year = ym.left(4).toInt(&okYear);
        const int month = ym.mid(5).toInt(&okMonth);
        if (okYear && okMonth)
            months.insert({year, month});
    }
    Statement from(db, QStringLiteral("select min(cExOutdate) from saozizhongtable "
                                      "where sztype=? and cExOutdate>=?"));
    Statement after(db, QStringLiteral("select min(cExOutdate) from saozizhongtable "
                                       "where sztype=? and cExOutdate>?"));
    // The seek starts at the empty text, inclusive, so the first hit is the smallest text value of
    // the code.
    QString cursor = QStringLiteral("");
    bool inclusive = true;
    for (;;) {
        Statement &next = inclusive ? from : after;
        next.reset();
        next.bindAll({code, cursor});
        if (!next.step() || next.isNull(0))
            break;
        const QString found = next.text(0);
        const QString ym = found.left(7);
        bool okYear = false;
        bool okMonth = false;
        const int year = ym.left(4).toInt(&okYear);
        const int month = ym.mid(5).toInt(&okMonth);
        // A hit counts as a date only when it starts with a year, "-" and a month 1 to 12, and
        // falls between "YYYY-MM-01" and "YYYY-MM-32". Text outside that range, or with any other
        // shape, is skipped.
        const bool dated = okYear && okMonth && ym.size() == 7 && ym[4] == QLatin1Char('-') &&
                           month >= 1 && month <= 12 && found >= ym + QStringLiteral("-01") &&
                           found < ym + QStringLiteral("-32");
        if (dated) {
            months.insert({year, month});
            // No day text in a month reaches "-32", so an inclusive seek from "YYYY-MM-32" lands
            // on the first value of a later month. Each month costs one seek, whatever its size.
            cursor = ym + QStringLiteral("-32");
            inclusive = true;
        } else {
            cursor = found; // not a date: past it and its equals
            inclusive = false;
        }
    }
    return {months.begin(), months.end()};
}

} // namespace

LedgerTreeNode Ledger::buildTree()
{
    LedgerTreeNode root{{}, QStringLiteral("收入和支出"), {}};
    LedgerNodeKey in{LedgerNodeKey::Side, true};
    LedgerNodeKey out{LedgerNodeKey::Side, false};
    root.children.push_back({in, QStringLiteral("收入情况"), {}});
    root.children.push_back({out, QStringLiteral("支出情况"), {}});
    const auto types = fsantypes();

    // The codes present, one index seek each.
    std::vector<int> codes;
    // The distinct codes are found by taking the smallest code above the last one, repeated until
    // the result is null, so codes come out ascending.
    Statement nextCode(m_db, QStringLiteral("select min(sztype) from saozizhongtable "
                                            "where sztype>?"));
    Statement firstCode(m_db, QStringLiteral("select min(sztype) from saozizhongtable"));
    // The first pass steps firstCode. Every later pass points at nextCode, after resetting it and
    // binding the code just found.
    for (Statement *st = &firstCode; st->step() && !st->isNull(0);) {
        const QVariant code = st->value(0);
        codes.push_back(code.toInt());
        nextCode.reset();
        nextCode.bind(1, code);
        st = &nextCode;
    }
    for (const int code : codes) {
        // Child 0 is the income side and child 1 is the expense side, in the order pushed above.
        LedgerTreeNode &side = root.children[isIncomeType(code) ? 0 : 1];
        LedgerNodeKey key{LedgerNodeKey::Type, isIncomeType(code), code};
        side.children.push_back({key, typeName(types, code), {}});
        LedgerTreeNode &type = side.children.back();
        for (const auto &[year, month] : monthsOf(m_db, code)) {
            const QString yearText = QString::number(year);
            // A new year node is started only when the year changes. This relies on monthsOf
            // returning months in ascending order.
            if (type.children.empty() || type.children.back().text != yearText) {
                // The year key copies the type key, and the month key copies the year key, so each
                // node carries its side, code and year down.
                LedgerNodeKey y = type.key;
                y.level = LedgerNodeKey::Year;
                y.year = year;
                type.children.push_back({y, yearText, {}});
            }
            LedgerTreeNode &yearNode = type.children.back();
            LedgerNodeKey m = yearNode.key;
            m.level = LedgerNodeKey::Month;
            m.month = month;
            yearNode.children.push_back({m, QString::number(month) + QStringLiteral(" 月"), {}});
        }
    }
    return root;
}

LedgerQuery Ledger::nodeQuery(const LedgerNodeKey &key)
{
    const QString all = QStringLiteral("select * from saozizhongtable");
    LedgerQuery q{all, {}, {}};
    // Set for the root, side and type levels only. Year and month nodes leave it empty, so their
    // footer is summed from their rows.
    std::function<bool(const std::optional<qint64> &)> counted;
    switch (key.level) {
    case LedgerNodeKey::Root:
        counted = [](const std::optional<qint64> &) { return true; };
        break;
    case LedgerNodeKey::Side:
        // Incomes are nearly the whole book: "+sztype" reads its rows in order instead of
        // walking the type index for each; their sums come from that index, which holds the
        // amounts. Expenses are few and use it for both.
        if (key.income) {
            q.sql += QStringLiteral(" where +sztype>49");
            q.totals.sql = all + QStringLiteral(" where sztype>49");
            // 49 and 50 split the sides at the same place as ExpenseItems::kFirstIncomeCode.
            counted = [](const std::optional<qint64> &c) { return c && *c > 49; };
        } else {
            q.sql += QStringLiteral(" where sztype<50");
            counted = [](const std::optional<qint64> &c) { return c && *c < 50; };
        }
        break;
    case LedgerNodeKey::Type: {
        q.sql += QStringLiteral(" where sztype=?");
        q.params = {key.sztype};
        const qint64 code = key.sztype;
        counted = [code](const std::optional<qint64> &c) { return c && *c == code; };
        break;
    }
    case LedgerNodeKey::Year:
    case LedgerNodeKey::Month: {
        const QString date = QStringLiteral("cExOutdate");
        // The check covers only rows of this code, so the period condition compares numbers or
        // texts to match how this code's dates are stored.
        const bool numbers = holdsNumberDates(m_db, QStringLiteral("saozizhongtable"), date,
                                              QStringLiteral("sztype=?"), {key.sztype});
        const SqlCondition period =
            key.level == LedgerNodeKey::Year
                ? periodCondition(date, PeriodKind::Year, key.year, 1, 1, numbers)
                : periodCondition(date, PeriodKind::Month, key.year, key.month, 1, numbers);
        q.sql += QStringLiteral(" where sztype=? and ") + period.sql;
        // sztype is placed first to match the order of the placeholders: code, then the period's
        // values.
        q.params = QVariantList{key.sztype} + period.params;
        break;
    }
    }
    // A whole side or type is summed from the totals kept in memory, not from its rows.
    if (counted) {
        // When the extension gives no sums, known stays empty and the grid sums the rows. Fen
        // become yuan as doubles: 12345 gives 123.45.
        if (const auto sums = m_db.extension<LedgerTotals>().over(counted)) {
            q.totals.known[QStringLiteral("saorufei")] = double(sums->income.fen()) / 100.0;
            q.totals.known[QStringLiteral("zizufei")] = double(sums->expense.fen()) / 100.0;
        }
    }
    return q;
}

Money Ledger::balance(const LedgerNodeKey &key)
{
    const LedgerQuery q = nodeQuery(key);
    const auto in = q.totals.known.find(QStringLiteral("saorufei"));
    const auto out = q.totals.known.find(QStringLiteral("zizufei"));
    // Both sums must be present, and each is turned back into Money before subtracting.
    if (in != q.totals.known.end() && out != q.totals.known.end())
        return Money::fromDouble(in->second) - Money::fromDouble(out->second);
    // total() gives 0.0 over no rows, so an empty node yields 0. Each column is converted to fen
    // by fenSql before summing, and the result is cast to a whole number. The income side's
    // totals.sql is used when it is set.
    Statement st(m_db,
                 QStringLiteral("select cast(total(%1)-total(%2) as integer) from (%3)")
                     .arg(fenSql(QStringLiteral("saorufei")), fenSql(QStringLiteral("zizufei")),
                          q.totals.sql.isEmpty() ? q.sql : q.totals.sql));
    st.bindAll(q.params);
    return st.step() ? Money::fromFen(st.integer(0)) : Money();
}

QString balanceText(Money balance)
{
    return QStringLiteral("收支：") + balance.toShortString() + QStringLiteral("元");
}

} // namespace pyt
