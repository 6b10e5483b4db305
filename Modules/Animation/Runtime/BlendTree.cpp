#include "Modules/Animation/Runtime/BlendTree.h"

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Runtime/AnimationSet.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Modules/Animation/Runtime/OffsetRecordArray.h"
#include "Modules/Animation/Runtime/ValueArray.h"
#include "Runtime/Core/Math/Vector2.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kelvora
{
namespace animation
{
namespace
{
const float kBlendInvPi = 0.31830987f;

bool BlendIsOrigin(const Vector2f& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

// The float value of a parameter, when the values hold it.
bool FindBlendValue(const BlendTreeInput& input, uint32_t id, float& value)
{
    if (id == kBlendTreeNoID || input.m_ValuesConstant == nullptr || input.m_Values == nullptr)
        return false;
    const int entry = FindValueIndex(input.m_ValuesConstant, id);
    if (entry < 0)
        return false;
    const uint32_t slot = input.m_ValuesConstant->m_ValueArray[static_cast<uint32_t>(entry)].m_Index;
    if (input.m_Values->m_FloatValues.IsNull() || slot >= input.m_Values->m_FloatCount)
        return false;
    value = input.m_Values->m_FloatValues[slot];
    return true;
}

float LeafClipLength(const AnimationSet* set, uint32_t clipID)
{
    if (set == nullptr || set->m_ClipEntries == nullptr || clipID >= set->m_ClipCount)
        return 0.0f;
    AnimationClip* clip = set->m_ClipEntries[clipID].m_Clip;
    ClipMuscleConstant* constant = clip != nullptr ? clip->GetRuntimeAsset() : nullptr;
    return constant != nullptr ? constant->m_StopTime - constant->m_StartTime : 0.0f;
}

uint32_t BlendChildCountOf(const BlendTreeNodeConstant& node)
{
    return node.m_ChildIndices.IsNull() ? 0 : node.m_ChildCount;
}

// The positions of a 2D node, when it has one per child of the weights asked for.
bool Has2dData(const BlendTreeNodeConstant& node, uint32_t childCount)
{
    const Blend2dDataConstant* data = node.m_Blend2dData.Get();
    return data != nullptr && !data->m_ChildPositionArray.IsNull() && data->m_ChildCount == childCount;
}

// Freeform functions read n * n pair entries and n magnitudes or neighbour lists.
bool HasFreeformData(const Blend2dDataConstant& data, bool directional)
{
    const uint32_t n = data.m_ChildCount;
    const uint32_t pairs = n * n;
    if (data.m_ChildPairVectorArray.IsNull() || data.m_ChildPairVectorCount < pairs
        || data.m_ChildPairAvgMagInvArray.IsNull() || data.m_ChildPairAvgMagInvCount < pairs)
        return false;
    return !directional || (!data.m_ChildMagnitudeArray.IsNull() && data.m_ChildMagnitudeCount >= n);
}

// A neighbour list of child i, or none.
const MotionNeighborList* NeighboursOf(const Blend2dDataConstant& data, uint32_t i)
{
    if (data.m_ChildNeighborListArray.IsNull() || i >= data.m_ChildNeighborListCount)
        return nullptr;
    return &data.m_ChildNeighborListArray[i];
}

void FreeformDirectionalVectors(const Blend2dDataConstant& data, Vector2f* vectors, const Vector2f& p)
{
    const float length = Magnitude(p);
    for (uint32_t i = 0; i < data.m_ChildCount; ++i)
    {
        const Vector2f& position = data.m_ChildPositionArray[i];
        const float magnitude = data.m_ChildMagnitudeArray[i];
        if (BlendIsOrigin(p) || BlendIsOrigin(position))
            vectors[i] = Vector2f(0.0f, length - magnitude);
        else
        {
            const float sign = position.x * p.y - position.y * p.x < 0.0f ? -1.0f : 1.0f;
            vectors[i] = Vector2f(sign * Angle(position, p), length - magnitude);
        }
    }
}

float FreeformCartesianPair(const Blend2dDataConstant& data, const Vector2f* vectors, uint32_t i, uint32_t j)
{
    const uint32_t k = i + j * data.m_ChildCount;
    return 1.0f - Dot(vectors[i], data.m_ChildPairVectorArray[k]) * data.m_ChildPairAvgMagInvArray[k];
}

// Precompute mode of both freeform forms: the child limiting each child, or -1.
template<typename PairFunction>
void FindLimitingNeighbours(uint32_t n, int32_t* neighbours, const float* bounds, PairFunction pair)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        neighbours[i] = -1;
        float bound = bounds[i];
        for (uint32_t j = 0; j < n; ++j)
        {
            if (j == i)
                continue;
            const float h = pair(i, j);
            if (h <= 0.0f)
            {
                neighbours[i] = -1;
                break;
            }
            if (h < bound)
            {
                neighbours[i] = static_cast<int32_t>(j);
                bound = h;
            }
        }
    }
}

void NormaliseBlendWeights(float* weights, uint32_t n)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
        sum += weights[i];
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0.0f ? weights[i] / sum : 1.0f / static_cast<float>(n);
}

template<typename T>
bool CopyBlendArray(OffsetPtr<T>& pointer, uint32_t& count, const T* source, uint32_t n, memory::Allocator& allocator)
{
    count = 0;
    pointer.Set(nullptr);
    if (n == 0)
        return true;
    T* elements = static_cast<T*>(allocator.Allocate(sizeof(T) * n, alignof(T) > 4 ? alignof(T) : 4));
    if (elements == nullptr)
        return false;
    for (uint32_t i = 0; i < n; ++i)
        elements[i] = source != nullptr ? source[i] : T();
    pointer.Set(elements);
    count = n;
    return true;
}

// One empty list a child; lists cannot be copied, so they are built in place.
bool CreateNeighbourLists(Blend2dDataConstant& data, uint32_t n, memory::Allocator& allocator)
{
    if (n == 0)
        return true;
    void* block = allocator.Allocate(sizeof(MotionNeighborList) * n, 4);
    if (block == nullptr)
        return false;
    MotionNeighborList* lists = static_cast<MotionNeighborList*>(block);
    for (uint32_t i = 0; i < n; ++i)
        new (lists + i) MotionNeighborList();
    data.m_ChildNeighborListArray.Set(lists);
    data.m_ChildNeighborListCount = n;
    return true;
}

void DestroyBlend2dData(Blend2dDataConstant* data, memory::Allocator& allocator)
{
    if (data == nullptr)
        return;
    if (!data->m_ChildNeighborListArray.IsNull())
        for (uint32_t i = 0; i < data->m_ChildNeighborListCount; ++i)
            allocator.Deallocate(data->m_ChildNeighborListArray[i].m_NeighborArray);
    allocator.Deallocate(data->m_ChildNeighborListArray);
    allocator.Deallocate(data->m_ChildPairAvgMagInvArray);
    allocator.Deallocate(data->m_ChildPairVectorArray);
    allocator.Deallocate(data->m_ChildMagnitudeArray);
    allocator.Deallocate(data->m_ChildPositionArray);
    allocator.Deallocate(data);
}

// Children are followed only forwards, so damaged data cannot loop.
uint32_t MaxBlendCountOf(const BlendTreeConstant& tree, uint32_t index)
{
    const BlendTreeNodeConstant* node = tree.m_NodeArray[index].Get();
    if (node == nullptr)
        return 0;
    uint32_t count = node->IsLeaf() ? 1 : 0;
    uint32_t previous = 0;
    for (uint32_t j = 0; j < BlendChildCountOf(*node); ++j)
    {
        const uint32_t child = node->m_ChildIndices[j];
        if (child <= index || child >= tree.m_NodeCount)
            continue;
        const uint32_t childCount = MaxBlendCountOf(tree, child);
        if (node->m_BlendType != kBlend1d)
            count += childCount;
        else
        {
            count = std::max(count, previous + childCount);
            previous = childCount;
        }
    }
    return count;
}

void AppendBlendValue(dynamic_array<int>& ids, uint32_t id)
{
    if (id == kBlendTreeNoID)
        return;
    if (std::find(ids.begin(), ids.end(), static_cast<int>(id)) == ids.end())
        ids.push_back(static_cast<int>(id));
}

void AllBlendValuesOf(const BlendTreeConstant& tree, uint32_t index, dynamic_array<int>& ids)
{
    const BlendTreeNodeConstant* node = tree.m_NodeArray[index].Get();
    if (node == nullptr)
        return;
    if (node->m_BlendType == kBlendDirect)
    {
        const BlendDirectDataConstant* data = node->m_BlendDirectData.Get();
        if (data != nullptr && !data->m_ChildBlendEventIDArray.IsNull())
            for (uint32_t j = 0; j < data->m_ChildCount; ++j)
                AppendBlendValue(ids, data->m_ChildBlendEventIDArray[j]);
        return;
    }
    AppendBlendValue(ids, node->m_BlendEventID);
    if (node->m_BlendType != kBlend1d)
        AppendBlendValue(ids, node->m_BlendEventYID);
    for (uint32_t j = 0; j < BlendChildCountOf(*node); ++j)
    {
        const uint32_t child = node->m_ChildIndices[j];
        if (child > index && child < tree.m_NodeCount)
            AllBlendValuesOf(tree, child, ids);
    }
}

bool BlendTreeHasNodes(const BlendTreeConstant* tree)
{
    return tree != nullptr && !tree->m_NodeArray.IsNull() && tree->m_NodeCount != 0;
}
} // namespace

