#pragma once

#include "Tools/DataWriter/StoredObjects.h"

#include <vector>

// ParticleSystemRenderer (class 199) as a scene with type trees stores it: its game object, whether
// it is on and its materials. The player reads such a scene field by field, so the renderer's other
// fields keep the values its Reset gives.
struct StoredParticleSystemRenderer
{
    DECLARE_SERIALIZE(ParticleSystemRenderer)
    StoredReference m_GameObject;
    bool m_Enabled = true;
    std::vector<StoredReference> m_Materials;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GameObject, "m_GameObject");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(m_Materials, "m_Materials");
    }
};
