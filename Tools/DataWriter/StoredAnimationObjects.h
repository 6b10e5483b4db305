#pragma once

#include "Tools/DataWriter/StoredObjects.h"

#include <vector>

// Animation (class 111), the legacy animation component as version 3 stores it: the default clip,
// the clip list, wrap mode, whether it plays on load, whether it steps with physics and its culling
// type (0 always, 1 while a renderer below it is visible).
struct StoredAnimation
{
    DECLARE_SERIALIZE(Animation)
    StoredReference m_GameObject;
    uint8_t m_Enabled = 1;
    StoredReference m_Animation;
    std::vector<StoredReference> m_Animations;
    int m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    int m_CullingType = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(m_GameObject, "m_GameObject");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(m_Animation, "m_Animation");
        transfer.Transfer(m_Animations, "m_Animations");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
        transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically");
        transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
        transfer.Align();
        transfer.Transfer(m_CullingType, "m_CullingType");
    }
};
