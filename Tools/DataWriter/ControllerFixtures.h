#pragma once

class AnimationClip;
class AnimatorController;

namespace ControllerFixtures
{
// Two layers over two machines: states with a 1D and a freeform tree, exit-time and conditional
// transitions, an any-state transition on a trigger and an entry selector; four parameters and the
// names of every id; the leaves play clips 0 and 1 of a two-clip list. Built in the controller's
// own arena, ready to be written or awakened.
void FillStoredController(AnimatorController& controller, AnimationClip* first, AnimationClip* second);
} // namespace ControllerFixtures
