#include "Modules/Animation/Binding/AnimationSetBindings.h"

#include "Modules/Animation/Runtime/ControllerConstant.h"

#include "Modules/Animation/Binding/GenericBinding.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Humanoid/Skeleton.h"
#include "Modules/Animation/Runtime/AnimationSet.h"
#include "Modules/Animation/Runtime/ClipRootMotion.h"
#include "Modules/Animation/Runtime/Keywords.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Modules/Animation/Runtime/ValueArray.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace VeltoEngine
{
namespace Animation
{
namespace
{
using kelvora::animation::AnimationSet;
using kelvora::animation::ClipBindings;
using kelvora::animation::ClipMuscleConstant;

enum ConstantState
{
    kNotSeen = 0,
    kConstantInEveryClip = 2,
    kAnimated = 3
};

struct BoundIndex
{
    uint32_t valueType = kelvora::kLastType;
    int32_t slot = -1;
    int state = kNotSeen;
    float values[4] = {};
};

struct StrictBindingHash
{
    size_t operator()(const GenericBinding& b) const
    {
        size_t h = b.path;
        for (uint32_t part : { b.attribute, static_cast<uint32_t>(b.script), uint32_t(b.classID),
                 uint32_t(b.customType), uint32_t(b.isPPtrCurve) })
            h = h * 1000003u ^ part;
        return h;
    }
};
struct StrictBindingEqual
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const { return GenericBindingStrictEqual(a, b); }
};

typedef std::pair<GenericBinding, BoundIndex> MergedBinding;

const kelvora::animation::Clip* RuntimeClipOf(AnimationClip* clip)
{
    if (clip == nullptr)
        return nullptr;
    const ClipMuscleConstant* constant = clip->GetRuntimeAsset();
    return constant != nullptr && !constant->m_Clip.IsNull() ? constant->m_Clip.Get() : nullptr;
}

uint32_t NonConstantCurveCount(const kelvora::animation::Clip& clip)
{
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount;
}

bool IsRotationKind(uint32_t attribute)
{
    return attribute == kBindTransformRotation || attribute == kBindTransformEulerAngles;
}

// Animated before constant, transforms first, float curves before references, then by names.
bool BindingSort(const MergedBinding& left, const MergedBinding& right)
{
    const GenericBinding& a = left.first;
    const GenericBinding& b = right.first;
    if (left.second.state != right.second.state)
        return left.second.state > right.second.state;
    const int classA = a.classID == 4 ? -1 : a.classID;
    const int classB = b.classID == 4 ? -1 : b.classID;
    if (classA != classB)
        return classA < classB;
    if (a.classID == 4)
    {
        if (a.attribute == b.attribute || (IsRotationKind(a.attribute) && IsRotationKind(b.attribute)))
        {
            if (a.path != b.path)
                return a.path < b.path;
        }
        else
        {
            return AttributeForComparison(a) < AttributeForComparison(b);
        }
    }
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script != b.script)
        return a.script < b.script;
    return AttributeForComparison(a) < AttributeForComparison(b);
}

int16_t* MakeIndexArray(uint32_t count, int16_t value, kelvora::memory::Allocator& allocator)
{
    return allocator.ConstructArray<int16_t>(count, value);
}

template<typename T>
T* CopyToAllocator(const std::vector<T>& items, kelvora::memory::Allocator& allocator)
{
    if (items.empty())
        return nullptr;
    T* copy = static_cast<T*>(allocator.Allocate(sizeof(T) * items.size(), alignof(T)));
    std::copy(items.begin(), items.end(), copy);
    return copy;
}
} // namespace

