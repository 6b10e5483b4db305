#pragma once

// The records scripts hand the particle calls, laid out as the managed runtime lays out their
// managed structs: a managed reference takes a pointer's size and alignment (8 bytes on the 64-bit
// player, 4 on the TV's 32-bit ARM), so the offsets below follow from kRef.
#include "Modules/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>

class MinMaxCurve;
struct MinMaxGradient;

// A curve: a mode with either two constants or two managed curves under a scalar.
struct MonoMinMaxCurve
{
    int minMaxState;
    float scalar;
    MonoObject* minCurve;
    MonoObject* maxCurve;
    float minConstant;
    float maxConstant;
};
namespace particle_scripting_layout
{
const std::size_t kRef = sizeof(void*);
}
static_assert(sizeof(MonoMinMaxCurve) == 16 + 2 * particle_scripting_layout::kRef,
    "the managed curve struct is 32 bytes (24 on 32-bit)");
static_assert(offsetof(MonoMinMaxCurve, minCurve) == 8
        && offsetof(MonoMinMaxCurve, maxCurve) == 8 + particle_scripting_layout::kRef,
    "the managed curve references sit at 8 and 16 (8 and 12 on 32-bit)");
static_assert(offsetof(MonoMinMaxCurve, minConstant) == 8 + 2 * particle_scripting_layout::kRef
        && offsetof(MonoMinMaxCurve, maxConstant) == 12 + 2 * particle_scripting_layout::kRef,
    "the managed curve constants sit at 24 and 28 (16 and 20 on 32-bit)");

// A gradient: a mode with either two colours or two managed gradients.
struct MonoMinMaxGradient
{
    int minMaxState;
    MonoObject* minGradient;
    MonoObject* maxGradient;
    ColorRGBAf minColor;
    ColorRGBAf maxColor;
};
static_assert(sizeof(MonoMinMaxGradient) == 32 + 3 * particle_scripting_layout::kRef,
    "the managed gradient struct is 56 bytes (44 on 32-bit)");
static_assert(offsetof(MonoMinMaxGradient, minGradient) == particle_scripting_layout::kRef
        && offsetof(MonoMinMaxGradient, maxGradient) == 2 * particle_scripting_layout::kRef,
    "the managed gradient references sit at 8 and 16 (4 and 8 on 32-bit)");
static_assert(offsetof(MonoMinMaxGradient, minColor) == 3 * particle_scripting_layout::kRef
        && offsetof(MonoMinMaxGradient, maxColor) == 16 + 3 * particle_scripting_layout::kRef,
    "the managed gradient colours sit at 24 and 40 (12 and 28 on 32-bit)");

// One burst of the emission module.
struct MonoBurst
{
    float time;
    std::uint16_t minCount;
    std::uint16_t maxCount;
};
static_assert(sizeof(MonoBurst) == 8, "the managed burst is 8 bytes");

// One emission call: a template particle and which of its values the call gives.
struct MonoParticleSystemEmitParams
{
    ParticleSystemParticle particle;
    bool positionSet;
    bool velocitySet;
    bool axisOfRotationSet;
    bool rotationSet;
    bool angularVelocitySet;
    bool startSizeSet;
    bool startColorSet;
    bool randomSeedSet;
    bool startLifetimeSet;
};
static_assert(offsetof(MonoParticleSystemEmitParams, positionSet) == 112
        && offsetof(MonoParticleSystemEmitParams, startLifetimeSet) == 120,
    "the emission flags sit at 112 to 120");

// The managed classes the particle calls may need, looked up once in the engine assembly.
struct ParticleSystemScriptingClasses
{
    // Optional: null when the assembly has no such class.
    MonoClass* particle = nullptr;
};

const ParticleSystemScriptingClasses& GetParticleSystemScriptingClasses();

// Curves and gradients to and from scripts. Only the constant modes read back: any other mode logs
// an error and leaves the struct as it was but for its mode.
void ReadCurveForScript(const MinMaxCurve& curve, MonoMinMaxCurve& out);
void ReadGradientForScript(const MinMaxGradient& gradient, MonoMinMaxGradient& out);
// A mode that copies a managed curve or gradient needs one with its native value: without it the
// engine value is left alone and the call answers false.
bool WriteCurveFromScript(const MonoMinMaxCurve& in, MinMaxCurve& curve);
bool WriteGradientFromScript(const MonoMinMaxGradient& in, MinMaxGradient& gradient);
