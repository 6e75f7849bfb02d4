#include "people/card_level.h"

namespace pyt {

double levelThreshold(const Tfeitype &type, bool turnoverCard)
{
    return turnoverCard ? type.usfei : double(type.jinfen);
}

const Tfeitype *cardLevel(const std::vector<Tfeitype> &cardTypes, const Tfeitype &card)
{
    const double stored = card.xiaotype ? card.Oldusfei : double(card.Oldjinfen);
    const Tfeitype *kept = nullptr;
    for (const Tfeitype &type : cardTypes) {
        if (type.xiaotype != card.xiaotype)
            continue;
        const double threshold = levelThreshold(type, card.xiaotype);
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
