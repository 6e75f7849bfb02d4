/*
 * Applies and logs every stock change. plan only reads: it decides which Sainbin rows a
 * product-level difference touches. spread applies those changes through changeRow, which updates
 * chensu and writes a KucunLiushui movement only when exactly one row changed. record and
 * recordRow write the movement rows themselves. Everything runs in the caller's transaction, and
 * plan throws DbError when the stock is short or the product has no row.
 */
#include "stock/stock_moves.h"

#include "db/textfmt.h"

namespace pyt {

// Any value outside the enum falls through to "不明".
QString stockMoveKindText(int kind)
{
    switch (StockMoveKind(kind)) {
    case StockMoveKind::Opening:
        return QStringLiteral("期初");
    case StockMoveKind::StockIn:
        return QStringLiteral("进货");
    case StockMoveKind::Sale:
        return QStringLiteral("销售");
    case StockMoveKind::Return:
        return QStringLiteral("退货");
    case StockMoveKind::Count:
        return QStringLiteral("盘点");
    case StockMoveKind::WriteOff:
        return QStringLiteral("报损");
    case StockMoveKind::SupplierReturn:
        return QStringLiteral("退供应商");
    }
    return QStringLiteral("不明");
}

qint64 StockMoves::stockOf(const QString &cbiho)
{
    return m_db
        .scalar(QStringLiteral("select coalesce(sum(chensu),0) from Sainbin where cbiho=?"),
                {cbiho.trimmed()})
        .toLongLong();
}

// An increase goes entirely onto the newest row by cinputdate, then ID. A decrease walks the rows
// that hold stock, oldest first, taking min(left, chensu) from each. Example: rows holding 4 and 5
// with difference −6 give {−4, −2}. Running out of rows throws, and zero returns an empty list.
std::vector<RowChange> StockMoves::plan(const QString &cbiho, qint64 difference)
{
    std::vector<RowChange> changes;
    if (difference == 0)
        return changes;
    const QString code = cbiho.trimmed();
    if (difference > 0) {
        const QVariant newest = m_db.scalar(QStringLiteral("select ID from Sainbin where cbiho=? "
                                                           "order by cinputdate desc, ID desc "
                                                           "limit 1"),
                                            {code});
        if (!newest.isValid())
            throw DbError(QStringLiteral("没有这个商品：") + code);
        changes.push_back({newest.toLongLong(), difference});
        return changes;
    }
    qint64 left = -difference;
    Statement rows(m_db, QStringLiteral("select ID, chensu from Sainbin where cbiho=? and "
                                        "chensu>0 order by cinputdate, ID"));
    rows.bind(1, code);
    while (left > 0 && rows.step()) {
        const qint64 take = std::min(left, rows.integer(1));
        changes.push_back({rows.integer(0), -take});
        left -= take;
    }
    if (left > 0)
        throw DbError(QStringLiteral("库存不够：") + code);
    return changes;
}

// The whole plan is made before any write, so a shortage throws before any row changes.
std::vector<RowChange> StockMoves::spread(const QString &cbiho, qint64 difference,
                                          StockMoveKind kind, const QString &bill,
                                          const QString &remark)
{
    const std::vector<RowChange> changes = plan(cbiho, difference);
    for (const RowChange &c : changes)
        changeRow(c.sainbinId, c.quantity, kind, bill, remark);
    return changes;
}

void StockMoves::changeRow(qint64 sainbinId, qint64 quantity, StockMoveKind kind,
                           const QString &bill, const QString &remark)
{
    m_db.exec(QStringLiteral("update Sainbin set chensu=chensu+? where ID=?"),
              {quantity, sainbinId});
    // A missing ID updates nothing, so no movement is written and the history keeps matching the
    // stock.
    if (m_db.changes() == 1)
        recordRow(sainbinId, quantity, kind, bill, remark);
}

void StockMoves::record(const QString &cbiho, qint64 sainbinId, const QString &cName,
                        qint64 quantity, StockMoveKind kind, const QString &bill,
                        const QString &remark)
{
    // A blank bill or an empty remark is stored as "-". The time comes from nowText and the user
    // from the constructor.
    m_db.exec(QStringLiteral("insert into KucunLiushui (cbiho, SainbinID, cName, lstype, DanHo, "
                             "chensu, cExOutdate, wanlin, bazu) values (?,?,?,?,?,?,?,?,?)"),
              {cbiho.trimmed(), sainbinId, cName.trimmed(), int(kind),
               bill.trimmed().isEmpty() ? QStringLiteral("-") : bill.trimmed(), quantity, nowText(),
               m_user, remark.isEmpty() ? QStringLiteral("-") : remark});
}

bool StockMoves::recordRow(qint64 sainbinId, qint64 quantity, StockMoveKind kind,
                           const QString &bill, const QString &remark)
{
    Statement row(m_db, QStringLiteral("select cbiho, cName from Sainbin where ID=?"));
    row.bind(1, sainbinId);
    if (!row.step())
        return false;
    const QString cbiho = row.text(0);
    const QString cName = row.text(1);
    // Ends the read on Sainbin before the insert that follows.
    row.reset();
    record(cbiho, sainbinId, cName, quantity, kind, bill, remark);
    return true;
}

} // namespace pyt
