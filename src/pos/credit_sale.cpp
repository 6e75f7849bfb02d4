/*
 * Wraps the shared sale posting and settlement for credit sales. settle builds a Settlement and
 * hands it a callback that runs AddJianfeiOUtSainbinsql, which in turn passes SalePosting a
 * work-log step writing one yaingong row and one jiandan credit row. The posting's error is kept
 * in m_lastError and copied into the settlement's error when posting fails. The database and card
 * types are held by reference, so both must outlive this object.
 */
#include "pos/credit_sale.h"

#include "db/bill_numbers.h"
#include "db/textfmt.h"
#include "pos/sale_basket.h"

namespace pyt {

CreditSale::CreditSale(Database &db, std::vector<Tfeitype> &cardTypes, QString shopName,
                       QString currentUser)
    : m_db(db), m_cardTypes(cardTypes), m_shopName(std::move(shopName)),
      m_currentUser(std::move(currentUser))
{
}

// Example: a single line named "茶杯 " gives "茶杯"; lines A then B give "售B等"; an empty basket gives
// an empty string.
QString CreditSale::goodsText(const std::vector<BasketLine> &lines)
{
    if (lines.empty())
        return QString();
    if (lines.size() == 1)
        return lines.front().cName.trimmed();
    return QStringLiteral("售") + lines.back().cName.trimmed() + QStringLiteral("等");
}

bool CreditSale::AddJianfeiOUtSainbinsql(const SaleOrder &order, QStringList &aabb, Tfeitype &hh,
                                         const QString &customer)
{
    // The step captures `customer` by reference and is only handed to post below; post calls it
    // with the order and the posting's totals.
    const auto workLog = [this, &customer](Database &db, const SaleOrder &o,
                                           const PostingTotals &t) {
        const bool oneLine = t.lines.size() == 1;
        // Reads the last basket line, so the totals are expected to hold at least one line; with
        // exactly one line the row names that product, otherwise a fixed batch text.
        const BasketLine &last = t.lines.back();
        const QString item = oneLine ? last.cName : QStringLiteral("出售一批商品");
        const QString remark =
            oneLine ? QStringLiteral("销售商品") : QStringLiteral("出售一批商品");
        // The unit price charged, not the retail column: a wholesale line keeps 0 there.
        const Money lineFigure =
            oneLine ? (last.sijindanjain - last.cinpujian) * last.chensu : o.yusoft;
        // The credit and the work log count what the customer owes after his card's rate.
        db.exec(QStringLiteral("insert into yaingong(cbiho,outDanHo,ximu,liyun,danjain,"
                               "yujiaojain,sidanjain,bazu,jeiDate,wili)values "
                               "(?,?,?,?,?,?,?,?,?,?)"),
                {last.wanlin.trimmed(), o.OutDanho, item, (o.yusoft - t.received).toSql(),
                 lineFigure.toSql(), o.yusoft.toSql(), (-t.received).toSql(), remark, nowText(),
                 m_currentUser});
        // The credit row stores the customer, goodsText of the lines, the quantity and the amount
        // received, with jianName and bazu fixed to "-".
        db.exec(QStringLiteral("insert into jiandan(danNAME,sanNAME,su,zigongjain,zaoDate,wili,"
                               "jianName,outDanHo,bazu,YesDenLuMi)values "
                               "(?,?,?,?,?,?,'-',?,'-',?)"),
                {customer, goodsText(t.lines), t.quantity, t.received.toSql(), nowText(),
                 m_currentUser, o.OutDanho, m_shopName});
    };
    // A fresh posting per call; m_lastError is overwritten after every call, so it only ever
    // reflects the latest posting.
    SalePosting posting(m_db, m_cardTypes, m_shopName, m_currentUser);
    const bool ok = posting.post(order, aabb, hh, workLog);
    m_lastError = posting.lastError();
    return ok;
}

SettlementResult CreditSale::settle(const SettlementRequest &request, const QString &customer)
{
    Settlement settlement(m_db, m_cardTypes, m_shopName, m_currentUser);
    settlement.setPlayer(m_player, m_soundOn);
    // The callback writes through `error` without a null check, so Settlement must always pass a
    // valid pointer.
    return settlement.settleWith(request, [this, &customer](const SaleOrder &order,
                                                            QStringList &receipt, Tfeitype &card,
                                                            QString *error) {
        // The customer name is trimmed here as well as by the dialog code, so a padded name never
        // reaches the credit record.
        const bool ok = AddJianfeiOUtSainbinsql(order, receipt, card, customer.trimmed());
        if (!ok)
            *error = m_lastError;
        return ok;
    });
}

} // namespace pyt
