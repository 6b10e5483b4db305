#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Serialization/CommonString.h"
#include "Tools/DataWriter/StoredObjects.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Material (class 21) as a file stores it: the saved maps are pairs in the order given (the
// engine writes them sorted by name text), property names as their text.
struct StoredPropertyName
{
    DECLARE_SERIALIZE(FastPropertyName)
    VeltoStr name;
    StoredPropertyName() { }
    StoredPropertyName(const char* text)
        : name(text)
    {
    }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
    }
};

struct StoredTexEnv
{
    DECLARE_SERIALIZE(VeltoTexEnv)
    StoredReference m_Texture;
    Vector2f m_Scale = Vector2f(1.0f, 1.0f);
    Vector2f m_Offset = Vector2f(0.0f, 0.0f);
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Offset, "m_Offset");
    }
};

struct StoredPropertySheet
{
    DECLARE_SERIALIZE(VeltoPropertySheet)
    std::vector<std::pair<StoredPropertyName, StoredTexEnv>> m_TexEnvs;
    std::vector<std::pair<StoredPropertyName, float>> m_Floats;
    std::vector<std::pair<StoredPropertyName, ColorRGBAf>> m_Colors;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferWithTypeString(m_TexEnvs, "m_TexEnvs", CommonString::gLiteral_map);
        transfer.TransferWithTypeString(m_Floats, "m_Floats", CommonString::gLiteral_map);
        transfer.TransferWithTypeString(m_Colors, "m_Colors", CommonString::gLiteral_map);
    }
};

struct StoredMaterial
{
    DECLARE_SERIALIZE(Material)
    VeltoStr m_Name;
    StoredReference m_Shader;
    VeltoStr m_ShaderKeywords;
    uint32_t m_LightmapFlags = 5;
    int m_CustomRenderQueue = -1;
    std::map<std::string, std::string> stringTagMap;
    StoredPropertySheet m_SavedProperties;
    // An older file without saved properties.
    bool writeSavedProperties = true;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Shader, "m_Shader");
        transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
        transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
        transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
        transfer.Transfer(stringTagMap, "stringTagMap");
        if (writeSavedProperties)
            transfer.Transfer(m_SavedProperties, "m_SavedProperties");
    }
};
