#pragma once
// Helpers the concrete effects and masks share: the setter path and sane reaches from file values.
#include "engine/effects/dtp_effect_shape.h"

#include <algorithm>
#include <cmath>

namespace effectparams {

// A setter's common path: nothing when the value is the same; else the old area is repainted first
// when the value changes the effect's reach, the value is stored and the effect's Changed runs.
template <class T> void SetParam(TdtpEffect& effect, T& field, T value, bool changesReach = false)
{
    if (value == field)
        return;
    if (changesReach)
        effect.InvalidateShape();
    field = value;
    effect.Changed();
}

// A distance in mm a margin grows by: not finite or negative counts 0, and nothing reaches beyond
// the farthest margin, so that sums of reaches stay finite.
inline float Reach(double mm)
{
    if (!(mm > 0))
        return 0;
    return float(std::min(mm, double(kMaxDrawMargin)));
}

// Adds reach to all four margins.
inline void GrowMargins(TdtpMargins& margins, float reach)
{
    margins.Left += reach;
    margins.Top += reach;
    margins.Right += reach;
    margins.Bottom += reach;
}

} // namespace effectparams
