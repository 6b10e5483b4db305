#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Core/Math/Vector2.h"

#include <cstddef>

class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// Angular velocity over lifetime; "curve" is the z axis.
class RotationModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "RotationModule"; }
    RotationModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(curve, "curve");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }

    // Sets the spin of this step; the update integrates it.
    void Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
        ParticleSystemParticles& particles, float randomizeRotationDirection, std::size_t from, std::size_t to) const;
    // Adds the integrated spin of the particle's whole age to its rotation.
    void UpdateProcedural(
        const ParticleSystemState& state, ParticleSystemParticles& particles, float randomizeRotationDirection) const;

    MinMaxCurve x, y, curve;
    bool separateAxes = false;
};

// Angular velocity by speed.
class RotationBySpeedModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    RotationBySpeedModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(curve, "curve");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
        transfer.Transfer(range, "range", kParticleSpeedRangeFlowStyle);
    }

    // The upper end is raised: range.y stays above range.x.
    void CheckConsistency();
    void Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
        ParticleSystemParticles& particles, float randomizeRotationDirection, std::size_t from, std::size_t to) const;

    MinMaxCurve x, y, curve;
    bool separateAxes = false;
    Vector2f range = Vector2f(0.0f, 1.0f);
};
