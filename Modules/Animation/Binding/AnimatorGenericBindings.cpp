#include "Modules/Animation/Binding/AnimatorGenericBindings.h"

#include "Modules/Animation/Avatar/AvatarConstant.h"
#include "Modules/Animation/Avatar/AvatarMathConversion.h"
#include "Modules/Animation/Binding/AnimationSetBindings.h"
#include "Modules/Animation/Binding/AvatarBindingConstant.h"
#include "Modules/Animation/Binding/GenericBinding.h"
#include "Modules/Animation/Runtime/AnimationSet.h"
#include "Modules/Animation/Runtime/ClipValues.h"
#include "Modules/Animation/Runtime/ControllerConstant.h"
#include "Modules/Animation/Runtime/ValueArray.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Objects/ObjectModel/ClassTable.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>
#include <cmath>

namespace kelvora
{
namespace animation
{
namespace
{
// A layer lets root motion through when its mask is empty or weighs the root-motion bone's path.
uint8_t LayerPassesRootMotion(const LayerConstant& layer, uint32_t rootMotionPath)
{
    if (layer.m_SkeletonMask.IsNull() || layer.m_SkeletonMask->m_Count == 0)
        return 1;
    const skeleton::SkeletonMask& mask = *layer.m_SkeletonMask;
    for (uint32_t i = 0; i < mask.m_Count; ++i)
        if (mask.m_Data[i].m_PathHash == rootMotionPath && mask.m_Data[i].m_Weight > 0.0f)
            return 1;
    return 0;
}

uint32_t RootMotionPath(const AvatarConstant* avatar)
{
    if (avatar == nullptr || avatar->m_RootMotionBoneIndex < 0 || avatar->m_AvatarSkeleton.IsNull())
        return 0;
    const skeleton::Skeleton& skeleton = *avatar->m_AvatarSkeleton;
    return uint32_t(avatar->m_RootMotionBoneIndex) < skeleton.m_Count ? skeleton.m_ID[avatar->m_RootMotionBoneIndex]
                                                                      : 0;
}
} // namespace

ControllerBindingConstant* CreateControllerBindingConstant(const ControllerConstant* controller,
    const AnimationSet* set, const ValueArrayConstant* layout, uint32_t count, const AvatarConstant* avatar,
    memory::Allocator& allocator)
{
    ControllerBindingConstant* constant = allocator.Construct<ControllerBindingConstant>();
    if (constant == nullptr)
        return nullptr;
    constant->m_Avatar = avatar;
    constant->m_Controller = controller;
    constant->m_AnimationSet = set;
    constant->m_DynamicValuesConstant = CreateValueArrayConstantCopy(layout, count, allocator);
    constant->m_DynamicValuesDefault = constant->m_DynamicValuesConstant != nullptr
        ? CreateValueArray(constant->m_DynamicValuesConstant, allocator)
        : nullptr;
    if (constant->m_DynamicValuesDefault == nullptr)
    {
        DestroyControllerBindingConstant(constant, allocator);
        return nullptr;
    }
    const uint32_t nodes
        = avatar != nullptr && !avatar->m_AvatarSkeleton.IsNull() ? avatar->m_AvatarSkeleton->m_Count : 0;
    if (nodes != 0)
    {
        constant->m_SkeletonValueIndexMap = allocator.ConstructArray<SkeletonTQSMap>(nodes, SkeletonTQSMap());
        if (constant->m_SkeletonValueIndexMap == nullptr)
        {
            DestroyControllerBindingConstant(constant, allocator);
            return nullptr;
        }
        constant->m_SkeletonValueIndexCount = nodes;
    }
    if (controller != nullptr && controller->m_LayerCount != 0)
    {
        constant->m_LayerRootMotionMask = allocator.ConstructArray<uint8_t>(controller->m_LayerCount, 0);
        if (constant->m_LayerRootMotionMask == nullptr)
        {
            DestroyControllerBindingConstant(constant, allocator);
            return nullptr;
        }
        constant->m_LayerCount = controller->m_LayerCount;
        const uint32_t rootMotionPath = RootMotionPath(avatar);
        for (uint32_t l = 0; l < controller->m_LayerCount; ++l)
            constant->m_LayerRootMotionMask[l] = LayerPassesRootMotion(*controller->m_LayerArray[l], rootMotionPath);
    }
    return constant;
}

void DestroyControllerBindingConstant(ControllerBindingConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    DestroyValueArray(constant->m_DynamicValuesDefault, allocator);
    DestroyValueArrayConstant(constant->m_DynamicValuesConstant, allocator);
    allocator.Deallocate(constant->m_SkeletonValueIndexMap);
    allocator.Deallocate(constant->m_LayerRootMotionMask);
    allocator.Deallocate(constant);
}
} // namespace animation
} // namespace kelvora

