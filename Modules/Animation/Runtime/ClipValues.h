#pragma once

#include "Modules/Animation/Humanoid/Skeleton.h"
#include "Modules/Animation/Humanoid/SkeletonPose.h"
#include "Modules/Animation/Runtime/AnimationSet.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Modules/Animation/Runtime/ValueArray.h"

// The conversions between a clip's raw curve values, the typed value arrays the graph blends and
// skeleton poses. Channel indices are trusted: bindings, maps and index arrays are built from the
// same clip or avatar.
namespace kelvora
{
namespace animation
{
// Per skeleton node, the value-array channels of its position, rotation and scale, -1 for none.
struct SkeletonTQSMap
{
    int32_t m_TIndex = -1;
    int32_t m_QIndex = -1;
    int32_t m_SIndex = -1;
};

// Channels without a curve take the default and report defaultMaskValue; bound ones report true.
void ValuesFromClip(const ValueArray& defaults, const ClipMuscleConstant& constant, const ClipOutput& output,
    const ClipBindings& bindings, int32_t intTableStride, ValueArray& out, ValueArrayMask& mask, bool defaultMaskValue);
// ValuesFromClip's values blended by weight straight into a blend under way (between
// ValueArrayBlendBegin and End), with the same bits as writing them and blending that array in.
void BlendValuesFromClip(const ValueArray& defaults, const ClipOutput& output, const ClipBindings& bindings,
    int32_t intTableStride, bool defaultMaskValue, float weight, ValueArray& blended, ValueArrayWeight& weights,
    ValueArrayMask& blendedMask);
// One clip of a gather: its sampled curves, its bindings, the values it takes where it has no
// curve, whether it blends those too, and its weight. Its maker sets every field: a mixer keeps an
// array of them on the stack each frame, which is not cleared first.
struct ClipGatherSource
{
    const ClipOutput* m_Output;
    const ClipBindings* m_Bindings;
    const ValueArray* m_Fallback;
    bool m_BlendUnbound;
    float m_Weight;
};
const uint32_t kMaxClipGatherSources = 16;
// A whole weighted blend of up to kMaxClipGatherSources clips, a slot at a time with the clips
// inside: each slot is summed in registers and stored once, with the same additions in the same
// order as blending the clips in turn with BlendValuesFromClip between ValueArrayBlendBegin and
// ValueArrayBlendEnd (defaults as given to End), so with the same bits. A slot no clip writes keeps
// its value and has its flag cleared; every other flag is set. No weights are kept.
void GatherValuesFromClips(const ClipGatherSource* sources, uint32_t sourceCount, const ValueArray* defaults,
    int32_t intTableStride, ValueArray& blended, ValueArrayMask& mask);
// The start, stop and reference values of the masked, bound channels; others are left as they are.
void DeltasFromClip(const ClipMuscleConstant& constant, const ClipBindings& bindings, const ValueArrayMask& mask,
    ValueArray& starts, ValueArray& stops, ValueArray& references);
// Fills the chain from just below stopIndex down to index, parents first.
void SkeletonPoseFromValue(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& defaultPose,
    const ValueArray& values, const SkeletonTQSMap* map, const int32_t* indexArray, skeleton::SkeletonPose& out,
    int32_t index, int32_t stopIndex);
void ValueFromSkeletonPose(
    const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose, const SkeletonTQSMap* map, ValueArray& out);
void ValueFromSkeletonPose(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose,
    const SkeletonTQSMap* map, const int32_t* indexArray, ValueArray& out, int32_t index, int32_t stopIndex);
} // namespace animation
} // namespace kelvora
