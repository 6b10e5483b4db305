#pragma once

#include "Modules/Animation/Runtime/BlendTreeConstant.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

struct Vector2f;

// Blend trees turn the current parameter values into one weight per leaf clip and the tree's
// length. Evaluation allocates nothing: node weights go to a workspace, leaves to an output sized
// when the state machine was set up.
namespace kelvora
{
struct ValueArray;
struct ValueArrayConstant;

namespace animation
{
struct AnimationSet;

struct BlendTreeInput
{
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    const ValueArray* m_Values = nullptr;
};

struct BlendTreeOutputEntry
{
    float m_Weight = 0.0f;
    uint32_t m_ClipID = 0; // kBlendTreeNoID ends the used entries
    float m_TimeScale = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    // The leaf's position among all leaves in node order: its input in the state's mixer.
    uint32_t m_InputIndex = 0;
};

struct BlendTreeOutput
{
    BlendTreeOutputEntry* m_Entries = nullptr;
    uint32_t m_MaxEntries = 0;
    float m_TreeDuration = 0.0f;
};

struct BlendTreeWorkspace
{
    uint32_t m_NodeCount = 0;
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    int32_t* m_NeighborIndices = nullptr;
    Vector2f* m_ChildVectors = nullptr;
};

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
    BlendTreeWorkspace& workspace, const AnimationSet* animationSet);

void GetWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y);
void GetWeights1d(const Blend1dDataConstant& data, float* weights, float x);
float WeightForIndex(const float* thresholds, uint32_t count, uint32_t index, float x);
void GetWeightsSimpleDirectional(const Blend2dDataConstant& data, float* weights, int32_t* neighbours,
    Vector2f* vectors, float x, float y, bool precompute);
void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, float* weights, int32_t* neighbours,
    Vector2f* vectors, float x, float y, bool precompute);
void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, float* weights, int32_t* neighbours,
    Vector2f* vectors, float x, float y, bool precompute);
float GetWeightFreeformDirectional(
    const Blend2dDataConstant& data, const Vector2f* vectors, int32_t i, int32_t j, const Vector2f& position);
void GetWeightsDirect(const BlendDirectDataConstant& data, float* weights);
// Pair data and neighbour lists of a freeform node (types 2 and 3) from its positions.
void PrecomputeFreeform(uint32_t type, Blend2dDataConstant& data, memory::Allocator& allocator);

// The most leaves the tree (or the subtree under node) weights at once.
uint32_t GetMaxBlendCount(const BlendTreeConstant& tree);
uint32_t GetMaxBlendCount(const BlendTreeConstant& tree, const BlendTreeNodeConstant& node);
// The parameter ids the tree reads, each once, in walking order.
void GetAllBlendValue(const BlendTreeConstant* tree, dynamic_array<int>& ids);
void GetAllBlendValue(const BlendTreeConstant* tree, const BlendTreeNodeConstant& node, dynamic_array<int>& ids);

// Builders: a leaf, a direct node, a 1D node and a 2D node. Null when memory runs out.
BlendTreeNodeConstant* CreateBlendTreeNodeConstant(
    uint32_t clipID, float duration, bool mirror, float cycleOffset, memory::Allocator& allocator);
BlendTreeNodeConstant* CreateBlendTreeNodeConstant(uint32_t childCount, const uint32_t* childIndices,
    const uint32_t* eventIDs, bool normalized, memory::Allocator& allocator);
BlendTreeNodeConstant* CreateBlendTreeNodeConstant(uint32_t eventID, uint32_t childCount, const uint32_t* childIndices,
    const float* thresholds, memory::Allocator& allocator);
BlendTreeNodeConstant* CreateBlendTreeNodeConstant(uint32_t eventX, uint32_t eventY, uint32_t type, uint32_t childCount,
    const uint32_t* childIndices, const Vector2f* positions, memory::Allocator& allocator);
void DestroyBlendTreeNodeConstant(BlendTreeNodeConstant* node, memory::Allocator& allocator);

BlendTreeConstant* CreateBlendTreeConstant(
    BlendTreeNodeConstant* const* nodes, uint32_t count, memory::Allocator& allocator);
// A tree of one leaf of duration 1.
BlendTreeConstant* CreateBlendTreeConstant(uint32_t clipID, memory::Allocator& allocator);
void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& allocator);

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator);
BlendTreeOutput* CreateBlendTreeOutput(uint32_t maxEntries, memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);
} // namespace animation
} // namespace kelvora
