#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Utilities/StoredValue.h"

#include <cstddef>

class Matrix4x4f;
class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// Velocity over lifetime per axis: added to the animated velocity, which the initial module clears
// every step, so it moves particles without accumulating.
class VelocityModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "VelocityModule"; }
    VelocityModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }

    void Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
        ParticleSystemParticles& particles, std::size_t from, std::size_t to) const;
    void UpdateProcedural(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
        ParticleSystemParticles& particles) const;
    // The box of the displacement over one lifetime.
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float lifetime) const;

    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
};

// Acceleration over lifetime per axis.
class ForceModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ForceModule"; }
    ForceModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }

    void Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
        ParticleSystemParticles& particles, std::size_t from, std::size_t to, float dt);
    void UpdateProcedural(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
        ParticleSystemParticles& particles) const;
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float lifetime) const;

    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;
    Rand random;
};

enum InheritVelocityMode
{
    kInheritVelocityInitial = 0,
    kInheritVelocityCurrent = 1
};

// How much of the emitter's velocity particles take.
class InheritVelocityModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "InheritVelocityModule"; }
    InheritVelocityModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(mode, "m_Mode");
        transfer.Transfer(curve, "m_Curve");
        if (transfer.IsReading())
            mode = StoredInRangeOr(mode, int(kInheritVelocityInitial), int(kInheritVelocityCurrent),
                int(kInheritVelocityInitial), "Particle inherited velocity mode");
    }

    // World-space simulation only; constant curves in initial mode act once, at birth.
    void Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
        ParticleSystemParticles& particles, std::size_t from, std::size_t to) const;

    int mode = kInheritVelocityInitial;
    MinMaxCurve curve;
};

// One wind zone as the particle modules read it: the zone's settings and its transform.
struct ParticleWindZoneSource
{
    Vector3f position; // world
    Vector3f direction; // the zone transform's z axis, world
    int mode; // 0 directional, 1 spherical
    float radius;
    float windMain;
    float windPulseMagnitude;
    float windPulseFrequency;
};

// The zones of the wind manager, appended to out. The terrain module, which owns the wind zones,
// installs it while it is initialised; none installed means no wind.
typedef void (*ParticleWindZoneListFunction)(dynamic_array<ParticleWindZoneSource>& out);
void SetParticleWindZoneListFunction(ParticleWindZoneListFunction function);
ParticleWindZoneListFunction GetParticleWindZoneListFunction();

// Wind zones pushing particles.
class ExternalForcesModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ExternalForcesModule"; }
    ExternalForcesModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }

    // The zone cache of one update lives in the state from Allocate and Cache to FreeCache.
    void Allocate(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state) const;
    void Cache(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state) const;
    static void FreeCache(ParticleSystemState& state);
    void Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
        ParticleSystemParticles& particles, std::size_t from, std::size_t to, float dt) const;

    float multiplier = 1.0f;
};

// Speed limits per axis or by magnitude.
class ClampVelocityModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ClampVelocityModule"; }
    ClampVelocityModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
    }

    void CheckConsistency();
    void Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
        ParticleSystemParticles& particles, std::size_t from, std::size_t to, float dt) const;
    // |value| brought towards limit by the fraction d of its excess, with value's sign.
    static float DampenOutsideLimit(float value, float limit, float d);

    MinMaxCurve x, y, z, magnitude;
    bool separateAxis = false;
    bool inWorldSpace = false;
    float dampen = 1.0f;
};
