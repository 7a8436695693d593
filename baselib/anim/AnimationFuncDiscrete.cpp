/*
 * Gives the key value in force at a time, with no blending between keys.
 */
#include "baselib/anim/AnimationFuncDiscrete.h"

namespace zolib2 {

int AnimationFuncDiscrete::valueAt(int ms)
{
    findInterval(ms);
    if (values_.empty() || !isInnerInterval())
        return edgeValue();
    return values_[std::size_t(interval_)];
}

} // namespace zolib2
