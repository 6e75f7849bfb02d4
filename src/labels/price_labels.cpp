/*
 * Flips the print tick of product rows in Sainbin and turns the ticked rows of a caller's list
 * statement into price-label texts. texts reads each row into a column map, filters it, and
 * repeats that row's priceLabelText once per piece in stock.
 */
#include "labels/price_labels.h"

#include "labels/label_text.h"

#include <QVariantMap>

namespace pyt {

bool PriceLabels::toggleTick(qint64 productId)
{
    // A null tick counts as unticked, so it becomes 1; any other value becomes 0.
    m_db.exec(QStringLiteral("update Sainbin set yesprn=case when ifnull(yesprn,0)=0 then 1 "
                             "else 0 end where ID=?"),
              {productId});
    return m_db.scalar(QStringLiteral("select yesprn from Sainbin where ID=?"), {productId})
               .toLongLong() != 0;
}

QStringList PriceLabels::texts(const QString &listSql, const QVariantList &params,
                               const QStringList &templateLines)
{
    QStringList out;
    Statement st(m_db, listSql);
    st.bindAll(params);
    const int columns = st.columnCount();
    while (st.step()) {
        QVariantMap row;
        for (int c = 0; c < columns; ++c)
            row.insert(st.columnName(c), st.value(c));
        // Column names are matched without regard to case; an absent column gives a null value,
        // which the checks below treat as unticked, empty or zero stock.
        auto field = [&row](const char *name) {
            for (auto it = row.constBegin(); it != row.constEnd(); ++it)
                if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return it.value();
            return QVariant();
        };
        const QVariant tick = field("yesprn");
        if (tick.isNull() || tick.toLongLong() == 0)
            continue;
        const QString barcode = field("barcode").toString().trimmed();
        if (barcode.isEmpty() || barcode[0] < QLatin1Char('0') || barcode[0] > QLatin1Char('9'))
            continue;
        const qint64 stock = field("chensu").toLongLong();
        // Stock of 0, a negative count or 20 and above prints nothing; 3 in stock adds the same
        // text three times.
        if (stock < 1 || stock >= kMaxStock)
            continue;
        const QString text = priceLabelText(row, templateLines);
        for (qint64 i = 0; i < stock; ++i)
            out << text;
    }
    return out;
}

} // namespace pyt
