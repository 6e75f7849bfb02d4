#pragma once

#include "db/data_module.h"
#include "db/database.h"
#include "pos/sale_posting.h"
#include "pos/spoken_amounts.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace pyt {

// What the settlement dialog and the sale screen hand over for one cash settlement.
struct SettlementRequest
{
    QString handler; // "经手人"
    QString cardNumber;
    Money agreed; // "成交金额"
    Money paid;   // "已交金额"
    QString billNumber;
    QString adder;
    QString ccName;
    bool wholesale = false;
};

struct SettlementResult
{
    // BadAmount: a negative amount, or one beyond what the columns keep; nothing is posted.
    enum Outcome { NoHandler, EmptyBasket, NothingPaid, BadAmount, NotEnough, PostFailed, Posted };
    Outcome outcome = EmptyBasket;
    Money due;    // agreed, after the card's rate, to the fen
    Money change; // paid - due
    qint64 quantity = 0;
    Money amountSum;
    bool member = false;
    Tfeitype card; // the card record as posted (a new level's record after a level change)
    QStringList receipt;
    QString billNumber; // the number to show next
    QString error;      // why the posting or the bill number failed
};

// A cash settlement: checks the payment, speaks it, posts the sale and moves the bill number on.
class Settlement
{
public:
    Settlement(Database &db, std::vector<Tfeitype> &cardTypes, QString shopName,
               QString currentUser);

    // Spoken amounts go to this player when the sound flag is on and the recordings exist.
    void setPlayer(Tplaymp3 *player, bool soundOn)
    {
        m_player = player;
        m_soundOn = soundOn;
    }

    SettlementResult settle(const SettlementRequest &request);

    // Posts the basket; false with the reason in `error` leaves every table as it was.
    using Poster = std::function<bool(const SaleOrder &order, QStringList &receipt, Tfeitype &card,
                                      QString *error)>;
    // The checks, the spoken amounts and the next bill number around any posting of the basket.
    SettlementResult settleWith(const SettlementRequest &request, const Poster &post);

    // The rate a typed card number gives (100 without a known card).
    Rate cardRate(const QString &cardNumber);

private:
    void speak(Money paid, Money change);

    Database &m_db;
    std::vector<Tfeitype> &m_cardTypes;
    QString m_shopName;
    QString m_currentUser;
    Tplaymp3 *m_player = nullptr;
    bool m_soundOn = false;
};

} // namespace pyt
