#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Tools/DataWriter/StoredObjects.h"

#include <utility>
#include <vector>

// ScriptMapper (class 94) as "globalgamemanagers" stores it: each shader reference with the name
// scripts find it by, then whether the shaders are loaded up front.
struct StoredScriptMapper
{
    DECLARE_SERIALIZE(ScriptMapper)
    struct Shaders
    {
        DECLARE_SERIALIZE(NameToObjectMap)
        std::vector<std::pair<StoredReference, VeltoStr>> m_ObjectToName;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_ObjectToName, "m_ObjectToName");
        }
    };
    Shaders m_Shaders;
    bool m_PreloadShaders = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Shaders, "m_Shaders");
        transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
    }
};
