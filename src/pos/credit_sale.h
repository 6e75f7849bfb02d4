#pragma once

#include "db/data_module.h"
#include "db/database.h"
#include "pos/sale_posting.h"
#include "pos/settlement.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace pyt {

// A sale on credit to a named customer: posted like a cash sale, with its own work-log row and
// a credit record in `jiandan` that the credit page lists and takes repayments against.
class CreditSale
{
public:
    CreditSale(Database &db, std::vector<Tfeitype> &cardTypes, QString shopName,
               QString currentUser);

    void setPlayer(Tplaymp3 *player, bool soundOn)
    {
        m_player = player;
        m_soundOn = soundOn;
    }

    // The settlement in credit mode: the cash settlement's checks, the credit posting, and the
    // next bill number. `customer` is the name box of the settlement dialog.
    SettlementResult settle(const SettlementRequest &request, const QString &customer);

    // The credit posting; false leaves every table and the basket as they were.
    bool AddJianfeiOUtSainbinsql(const SaleOrder &order, QStringList &aabb, Tfeitype &hh,
                                 const QString &customer);
    QString lastError() const { return m_lastError; }

    // What the credit record calls the goods: the product name, or "售" + last name + "等".
    static QString goodsText(const std::vector<BasketLine> &lines);

private:
    Database &m_db;
    std::vector<Tfeitype> &m_cardTypes;
    QString m_shopName;
    QString m_currentUser;
    QString m_lastError;
    Tplaymp3 *m_player = nullptr;
    bool m_soundOn = false;
};

} // namespace pyt