namespace VeltoEngine
{
namespace Animation
{
namespace
{
const int kGenericTargetDestroyedEvent = 2;
const float kConstantTolerance = 1e-5f;
const float kRadiansToDegrees = 57.295776f;
// The awake mode of a component whose fields an animation wrote, as the legacy binder uses.
const AwakeFromLoadMode kAnimationAwakeFromLoad = static_cast<AwakeFromLoadMode>(16);

void ClearCurvesOf(BoundCurve* curves, uint32_t count, const Object* target)
{
    for (uint32_t i = 0; i < count; ++i)
        if (curves[i].targetObject == target)
            curves[i] = BoundCurve();
}

void ClearDestroyedTarget(void* userData, Object* sender, int eventType)
{
    if (eventType != kGenericTargetDestroyedEvent)
        return;
    AnimatorGenericBindingConstant* constant = static_cast<AnimatorGenericBindingConstant*>(userData);
    ClearCurvesOf(constant->transformBindings, constant->transformBindingsSize, sender);
    ClearCurvesOf(constant->genericBindings, constant->genericBindingsSize, sender);
    ClearCurvesOf(constant->genericPPtrBindings, constant->genericPPtrBindingsSize, sender);
    for (uint32_t i = 0; i < constant->transformWritesSize; ++i)
        if (constant->transformWrites[i].target == sender)
            constant->transformWrites[i].target = nullptr;
}

void ForEachTarget(AnimatorGenericBindingConstant& constant, void (*visit)(Object&, AnimatorGenericBindingConstant&))
{
    BoundCurve* arrays[] = { constant.transformBindings, constant.genericBindings, constant.genericPPtrBindings };
    const uint32_t sizes[]
        = { constant.transformBindingsSize, constant.genericBindingsSize, constant.genericPPtrBindingsSize };
    for (int a = 0; a < 3; ++a)
        for (uint32_t i = 0; i < sizes[a]; ++i)
            if (arrays[a][i].targetObject != nullptr)
                visit(*arrays[a][i].targetObject, constant);
}

void AddTargetCallback(Object& target, AnimatorGenericBindingConstant& constant)
{
    if (!target.HasEvent(&ClearDestroyedTarget, &constant))
        target.AddEvent(&ClearDestroyedTarget, &constant);
}

void RemoveTargetCallback(Object& target, AnimatorGenericBindingConstant& constant)
{
    target.RemoveEvent(&ClearDestroyedTarget, &constant);
}

// The slot counter a transform kind advances: position 0, rotation (quaternion or Euler) 1, scale 2.
int SlotKind(int bindType)
{
    return bindType == kBindTransformPosition ? 0 : (bindType == kBindTransformScale ? 2 : 1);
}

bool IsHumanBone(const kelvora::animation::AvatarConstant* avatar, int node)
{
    if (avatar == nullptr || !avatar->isHuman() || node < 0
        || uint32_t(node) >= avatar->m_HumanSkeletonReverseIndexCount)
        return false;
    return avatar->m_HumanSkeletonReverseIndexArray[node] != -1;
}

// Differs by more than the tolerance in any of count components.
bool DiffersFrom(const float* constant, const float* current, int count)
{
    for (int i = 0; i < count; ++i)
        if (std::fabs(constant[i] - current[i]) > kConstantTolerance)
            return true;
    return false;
}

// The local values one transform binding is compared with: a live transform's, or a pose node's.
struct LocalValues
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};

LocalValues LocalValuesOf(const Velto::Transform& transform)
{
    return LocalValues { transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale() };
}

LocalValues LocalValuesOf(const math::trsX& node)
{
    return LocalValues { AvatarVector3(node.t), AvatarQuaternion(node.q), AvatarVector3(node.s) };
}

bool ConstantDiffersFromLocal(int kind, const float* constant, const LocalValues& local)
{
    switch (kind)
    {
    case kBindTransformPosition:
    {
        const Vector3f& p = local.position;
        const float current[] = { p.x, p.y, p.z };
        return DiffersFrom(constant, current, 3);
    }
    case kBindTransformRotation:
    {
        const Quaternionf& q = local.rotation;
        const float current[] = { q.x, q.y, q.z, q.w };
        return DiffersFrom(constant, current, 4);
    }
    case kBindTransformScale:
    {
        const Vector3f& s = local.scale;
        const float current[] = { s.x, s.y, s.z };
        return DiffersFrom(constant, current, 3);
    }
    default:
    {
        const Vector3f e = QuaternionToEuler(local.rotation, math::kOrderZXY) * kRadiansToDegrees;
        const float current[] = { e.x, e.y, e.z };
        return DiffersFrom(constant, current, 3);
    }
    }
}

// How many transform bindings stay bound: every animated one, and the constant ones up to the last
// whose value differs from what its target holds now. differs(i, kind, values) compares binding i
// (a binding without a target answers false: it counts as matching).
template<class Differs>
uint32_t KeptTransformBindingCount(const AnimationSetBindings& set, bool skipConstantCurves, Differs differs)
{
    if (!skipConstantCurves)
        return set.transformBindingsSize;
    const uint32_t animated = uint32_t(set.transformBindingsNonConstantSize);
    uint32_t kept = animated;
    uint32_t cursor = 0;
    for (uint32_t i = animated; i < set.transformBindingsSize; ++i)
    {
        const int kind = int(set.transformBindings[i].bindType);
        const uint32_t components = uint32_t(GetCurveCountForBindingType(uint32_t(kind)));
        if (cursor + components > set.constantCurveValueCount)
            return set.transformBindingsSize;
        if (differs(i, kind, set.constantCurveValues + cursor))
            kept = i + 1;
        cursor += components;
    }
    return kept;
}

void WriteTransformDefaults(const AnimatorGenericBindingConstant& constant, kelvora::ValueArray& defaults)
{
    uint32_t slots[3] = {};
    for (uint32_t i = 0; i < constant.transformBindingsSize; ++i)
    {
        const BoundCurve& curve = constant.transformBindings[i];
        const int kind = SlotKind(curve.bindType);
        const uint32_t slot = slots[kind]++;
        const Velto::Transform* transform = static_cast<const Velto::Transform*>(curve.targetObject);
        if (transform == nullptr)
            continue;
        if (kind == 0 && slot < defaults.m_PositionCount)
            defaults.m_PositionValues[slot] = AvatarFloat4(transform->GetLocalPosition(), 0.0f);
        else if (kind == 1 && slot < defaults.m_QuaternionCount)
            defaults.m_QuaternionValues[slot] = AvatarFloat4(transform->GetLocalRotation());
        else if (kind == 2 && slot < defaults.m_ScaleCount)
            defaults.m_ScaleValues[slot] = AvatarFloat4(transform->GetLocalScale(), 1.0f);
    }
}

void WriteDefaultValues(const AnimatorGenericBindingConstant& constant,
    const kelvora::animation::ControllerConstant* controller, const AnimationSetBindings& set)
{
    const kelvora::animation::ControllerBindingConstant& binding = *constant.controllerBindingConstant;
    kelvora::ValueArray& defaults = *binding.m_DynamicValuesDefault;
    WriteTransformDefaults(constant, defaults);
    for (uint32_t i = 0; i < constant.genericBindingsSize && i < defaults.m_FloatCount; ++i)
        if (constant.genericBindings[i].bindType != 0)
            defaults.m_FloatValues[i] = GetBoundCurveFloatValue(constant.genericBindings[i]);
    for (uint32_t i = 0; i < constant.genericPPtrBindingsSize && i < defaults.m_IntCount; ++i)
        if (constant.genericPPtrBindings[i].bindType != 0)
            defaults.m_IntValues[i] = GetBoundCurveIntValue(constant.genericPPtrBindings[i]);
    const kelvora::animation::AnimationSet* animationSet = set.animationSet;
    if (controller != nullptr && animationSet != nullptr && !controller->m_Values.IsNull()
        && !controller->m_DefaultValues.IsNull() && animationSet->m_ControllerValueIndex != nullptr)
        kelvora::ValueArrayReverseCopy(controller->m_Values.Get(), controller->m_DefaultValues.Get(),
            binding.m_DynamicValuesConstant, &defaults, animationSet->m_ControllerValueIndex);
}

// Per kind, the slots of the first count bindings of the set go to their skeleton nodes.
void FillSkeletonValueIndexMap(const AnimationSetBindings& set, uint32_t count, const int* skeletonIndices,
    kelvora::animation::ControllerBindingConstant& binding)
{
    if (binding.m_SkeletonValueIndexMap == nullptr)
        return;
    int32_t slots[3] = {};
    for (uint32_t i = 0; i < count; ++i)
    {
        const int kind = SlotKind(int(set.transformBindings[i].bindType));
        const int32_t slot = slots[kind]++;
        const int node = skeletonIndices[i];
        if (node < 0 || uint32_t(node) >= binding.m_SkeletonValueIndexCount)
            continue;
        kelvora::animation::SkeletonTQSMap& entry = binding.m_SkeletonValueIndexMap[node];
        (kind == 0 ? entry.m_TIndex : (kind == 1 ? entry.m_QIndex : entry.m_SIndex)) = slot;
    }
}

bool IsRectTransform(const Object& object)
{
    return object.IsDerivedFrom(kClassIDRectTransform);
}

Velto::Transform* MapTransform(const BoundTransforms& map, uint32_t pathHash, int* skeletonIndex)
{
    const int index = FindTransformBindingIndexByBindingHash(map, pathHash);
    if (skeletonIndex != nullptr)
        *skeletonIndex = index >= 0 ? map[index].skeletonIndex : -1;
    return index >= 0 ? map[index].transform : nullptr;
}

// find(path) gives the transform a binding's path names, or null.
template<class Find>
void BindFloatCurves(const GenericBinding* bindings, uint32_t count, Find find, bool pptr, BoundCurve* out)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        out[i] = BoundCurve();
        Velto::Transform* target = find(bindings[i].path);
        if (target == nullptr)
            continue;
        const int result
            = pptr ? BindPPtrGeneric(bindings[i], *target, out[i]) : BindGeneric(bindings[i], *target, out[i]);
        if (result == kBindingFailed)
            out[i] = BoundCurve();
    }
}

