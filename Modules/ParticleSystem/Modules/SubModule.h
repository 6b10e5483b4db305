#pragma once

#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstddef>

class ParticleSystem;
class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// Systems started by this one's particles at birth, on collision and at death. Birth sub-emitters
// emit while each particle lives; the others fire once per collision or death.
class SubModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "SubModule"; }
    SubModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(subEmitterBirth, "subEmitterBirth");
        transfer.Transfer(subEmitterBirth1, "subEmitterBirth1");
        transfer.Transfer(subEmitterCollision, "subEmitterCollision");
        transfer.Transfer(subEmitterCollision1, "subEmitterCollision1");
        transfer.Transfer(subEmitterDeath, "subEmitterDeath");
        transfer.Transfer(subEmitterDeath1, "subEmitterDeath1");
    }

    enum
    {
        kMaxSubEmitters = 6
    };
    static bool IsUsingSubEmitter(const ParticleSystem* system) { return system != nullptr; }
    // The resolvable references of one type (first, then the one with suffix 1), packed from 0.
    int GetSubEmitterPtrsBirth(ParticleSystem** out) const;
    int GetSubEmitterPtrsCollision(ParticleSystem** out) const;
    int GetSubEmitterPtrsDeath(ParticleSystem** out) const;
    // All six slots cleared, then every resolvable reference packed in type order.
    int GetSubEmitterPtrs(ParticleSystem** out) const;
    int GetSubEmitterTypeCount(int type) const;
    // Over six pointers: an earlier copy of a later pointer becomes null, so the last one survives.
    static void RemoveDuplicatePtrs(ParticleSystem** ptrs);
    // Birth emission of particles from .. to - 1 over a step of dt.
    void Update(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state,
        ParticleSystemParticles& particles, std::size_t from, std::size_t to, float dt) const;

    PPtr<ParticleSystem> subEmitterBirth;
    PPtr<ParticleSystem> subEmitterBirth1;
    PPtr<ParticleSystem> subEmitterCollision;
    PPtr<ParticleSystem> subEmitterCollision1;
    PPtr<ParticleSystem> subEmitterDeath;
    PPtr<ParticleSystem> subEmitterDeath1;
};