AnimationSetBindings* CreateAnimationSetBindings(const dynamic_array<AnimationClip*>& clips, int layerCount,
    const kelvora::ValueArrayConstant* controllerValues, kelvora::memory::Allocator& allocator)
{
    const uint32_t clipCount = clips.size();
    AnimationSet* set = kelvora::animation::CreateAnimationSet(clipCount, static_cast<uint32_t>(layerCount),
        controllerValues != nullptr ? controllerValues->m_Count : 0, allocator);
    set->m_IntegerRemapStride = static_cast<int32_t>(sizeof(PPtr<Object>));
    for (uint32_t i = 0; i < clipCount; ++i)
    {
        set->m_ClipEntries[i].m_Clip = clips[i];
        if (RuntimeClipOf(clips[i]) != nullptr)
            set->m_HasMotionCurves = set->m_HasMotionCurves || HasMotionCurves(*clips[i]->GetRuntimeAsset());
    }

    // Merge every clip's bindings, following whether their curves are constant in every clip.
    std::unordered_map<GenericBinding, BoundIndex, StrictBindingHash, StrictBindingEqual> merged;
    for (uint32_t i = 0; i < clipCount; ++i)
    {
        const kelvora::animation::Clip* runtime = RuntimeClipOf(clips[i]);
        if (runtime == nullptr)
            continue;
        const uint32_t animatedCurves = NonConstantCurveCount(*runtime);
        const float* constants = runtime->m_ConstantClip.data.Get();
        uint32_t c = 0;
        for (const GenericBinding& binding : clips[i]->GetBindingConstant().genericBindings)
        {
            BoundIndex& bound = merged[binding];
            const int count = GetCurveCountForBinding(binding);
            if (c < animatedCurves || !DoesBindingSupportConstantCurveOptimization(binding))
            {
                bound.state = kAnimated;
            }
            else if (bound.state == kNotSeen)
            {
                bound.state = kConstantInEveryClip;
                std::memcpy(bound.values, constants + (c - animatedCurves), sizeof(float) * size_t(count));
            }
            else if (bound.state == kConstantInEveryClip
                && std::memcmp(bound.values, constants + (c - animatedCurves), sizeof(float) * size_t(count)) != 0)
            {
                bound.state = kAnimated;
            }
            c += static_cast<uint32_t>(count);
        }
    }

    std::vector<MergedBinding> sorted(merged.begin(), merged.end());
    std::sort(sorted.begin(), sorted.end(), &BindingSort);

    // Slots per kind, in sorted order.
    uint32_t positions = 0, rotations = 0, scales = 0, floats = 0, ints = 0;
    for (MergedBinding& entry : sorted)
    {
        const GenericBinding& binding = entry.first;
        BoundIndex& bound = entry.second;
        bound.valueType = kelvora::kLastType;
        bound.slot = -1;
        if (binding.classID == 4)
        {
            if (binding.attribute == kBindTransformPosition)
            {
                bound.valueType = kelvora::kPositionType;
                bound.slot = int32_t(positions++);
            }
            else if (IsRotationKind(binding.attribute))
            {
                bound.valueType = kelvora::kQuaternionType;
                bound.slot = int32_t(rotations++);
            }
            else if (binding.attribute == kBindTransformScale)
            {
                bound.valueType = kelvora::kScaleType;
                bound.slot = int32_t(scales++);
            }
        }
        else if (IsPPtrAnimation(binding))
        {
            bound.valueType = kelvora::kInt32Type;
            bound.slot = int32_t(ints++);
        }
        else if (!IsMuscleBinding(binding))
        {
            bound.valueType = kelvora::kFloatType;
            bound.slot = int32_t(floats++);
        }
        merged[binding] = bound;
    }

    // The binding lists, in sorted order.
    std::vector<GenericBinding> genericBindings, pptrBindings;
    std::vector<TransformBinding> transformBindings;
    std::vector<float> constantValues;
    int animatedTransforms = 0;
    for (const MergedBinding& entry : sorted)
    {
        const GenericBinding& binding = entry.first;
        if (binding.classID == 4)
        {
            // A transform binding of no known kind has no slot: left in the layout, it would be
            // a quaternion value that no clip's rotation map covers.
            if (entry.second.valueType == kelvora::kLastType)
                continue;
            transformBindings.push_back(TransformBinding { binding.path, binding.attribute });
            if (entry.second.state == kAnimated)
                animatedTransforms = static_cast<int>(transformBindings.size());
            else
                constantValues.insert(
                    constantValues.end(), entry.second.values, entry.second.values + GetCurveCountForBinding(binding));
        }
        else if (IsPPtrAnimation(binding))
            pptrBindings.push_back(binding);
        else if (!IsMuscleBinding(binding))
            genericBindings.push_back(binding);
    }

    // Each clip's curve-to-slot maps and the curves it needs.
    for (uint32_t i = 0; i < clipCount; ++i)
    {
        const kelvora::animation::Clip* runtime = RuntimeClipOf(clips[i]);
        if (runtime == nullptr)
            continue;
        kelvora::animation::AnimationSetClip& entry = set->m_ClipEntries[i];
        ClipBindings& maps = entry.m_Bindings;
        maps.m_PositionIndex = MakeIndexArray(positions, -1, allocator);
        maps.m_QuaternionIndex = MakeIndexArray(rotations, -1, allocator);
        maps.m_EulerIndex = MakeIndexArray(rotations, -1, allocator);
        maps.m_EulerOrder = MakeIndexArray(rotations, 0, allocator);
        maps.m_ScaleIndex = MakeIndexArray(scales, -1, allocator);
        maps.m_FloatIndex = MakeIndexArray(floats, -1, allocator);
        maps.m_IntIndex = MakeIndexArray(ints, -1, allocator);
        const AnimationClipBindingConstant& constant = clips[i]->GetBindingConstant();
        maps.m_IntegerRemap = reinterpret_cast<const uint8_t*>(constant.pptrCurveMapping.data());
        maps.m_IntegerRemapCount = static_cast<uint32_t>(constant.pptrCurveMapping.size());
        uint32_t c = 0;
        uint32_t needed = 0;
        for (const GenericBinding& binding : constant.genericBindings)
        {
            const BoundIndex& bound = merged[binding];
            // A slot names its first curve in 16 bits: a binding whose curves start past that stays
            // unbound, rather than naming a curve before the clip's first.
            const int16_t curve = static_cast<int16_t>(c);
            switch (c <= uint32_t(std::numeric_limits<int16_t>::max()) ? bound.valueType : kelvora::kLastType)
            {
            case kelvora::kPositionType:
                maps.m_PositionIndex[bound.slot] = curve;
                break;
            case kelvora::kQuaternionType:
                if (binding.attribute == kBindTransformRotation)
                {
                    maps.m_QuaternionIndex[bound.slot] = curve;
                }
                else
                {
                    maps.m_EulerIndex[bound.slot] = curve;
                    maps.m_EulerOrder[bound.slot] = static_cast<int16_t>(binding.customType - 10);
                }
                break;
            case kelvora::kScaleType:
                maps.m_ScaleIndex[bound.slot] = curve;
                break;
            case kelvora::kFloatType:
                maps.m_FloatIndex[bound.slot] = curve;
                break;
            case kelvora::kInt32Type:
                maps.m_IntIndex[bound.slot] = curve;
                break;
            default:
                break;
            }
            c += static_cast<uint32_t>(GetCurveCountForBinding(binding));
            if (bound.state == kAnimated)
                needed = c;
        }
        const ClipMuscleConstant& muscle = *clips[i]->GetRuntimeAsset();
        for (int32_t index : muscle.m_IndexArray)
            needed = std::max(needed, static_cast<uint32_t>(std::max(index, 0) + 1));
        entry.m_TotalUsedOptimizedCurveCount = needed;
    }

    // The value layout: floats, references, then transforms.
    const uint32_t valueCount
        = static_cast<uint32_t>(genericBindings.size() + pptrBindings.size() + transformBindings.size());
    kelvora::ValueArrayConstant* layout = kelvora::CreateValueArrayConstant(kelvora::kFloatType, valueCount, allocator);
    kelvora::ValueConstant* values = layout->m_ValueArray.Get();
    uint32_t v = 0;
    for (uint32_t k = 0; k < genericBindings.size(); ++k, ++v)
        values[v] = kelvora::ValueConstant { genericBindings[k].attribute, 0, kelvora::kFloatType, k };
    for (uint32_t k = 0; k < pptrBindings.size(); ++k, ++v)
        values[v] = kelvora::ValueConstant { pptrBindings[k].attribute, 0, kelvora::kInt32Type, k };
    uint32_t perType[3] = {};
    for (const TransformBinding& transform : transformBindings)
    {
        const uint32_t kind
            = transform.bindType == kBindTransformPosition ? 0 : (transform.bindType == kBindTransformScale ? 2 : 1);
        const uint32_t type
            = kind == 0 ? kelvora::kPositionType : (kind == 2 ? kelvora::kScaleType : kelvora::kQuaternionType);
        values[v++] = kelvora::ValueConstant { transform.pathHash, 0, type, perType[kind]++ };
    }
    set->m_SetValuesConstant = layout;

    // Animator curves that drive controller parameters.
    if (controllerValues != nullptr)
    {
        for (uint32_t k = 0; k < genericBindings.size(); ++k)
        {
            if (genericBindings[k].classID != 95)
                continue;
            const int index = kelvora::FindValueIndex(controllerValues, genericBindings[k].attribute);
            if (index >= 0)
                set->m_ControllerValueIndex[index] = static_cast<int32_t>(k);
        }
    }
    const int gravity = kelvora::FindValueIndex(layout, kelvora::CRCKey(kelvora::eGravityWeight));
    set->m_GravityWeightIndex = gravity >= 0 ? static_cast<int32_t>(values[gravity].m_Index) : -1;

    AnimationSetBindings* bindings = allocator.Construct<AnimationSetBindings>();
    bindings->genericBindingsSize = static_cast<uint32_t>(genericBindings.size());
    bindings->genericBindings = CopyToAllocator(genericBindings, allocator);
    bindings->genericPPtrBindingsSize = static_cast<uint32_t>(pptrBindings.size());
    bindings->genericPPtrBindings = CopyToAllocator(pptrBindings, allocator);
    bindings->transformBindingsNonConstantSize = animatedTransforms;
    bindings->transformBindingsSize = static_cast<uint32_t>(transformBindings.size());
    bindings->transformBindings = CopyToAllocator(transformBindings, allocator);
    bindings->constantCurveValueCount = static_cast<uint32_t>(constantValues.size());
    bindings->constantCurveValues = CopyToAllocator(constantValues, allocator);
    bindings->animationSet = set;
    return bindings;
}

