#include "Modules/Animation/Runtime/AnimationSet.h"

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Runtime/MuscleClip.h"

#include <algorithm>

namespace kelvora
{
namespace animation
{
namespace
{
// The clip's runtime constant and its clip when both exist.
const Clip* RuntimeClipOf(const AnimationSetClip& entry)
{
    if (entry.m_Clip == nullptr)
        return nullptr;
    const ClipMuscleConstant* constant = entry.m_Clip->GetRuntimeAsset();
    return constant != nullptr && !constant->m_Clip.IsNull() ? constant->m_Clip.Get() : nullptr;
}
} // namespace

AnimationSet* CreateAnimationSet(
    uint32_t clipCount, uint32_t layerCount, uint32_t indexCount, memory::Allocator& allocator)
{
    AnimationSet* set = allocator.Construct<AnimationSet>();
    set->m_LayerCount = layerCount;
    set->m_ClipCount = clipCount;
    set->m_ClipEntries = allocator.ConstructArray<AnimationSetClip>(clipCount, AnimationSetClip());
    set->m_ControllerValueIndexCount = indexCount;
    set->m_ControllerValueIndex = allocator.ConstructArray<int32_t>(indexCount, -1);
    set->m_LayerMasks = allocator.ConstructArray<ValueArrayMask*>(layerCount, nullptr);
    return set;
}

void DestroyClipBindings(ClipBindings& bindings, memory::Allocator& allocator)
{
    int16_t** arrays[] = { &bindings.m_PositionIndex, &bindings.m_QuaternionIndex, &bindings.m_EulerIndex,
        &bindings.m_EulerOrder, &bindings.m_ScaleIndex, &bindings.m_FloatIndex, &bindings.m_IntIndex };
    for (int16_t** array : arrays)
    {
        allocator.Deallocate(*array);
        *array = nullptr;
    }
}

void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    for (uint32_t i = 0; i < set->m_LayerCount; ++i)
        DestroyValueArrayMask(set->m_LayerMasks[i], allocator);
    for (uint32_t i = 0; i < set->m_ClipCount; ++i)
        DestroyClipBindings(set->m_ClipEntries[i].m_Bindings, allocator);
    allocator.Deallocate(set->m_ClipEntries);
    allocator.Deallocate(set->m_ControllerValueIndex);
    allocator.Deallocate(set->m_LayerMasks);
    DestroyValueArrayConstant(set->m_SetValuesConstant, allocator);
    allocator.Deallocate(set);
}

AnimationSetMemory* CreateAnimationSetMemory(
    const AnimationSet* set, bool useBindingCurveCount, memory::Allocator& allocator)
{
    AnimationSetMemory* memory = allocator.Construct<AnimationSetMemory>();
    memory->m_ClipCount = set->m_ClipCount;
    memory->m_ClipMemory = allocator.ConstructArray<ClipMemory*>(set->m_ClipCount, nullptr);
    uint32_t largest = 0;
    for (uint32_t i = 0; i < set->m_ClipCount; ++i)
    {
        const Clip* clip = RuntimeClipOf(set->m_ClipEntries[i]);
        if (clip == nullptr)
            continue;
        const uint32_t count
            = useBindingCurveCount ? set->m_ClipEntries[i].m_TotalUsedOptimizedCurveCount : GetClipCurveCount(*clip);
        memory->m_ClipMemory[i] = CreateClipMemory(clip, static_cast<int32_t>(count), allocator);
        largest = std::max(largest, count);
    }
    memory->m_ClipOutput = CreateClipOutput(largest, allocator);
    return memory;
}

void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    for (uint32_t i = 0; i < memory->m_ClipCount; ++i)
        DestroyClipMemory(memory->m_ClipMemory[i], allocator);
    allocator.Deallocate(memory->m_ClipMemory);
    DestroyClipOutput(memory->m_ClipOutput, allocator);
    allocator.Deallocate(memory);
}
} // namespace animation
} // namespace kelvora
