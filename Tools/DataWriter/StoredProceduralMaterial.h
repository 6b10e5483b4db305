#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Serialization/SerializeHash128.h"
#include "Runtime/Shaders/Procedural/SubstanceInput.h"
#include "Tools/DataWriter/StoredMaterial.h"
#include "Tools/DataWriter/StoredObjects.h"

#include <cstdint>
#include <vector>

// ProceduralMaterial (class 185) as a file stores it, in the current layout or an older one: a
// class version of 2 or lower stores one maximum size instead of a width and a height, and old
// data may lack the mipmap and loading-behaviour fields.
struct StoredProceduralMaterial
{
    DECLARE_SERIALIZE(ProceduralMaterial)
    StoredMaterial material;
    int version = 6;
    int m_Width = 9;
    int m_Height = 9;
    int m_MaximumSize = 9;
    bool m_GenerateMipmaps = true;
    std::vector<StoredReference> m_Textures;
    uint32_t m_Flags = 0;
    int m_LoadingBehavior = 1;
    StoredReference m_SubstancePackage;
    std::vector<SubstanceInput> m_Inputs;
    VeltoStr m_PrototypeName;
    int m_AnimationUpdateRate = 42;
    Hash128 m_Hash;
    bool writeGenerateMipmaps = true;
    bool writeLoadingBehavior = true;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        material.Transfer(transfer);
        if (version <= 2)
        {
            transfer.Transfer(m_MaximumSize, "m_MaximumSize");
        }
        else
        {
            transfer.Transfer(m_Width, "m_Width");
            transfer.Transfer(m_Height, "m_Height");
        }
        if (writeGenerateMipmaps)
        {
            transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
            transfer.Align();
        }
        transfer.Transfer(m_Textures, "m_Textures");
        transfer.Transfer(m_Flags, "m_Flags");
        if (writeLoadingBehavior)
            transfer.Transfer(m_LoadingBehavior, "m_LoadingBehavior");
        transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
        transfer.Transfer(m_Inputs, "m_Inputs");
        transfer.Transfer(m_PrototypeName, "m_PrototypeName");
        transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
        transfer.Transfer(m_Hash, "m_Hash");
    }
};
