#pragma once

#include "db/money.h"

#include <QString>
#include <QVariant>

namespace pyt {

// A sum of stored amounts, exact to the ten-thousandth of a yuan: the sales footers show some
// totals as stored ("plain": an older figure of 0.125 stays 0.125) and others rounded to the fen.
class StoredTotal
{
public:
    static constexpr qint64 kUnitsPerYuan = 10000;

    constexpr StoredTotal() = default;
    static constexpr StoredTotal fromUnits(qint64 units) { return StoredTotal(units); }
    static constexpr StoredTotal fromMoney(Money m) { return StoredTotal(m.fen() * 100); }
    // A summed units column: null (no rows) is 0.
    static StoredTotal fromSum(const QVariant &units) { return StoredTotal(units.toLongLong()); }

    constexpr qint64 units() const { return m_units; }
    // Shortest decimal form, every stored digit kept: 19.845, 12.3, 0.
    QString plainText() const;
    // Rounded to the fen, half away from zero.
    Money rounded() const;
    // The rounded amount in its shortest decimal form: 19.85.
    QString roundedText() const { return rounded().toShortString(); }

    constexpr StoredTotal operator+(StoredTotal o) const
    {
        return StoredTotal(m_units + o.m_units);
    }
    constexpr StoredTotal operator-(StoredTotal o) const
    {
        return StoredTotal(m_units - o.m_units);
    }
    constexpr auto operator<=>(const StoredTotal &) const = default;

private:
    constexpr explicit StoredTotal(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

} // namespace pyt