// The record with its three curve arrays (kept transform bindings, floats, object references);
// null when memory runs out.
AnimatorGenericBindingConstant* CreateGenericBindingRecord(
    const AnimationSetBindings& set, uint32_t transformCount, kelvora::memory::Allocator& allocator)
{
    AnimatorGenericBindingConstant* constant = allocator.Construct<AnimatorGenericBindingConstant>();
    if (constant == nullptr)
        return nullptr;
    constant->transformBindings = allocator.ConstructArray<BoundCurve>(transformCount, BoundCurve());
    constant->genericBindings = allocator.ConstructArray<BoundCurve>(set.genericBindingsSize, BoundCurve());
    constant->genericPPtrBindings = allocator.ConstructArray<BoundCurve>(set.genericPPtrBindingsSize, BoundCurve());
    if ((transformCount != 0 && constant->transformBindings == nullptr)
        || (set.genericBindingsSize != 0 && constant->genericBindings == nullptr)
        || (set.genericPPtrBindingsSize != 0 && constant->genericPPtrBindings == nullptr))
    {
        DestroyAnimatorGenericBindings(constant, allocator);
        return nullptr;
    }
    constant->transformBindingsSize = transformCount;
    constant->genericBindingsSize = set.genericBindingsSize;
    constant->genericPPtrBindingsSize = set.genericPPtrBindingsSize;
    return constant;
}