float WeightForIndex(const float* thresholds, uint32_t count, uint32_t index, float x)
{
    const float v = thresholds[index];
    if (x >= v)
    {
        if (index + 1 == count)
            return 1.0f;
        const float next = thresholds[index + 1];
        if (next < x)
            return 0.0f;
        return v - next != 0.0f ? (x - next) / (v - next) : 1.0f;
    }
    if (index == 0)
        return 1.0f;
    const float previous = thresholds[index - 1];
    if (previous > x)
        return 0.0f;
    return v - previous != 0.0f ? (x - previous) / (v - previous) : 1.0f;
}

void GetWeights1d(const Blend1dDataConstant& data, float* weights, float x)
{
    const uint32_t n = data.m_ChildThresholdArray.IsNull() ? 0 : data.m_ChildCount;
    if (n == 0)
        return;
    const float* thresholds = data.m_ChildThresholdArray.Get();
    x = std::min(std::max(x, thresholds[0]), thresholds[n - 1]);
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = WeightForIndex(thresholds, n, i, x);
}

void GetWeightsSimpleDirectional(
    const Blend2dDataConstant& data, float* weights, int32_t*, Vector2f*, float x, float y, bool)
{
    if (weights == nullptr || data.m_ChildPositionArray.IsNull())
        return;
    const uint32_t n = data.m_ChildCount;
    const Vector2f* positions = data.m_ChildPositionArray.Get();
    std::fill(weights, weights + n, 0.0f);
    if (n == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    if (n == 0)
        return;
    if (x == 0.0f && y == 0.0f)
    {
        for (uint32_t i = 0; i < n; ++i)
        {
            if (BlendIsOrigin(positions[i]))
            {
                weights[i] = 1.0f;
                return;
            }
        }
        std::fill(weights, weights + n, 1.0f / static_cast<float>(n));
        return;
    }

    int32_t centre = -1;
    int32_t a = -1;
    int32_t b = -1;
    float bestA = -100000.0f;
    float bestB = -100000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        const Vector2f& position = positions[i];
        if (BlendIsOrigin(position))
        {
            if (centre >= 0)
                return; // two centres: no weights
            centre = static_cast<int32_t>(i);
            continue;
        }
        const Vector2f d = position / Magnitude(position);
        const float dot = d.x * x + d.y * y;
        const float cross = d.x * y - d.y * x;
        if (cross > 0.0f)
        {
            if (dot > bestA)
            {
                bestA = dot;
                a = static_cast<int32_t>(i);
            }
        }
        else if (dot > bestB)
        {
            bestB = dot;
            b = static_cast<int32_t>(i);
        }
    }

    float wc = 1.0f;
    if (a >= 0 && b >= 0)
    {
        const Vector2f& pa = positions[a];
        const Vector2f& pb = positions[b];
        const float det = pb.y * pa.x - pb.x * pa.y;
        float wa = (pb.y * x - pb.x * y) / det;
        float wb = (pa.x * y - pa.y * x) / det;
        wc = 1.0f - wa - wb;
        if (wc < 0.0f)
        {
            const float sum = wa + wb;
            wa /= sum;
            wb /= sum;
            wc = 0.0f;
        }
        else if (wc > 1.0f)
        {
            wc = 1.0f;
            wa = 0.0f;
            wb = 0.0f;
        }
        weights[a] = wa;
        weights[b] = wb;
    }
    if (centre >= 0)
        weights[centre] = wc;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += wc / static_cast<float>(n);
}

