#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Mono/ScriptingBackend.h"

#include <cstddef>

struct WheelHit;

// The managed wheel hit: fifteen words of points, directions, force and slips, then the collider
// as a managed reference.
struct ScriptingWheelHit
{
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    float force;
    float forwardSlip;
    float sidewaysSlip;
    MonoObject* collider;
};

static_assert(sizeof(void*) != 8 || sizeof(ScriptingWheelHit) == 72, "the managed WheelHit is 72 bytes on 64-bit");
static_assert(sizeof(void*) != 8 || offsetof(ScriptingWheelHit, collider) == 64,
    "the managed WheelHit keeps its collider at offset 64 on 64-bit");

// The hit as scripts read it, the collider given as its managed wrapper.
void WheelHitToScripting(const WheelHit& hit, ScriptingWheelHit& out);