// The controller binding constant for the set's layout without the dropped transform bindings;
// false when memory runs out.
bool CreateControllerBinding(AnimatorGenericBindingConstant& constant, const AnimationSetBindings& set,
    uint32_t keptTransformBindings, const kelvora::animation::AvatarConstant* avatar,
    const kelvora::animation::ControllerConstant* controller, kelvora::memory::Allocator& allocator)
{
    const kelvora::animation::AnimationSet* animationSet = set.animationSet;
    const kelvora::ValueArrayConstant* layout = animationSet != nullptr ? animationSet->m_SetValuesConstant : nullptr;
    const uint32_t dropped = set.transformBindingsSize - keptTransformBindings;
    const uint32_t layoutCount = layout != nullptr && layout->m_Count >= dropped ? layout->m_Count - dropped : 0;
    kelvora::ValueArrayConstant empty;
    constant.controllerBindingConstant = kelvora::animation::CreateControllerBindingConstant(
        controller, animationSet, layout != nullptr ? layout : &empty, layoutCount, avatar, allocator);
    return constant.controllerBindingConstant != nullptr;
}

void StoreLocalPosition(Velto::Transform& transform, const math::_float4& value)
{
    transform.SetLocalPositionOnCompareWithoutNotification(AvatarVector3(value));
}

void StoreLocalRotation(Velto::Transform& transform, const math::_float4& value)
{
    transform.SetLocalRotationOnCompareWithoutNotification(AvatarQuaternion(math::normalize(value)));
}

