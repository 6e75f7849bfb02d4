/*
 * Runs a cash settlement of the current sale basket. settleWith checks the handler, the basket and
 * the amounts, works out the due amount at the member card's rate and the change, speaks the
 * amounts, then hands the order and the card record to a Poster. settle supplies the Poster that
 * posts through SalePosting, while settleWith takes any Poster. After a successful posting the
 * next bill number is read back from the stored counter.
 */
#include "pos/settlement.h"

#include "db/bill_numbers.h"
#include "db/textfmt.h"
#include "pos/sale_basket.h"
#include "pos/sale_posting.h"

namespace pyt {

Settlement::Settlement(Database &db, std::vector<Tfeitype> &cardTypes, QString shopName,
                       QString currentUser)
    : m_db(db), m_cardTypes(cardTypes), m_shopName(std::move(shopName)),
      m_currentUser(std::move(currentUser))
{
}

Rate Settlement::cardRate(const QString &cardNumber)
{
    // Returns the full rate when the trimmed number matches no card type.
    const Tfeitype *type = cardLookup(m_db, m_cardTypes, cardNumber.trimmed());
    return type ? type->feilu : Rate::full();
}

void Settlement::speak(Money paid, Money change)
{
    // Nothing is spoken without a player, with sound off, or when the recording for 元 is missing.
    if (!m_player || !m_soundOn || !m_player->has(soundFile(QStringLiteral("元"))))
        return;
    m_player->Start();
    m_player->AddAmount(paid.toShortString());
    // A shortfall is not change: "应找" with a lost minus sign would mislead the cashier.
    if (change > Money()) {
        m_player->AddFile(soundFile(QStringLiteral("应找")));
        m_player->AddAmount(change.toShortString());
    }
    m_player->Play();
}

SettlementResult Settlement::settle(const SettlementRequest &request)
{
    // The error text is filled only when the posting fails.
    return settleWith(request, [this](const SaleOrder &order, QStringList &receipt, Tfeitype &card,
                                      QString *error) {
        SalePosting posting(m_db, m_cardTypes, m_shopName, m_currentUser);
        const bool ok = posting.AddOUtSainbinsql(order, receipt, card);
        if (!ok)
            *error = posting.lastError();
        return ok;
    });
}

SettlementResult Settlement::settleWith(const SettlementRequest &request, const Poster &post)
{
    SettlementResult result;
    if (request.handler.trimmed().isEmpty()) {
        result.outcome = SettlementResult::NoHandler;
        return result;
    }
    SaleBasket basket(m_db);
    const std::vector<BasketLine> lines = basket.lines();
    // An empty basket returns with the default outcome, EmptyBasket.
    if (lines.empty())
        return result;
    // Quantity and amount sum are totalled before the amount checks, so the results of later
    // failures still carry them.
    for (const BasketLine &l : lines) {
        result.quantity += l.chensu;
        result.amountSum += l.saofei;
    }
    // A negative sale would book negative income and hand out its amount as change.
    if (request.agreed.isNegative() || request.paid.isNegative() || !request.agreed.fitsColumn() ||
        !request.paid.fitsColumn()) {
        result.outcome = SettlementResult::BadAmount;
        return result;
    }
    // A zero agreed or paid amount stops here, after the negative and size checks.
    if (request.agreed.isZero() || request.paid.isZero()) {
        result.outcome = SettlementResult::NothingPaid;
        return result;
    }

    // Example: agreed 100.00 and paid 100.00 with a card whose rate makes the due 95.00 gives
    // change 5.00. Without a known card the due is the agreed amount.
    const QString cardNumber = request.cardNumber.trimmed().left(30);
    const Tfeitype *type = cardLookup(m_db, m_cardTypes, cardNumber);
    result.due = type ? type->feilu.apply(request.agreed) : request.agreed;
    result.change = request.paid - result.due;
    // The customer hears the change he gets back, which a card's discount makes larger.
    speak(request.paid, result.change);
    if (result.change.isNegative()) {
        result.outcome = SettlementResult::NotEnough;
        return result;
    }

    // Without a known card the record stays default-built apart from the number and the amount,
    // and member stays false.
    Tfeitype card;
    if (type) {
        card = *type;
        result.member = true;
    }
    card.caho = cardNumber;
    // The card is credited with what the member spent on this sale.
    card.usfei = result.due;

    SaleOrder order;
    order.OutDanho = request.billNumber;
    order.adder = request.adder;
    order.binfa = request.wholesale;
    order.addsoft = request.agreed;
    order.yusoft = result.amountSum;
    order.cXiaotype = request.wholesale ? 1 : 0;
    order.ccName = request.ccName;
    // On a failed posting the bill number to show stays the one requested.
    if (!post(order, result.receipt, card, &result.error)) {
        result.outcome = SettlementResult::PostFailed;
        result.billNumber = request.billNumber;
        return result;
    }
    result.outcome = SettlementResult::Posted;
    result.card = card;
    result.billNumber = request.billNumber;
    // The posting has advanced the counter in its own transaction; the row holds the next one.
    if (!request.billNumber.isEmpty()) {
        try {
            const QString next = BillNumbers(m_db).stored(QStringLiteral("OA"));
            if (!next.isEmpty())
                result.billNumber = next;
        } catch (const DbError &e) {
            result.error = e.message();
        }
    }
    return result;
}

} // namespace pyt