AnimationSetBindings* CreateAnimationSetBindings(
    const dynamic_array<AnimationClip*>& clips, kelvora::memory::Allocator& allocator)
{
    return CreateAnimationSetBindings(clips, 1, nullptr, allocator);
}

AnimationSetBindings* CreateAnimationSetBindings(const kelvora::animation::ControllerConstant& controller,
    const dynamic_array<AnimationClip*>& clips, kelvora::memory::Allocator& allocator)
{
    const uint32_t layerCount = controller.m_LayerArray.IsNull() ? 0 : controller.m_LayerCount;
    AnimationSetBindings* bindings = CreateAnimationSetBindings(
        clips, int(layerCount), controller.m_Values.IsNull() ? nullptr : controller.m_Values.Get(), allocator);
    if (bindings == nullptr || layerCount == 0)
        return bindings;
    dynamic_array<const kelvora::skeleton::SkeletonMask*> masks(kMemTempAlloc);
    masks.resize_initialized(layerCount, nullptr);
    for (uint32_t l = 0; l < layerCount; ++l)
    {
        const kelvora::animation::LayerConstant* layer = controller.m_LayerArray[l].Get();
        masks[l] = layer != nullptr && !layer->m_SkeletonMask.IsNull() ? layer->m_SkeletonMask.Get() : nullptr;
    }
    CreateAnimationSetLayerMasks(*bindings, masks.data(), layerCount, allocator);
    return bindings;
}