float GetWeightFreeformDirectional(
    const Blend2dDataConstant& data, const Vector2f* vectors, int32_t i, int32_t j, const Vector2f& position)
{
    const uint32_t k = static_cast<uint32_t>(i) + static_cast<uint32_t>(j) * data.m_ChildCount;
    float a = data.m_ChildPairVectorArray[k].x;
    const float b = data.m_ChildPairVectorArray[k].y;
    const float m = data.m_ChildPairAvgMagInvArray[k];
    float u = vectors[i].x;
    const float w = vectors[i].y * m;
    if (BlendIsOrigin(data.m_ChildPositionArray[i]))
        a = vectors[j].x;
    else if (BlendIsOrigin(data.m_ChildPositionArray[j]))
        a = u;
    else if (a == 0.0f)
        u = 0.0f;
    else if (BlendIsOrigin(position))
        u = a;
    return 1.0f - (b * w + a * u) / (b * b + a * a);
}

void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, float* weights, int32_t* neighbours,
    Vector2f* vectors, float x, float y, bool precompute)
{
    const uint32_t n = data.m_ChildCount;
    if (n == 0 || vectors == nullptr || data.m_ChildPositionArray.IsNull() || !HasFreeformData(data, true))
        return;
    const Vector2f p(x, y);
    FreeformDirectionalVectors(data, vectors, p);
    auto pair = [&](uint32_t i, uint32_t j)
    { return GetWeightFreeformDirectional(data, vectors, static_cast<int32_t>(i), static_cast<int32_t>(j), p); };
    if (precompute)
    {
        if (neighbours == nullptr || weights == nullptr)
            return;
        // The bounds go through the weights, which precompute mode never hands back.
        for (uint32_t i = 0; i < n; ++i)
            weights[i] = 1.0f - std::fabs(vectors[i].x) * kBlendInvPi;
        FindLimitingNeighbours(n, neighbours, weights, pair);
        return;
    }
    if (weights == nullptr)
        return;
    for (uint32_t i = 0; i < n; ++i)
    {
        float weight = 1.0f - std::fabs(vectors[i].x) * kBlendInvPi;
        const MotionNeighborList* list = NeighboursOf(data, i);
        const uint32_t count = list == nullptr || list->m_NeighborArray.IsNull() ? 0 : list->m_Count;
        for (uint32_t k = 0; k < count; ++k)
        {
            const uint32_t j = list->m_NeighborArray[k];
            if (j >= n)
                continue;
            const float h = pair(i, j);
            if (h <= 0.0f)
            {
                weight = 0.0f;
                break;
            }
            weight = std::min(weight, h);
        }
        weights[i] = weight;
    }
    NormaliseBlendWeights(weights, n);
}

