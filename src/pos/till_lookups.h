#pragma once

#include "db/database.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace pyt {

// The suggestion lists of the till: up to ten entries each.
QStringList cardNumbersLike(Database &db, const QString &typed);
// Partner addresses with their contact, and contacts with their address.
std::vector<std::pair<QString, QString>> partnerAddressesLike(Database &db, const QString &typed);
std::vector<std::pair<QString, QString>> partnerContactsLike(Database &db, const QString &typed);
// Every partner name, for the name box of a credit or wholesale settlement.
QStringList partnerNames(Database &db);

} // namespace pyt
