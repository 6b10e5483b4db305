#pragma once

#include "Modules/Animation/Clip/PPtrKeyframe.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Interfaces/IAnimationBinding.h"
#include "Runtime/Core/Math/AnimationCurve.h"

#include <cstdint>
#include <limits>

class AnimationClip;
struct AnimationClipSettings;
namespace kelvora
{
namespace animation
{
struct AnimationSet;
}
} // namespace kelvora
namespace VeltoEngine
{
namespace Animation
{
struct AnimationClipBindingConstant;
}
} // namespace VeltoEngine

// Turns a clip's curves into its run-time constant: each curve goes to the streamed, dense or
// constant part by its keys, with one binding per curve in value order. The player reads built
// constants from stored data; building follows the same layout so both agree.
//
// The builder points at the curves it is given, which must stay alive and unchanged until the build
// ends. Callers add curves kind by kind in value order (positions, rotations, Euler curves, scales,
// generic curves, object references) so that each part's bindings line up with its values.
struct KelvoraClipBuilder
{
    enum Group
    {
        kStreamed = 0,
        kDense = 1,
        kConstant = 2,
        kGroupCount = 3
    };

    struct Curves
    {
        dynamic_array<AnimationCurveTpl<Vector3f>*> positionCurves { kMemAnimation };
        dynamic_array<AnimationCurveTpl<Vector3f>*> eulerCurves { kMemAnimation };
        dynamic_array<AnimationCurveTpl<Quaternionf>*> rotationCurves { kMemAnimation };
        dynamic_array<AnimationCurveTpl<Vector3f>*> scaleCurves { kMemAnimation };
        dynamic_array<AnimationCurveTpl<float>*> genericCurves { kMemAnimation };
        dynamic_array<dynamic_array<PPtrKeyframe>*> pptrCurves { kMemAnimation };
        uint32_t valueCount = 0;
        uint32_t keyCount = 0;
        dynamic_array<VeltoEngine::Animation::GenericBinding> bindings { kMemAnimation };
    };

    KelvoraClipBuilder();

    int32_t muscleIndexArray[kelvora::animation::kMuscleCurveCount];
    Curves curves[kGroupCount];
    uint32_t totalBindingCount = 0;
    uint32_t totalValueCount = 0;
    bool hasAnimationContent = false;
    float startTime = std::numeric_limits<float>::infinity();
    float stopTime = -std::numeric_limits<float>::infinity();
    float sampleRate = 30.0f;
};

void AddPositionCurveToClipBuilder(
    AnimationCurveTpl<Vector3f>& curve, const VeltoStr& path, KelvoraClipBuilder& builder, bool forceStreamed);
void AddScaleCurveToClipBuilder(
    AnimationCurveTpl<Vector3f>& curve, const VeltoStr& path, KelvoraClipBuilder& builder, bool forceStreamed);
void AddEulerCurveToClipBuilder(
    AnimationCurveTpl<Vector3f>& curve, const VeltoStr& path, KelvoraClipBuilder& builder, bool forceStreamed);
void AddRotationCurveToClipBuilder(
    AnimationCurveTpl<Quaternionf>& curve, const VeltoStr& path, KelvoraClipBuilder& builder, bool forceStreamed);
void AddGenericCurveToClipBuilder(AnimationCurveTpl<float>& curve,
    const VeltoEngine::Animation::GenericBinding& binding, KelvoraClipBuilder& builder, bool forceStreamed);
void AddPPtrCurveToClipBuilder(dynamic_array<PPtrKeyframe>& keys, const VeltoEngine::Animation::GenericBinding& binding,
    KelvoraClipBuilder& builder);

// Counts the values and keys of each part and fills the muscle index array; true when there is a
// value to build or the builder was told the clip has content.
bool PrepareClipBuilder(KelvoraClipBuilder& builder);
// The constant, allocated from allocator, and the clip's binding table; run after PrepareClipBuilder.
kelvora::animation::ClipMuscleConstant* BuildMuscleClip(const KelvoraClipBuilder& builder,
    VeltoEngine::Animation::AnimationClipBindingConstant& bindingConstant, kelvora::memory::Allocator& allocator);
// Frees a constant BuildMuscleClip made, with its clip parts.
void DestroyBuiltMuscleClip(kelvora::animation::ClipMuscleConstant* constant, kelvora::memory::Allocator& allocator);

// Applies the settings and what follows from them: the delta pose and average speeds when asked,
// each curve's start and stop values, and the additive reference pose. clip is the clip the constant
// belongs to and must already hold it, so that the pair with the reference clip can be bound; without
// it no reference pose is taken.
void PatchMuscleClipWithInfo(AnimationClip* clip, const AnimationClipSettings& settings, bool computePoseAndSpeed,
    kelvora::animation::ClipMuscleConstant& constant, kelvora::memory::Allocator& allocator);
// setBindings is the animation set of the pair (this clip, the reference clip), in that order.
void InitClipMuscleAdditivePose(kelvora::animation::ClipMuscleConstant& constant,
    const kelvora::animation::ClipMuscleConstant& reference, const kelvora::animation::AnimationSet& setBindings,
    float time, kelvora::memory::Allocator& allocator);
void CstToAnimationClipSettings(
    const kelvora::animation::ClipMuscleConstant& constant, AnimationClipSettings& settings);