void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, float* weights, int32_t* neighbours,
    Vector2f* vectors, float x, float y, bool precompute)
{
    const uint32_t n = data.m_ChildCount;
    if (n == 0 || vectors == nullptr || weights == nullptr || data.m_ChildPositionArray.IsNull()
        || !HasFreeformData(data, false))
        return;
    const Vector2f p(x, y);
    for (uint32_t i = 0; i < n; ++i)
        vectors[i] = p - data.m_ChildPositionArray[i];
    auto pair = [&](uint32_t i, uint32_t j) { return FreeformCartesianPair(data, vectors, i, j); };
    if (precompute)
    {
        if (neighbours == nullptr)
            return;
        std::fill(weights, weights + n, 1.0f);
        FindLimitingNeighbours(n, neighbours, weights, pair);
        return;
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        float weight = 1.0f;
        const MotionNeighborList* list = NeighboursOf(data, i);
        const uint32_t count = list == nullptr || list->m_NeighborArray.IsNull() ? 0 : list->m_Count;
        for (uint32_t k = 0; k < count; ++k)
        {
            const uint32_t j = list->m_NeighborArray[k];
            if (j == i || j >= n)
                continue;
            const float h = pair(i, j);
            if (h < 0.0f)
            {
                weight = 0.0f;
                break;
            }
            weight = std::min(weight, h);
        }
        weights[i] = weight;
    }
    // A sum of 0 shares the weight evenly, as the directional form does.
    NormaliseBlendWeights(weights, n);
}

void GetWeightsDirect(const BlendDirectDataConstant& data, float* weights)
{
    std::fill(weights, weights + data.m_ChildCount, 0.0f);
}

void GetWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y)
{
    const uint32_t childCount = BlendChildCountOf(node);
    switch (node.m_BlendType)
    {
    case kBlend1d:
        if (node.m_Blend1dData.Get() != nullptr && node.m_Blend1dData->m_ChildCount == childCount)
            GetWeights1d(*node.m_Blend1dData, weights, x);
        break;
    case kBlendSimpleDirectional2d:
        if (Has2dData(node, childCount))
            GetWeightsSimpleDirectional(
                *node.m_Blend2dData, weights, workspace.m_NeighborIndices, workspace.m_ChildVectors, x, y, false);
        break;
    case kBlendFreeformDirectional2d:
        if (Has2dData(node, childCount))
            GetWeightsFreeformDirectional(
                *node.m_Blend2dData, weights, workspace.m_NeighborIndices, workspace.m_ChildVectors, x, y, false);
        break;
    case kBlendFreeformCartesian2d:
        if (Has2dData(node, childCount))
            GetWeightsFreeformCartesian(
                *node.m_Blend2dData, weights, workspace.m_NeighborIndices, workspace.m_ChildVectors, x, y, false);
        break;
    case kBlendDirect:
        if (node.m_BlendDirectData.Get() != nullptr && node.m_BlendDirectData->m_ChildCount <= childCount)
            GetWeightsDirect(*node.m_BlendDirectData, weights);
        break;
    default:
        break;
    }
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
    BlendTreeWorkspace& workspace, const AnimationSet* animationSet)
{
    for (uint32_t e = 0; e < output.m_MaxEntries; ++e)
        output.m_Entries[e].m_ClipID = kBlendTreeNoID;
    output.m_TreeDuration = 0.0f;
    const uint32_t nodeCount = tree.m_NodeArray.IsNull() ? 0 : std::min(tree.m_NodeCount, workspace.m_NodeCount);
    if (nodeCount == 0)
    {
        output.m_TreeDuration = 1.0f;
        return;
    }
    std::fill(workspace.m_NodeWeights, workspace.m_NodeWeights + nodeCount, 0.0f);
    workspace.m_NodeWeights[0] = 1.0f;

    uint32_t leaf = 0;
    uint32_t used = 0;
    float weightSum = 0.0f;
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        const BlendTreeNodeConstant* node = tree.m_NodeArray[i].Get();
        if (node == nullptr)
            continue;
        const float w = workspace.m_NodeWeights[i];
        if (node->IsLeaf())
        {
            if (w > 0.0f && used < output.m_MaxEntries)
            {
                BlendTreeOutputEntry& entry = output.m_Entries[used++];
                entry.m_Weight = w;
                entry.m_ClipID = node->m_ClipID;
                entry.m_TimeScale = node->LeafTimeScale();
                entry.m_Mirror = node->m_Mirror;
                entry.m_CycleOffset = node->m_CycleOffset;
                entry.m_InputIndex = leaf;
                output.m_TreeDuration += std::fabs(LeafClipLength(animationSet, node->m_ClipID) * node->m_Duration) * w;
                weightSum += w;
            }
            ++leaf;
            continue;
        }
        const uint32_t childCount = BlendChildCountOf(*node);
        if (childCount == 0)
            continue;
        if (childCount > workspace.m_NodeCount)
            continue; // more children than the workspace holds: damaged data, left unweighted
        float* childWeights = workspace.m_ChildWeights;
        // A missing parameter leaves the children unweighted.
        std::fill(childWeights, childWeights + childCount, 0.0f);
        float x = 0.0f;
        float y = 0.0f;
        switch (node->m_BlendType)
        {
        case kBlend1d:
            if (FindBlendValue(input, node->m_BlendEventID, x))
                GetWeights(*node, workspace, childWeights, x, 0.0f);
            break;
        case kBlendSimpleDirectional2d:
        case kBlendFreeformDirectional2d:
        case kBlendFreeformCartesian2d:
            if (FindBlendValue(input, node->m_BlendEventID, x) && FindBlendValue(input, node->m_BlendEventYID, y))
                GetWeights(*node, workspace, childWeights, x, y);
            break;
        case kBlendDirect:
        {
            const BlendDirectDataConstant* data = node->m_BlendDirectData.Get();
            if (data == nullptr || data->m_ChildBlendEventIDArray.IsNull())
                break;
            const uint32_t count = std::min(data->m_ChildCount, childCount);
            float sum = 0.0f;
            for (uint32_t j = 0; j < count; ++j)
            {
                float v = 0.0f;
                if (!FindBlendValue(input, data->m_ChildBlendEventIDArray[j], v))
                    v = 0.0f;
                childWeights[j] = v >= 0.0f ? v : 0.0f;
                sum += v;
            }
            if (data->m_NormalizedBlendValues && sum > 1.0f)
                for (uint32_t j = 0; j < count; ++j)
                    childWeights[j] /= sum;
            break;
        }
        default:
            break;
        }
        for (uint32_t j = 0; j < childCount; ++j)
        {
            const uint32_t child = node->m_ChildIndices[j];
            if (child < nodeCount)
                workspace.m_NodeWeights[child] = childWeights[j] * w;
        }
    }
    if (weightSum == 0.0f)
        output.m_TreeDuration = 1.0f;
    else if (weightSum < 1.0f)
        output.m_TreeDuration /= weightSum;
}

