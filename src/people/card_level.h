#pragma once

#include "db/data_module.h"

#include <vector>

namespace pyt {

// The card type a member card has reached with its stored totals (`Oldusfei` for a turnover
// card, `Oldjinfen` for a points card), or nullptr when it reaches none.
//
// The types are walked in table order; only types of the card's own kind take part, so a points
// card never turns into a turnover card because a turnover type asks for a single point. The walk
// stops at the first type whose threshold is above the stored total; of the types passed, the one
// with the highest threshold wins, the earlier one on a tie. A card never steps down: when its
// own type (`Oldctype`) asks as much as the type reached, its own type is the answer.
const Tfeitype *cardLevel(const std::vector<Tfeitype> &cardTypes, const Tfeitype &card);

// The threshold of a type that counts for a card of the given kind: fen of turnover, or points.
qint64 levelThreshold(const Tfeitype &type, bool turnoverCard);

} // namespace pyt
