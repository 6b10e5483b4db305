#pragma once

#include "Modules/Animation/Runtime/MotionOutput.h"
#include "Modules/Animation/Runtime/MuscleClip.h"

// Root motion of muscle clips: the motion, root and goal transforms a clip carries, the bake
// options that turn root curves into a motion transform, the delta between two samples across loop
// cycles, and the clip's average speeds.
namespace kelvora
{
namespace animation
{
math::trsX EvaluateMotion(const ClipMuscleConstant& constant, ClipMemory& memory, float time);
math::trsX EvaluateRoot(const ClipMuscleConstant& constant, ClipMemory& memory, float time);
// Goal 0 left foot, 1 right foot, 2 left hand, 3 right hand; root-relative as stored.
math::trsX EvaluateGoal(const ClipMuscleConstant& constant, ClipMemory& memory, float time, int goal);
math::trsX GetMotionStartX(const ClipMuscleConstant& constant);
math::trsX GetMotionStopX(const ClipMuscleConstant& constant);
math::trsX GetRootStartX(const ClipMuscleConstant& constant);
math::trsX GetRootStopX(const ClipMuscleConstant& constant);

// x multiplied by itself n times (identity for n <= 0), without scale.
math::trsX xformPow(const math::trsX& x, int n);
// The motion from previous to current, in previous's frame, when cycles loop ends lie between
// them: to the loop's stop, the whole loops in between, then from its start to current.
math::trsX GetDeltaX(
    const math::trsX& current, const math::trsX& previous, const math::trsX& start, const math::trsX& stop, int cycles);

// The bake options applied to transforms derived from root curves: x[0] is the start, from which
// the offsets are taken; every later entry (stop, previous, current, a target) is offset and
// loop-blended onto it.
void ApplyRootMotionBakeOptions(const ClipMuscleConstant& constant, math::trsX* x, int count);

// The delta of one frame from the working transforms x[0] start, x[1] stop, x[2] previous and x[3]
// current: across the loop ends crossed (start and stop exchanged when crossed against the playing
// direction) or straight between the samples; derived from root curves it keeps only what the
// loop-blend flags leave of it. cycles is current cycle minus previous cycle.
math::trsX ComputeRootMotionDelta(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const math::trsX* x,
    float cycles, bool fromRootCurves);

void EvaluateClipRootMotionDeltaX(
    const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& output, ClipMemory& memory);
void EvaluateClipMusclePrevTime(
    const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& output, ClipMemory& memory);
void InitClipMuscleAverageSpeed(ClipMuscleConstant& constant, int sampleCount);
} // namespace animation
} // namespace kelvora