void PrecomputeFreeform(uint32_t type, Blend2dDataConstant& data, memory::Allocator& allocator)
{
    if (type != kBlendFreeformDirectional2d && type != kBlendFreeformCartesian2d)
        return;
    const uint32_t n = data.m_ChildPositionArray.IsNull() ? 0 : data.m_ChildCount;
    const bool directional = type == kBlendFreeformDirectional2d;
    if (n == 0 || !HasFreeformData(data, directional) || data.m_ChildNeighborListArray.IsNull()
        || data.m_ChildNeighborListCount < n)
        return;
    const Vector2f* positions = data.m_ChildPositionArray.Get();
    for (uint32_t i = 0; i < n; ++i)
    {
        if (directional)
            data.m_ChildMagnitudeArray[i] = Magnitude(positions[i]);
        for (uint32_t j = 0; j < n; ++j)
        {
            const uint32_t k = i + j * n;
            if (directional)
            {
                const float mi = Magnitude(positions[i]);
                const float mj = Magnitude(positions[j]);
                const float m = 2.0f / (mi + mj);
                data.m_ChildPairAvgMagInvArray[k] = m;
                float angle = 0.0f;
                if (mi != 0.0f && mj != 0.0f)
                {
                    const float sign
                        = positions[i].x * positions[j].y - positions[i].y * positions[j].x < 0.0f ? -1.0f : 1.0f;
                    angle = sign * Angle(positions[i], positions[j]);
                }
                data.m_ChildPairVectorArray[k] = Vector2f(angle, (mj - mi) * m);
            }
            else
            {
                const Vector2f pair = positions[j] - positions[i];
                data.m_ChildPairVectorArray[k] = pair;
                data.m_ChildPairAvgMagInvArray[k] = 1.0f / SqrMagnitude(pair);
            }
        }
    }

    float minX = 10000.0f;
    float minY = 10000.0f;
    float maxX = -10000.0f;
    float maxY = -10000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        minX = std::min(minX, positions[i].x);
        minY = std::min(minY, positions[i].y);
        maxX = std::max(maxX, positions[i].x);
        maxY = std::max(maxY, positions[i].y);
    }
    const float hx = (maxX - minX) * 0.5f;
    const float hy = (maxY - minY) * 0.5f;

    dynamic_array<uint8_t> marked(static_cast<size_t>(n) * n, 0, kMemTempAlloc);
    dynamic_array<float> weights(n, 0.0f, kMemTempAlloc);
    dynamic_array<int32_t> neighbours(n, -1, kMemTempAlloc);
    dynamic_array<Vector2f> vectors(n, Vector2f(0.0f, 0.0f), kMemTempAlloc);
    for (int a = 0; a <= 100; ++a)
    {
        const float ta = static_cast<float>(a) * 0.01f;
        const float x = (maxX + hx) * ta + (minX - hx) * (1.0f - ta);
        for (int b = 0; b <= 100; ++b)
        {
            const float tb = static_cast<float>(b) * 0.01f;
            const float y = (maxY + hy) * tb + (minY - hy) * (1.0f - tb);
            if (directional)
                GetWeightsFreeformDirectional(data, weights.data(), neighbours.data(), vectors.data(), x, y, true);
            else
                GetWeightsFreeformCartesian(data, weights.data(), neighbours.data(), vectors.data(), x, y, true);
            for (uint32_t i = 0; i < n; ++i)
                if (neighbours[i] >= 0)
                    marked[i * n + static_cast<uint32_t>(neighbours[i])] = 1;
        }
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        MotionNeighborList& list = data.m_ChildNeighborListArray[i];
        uint32_t count = 0;
        for (uint32_t j = 0; j < n; ++j)
            count += marked[i * n + j];
        allocator.Deallocate(list.m_NeighborArray);
        list.m_NeighborArray.Set(count != 0 ? allocator.ConstructArray<uint32_t>(count, 0u, 4) : nullptr);
        list.m_Count = list.m_NeighborArray.IsNull() ? 0 : count;
        uint32_t at = 0;
        for (uint32_t j = 0; j < n && at < list.m_Count; ++j)
            if (marked[i * n + j] != 0)
                list.m_NeighborArray[at++] = j;
    }
}

uint32_t GetMaxBlendCount(const BlendTreeConstant& tree)
{
    return BlendTreeHasNodes(&tree) ? MaxBlendCountOf(tree, 0) : 0;
}

uint32_t GetMaxBlendCount(const BlendTreeConstant& tree, const BlendTreeNodeConstant& node)
{
    for (uint32_t i = 0; BlendTreeHasNodes(&tree) && i < tree.m_NodeCount; ++i)
        if (tree.m_NodeArray[i].Get() == &node)
            return MaxBlendCountOf(tree, i);
    return node.IsLeaf() ? 1 : 0;
}

void GetAllBlendValue(const BlendTreeConstant* tree, dynamic_array<int>& ids)
{
    if (BlendTreeHasNodes(tree))
        AllBlendValuesOf(*tree, 0, ids);
}