void StoreLocalScale(Velto::Transform& transform, const math::_float4& value)
{
    transform.SetLocalScaleOnCompareWithoutNotification(AvatarVector3(value));
}

void AwakeChangedTarget(Object* target)
{
    if (target != nullptr)
        target->AwakeFromLoad(kAnimationAwakeFromLoad);
}

// Writes each bound curve's slot; a component takes one awake call however many of its fields
// changed in a row.
template<typename Value>
void WriteBoundCurves(const BoundCurve* curves, uint32_t count, const Value* values, uint32_t valueCount,
    bool (*set)(const BoundCurve&, Value))
{
    Object* lastChanged = nullptr;
    for (uint32_t i = 0; i < count && i < valueCount; ++i)
    {
        const BoundCurve& curve = curves[i];
        if (curve.bindType == 0 || !set(curve, values[i]))
            continue;
        if (curve.targetObject != lastChanged)
        {
            AwakeChangedTarget(lastChanged);
            lastChanged = curve.targetObject;
        }
    }
    AwakeChangedTarget(lastChanged);
}

// Groups the constant's bound transform bindings per target (see TransformWrite); mapIndices gives
// each binding's entry in the transform map of mapSize entries. False when memory runs out.
bool CreateTransformWrites(AnimatorGenericBindingConstant& constant, const int* mapIndices, uint32_t mapSize,
    kelvora::memory::Allocator& allocator)
{
    dynamic_array<TransformWrite> writes(kMemTempAlloc);
    dynamic_array<int> lastWrite(mapSize, -1, kMemTempAlloc);
    int32_t slots[3] = {};
    for (uint32_t i = 0; i < constant.transformBindingsSize; ++i)
    {
        const BoundCurve& curve = constant.transformBindings[i];
        const int kind = SlotKind(curve.bindType);
        const int32_t slot = slots[kind]++;
        if (curve.targetObject == nullptr || mapIndices[i] < 0 || uint32_t(mapIndices[i]) >= mapSize)
            continue;
        int& last = lastWrite[uint32_t(mapIndices[i])];
        if (last < 0 || writes[size_t(last)].slots[kind] != -1)
        {
            last = int(writes.size());
            TransformWrite write;
            write.target = static_cast<Velto::Transform*>(curve.targetObject);
            writes.push_back(write);
        }
        writes[size_t(last)].slots[kind] = slot;
    }
    if (writes.empty())
        return true;
    constant.transformWrites = allocator.ConstructArray<TransformWrite>(uint32_t(writes.size()), TransformWrite());
    if (constant.transformWrites == nullptr)
        return false;
    std::copy(writes.begin(), writes.end(), constant.transformWrites);
    constant.transformWritesSize = uint32_t(writes.size());
    return true;
}
} // namespace

