#pragma once

#include "Modules/Animation/Runtime/Clip.h"
#include "Modules/Animation/Runtime/ValueArray.h"

#include <cstdint>

class AnimationClip;

// The table of clips one controller (or a single sampled clip) plays: per clip, which of its
// curves feeds which slot of the shared value layout, plus the per-Animator sampling memory.
namespace kelvora
{
namespace animation
{
// Per slot of each kind, the first clip curve that feeds it, or -1; the Euler order array holds
// the rotation order of an Euler-bound rotation slot (0 by default).
struct ClipBindings
{
    int16_t* m_PositionIndex = nullptr;
    int16_t* m_QuaternionIndex = nullptr;
    int16_t* m_EulerIndex = nullptr;
    int16_t* m_EulerOrder = nullptr;
    int16_t* m_ScaleIndex = nullptr;
    int16_t* m_FloatIndex = nullptr;
    int16_t* m_IntIndex = nullptr;
    // The clip's object-reference table that int curves index into, and its entries.
    const uint8_t* m_IntegerRemap = nullptr;
    uint32_t m_IntegerRemapCount = 0;
};

struct AnimationSetClip
{
    AnimationClip* m_Clip = nullptr;
    uint32_t m_TotalUsedOptimizedCurveCount = 0;
    ClipBindings m_Bindings;
};

struct AnimationSet
{
    uint32_t m_LayerCount = 0;
    uint32_t m_ClipCount = 0;
    AnimationSetClip* m_ClipEntries = nullptr;
    uint32_t m_ControllerValueIndexCount = 0;
    int32_t* m_ControllerValueIndex = nullptr;
    ValueArrayConstant* m_SetValuesConstant = nullptr;
    ValueArrayMask** m_LayerMasks = nullptr;
    int32_t m_GravityWeightIndex = -1;
    int32_t m_IntegerRemapStride = -1;
    bool m_HasMotionCurves = false;
};

struct AnimationSetMemory
{
    uint32_t m_ClipCount = 0;
    ClipMemory** m_ClipMemory = nullptr;
    ClipOutput* m_ClipOutput = nullptr;
};

AnimationSet* CreateAnimationSet(
    uint32_t clipCount, uint32_t layerCount, uint32_t indexCount, memory::Allocator& allocator);
void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator);
// Frees the seven index arrays of one clip entry.
void DestroyClipBindings(ClipBindings& bindings, memory::Allocator& allocator);
AnimationSetMemory* CreateAnimationSetMemory(
    const AnimationSet* set, bool useBindingCurveCount, memory::Allocator& allocator);
void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& allocator);
} // namespace animation
} // namespace kelvora