namespace
{
// The flag of one layout entry's slot, by its type; bools and triggers have none.
uint8_t* LayerMaskFlag(kelvora::ValueArrayMask& mask, const kelvora::ValueConstant& entry)
{
    switch (entry.m_Type)
    {
    case kelvora::kFloatType:
        return entry.m_Index < mask.m_FloatCount ? mask.m_FloatValues.Get() + entry.m_Index : nullptr;
    case kelvora::kInt32Type:
        return entry.m_Index < mask.m_IntCount ? mask.m_IntValues.Get() + entry.m_Index : nullptr;
    case kelvora::kPositionType:
        return entry.m_Index < mask.m_PositionCount ? mask.m_PositionValues.Get() + entry.m_Index : nullptr;
    case kelvora::kQuaternionType:
        return entry.m_Index < mask.m_QuaternionCount ? mask.m_QuaternionValues.Get() + entry.m_Index : nullptr;
    case kelvora::kScaleType:
        return entry.m_Index < mask.m_ScaleCount ? mask.m_ScaleValues.Get() + entry.m_Index : nullptr;
    default:
        return nullptr;
    }
}

bool LayerMaskPasses(const kelvora::skeleton::SkeletonMask* skeletonMask, const kelvora::ValueConstant& entry)
{
    if (skeletonMask == nullptr || skeletonMask->m_Count == 0 || entry.m_Type == kelvora::kFloatType)
        return true;
    const kelvora::skeleton::SkeletonMaskElement* elements = skeletonMask->m_Data.Get();
    for (uint32_t e = 0; e < skeletonMask->m_Count; ++e)
        if (elements[e].m_Weight > 0.0f && (entry.m_ID == 0 || entry.m_ID == elements[e].m_PathHash))
            return true;
    return false;
}
} // namespace