AnimatorGenericBindingConstant* CreateAnimatorGenericBindings(const AnimationSetBindings& set, Velto::Transform& root,
    const kelvora::animation::AvatarConstant* avatar, const kelvora::animation::ControllerConstant* controller,
    bool skipConstantCurves, kelvora::memory::Allocator& allocator, Animator&)
{
    BoundTransforms map(kMemTempAlloc);
    GenerateTransformBindingMapRecursive(root, kelvora::crc32(), map, avatar, true);

    dynamic_array<Velto::Transform*> targets(set.transformBindingsSize, nullptr, kMemTempAlloc);
    dynamic_array<int> skeletonIndices(set.transformBindingsSize, -1, kMemTempAlloc);
    dynamic_array<int> mapIndices(set.transformBindingsSize, -1, kMemTempAlloc);
    for (uint32_t i = 0; i < set.transformBindingsSize; ++i)
    {
        int node = -1;
        Velto::Transform* target = MapTransform(map, set.transformBindings[i].pathHash, &node);
        mapIndices[i] = FindTransformBindingIndexByBindingHash(map, set.transformBindings[i].pathHash);
        // The humanoid pipeline drives human bones.
        if (target != nullptr && IsHumanBone(avatar, node))
            target = nullptr;
        targets[i] = target;
        skeletonIndices[i] = node;
    }
    const uint32_t kept = KeptTransformBindingCount(set, skipConstantCurves,
        [&](uint32_t i, int kind, const float* values)
        { return targets[i] != nullptr && ConstantDiffersFromLocal(kind, values, LocalValuesOf(*targets[i])); });

    AnimatorGenericBindingConstant* constant = CreateGenericBindingRecord(set, kept, allocator);
    if (constant == nullptr)
        return nullptr;
    constant->constantTransformsMatchDefaults
        = skipConstantCurves && kept == uint32_t(set.transformBindingsNonConstantSize) ? 1 : 0;
    constant->hasRectTransform = IsRectTransform(root) ? 1 : 0;
    int slots[3] = {};
    int* rootIndices[]
        = { &constant->rootPositionValueIndex, &constant->rootRotationValueIndex, &constant->rootScaleValueIndex };
    for (uint32_t i = 0; i < kept; ++i)
    {
        const int bindType = int(set.transformBindings[i].bindType);
        const int kind = SlotKind(bindType);
        const int slot = slots[kind]++;
        BoundCurve& curve = constant->transformBindings[i];
        curve.bindType = bindType;
        curve.targetObject = targets[i];
        if (targets[i] == nullptr)
            continue;
        if (IsRectTransform(*targets[i]))
            constant->hasRectTransform = 1;
        constant->transformChangedMask = bindType == kBindTransformScale ? 11 : (constant->transformChangedMask | 3);
        if (targets[i] == &root)
            *rootIndices[kind] = slot;
    }

    auto byPath = [&](uint32_t path) { return MapTransform(map, path, nullptr); };
    BindFloatCurves(set.genericBindings, set.genericBindingsSize, byPath, false, constant->genericBindings);
    BindFloatCurves(set.genericPPtrBindings, set.genericPPtrBindingsSize, byPath, true, constant->genericPPtrBindings);
    if (!CreateTransformWrites(*constant, mapIndices.data(), uint32_t(map.size()), allocator)
        || !CreateControllerBinding(*constant, set, kept, avatar, controller, allocator))
    {
        DestroyAnimatorGenericBindings(constant, allocator);
        return nullptr;
    }
    FillSkeletonValueIndexMap(set, kept, skeletonIndices.data(), *constant->controllerBindingConstant);
    ForEachTarget(*constant, &AddTargetCallback);
    WriteDefaultValues(*constant, controller, set);
    return constant;
}

