#pragma once
#include "game/session/MoneyType.h"

// Who holds the currencies (the session controller).
class ICurrency {
public:
    virtual ~ICurrency() = default;

    // The level's gain (sessionMoneys) or the total of a currency; 0 for an unknown type.
    virtual int GetMoneys(bool sessionMoneys, MoneyType type) const = 0;
    // Changes the total and the level's gain; the label counts over animateTime s when it is > 0.
    virtual void AddMoneys(int value, MoneyType type, float animateTime) = 0;
    virtual void RemoveMoneys(int value, MoneyType type, float animateTime) = 0;
};
