#pragma once

#include "Modules/Animation/Legacy/AnimationState.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Whether a state takes part in the blend of property curveIndex when no mask says so: it is used,
// blends (not additive) and has a curve for the property.
inline bool TakesPartInBlend(AnimationState& state, std::size_t curveIndex)
{
    AnimationState::Curve* table = state.GetCurves();
    return state.ShouldUse() && table != nullptr && table[curveIndex] != nullptr
        && state.GetBlendMode() == AnimationState::kBlend;
}

// The weight of each state for one bound property, over states in sampling order. With kUseMask a
// state takes part when its bit of mask is set; otherwise when it is used, blends (not additive) and
// has a curve for the property. Layers take weight from the top down: a layer group whose weights
// add to 1 or more takes everything, one adding to 0.6 leaves 0.4 to those below. The result is
// normalised to add up to 1, or is all 0.
template<bool kUseMask>
void CalculateWeights(AnimationState* const* states, int count, int curveIndex, float* weights, uint32_t mask)
{
    const int kStackGroups = 64;
    float stackSums[kStackGroups];
    int stackGroups[kStackGroups];
    std::vector<float> heapSums;
    std::vector<int> heapGroups;
    float* groupSums = stackSums;
    int* groupOf = stackGroups;
    if (count > kStackGroups)
    {
        heapSums.resize(count);
        heapGroups.resize(count);
        groupSums = heapSums.data();
        groupOf = heapGroups.data();
    }
    int group = 0;
    for (int i = 0; i < count; ++i)
    {
        groupSums[i] = 0.0f;
        groupOf[i] = -1;
    }
    for (int i = 0; i < count; ++i)
    {
        const AnimationState& state = *states[i];
        bool takesPart;
        if (kUseMask)
            takesPart = ((mask >> i) & 1u) != 0;
        else
            takesPart = TakesPartInBlend(*states[i], static_cast<std::size_t>(curveIndex));
        if (!takesPart)
        {
            weights[i] = 0.0f;
            continue;
        }
        // Compared with the state just before in the list, whether it takes part or not.
        if (i > 0 && states[i - 1]->GetLayer() != state.GetLayer())
            ++group;
        weights[i] = state.GetWeight();
        groupOf[i] = group;
        groupSums[group] += weights[i];
    }
    float factors[kStackGroups];
    std::vector<float> heapFactors;
    float* groupFactors = factors;
    if (group + 1 > kStackGroups)
    {
        heapFactors.resize(group + 1);
        groupFactors = heapFactors.data();
    }
    float remaining = 1.0f;
    for (int g = 0; g <= group && g < count; ++g)
    {
        groupFactors[g] = remaining / std::max(groupSums[g], 1.0f);
        remaining = remaining - remaining * groupSums[g];
        if (remaining <= 0.0f)
            remaining = 0.0f;
    }
    float total = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        if (groupOf[i] < 0)
            continue;
        weights[i] *= groupFactors[groupOf[i]];
        total += weights[i];
    }
    for (int i = 0; i < count; ++i)
        weights[i] = total > 1e-4f ? weights[i] / total : 0.0f;
}
