#pragma once

class AnimationClip;

// Filling a clip from part of another, as the legacy component does when it adds a clip range. Only
// the rotation, Euler, position, scale and float curves travel; object-reference curves and events do not.

// The source's curves cut to [min(a, b), max(a, b)] and shifted to start at 0, appended to the
// destination's; curves with less than 0.001 in the window are skipped. With a loop frame, each
// cut curve gets one a frame after its end, continuous with its first key for rotations.
void ClipAnimation(AnimationClip& source, AnimationClip& destination, float a, float b, bool addLoopFrame);
// The same curves appended unchanged.
void CopyAnimation(AnimationClip& source, AnimationClip& destination);
