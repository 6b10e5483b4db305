#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <map>
#include <string>

class Shader;
class ScriptMapper;

// Builds that leave the shader table out of the stream set this bit; the table then travels only
// when shaders are preloaded.
const TransferInstructionFlags kScriptMapperSkipsShadersFlag = 1u << 25;

// Shaders by name: the stored half maps each shader to one name; the lookup half, rebuilt from it
// after every read, keeps shaders of one name in the order they were added.
class NameToObjectMap
{
public:
    DECLARE_SERIALIZE(NameToObjectMap)

    typedef std::map<PPtr<Shader>, VeltoStr> ObjectToName;
    typedef std::multimap<VeltoStr, PPtr<Shader>> NameToObject;

    explicit NameToObjectMap(ScriptMapper* owner)
        : m_Owner(owner)
    {
    }

    // The last live shader of that name whose hide flags do not hold every bit of 61, or the first
    // live one when all later ones hold them; null when none is live.
    Shader* Find(const std::string& name) const;
    // Registers the shader under this name only.
    void Add(const std::string& name, PPtr<Shader> object);
    // Whether the shader was registered under any name.
    bool Remove(PPtr<Shader> object);
    void Rebuild();

    const ObjectToName& GetObjectToName() const { return m_ObjectToName; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ObjectToName, "m_ObjectToName");
        if (transfer.IsReading())
            Rebuild();
    }

private:
    ObjectToName m_ObjectToName;
    NameToObject m_NameToObject;
    ScriptMapper* m_Owner;
};

// The global manager (context slot 4) that answers which shader carries a name: the shaders the
// build recorded and those registered at run time.
class ScriptMapper : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ScriptMapper, GlobalGameManager)

    ScriptMapper(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ScriptMapper() override;

    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The shader of that name, else the shader of the name it is now known by.
    Shader* FindShader(const std::string& name) const;
    // Registers the shader under its parsed name.
    void AddShader(Shader& shader);
    void AddBuiltinShader(const std::string& name, PPtr<Shader> shader);

    bool GetPreloadShaders() const { return m_PreloadShaders; }
    void SetPreloadShaders(bool preload) { m_PreloadShaders = preload; }
    const NameToObjectMap& GetShaders() const { return m_Shaders; }

private:
    bool m_PreloadShaders;
    NameToObjectMap m_Shaders;
};

ScriptMapper& GetScriptMapper();
// Null before the global managers are loaded.
ScriptMapper* GetScriptMapperPtr();

void RegisterClass_ScriptMapper();

template<class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // On reading the flag read last still holds its earlier value, as the table comes first.
    if ((transfer.GetFlags() & kScriptMapperSkipsShadersFlag) == 0 || m_PreloadShaders)
        transfer.Transfer(m_Shaders, "m_Shaders");
    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
}
