#pragma once

#include "Modules/Animation/Animator/AnimatorControllerParameter.h"
#include "Modules/Animation/Animator/AnimatorInfo.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <vector>

// Managed arrays of what the Animator and the controller playable answer scripts: clip infos as
// "VeltoEngine.AnimatorClipInfo" values (instance id and weight), parameters as
// "VeltoEngine.AnimatorControllerParameter" objects. Null when the engine assembly lacks the class.
MonoArray* AnimatorClipInfoArrayToMono(const dynamic_array<AnimatorClipInfo>& clips);
MonoArray* AnimatorControllerParametersToMono(const std::vector<AnimatorControllerParameter>& parameters);
