#pragma once

#include "Runtime/Core/Interfaces/IAnimation.h"
#include "Runtime/Core/Jobs/JobTypes.h"

// The animation module's interface for the other subsystems, one instance while the module is
// initialised.
class KelvoraAnimation final : public IAnimation
{
public:
    // Through the Animator's skeleton query: false for an Animator with its full hierarchy.
    bool PathHashesToIndices(
        Velto::Component& animator, const unsigned* pathHashes, unsigned count, unsigned short* indices) override;
    void RegisterIAnimationBinding(ClassIDType classID, int customType, IAnimationBinding* binding) override;
    void UnregisterIAnimationBinding(IAnimationBinding* binding) override;
    // The Animator's bindings fence; a component that is no Animator gets a fence of the module's own.
    JobFence& GetReadWriteGlobalSpaceSkeletonPoseFence(Velto::Component* animator) override;

private:
    JobFence m_StandInFence;
};