AnimatorGenericBindingConstant* CreateAnimatorGenericBindingsOpt(const AnimationSetBindings& set,
    Velto::Transform& root, const kelvora::animation::AvatarConstant* avatar,
    const kelvora::animation::ControllerConstant* controller, const AvatarBindingConstant* avatarBinding,
    bool skipConstantCurves, kelvora::memory::Allocator& allocator, Animator&)
{
    // The bones are gone: transform curves drive skeleton nodes, compared with the avatar's pose.
    const kelvora::skeleton::Skeleton* skeleton
        = avatar != nullptr && !avatar->m_AvatarSkeleton.IsNull() ? avatar->m_AvatarSkeleton.Get() : nullptr;
    const kelvora::skeleton::SkeletonPose* pose
        = avatar != nullptr && !avatar->m_AvatarSkeletonPose.IsNull() ? avatar->m_AvatarSkeletonPose.Get() : nullptr;
    const uint32_t nodeCount = skeleton != nullptr ? skeleton->m_Count : 0;
    auto nodeOf
        = [&](uint32_t path) { return skeleton != nullptr ? kelvora::skeleton::SkeletonFindNode(skeleton, path) : -1; };

    dynamic_array<int> skeletonIndices(set.transformBindingsSize, -1, kMemTempAlloc);
    for (uint32_t i = 0; i < set.transformBindingsSize; ++i)
        skeletonIndices[i] = nodeOf(set.transformBindings[i].pathHash);
    const uint32_t kept = KeptTransformBindingCount(set, skipConstantCurves,
        [&](uint32_t i, int kind, const float* values)
        {
            const int node = skeletonIndices[i];
            return node >= 0 && pose != nullptr && uint32_t(node) < pose->m_Count
                && ConstantDiffersFromLocal(kind, values, LocalValuesOf(pose->m_X[uint32_t(node)]));
        });

    AnimatorGenericBindingConstant* constant = CreateGenericBindingRecord(set, 0, allocator);
    if (constant == nullptr)
        return nullptr;
    constant->constantTransformsMatchDefaults
        = skipConstantCurves && kept == uint32_t(set.transformBindingsNonConstantSize) ? 1 : 0;
    const uint32_t exposedCount = avatarBinding != nullptr ? avatarBinding->exposedTransformCount : 0;
    if (exposedCount != 0)
    {
        constant->exposedTransformScaleFlags = allocator.ConstructArray<uint8_t>(exposedCount, 0);
        if (constant->exposedTransformScaleFlags == nullptr)
        {
            DestroyAnimatorGenericBindings(constant, allocator);
            return nullptr;
        }
        // A node takes scale when a curve scales it or, below a scaled parent, unless the humanoid
        // drives it.
        dynamic_array<uint8_t> scaled(nodeCount, 0, kMemTempAlloc);
        for (uint32_t i = 0; i < kept; ++i)
            if (int(set.transformBindings[i].bindType) == kBindTransformScale && skeletonIndices[i] >= 0
                && uint32_t(skeletonIndices[i]) < nodeCount)
                scaled[uint32_t(skeletonIndices[i])] = 1;
        for (uint32_t node = 1; node < nodeCount; ++node)
        {
            const int parent = skeleton->m_Node[node].m_ParentId;
            if (IsHumanBone(avatar, int(node)))
                scaled[node] = 0;
            else if (parent >= 0 && uint32_t(parent) < nodeCount && scaled[uint32_t(parent)] != 0)
                scaled[node] = 1;
        }
        for (uint32_t e = 0; e < exposedCount; ++e)
        {
            const int node = avatarBinding->exposedTransforms[e].skeletonIndexForUpdateTransform;
            constant->exposedTransformScaleFlags[e]
                = node >= 0 && uint32_t(node) < nodeCount ? scaled[uint32_t(node)] : 0;
        }
    }

    // Properties of the objects left in the flattened hierarchy are found through the skeleton.
    BoundTransforms map(kMemTempAlloc);
    GenerateTransformBindingMapRecursive(root, kelvora::crc32(), map, avatar, false);
    auto bySkeleton = [&](uint32_t path) -> Velto::Transform*
    {
        const int node = nodeOf(path);
        const int index = node >= 0 ? FindTransformBindingIndexBySkeletonIndex(map, node) : -1;
        return index >= 0 ? map[index].transform : nullptr;
    };
    BindFloatCurves(set.genericBindings, set.genericBindingsSize, bySkeleton, false, constant->genericBindings);
    BindFloatCurves(
        set.genericPPtrBindings, set.genericPPtrBindingsSize, bySkeleton, true, constant->genericPPtrBindings);
    if (!CreateControllerBinding(*constant, set, kept, avatar, controller, allocator))
    {
        DestroyAnimatorGenericBindings(constant, allocator);
        return nullptr;
    }
    kelvora::animation::ControllerBindingConstant& binding = *constant->controllerBindingConstant;
    FillSkeletonValueIndexMap(set, kept, skeletonIndices.data(), binding);
    ForEachTarget(*constant, &AddTargetCallback);
    if (skeleton != nullptr && pose != nullptr && pose->m_Count >= nodeCount
        && binding.m_SkeletonValueIndexMap != nullptr)
        kelvora::animation::ValueFromSkeletonPose(
            *skeleton, *pose, binding.m_SkeletonValueIndexMap, *binding.m_DynamicValuesDefault);
    WriteDefaultValues(*constant, controller, set);
    return constant;
}

void DestroyAnimatorGenericBindings(AnimatorGenericBindingConstant* constant, kelvora::memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    ForEachTarget(*constant, &RemoveTargetCallback);
    kelvora::animation::DestroyControllerBindingConstant(constant->controllerBindingConstant, allocator);
    allocator.Deallocate(constant->transformBindings);
    allocator.Deallocate(constant->transformWrites);
    allocator.Deallocate(constant->genericBindings);
    allocator.Deallocate(constant->genericPPtrBindings);
    allocator.Deallocate(constant->exposedTransformScaleFlags);
    allocator.Deallocate(constant);
}

void SetGenericFloatPropertyValues(const AnimatorGenericBindingConstant& constant, const kelvora::ValueArray& values)
{
    WriteBoundCurves(constant.genericBindings, constant.genericBindingsSize, values.m_FloatValues.Get(),
        values.m_FloatCount, &SetBoundCurveFloatValue);
}

void SetGenericPPtrPropertyValues(const AnimatorGenericBindingConstant& constant, const kelvora::ValueArray& values)
{
    WriteBoundCurves(constant.genericPPtrBindings, constant.genericPPtrBindingsSize, values.m_IntValues.Get(),
        values.m_IntCount, &SetBoundCurveIntValue);
}

