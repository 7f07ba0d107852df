#pragma once
// The common shape of effect parameter setters: store and announce only a real change.
#include "engine/effects/dtp_effect.h"

template <class T> void SetEffectValue(TdtpEffect& effect, T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    effect.Changed();
}
