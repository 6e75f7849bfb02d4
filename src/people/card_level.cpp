/*
 * Finds the card type a member card has reached with its stored totals. For example, with
 * thresholds 0, 100 and 500 and a stored total of 300, the walk passes 0 and 100, stops at 500 and
 * keeps 100.
 */
#include "people/card_level.h"

namespace pyt {

qint64 levelThreshold(const Tfeitype &type, bool turnoverCard)
{
    return turnoverCard ? type.usfei.fen() : qint64(type.jinfen);
}

const Tfeitype *cardLevel(const std::vector<Tfeitype> &cardTypes, const Tfeitype &card)
{
    const qint64 stored = card.xiaotype ? card.Oldusfei.fen() : qint64(card.Oldjinfen);
    const Tfeitype *kept = nullptr;
    for (const Tfeitype &type : cardTypes) {
        if (type.xiaotype != card.xiaotype)
            continue;
        const qint64 threshold = levelThreshold(type, card.xiaotype);
        // Stopping here relies on types of the same kind being in ascending threshold order.
        if (threshold > stored)
            break;
        if (!kept || threshold > levelThreshold(*kept, card.xiaotype))
            kept = &type;
    }
    if (!kept)
        return nullptr;
    for (const Tfeitype &own : cardTypes) {
        if (own.ctype == card.Oldctype && own.xiaotype == card.xiaotype &&
            levelThreshold(own, card.xiaotype) >= levelThreshold(*kept, card.xiaotype))
            return &own;
    }
    return kept;
}

} // namespace pyt
