#pragma once

#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

class AnimationClip;

// One replacement of an override controller: the base clip it stands in for and the clip played
// in its place (none: the base clip plays).
struct AnimationClipOverride
{
    DECLARE_SERIALIZE(AnimationClipOverride)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_OriginalClip, "m_OriginalClip");
        transfer.Transfer(m_OverrideClip, "m_OverrideClip");
    }

    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;
};
