#pragma once

#include "Modules/Animation/Runtime/MotionOutput.h"
#include "Modules/Animation/Runtime/MuscleClip.h"

namespace kelvora
{
namespace animation
{
// One frame of a humanoid clip: the pose relative to the clip's motion transform, the frame's root
// motion, the target-matching transform, the previous feet and both feet's speeds. values are the
// clip's samples at the current time; output holds the previous-time samples of the same input.
void EvaluateClipMuscle(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* values,
    MotionOutput& output, human::HumanPose& pose, ClipMemory& memory);
} // namespace animation
} // namespace kelvora
