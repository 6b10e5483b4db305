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
