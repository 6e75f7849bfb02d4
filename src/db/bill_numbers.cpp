/*
 * Hands out bill numbers from one counter row per two-letter prefix in zibiaoDanHo. stored() finds
 * a prefix's row, storedOrFirst() writes a first number when there is none, and each next or draw
 * function builds the following number from the stored one. The next functions only compute a
 * number, apart from writing a first row, while advanceSale, the draw functions and
 * recordFirstLine write the row back. That is why callers run those inside the transaction that
 * uses the number. Sequence tails are parsed by toNumber, which throws BillNumberError, a DbError,
 * when a tail is not an integer.
 */
#include "db/bill_numbers.h"

#include "db/database.h"

namespace pyt {

namespace {

QString padded(qlonglong n, int width)
{
    // Pads with zeros on the left: padded(7, 3) is "007". A value already wider than width stays
    // whole, so padded(1000, 3) is "1000".
    return QString::number(n).rightJustified(width, QLatin1Char('0'));
}

qlonglong toNumber(const QString &text)
{
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    // A bad tail throws rather than reading as zero, so a damaged counter never quietly restarts
    // its sequence.
    if (!ok)
        throw BillNumberError("'" + text + "' is not a valid integer value");
    return n;
}

QString day(const QDateTime &when)
{
    // The eight date digits follow the two-letter prefix, so stems such as SA plus the day are ten
    // characters and the sequence comes after them.
    return when.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

QString BillNumbers::stored(const QString &prefix)
{
    // The prefix is a fixed two-letter code; the counter row is the first that begins with it.
    const QVariant v = m_db.scalar(
        QStringLiteral("select DanHo from zibiaoDanHo where DanHo like ? order by ID limit 1"),
        {prefix + QLatin1Char('%')});
    // With no row the QVariant is invalid and the result is the empty string that every caller
    // tests for. Trimming drops surrounding spaces before the number is cut or compared.
    return v.isValid() ? v.toString().trimmed() : QString();
}

bool BillNumbers::insertFirst(const QString &number)
{
    return m_db.execute(QStringLiteral("insert into zibiaoDanHo (DanHo) values (?)"), {number});
}

void BillNumbers::update(const QString &oldNumber, const QString &newNumber)
{
    m_db.exec(QStringLiteral("update zibiaoDanHo set DanHo=? where DanHo=?"),
              {newNumber, oldNumber});
}

QString BillNumbers::saleNumberOnShow(const QString &shown, const QDateTime &when)
{
    const QString row = stored(QStringLiteral("OA"));
    // On first use, OA, the four-digit year and 0001 are written as the row and shown.
    if (row.isEmpty()) {
        const QString first =
            QStringLiteral("OA") + when.toString(QStringLiteral("yyyy")) + QStringLiteral("0001");
        insertFirst(first);
        return first;
    }
    // The label already shows the stored number, so there is nothing to advance.
    if (shown == row)
        return row;
    // After a restart the counter moves one ahead of the number shown, so the next posting
    // shows the stored number instead of reusing the one on screen.
    advanceSale(row, when);
    return row;
}

QString BillNumbers::advanceSale(const QString &shown, const QDateTime &when)
{
    const QString row = stored(QStringLiteral("OA"));
    if (row.isEmpty())
        return shown;
    const QString base = QStringLiteral("OA") + when.toString(QStringLiteral("yyyy"));
    const QString r = row.mid(base.size());
    const QString s = shown.mid(base.size());
    // Only the text after the first six characters is compared. When it differs from the shown
    // number, the stored row comes back unchanged and nothing is written.
    if (r != s)
        return row;
    const QString next = base + QLatin1Char('0') + QString::number(toNumber(r) + 1);
    update(row, next);
    return next;
}

QString BillNumbers::storedOrFirst(const QString &prefix, const QString &first, bool *created)
{
    const QString row = stored(prefix);
    *created = row.isEmpty();
    if (*created)
        insertFirst(first);
    return *created ? first : row;
}

namespace {
// The stock-in number after the stored one: today's stem goes on counting, a new day starts at 001.
QString stockInAfter(const QString &row, qlonglong n, const QString &today)
{
    const QString stem = row.left(row.size() - 3);
    // A stored row whose stem equals today's prefix and date and ends in 012 gives the same stem
    // ending in 013. A stem from any other day restarts at today's 001.
    return stem == today ? stem + padded(n + 1, 3) : today + QStringLiteral("001");
}
} // namespace

QString BillNumbers::nextStockIn(const QDateTime &when)
{
    const QString today = QStringLiteral("SA") + day(when);
    bool created = false;
    const QString row =
        storedOrFirst(QStringLiteral("SA"), today + QStringLiteral("001"), &created);
    if (created)
        return row;
    // This only reads, so repeated calls before the bill is saved return the same number;
    // recordFirstLine stores it later.
    return stockInAfter(row, toNumber(row.right(3)), today);
}

QString BillNumbers::drawStockInForOrder(const QDateTime &when)
{
    const QString today = QStringLiteral("SA") + day(when);
    bool created = false;
    const QString row =
        storedOrFirst(QStringLiteral("SA"), today + QStringLiteral("001"), &created);
    if (created)
        return row;
    bool ok = false;
    const qlonglong n = row.right(3).toLongLong(&ok);
    // An unparsable tail counts as -1, so today's stem goes on at padded(0, 3), "000", while
    // another day starts at 001 as usual.
    const QString next = stockInAfter(row, ok ? n : -1, today);
    update(row, next);
    return next;
}

QString BillNumbers::nextOrder(const QDateTime &when)
{
    bool created = false;
    const QString row = storedOrFirst(
        QStringLiteral("DI"), QStringLiteral("DI") + day(when) + QStringLiteral("001"), &created);
    if (created)
        return row;
    // The whole stored stem, date included, is kept and only the last three digits go up: a stem
    // ending in 009 gives 010.
    return row.left(row.size() - 3) + padded(toNumber(row.right(3)) + 1, 3);
}

QString BillNumbers::nextExpense(const QDateTime &when)
{
    bool created = false;
    const QString row = storedOrFirst(
        QStringLiteral("ZI"), QStringLiteral("ZI") + day(when) + QStringLiteral("00001"), &created);
    if (created)
        return row;
    // Unlike nextOrder, the date becomes today's while the five-digit count carries on from the
    // stored row: a stored tail of 00041 gives today's date followed by 00042.
    return QStringLiteral("ZI") + day(when) + padded(toNumber(row.right(5)) + 1, 5);
}

QString BillNumbers::drawExpenseForOrder(const QDateTime &when)
{
    bool created = false;
    const QString row = storedOrFirst(
        QStringLiteral("ZI"), QStringLiteral("ZI") + day(when) + QStringLiteral("00001"), &created);
    if (created)
        return row;
    // The stored stem is kept, its five-digit tail goes up by one and the result is written back
    // as the row.
    const QString next = row.left(row.size() - 5) + padded(toNumber(row.right(5)) + 1, 5);
    update(row, next);
    return next;
}

QString BillNumbers::drawDaily(const QString &prefix, const QDateTime &when)
{
    const QString today = prefix + day(when);
    bool created = false;
    const QString row = storedOrFirst(prefix, today + QStringLiteral("001"), &created);
    if (created)
        return row;
    // This uses the same rule as stock-in numbers: today's stem continues, while any other day
    // starts at 001.
    const QString next = stockInAfter(row, toNumber(row.right(3)), today);
    update(row, next);
    return next;
}

void BillNumbers::recordFirstLine(const QString &number)
{
    // The prefix is the number's first two characters, so sale numbers (OA) and daily prefixes are
    // ignored here.
    const QString prefix = number.left(2);
    if (prefix != QLatin1String("SA") && prefix != QLatin1String("DI") &&
        prefix != QLatin1String("ZI"))
        return;
    // Every row beginning with the prefix takes the number.
    m_db.exec(QStringLiteral("update zibiaoDanHo set DanHo=? where DanHo like ?"),
              {number, prefix + QLatin1Char('%')});
    // When no row matched, changes() is zero and the number is inserted as the prefix's first row.
    if (m_db.changes() == 0)
        m_db.exec(QStringLiteral("insert into zibiaoDanHo (DanHo) values (?)"), {number});
}

} // namespace pyt
