#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"

// The argument record of the managed ParticleEmitter.Emit with explicit values, as the runtime
// lays it out: angles in degrees, colour as four floats.
struct MonoInternalEmitParticleArguments
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float energy;
    ColorRGBAf color;
    float rotation;
    float angularVelocity;
};
static_assert(sizeof(MonoInternalEmitParticleArguments) == 56, "the managed record is 56 bytes");
