#pragma once

#include <cstddef>

// Published by its module while the module is initialised; null otherwise.
class IParticleSystem
{
public:
    virtual void SyncJobs() = 0;

protected:
    // Owned and freed by the module, never through the interface.
    ~IParticleSystem() { }
};

IParticleSystem* GetIParticleSystem();
void SetIParticleSystem(IParticleSystem* value);