void CreateAnimationSetLayerMasks(AnimationSetBindings& bindings,
    const kelvora::skeleton::SkeletonMask* const* layerMasks, uint32_t layerCount,
    kelvora::memory::Allocator& allocator)
{
    AnimationSet* set = bindings.animationSet;
    if (set == nullptr || set->m_LayerMasks == nullptr || set->m_SetValuesConstant == nullptr)
        return;
    const kelvora::ValueArrayConstant* layout = set->m_SetValuesConstant;
    const kelvora::ValueConstant* entries = layout->m_ValueArray.Get();
    const uint32_t layers = std::min(layerCount, set->m_LayerCount);
    for (uint32_t layer = 0; layer < layers; ++layer)
    {
        kelvora::DestroyValueArrayMask(set->m_LayerMasks[layer], allocator);
        kelvora::ValueArrayMask* mask = kelvora::CreateValueArrayMask(layout, allocator);
        set->m_LayerMasks[layer] = mask;
        if (mask == nullptr)
            continue;
        const kelvora::skeleton::SkeletonMask* skeletonMask = layerMasks != nullptr ? layerMasks[layer] : nullptr;
        for (uint32_t v = 0; v < layout->m_Count; ++v)
            if (uint8_t* flag = LayerMaskFlag(*mask, entries[v]))
                *flag = LayerMaskPasses(skeletonMask, entries[v]) ? 1 : 0;
    }
}

void DestroyAnimationSetBindings(AnimationSetBindings* bindings, kelvora::memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    allocator.Deallocate(bindings->genericBindings);
    allocator.Deallocate(bindings->genericPPtrBindings);
    allocator.Deallocate(bindings->transformBindings);
    allocator.Deallocate(bindings->constantCurveValues);
    kelvora::animation::DestroyAnimationSet(bindings->animationSet, allocator);
    allocator.Deallocate(bindings);
}
} // namespace Animation
} // namespace VeltoEngine