void GetAllBlendValue(const BlendTreeConstant* tree, const BlendTreeNodeConstant& node, dynamic_array<int>& ids)
{
    for (uint32_t i = 0; BlendTreeHasNodes(tree) && i < tree->m_NodeCount; ++i)
        if (tree->m_NodeArray[i].Get() == &node)
        {
            AllBlendValuesOf(*tree, i, ids);
            return;
        }
}

BlendTreeNodeConstant* CreateBlendTreeNodeConstant(
    uint32_t clipID, float duration, bool mirror, float cycleOffset, memory::Allocator& allocator)
{
    BlendTreeNodeConstant* node = allocator.Construct<BlendTreeNodeConstant>(4);
    if (node == nullptr)
        return nullptr;
    node->m_ClipID = clipID;
    node->m_Duration = duration;
    node->m_Mirror = mirror;
    node->m_CycleOffset = cycleOffset;
    return node;
}

BlendTreeNodeConstant* CreateBlendTreeNodeConstant(uint32_t childCount, const uint32_t* childIndices,
    const uint32_t* eventIDs, bool normalized, memory::Allocator& allocator)
{
    BlendTreeNodeConstant* node = allocator.Construct<BlendTreeNodeConstant>(4);
    BlendDirectDataConstant* data = allocator.Construct<BlendDirectDataConstant>(4);
    if (node == nullptr || data == nullptr
        || !CopyBlendArray(node->m_ChildIndices, node->m_ChildCount, childIndices, childCount, allocator)
        || !CopyBlendArray(data->m_ChildBlendEventIDArray, data->m_ChildCount, eventIDs, childCount, allocator))
    {
        if (data != nullptr)
            allocator.Deallocate(data->m_ChildBlendEventIDArray);
        allocator.Deallocate(data);
        DestroyBlendTreeNodeConstant(node, allocator);
        return nullptr;
    }
    node->m_BlendType = kBlendDirect;
    data->m_NormalizedBlendValues = normalized;
    node->m_BlendDirectData.Set(data);
    return node;
}

BlendTreeNodeConstant* CreateBlendTreeNodeConstant(uint32_t eventID, uint32_t childCount, const uint32_t* childIndices,
    const float* thresholds, memory::Allocator& allocator)
{
    BlendTreeNodeConstant* node = allocator.Construct<BlendTreeNodeConstant>(4);
    Blend1dDataConstant* data = allocator.Construct<Blend1dDataConstant>(4);
    if (node == nullptr || data == nullptr
        || !CopyBlendArray(node->m_ChildIndices, node->m_ChildCount, childIndices, childCount, allocator)
        || !CopyBlendArray(data->m_ChildThresholdArray, data->m_ChildCount, thresholds, childCount, allocator))
    {
        if (data != nullptr)
            allocator.Deallocate(data->m_ChildThresholdArray);
        allocator.Deallocate(data);
        DestroyBlendTreeNodeConstant(node, allocator);
        return nullptr;
    }
    node->m_BlendType = kBlend1d;
    node->m_BlendEventID = eventID;
    node->m_Blend1dData.Set(data);
    return node;
}

BlendTreeNodeConstant* CreateBlendTreeNodeConstant(uint32_t eventX, uint32_t eventY, uint32_t type, uint32_t childCount,
    const uint32_t* childIndices, const Vector2f* positions, memory::Allocator& allocator)
{
    BlendTreeNodeConstant* node = allocator.Construct<BlendTreeNodeConstant>(4);
    Blend2dDataConstant* data = allocator.Construct<Blend2dDataConstant>(4);
    bool built = node != nullptr && data != nullptr
        && CopyBlendArray(node->m_ChildIndices, node->m_ChildCount, childIndices, childCount, allocator)
        && CopyBlendArray(data->m_ChildPositionArray, data->m_ChildCount, positions, childCount, allocator);
    const uint32_t pairs = childCount * childCount;
    if (built && type == kBlendFreeformDirectional2d)
        built = CopyBlendArray<float>(
            data->m_ChildMagnitudeArray, data->m_ChildMagnitudeCount, nullptr, childCount, allocator);
    if (built && (type == kBlendFreeformDirectional2d || type == kBlendFreeformCartesian2d))
        built = CopyBlendArray<Vector2f>(
                    data->m_ChildPairVectorArray, data->m_ChildPairVectorCount, nullptr, pairs, allocator)
            && CopyBlendArray<float>(
                data->m_ChildPairAvgMagInvArray, data->m_ChildPairAvgMagInvCount, nullptr, pairs, allocator)
            && CreateNeighbourLists(*data, childCount, allocator);
    if (!built)
    {
        DestroyBlend2dData(data, allocator);
        DestroyBlendTreeNodeConstant(node, allocator);
        return nullptr;
    }
    node->m_BlendType = type;
    node->m_BlendEventID = eventX;
    node->m_BlendEventYID = eventY;
    node->m_Blend2dData.Set(data);
    PrecomputeFreeform(type, *data, allocator);
    return node;
}

