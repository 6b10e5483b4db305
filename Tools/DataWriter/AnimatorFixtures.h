#pragma once

class AnimationClip;
class AnimatorController;
namespace VeltoEngine
{
namespace Animation
{
struct GenericBinding;
}
} // namespace VeltoEngine

// Animator scenes' assets, shared by the tests, the fuzz seeds and the benchmarks.
namespace AnimatorFixtures
{
// A generic clip moving the transform at path along x, straight from 0 at time 0 to distance at
// length, with a built run-time constant; loopTime makes it wrap. With motionCurves the clip also
// carries the same movement as its root motion (MotionT, with MotionQ the identity), as clips of a
// root-motion bone are baked.
void FillMoveClip(AnimationClip& clip, const char* path, float distance, float length = 1.0f, bool loopTime = false,
    bool motionCurves = false);
// A looping generic clip of length 1 moving and turning the children "Bone00" to "Bone<count-1>" of
// the animated root, each a little out of phase.
void FillBonesClip(AnimationClip& clip, int boneCount);
// The same movement on the transforms at the given paths (any depth below the animated root), each
// a little more out of phase; with scaleFirst the first path also grows from scale 1 to 2 and back.
void FillPathsClip(AnimationClip& clip, const char* const* paths, int pathCount, bool scaleFirst = false);
// A generic clip of one float curve, straight from `from` at time 0 to `to` at length, through the
// binding given (made by CreateGenericBinding), with a built run-time constant.
void FillFloatClip(AnimationClip& clip, const VeltoEngine::Animation::GenericBinding& binding, float from, float to,
    float length = 1.0f);
// layerCount layers, each over its own state machine whose one state "Move" plays clip, awakened so its set
// bindings exist. With ikPass false the layers have no IK pass.
void FillOneStateController(
    AnimatorController& controller, AnimationClip* clip, int layerCount = 1, bool ikPass = true);
} // namespace AnimatorFixtures
