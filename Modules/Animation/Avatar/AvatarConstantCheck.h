#pragma once

#include "Modules/Animation/Avatar/AvatarConstant.h"

#include <string>

namespace kelvora
{
namespace animation
{
// What in a read constant the evaluation passes could not run over, in words for an error message;
// empty when they all can. The passes index poses by node and arrays by bone without a check of
// their own (they run for every animated object every frame), so a read constant is held to what
// they take for granted: every parent, axes, bone, hand and index entry inside its array, every
// array that has a count present, and for a human the bones a rig must map, mapped below the root
// with joint axes, its default pose, and the avatar pose and root node it is written into.
std::string FindAvatarConstantDamage(const AvatarConstant& constant);
} // namespace animation
} // namespace kelvora
