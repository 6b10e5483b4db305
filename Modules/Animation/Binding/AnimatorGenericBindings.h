#pragma once

#include "Runtime/Core/Interfaces/IAnimationBinding.h"

#include <cstdint>

class Animator;
namespace kelvora
{
struct ValueArray;
struct ValueArrayConstant;
namespace memory
{
class Allocator;
}
namespace skeleton
{
template<typename T>
struct SkeletonPoseT;
}
namespace animation
{
struct AnimationSet;
struct AvatarConstant;
struct ControllerConstant;
struct SkeletonTQSMap;
} // namespace animation
} // namespace kelvora
namespace Velto
{
class Transform;
}
namespace math
{
struct affineX;
}

// Binds an Animator's animation set to the hierarchy below its root, and writes evaluated values
// back into the bound transforms and properties. Targets are raw pointers: each target object gets
// a destruction callback that clears every curve pointing at it, so a destroyed target is skipped.
namespace kelvora
{
namespace animation
{
// The value layout actually evaluated (the set's, without the constant transform bindings that
// already hold their values), the values the properties had when bound, and per skeleton node the
// slots of its position, rotation and scale.
struct ControllerBindingConstant
{
    ValueArrayConstant* m_DynamicValuesConstant = nullptr;
    ValueArray* m_DynamicValuesDefault = nullptr;
    SkeletonTQSMap* m_SkeletonValueIndexMap = nullptr;
    uint32_t m_SkeletonValueIndexCount = 0;
    // One per controller layer: 1 when the layer's mask lets the root-motion bone through.
    uint8_t* m_LayerRootMotionMask = nullptr;
    uint32_t m_LayerCount = 0;
    const AvatarConstant* m_Avatar = nullptr;
    const ControllerConstant* m_Controller = nullptr;
    const AnimationSet* m_AnimationSet = nullptr;
};

ControllerBindingConstant* CreateControllerBindingConstant(const ControllerConstant* controller,
    const AnimationSet* set, const ValueArrayConstant* layout, uint32_t count, const AvatarConstant* avatar,
    memory::Allocator& allocator);
// Null is ignored.
void DestroyControllerBindingConstant(ControllerBindingConstant* constant, memory::Allocator& allocator);
} // namespace animation
} // namespace kelvora

namespace VeltoEngine
{
namespace Animation
{
struct AnimationSetBindings;
struct AvatarBindingConstant;

// One bound transform's value slots: position, rotation and scale, -1 for a kind not bound to it.
struct TransformWrite
{
    Velto::Transform* target = nullptr;
    int32_t slots[3] = { -1, -1, -1 };
};

struct AnimatorGenericBindingConstant
{
    // bindType holds the transform kind (1 to 4), targetObject the transform (null when unbound).
    uint32_t transformBindingsSize = 0;
    BoundCurve* transformBindings = nullptr;
    // The bound transform bindings grouped per target, made once so that each frame's write walks
    // the transforms instead of the bindings. A transform bound twice for one kind gets a later
    // entry, so its later binding still writes last. A destroyed target leaves a null entry.
    uint32_t transformWritesSize = 0;
    TransformWrite* transformWrites = nullptr;
    uint32_t genericBindingsSize = 0;
    BoundCurve* genericBindings = nullptr;
    uint32_t genericPPtrBindingsSize = 0;
    BoundCurve* genericPPtrBindings = nullptr;
    // Optimised hierarchy only: one per exposed transform, 1 when it takes scale.
    uint8_t* exposedTransformScaleFlags = nullptr;
    // 0 without bound transform bindings, 11 when one is a scale, else 3.
    uint8_t transformChangedMask = 0;
    uint8_t hasRectTransform = 0;
    kelvora::animation::ControllerBindingConstant* controllerBindingConstant = nullptr;
    uint8_t constantTransformsMatchDefaults = 0;
    int rootPositionValueIndex = -1;
    int rootRotationValueIndex = -1;
    int rootScaleValueIndex = -1;
};

// Null when memory runs out. Constant transform curves that already hold their values are not bound
// when skipConstantCurves is set.
AnimatorGenericBindingConstant* CreateAnimatorGenericBindings(const AnimationSetBindings& setBindings,
    Velto::Transform& root, const kelvora::animation::AvatarConstant* avatar,
    const kelvora::animation::ControllerConstant* controller, bool skipConstantCurves,
    kelvora::memory::Allocator& allocator, Animator& animator);
// For a hierarchy optimised into a flat list: transform curves bind no transform (their values drive
// the Animator's skeleton pose), constant ones are compared with the avatar's default pose, float and
// object-reference curves find their objects through the skeleton, and each exposed transform of
// avatarBinding learns whether it takes scale.
AnimatorGenericBindingConstant* CreateAnimatorGenericBindingsOpt(const AnimationSetBindings& setBindings,
    Velto::Transform& root, const kelvora::animation::AvatarConstant* avatar,
    const kelvora::animation::ControllerConstant* controller, const AvatarBindingConstant* avatarBinding,
    bool skipConstantCurves, kelvora::memory::Allocator& allocator, Animator& animator);
// Null is ignored; the controller binding constant goes with it.
void DestroyAnimatorGenericBindings(AnimatorGenericBindingConstant* constant, kelvora::memory::Allocator& allocator);

void SetGenericFloatPropertyValues(const AnimatorGenericBindingConstant& constant, const kelvora::ValueArray& values);
void SetGenericPPtrPropertyValues(const AnimatorGenericBindingConstant& constant, const kelvora::ValueArray& values);
// skip (the Animator's own transform) is written separately.
void SetGenericTransformPropertyValues(
    const AnimatorGenericBindingConstant& constant, const kelvora::ValueArray& values, Velto::Transform* skip);
bool HasGenericRootTransformPropertyValues(const AnimatorGenericBindingConstant& constant, bool rootMotionApplied);
// Root motion owns the root's position and rotation when applied; its scale is always written.
void SetGenericRootTransformPropertyValues(const AnimatorGenericBindingConstant& constant,
    const kelvora::ValueArray& values, Velto::Transform& root, bool rootMotionApplied);
// The value writes leave the changes pending; these send the notifications of root's hierarchy.
void SetTransformPropertyApplyMainThread(
    Velto::Transform& root, const AnimatorGenericBindingConstant& generic, const AvatarBindingConstant& avatar);
void SetFlattenedSkeletonTransformsMainThread(Velto::Transform& root, const AvatarBindingConstant& avatar);
// Each exposed transform of an optimised hierarchy takes the global pose of the node it follows,
// relative to the skeleton root (node 0): its rotation and position, and its scale when it takes
// scale. The stores leave the notifications pending.
void SetExposedSkeletonTransforms(const AnimatorGenericBindingConstant& generic,
    const kelvora::skeleton::SkeletonPoseT<math::affineX>& globalPose, AvatarBindingConstant& avatar);
} // namespace Animation
} // namespace VeltoEngine
