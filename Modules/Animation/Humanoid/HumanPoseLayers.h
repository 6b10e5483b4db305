#pragma once

#include "Modules/Animation/Humanoid/HumanPose.h"

// The masked human-pose operations of animation layers. The 66-bit mask selects the root, each
// body muscle, each goal transform, each hand's finger muscles and each translation DoF; goal
// weights, hints and look-at are never read or written.
namespace kelvora
{
namespace human
{
// Resets every part outside the mask.
void HumanPoseClear(HumanPose& pose, const HumanPoseMask& mask);
// Copies the masked parts and resets the others.
void HumanPoseCopy(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask);
// Blends src over dst for the masked parts: nothing at or below 0, a copy at 1 or more.
void HumanPoseAddOverrideLayer(HumanPose& dst, const HumanPose& src, float weight, const HumanPoseMask& mask);
// Adds weighted src onto dst for the masked parts; nothing at or below 0.
void HumanPoseAddAdditiveLayer(HumanPose& dst, const HumanPose& src, float weight, const HumanPoseMask& mask);
} // namespace human
} // namespace kelvora