void SetGenericTransformPropertyValues(
    const AnimatorGenericBindingConstant& constant, const kelvora::ValueArray& values, Velto::Transform* skip)
{
    const math::_float4* positions = values.m_PositionValues.Get();
    const math::_float4* rotations = values.m_QuaternionValues.Get();
    const math::_float4* scales = values.m_ScaleValues.Get();
    // An unbound kind's slot, -1, is past every count.
    const uint32_t positionCount = values.m_PositionCount;
    const uint32_t rotationCount = values.m_QuaternionCount;
    const uint32_t scaleCount = values.m_ScaleCount;
    // Read once: the stores below could alias the constant for all the compiler knows.
    const TransformWrite* const end = constant.transformWrites + constant.transformWritesSize;
    for (const TransformWrite* entry = constant.transformWrites; entry != end; ++entry)
    {
        const TransformWrite& write = *entry;
        Velto::Transform* transform = write.target;
        if (transform == nullptr || transform == skip)
            continue;
        // The stores of StoreLocalPosition, StoreLocalRotation and StoreLocalScale, spelled out so
        // that they inline into this per-frame loop.
        if (uint32_t(write.slots[0]) < positionCount)
            transform->SetLocalPositionOnCompareWithoutNotification(AvatarVector3(positions[write.slots[0]]));
        if (uint32_t(write.slots[1]) < rotationCount)
            transform->SetLocalRotationOnCompareWithoutNotification(
                AvatarQuaternion(math::normalize(rotations[write.slots[1]])));
        if (uint32_t(write.slots[2]) < scaleCount)
            transform->SetLocalScaleOnCompareWithoutNotification(AvatarVector3(scales[write.slots[2]]));
    }
}

bool HasGenericRootTransformPropertyValues(const AnimatorGenericBindingConstant& constant, bool rootMotionApplied)
{
    if (rootMotionApplied)
        return constant.rootScaleValueIndex != -1;
    return constant.rootPositionValueIndex != -1 || constant.rootRotationValueIndex != -1
        || constant.rootScaleValueIndex != -1;
}

void SetGenericRootTransformPropertyValues(const AnimatorGenericBindingConstant& constant,
    const kelvora::ValueArray& values, Velto::Transform& root, bool rootMotionApplied)
{
    if (!rootMotionApplied)
    {
        if (constant.rootPositionValueIndex != -1 && uint32_t(constant.rootPositionValueIndex) < values.m_PositionCount)
            StoreLocalPosition(root, values.m_PositionValues[constant.rootPositionValueIndex]);
        if (constant.rootRotationValueIndex != -1
            && uint32_t(constant.rootRotationValueIndex) < values.m_QuaternionCount)
            StoreLocalRotation(root, values.m_QuaternionValues[constant.rootRotationValueIndex]);
    }
    if (constant.rootScaleValueIndex != -1 && uint32_t(constant.rootScaleValueIndex) < values.m_ScaleCount)
        StoreLocalScale(root, values.m_ScaleValues[constant.rootScaleValueIndex]);
    root.SendTransformChangedToModifiedTransforms();
}

void SetTransformPropertyApplyMainThread(
    Velto::Transform& root, const AnimatorGenericBindingConstant&, const AvatarBindingConstant&)
{
    root.SendTransformChangedToModifiedTransforms();
}

void SetFlattenedSkeletonTransformsMainThread(Velto::Transform& root, const AvatarBindingConstant&)
{
    root.SendTransformChangedToModifiedTransforms();
}

void SetExposedSkeletonTransforms(const AnimatorGenericBindingConstant& generic,
    const kelvora::skeleton::SkeletonPoseAffine& globalPose, AvatarBindingConstant& avatar)
{
    if (globalPose.m_Count == 0)
        return;
    const math::affineX* nodes = globalPose.m_X.Get();
    for (uint32_t i = 0; i < avatar.exposedTransformCount; ++i)
    {
        const ExposedTransform& exposed = avatar.exposedTransforms[i];
        const int node = exposed.skeletonIndexForUpdateTransform;
        if (exposed.transform == nullptr || node < 0 || uint32_t(node) >= globalPose.m_Count)
            continue;
        math::trsX local;
        math::convert(math::affineInvMul(nodes[0], nodes[node]), local);
        StoreLocalRotation(*exposed.transform, local.q);
        StoreLocalPosition(*exposed.transform, local.t);
        if (generic.exposedTransformScaleFlags != nullptr && generic.exposedTransformScaleFlags[i] != 0)
            StoreLocalScale(*exposed.transform, local.s);
    }
}
} // namespace Animation
} // namespace VeltoEngine
