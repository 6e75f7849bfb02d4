/*
 * Reads one product's movements from KucunLiushui, ordered by cExOutdate and then ID, keeping a
 * running balance after each. It then sums the product's current stock from Sainbin so that the
 * caller can compare the two. It also turns typed text, or a product row ID, into a product code.
 */
#include "stock/stock_history.h"

#include "stock/stock_moves.h"

namespace pyt {

// Each movement's signed quantity goes into `in` when it is zero or more and into `out` as its
// absolute value otherwise, while the balance adds it signed. Example: +10 then −3 gives in 10
// with balance 10, then out 3 with balance 7. The name comes from the last movement, and is
// replaced by the product rows' max(cName) when that is not empty.
StockHistory StockHistories::of(const QString &cbiho)
{
    StockHistory h;
    h.cbiho = cbiho.trimmed();
    Statement st(m_db, QStringLiteral("select cExOutdate, lstype, DanHo, chensu, bazu, wanlin, "
                                      "cName from KucunLiushui where cbiho=? "
                                      "order by cExOutdate, ID"));
    st.bind(1, h.cbiho);
    qint64 balance = 0;
    while (st.step()) {
        HistoryRow r;
        r.when = st.text(0);
        r.kind = int(st.integer(1));
        r.kindText = stockMoveKindText(r.kind);
        r.bill = st.text(2).trimmed();
        const qint64 q = st.integer(3);
        (q >= 0 ? r.in : r.out) = q >= 0 ? q : -q;
        balance += q;
        r.balance = balance;
        r.remark = st.text(4).trimmed();
        r.user = st.text(5).trimmed();
        h.cName = st.text(6).trimmed();
        h.rows.push_back(r);
    }
    Statement now(m_db, QStringLiteral("select coalesce(sum(chensu),0), max(cName) from Sainbin "
                                       "where cbiho=?"));
    now.bind(1, h.cbiho);
    if (now.step()) {
        h.stock = now.integer(0);
        if (!now.text(1).isEmpty())
            h.cName = now.text(1).trimmed();
    }
    return h;
}

// A barcode is tried first, and the newest row holding it wins. Then an exact code is tried. When
// neither matches, the invalid QVariant converts to an empty string.
QString StockHistories::codeFor(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    QVariant code = m_db.scalar(
        QStringLiteral("select cbiho from Sainbin where barcode=? order by ID desc limit 1"),
        {text});
    if (!code.isValid())
        code =
            m_db.scalar(QStringLiteral("select cbiho from Sainbin where cbiho=? limit 1"), {text});
    return code.toString().trimmed();
}

QString StockHistories::codeOfRow(qint64 sainbinId)
{
    return m_db.scalar(QStringLiteral("select cbiho from Sainbin where ID=?"), {sainbinId})
        .toString()
        .trimmed();
}

} // namespace pyt
