#pragma once

#include "Modules/Animation/Legacy/AnimationState.h"

#include <algorithm>
#include <cstring>

// The sampling order of legacy states: higher layers first; within a layer the greater name first
// (bytes compared over the shorter length, then the longer name is the greater).
struct GreaterLayer
{
    bool operator()(const AnimationState* a, const AnimationState* b) const
    {
        if (a->GetLayer() != b->GetLayer())
            return a->GetLayer() > b->GetLayer();
        const VeltoStr& nameA = a->GetName();
        const VeltoStr& nameB = b->GetName();
        const size_t shorter = std::min(nameA.size(), nameB.size());
        const int compared = std::memcmp(nameA.c_str(), nameB.c_str(), shorter);
        if (compared != 0)
            return compared > 0;
        return nameA.size() > nameB.size();
    }
};
