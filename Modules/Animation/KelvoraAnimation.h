#pragma once

#include "Runtime/Core/Interfaces/IAnimation.h"
#include "Runtime/Core/Jobs/JobTypes.h"

// The animation module's interface for the other subsystems, one instance while the module is
// initialised.
class KelvoraAnimation final : public IAnimation
{
public:
    // No Animator keeps a skeleton of its own yet, so every renderer skins from its bone transforms.
    bool PathHashesToIndices(
        Velto::Component& animator, const unsigned* pathHashes, unsigned count, unsigned short* indices) override;
    void RegisterIAnimationBinding(ClassIDType classID, int customType, IAnimationBinding* binding) override;
    // Until Animators exist, one fence of the module's own stands in for theirs.
    JobFence& GetReadWriteGlobalSpaceSkeletonPoseFence(Velto::Component* animator) override;

private:
    JobFence m_StandInFence;
};
