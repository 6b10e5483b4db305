#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Interfaces/IAnimationBinding.h"

#include <cstdint>

class AnimationClip;
namespace kelvora
{
struct ValueArrayConstant;
namespace memory
{
class Allocator;
}
namespace animation
{
struct AnimationSet;
struct ControllerConstant;
} // namespace animation
namespace skeleton
{
struct SkeletonMask;
}
} // namespace kelvora

namespace VeltoEngine
{
namespace Animation
{
struct TransformBinding
{
    uint32_t pathHash;
    uint32_t bindType;
};

// The bindings of every clip a controller plays, merged into one sorted list with one value slot
// each, and the animation set holding each clip's curve-to-slot maps. Transform bindings whose
// curves are constant and equal in every clip come after the animated ones, with their values.
struct AnimationSetBindings
{
    uint32_t genericBindingsSize = 0;
    GenericBinding* genericBindings = nullptr;
    uint32_t genericPPtrBindingsSize = 0;
    GenericBinding* genericPPtrBindings = nullptr;
    int transformBindingsNonConstantSize = 0;
    uint32_t transformBindingsSize = 0;
    TransformBinding* transformBindings = nullptr;
    uint32_t constantCurveValueCount = 0;
    float* constantCurveValues = nullptr;
    kelvora::animation::AnimationSet* animationSet = nullptr;
};

// A null clip, or one without a built runtime clip, keeps its place and contributes nothing.
AnimationSetBindings* CreateAnimationSetBindings(const dynamic_array<AnimationClip*>& clips, int layerCount,
    const kelvora::ValueArrayConstant* controllerValues, kelvora::memory::Allocator& allocator);
// A controller's clips: one layer a layer of the constant, its parameters as the controller values,
// each layer's value mask from its skeleton mask. Null when memory runs out.
AnimationSetBindings* CreateAnimationSetBindings(const kelvora::animation::ControllerConstant& controller,
    const dynamic_array<AnimationClip*>& clips, kelvora::memory::Allocator& allocator);
// Clips played or sampled without a controller: one layer, no controller values.
AnimationSetBindings* CreateAnimationSetBindings(
    const dynamic_array<AnimationClip*>& clips, kelvora::memory::Allocator& allocator);
// A controller's per-layer value masks, one per layer of the set, from each layer's skeleton mask:
// without elements every value passes; with some, floats pass and a transform passes when an element
// of positive weight names its path (the root, path 0, passes with any such element). A null entry
// counts as a mask without elements. Masks the set held before are replaced.
void CreateAnimationSetLayerMasks(AnimationSetBindings& bindings,
    const kelvora::skeleton::SkeletonMask* const* layerMasks, uint32_t layerCount,
    kelvora::memory::Allocator& allocator);
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, kelvora::memory::Allocator& allocator);
} // namespace Animation
} // namespace VeltoEngine
