#pragma once

#include "Runtime/Mono/ScriptingBackend.h"

struct RecordedControllerColliderHit;
class CharacterController;

// The managed hit a controller's script receives; null while no managed runtime runs.
MonoObject* ConvertControllerHitToMono(CharacterController& controller, const RecordedControllerColliderHit& hit);