void DestroyBlendTreeNodeConstant(BlendTreeNodeConstant* node, memory::Allocator& allocator)
{
    if (node == nullptr)
        return;
    allocator.Deallocate(node->m_ChildIndices);
    if (Blend1dDataConstant* data = node->m_Blend1dData.Get())
    {
        allocator.Deallocate(data->m_ChildThresholdArray);
        allocator.Deallocate(data);
    }
    DestroyBlend2dData(node->m_Blend2dData.Get(), allocator);
    if (BlendDirectDataConstant* data = node->m_BlendDirectData.Get())
    {
        allocator.Deallocate(data->m_ChildBlendEventIDArray);
        allocator.Deallocate(data);
    }
    allocator.Deallocate(node);
}

BlendTreeConstant* CreateBlendTreeConstant(
    BlendTreeNodeConstant* const* nodes, uint32_t count, memory::Allocator& allocator)
{
    BlendTreeConstant* tree = allocator.Construct<BlendTreeConstant>(4);
    if (tree != nullptr && !SetOffsetRecordArray(tree->m_NodeArray, tree->m_NodeCount, nodes, count, allocator))
    {
        allocator.Deallocate(tree);
        return nullptr;
    }
    return tree;
}

BlendTreeConstant* CreateBlendTreeConstant(uint32_t clipID, memory::Allocator& allocator)
{
    BlendTreeNodeConstant* leaf = CreateBlendTreeNodeConstant(clipID, 1.0f, false, 0.0f, allocator);
    if (leaf == nullptr)
        return nullptr;
    BlendTreeConstant* tree = CreateBlendTreeConstant(&leaf, 1, allocator);
    if (tree == nullptr)
        DestroyBlendTreeNodeConstant(leaf, allocator);
    return tree;
}

void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& allocator)
{
    if (tree == nullptr)
        return;
    if (!tree->m_NodeArray.IsNull())
        for (uint32_t i = 0; i < tree->m_NodeCount; ++i)
            DestroyBlendTreeNodeConstant(tree->m_NodeArray[i].Get(), allocator);
    allocator.Deallocate(tree->m_NodeArray);
    allocator.Deallocate(tree);
}

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator)
{
    return allocator.Construct<BlendTreeInput>();
}

void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator)
{
    allocator.Deallocate(input);
}

BlendTreeOutput* CreateBlendTreeOutput(uint32_t maxEntries, memory::Allocator& allocator)
{
    BlendTreeOutput* output = allocator.Construct<BlendTreeOutput>();
    if (output == nullptr)
        return nullptr;
    if (maxEntries != 0)
    {
        output->m_Entries = allocator.ConstructArray<BlendTreeOutputEntry>(maxEntries, BlendTreeOutputEntry());
        if (output->m_Entries == nullptr)
        {
            allocator.Deallocate(output);
            return nullptr;
        }
    }
    output->m_MaxEntries = maxEntries;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    allocator.Deallocate(output->m_Entries);
    allocator.Deallocate(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator)
{
    BlendTreeWorkspace* workspace = allocator.Construct<BlendTreeWorkspace>();
    if (workspace == nullptr || nodeCount == 0)
        return workspace;
    workspace->m_NodeWeights = allocator.ConstructArray<float>(nodeCount, 0.0f);
    workspace->m_ChildWeights = allocator.ConstructArray<float>(nodeCount, 0.0f);
    workspace->m_NeighborIndices = allocator.ConstructArray<int32_t>(nodeCount, 0);
    workspace->m_ChildVectors = allocator.ConstructArray<Vector2f>(nodeCount, Vector2f(0.0f, 0.0f));
    if (workspace->m_NodeWeights == nullptr || workspace->m_ChildWeights == nullptr
        || workspace->m_NeighborIndices == nullptr || workspace->m_ChildVectors == nullptr)
    {
        DestroyBlendTreeWorkspace(workspace, allocator);
        return nullptr;
    }
    workspace->m_NodeCount = nodeCount;
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    allocator.Deallocate(workspace->m_NodeWeights);
    allocator.Deallocate(workspace->m_ChildWeights);
    allocator.Deallocate(workspace->m_NeighborIndices);
    allocator.Deallocate(workspace->m_ChildVectors);
    allocator.Deallocate(workspace);
}
} // namespace animation
} // namespace kelvora
