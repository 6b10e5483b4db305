#pragma once

#include "Platform/AudioKit/KitTypes.h"

namespace audiokit
{
// The description of a built-in unit type (its name, parameters and callbacks); false for a type
// the kit does not build.
bool DescribeBuiltinEffect(FMOD_DSP_TYPE type, FMOD_DSP_DESCRIPTION* description);
} // namespace audiokit
