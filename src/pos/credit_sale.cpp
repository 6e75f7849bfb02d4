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
    const auto workLog = [this, &customer](Database &db, const SaleOrder &o,
                                           const PostingTotals &t) {
        const bool oneLine = t.lines.size() == 1;
        const BasketLine &last = t.lines.back();
        const QString item = oneLine ? last.cName : QStringLiteral("出售一批商品");
        const QString remark =
            oneLine ? QStringLiteral("销售商品") : QStringLiteral("出售一批商品");
        // The unit price charged, not the retail column: a wholesale line keeps 0 there.
        const double lineFigure =
            oneLine ? double(last.chensu) * (last.sijindanjain - last.cinpujian) : o.yusoft;
        db.exec(QStringLiteral("insert into yaingong(cbiho,outDanHo,ximu,liyun,danjain,"
                               "yujiaojain,sidanjain,bazu,jeiDate,wili)values "
                               "(?,?,?,?,?,?,?,?,?,?)"),
                {last.wanlin.trimmed(), o.OutDanho, item, o.yusoft - o.addsoft, lineFigure,
                 o.yusoft, -o.addsoft, remark, nowText(), m_currentUser});
        db.exec(QStringLiteral("insert into jiandan(danNAME,sanNAME,su,zigongjain,zaoDate,wili,"
                               "jianName,outDanHo,bazu,YesDenLuMi)values "
                               "(?,?,?,?,?,?,'-',?,'-',?)"),
                {customer, goodsText(t.lines), t.quantity, o.addsoft, nowText(), m_currentUser,
                 o.OutDanho, m_shopName});
    };
    SalePosting posting(m_db, m_cardTypes, m_shopName, m_currentUser);
    const bool ok = posting.post(order, aabb, hh, workLog);
    m_lastError = posting.lastError();
    return ok;
}

void CreditSale::speak(double paid, double change)
{
    if (!m_player || !m_soundOn || !m_player->has(soundFile(QStringLiteral("元"))))
        return;
    m_player->Start();
    m_player->AddAmount(numText(paid));
    if (change > 0) {
        m_player->AddFile(soundFile(QStringLiteral("应找")));
        m_player->AddAmount(numText(change));
    }
    m_player->Play();
}

SettlementResult CreditSale::settle(const SettlementRequest &request, const QString &customer)
{
    SettlementResult result;
    if (request.handler.trimmed().isEmpty()) {
        result.outcome = SettlementResult::NoHandler;
        return result;
    }
    const std::vector<BasketLine> lines = SaleBasket(m_db).lines();
    if (lines.empty())
        return result;
    for (const BasketLine &l : lines) {
        result.quantity += l.chensu;
        result.amountSum += l.saofei;
    }
    if (request.agreed == 0 || request.paid == 0) {
        result.outcome = SettlementResult::NothingPaid;
        return result;
    }

    const QString cardNumber = request.cardNumber.trimmed().left(30);
    const Tfeitype *type = cardLookup(m_db, m_cardTypes, cardNumber);
    result.due = type ? request.agreed * type->feilu / 100.0 : request.agreed;
    result.change = roundCents(request.paid - result.due);
    speak(request.paid, result.change);
    if (request.paid - result.due < -0.000001) {
        result.outcome = SettlementResult::NotEnough;
        return result;
    }

    Tfeitype card;
    card.feilu = 100;
    if (type) {
        card = *type;
        result.member = true;
    }
    card.caho = cardNumber;
    card.usfei = result.due; // the card counts what the member owes for the goods

    SaleOrder order;
    order.OutDanho = request.billNumber;
    order.adder = request.adder;
    order.binfa = request.wholesale;
    order.addsoft = request.agreed;
    order.yusoft = result.amountSum;
    order.cXiaotype = request.wholesale ? 1 : 0;
    order.ccName = request.ccName;
    result.billNumber = request.billNumber;
    if (!AddJianfeiOUtSainbinsql(order, result.receipt, card, customer.trimmed())) {
        result.outcome = SettlementResult::PostFailed;
        result.error = m_lastError;
        return result;
    }
    result.outcome = SettlementResult::Posted;
    result.card = card;
    if (!request.billNumber.isEmpty()) {
        try {
            result.billNumber = BillNumbers(m_db).advanceSale(request.billNumber, now());
        } catch (const std::exception &e) {
            result.error = QString::fromUtf8(e.what());
        }
    }
    return result;
}

} // namespace pyt
