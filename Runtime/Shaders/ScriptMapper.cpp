#include "Runtime/Shaders/ScriptMapper.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderFormerNames.h"

IMPLEMENT_OBJECT_CLASS(ScriptMapper)
IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

namespace
{
// Shaders so flagged (the engine's own hidden ones) do not displace an earlier shader of the name.
const int kHiddenShaderFlags = 61;
} // namespace

Shader* NameToObjectMap::Find(const std::string& name) const
{
    Shader* result = nullptr;
    const auto range = m_NameToObject.equal_range(VeltoStr(name.c_str()));
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = dynamic_cast<Shader*>(InstanceIDToObject(it->second.GetInstanceID()));
        if (shader == nullptr)
            continue;
        if (result == nullptr || (shader->GetHideFlags() & kHiddenShaderFlags) != kHiddenShaderFlags)
            result = shader;
    }
    return result;
}

bool NameToObjectMap::Remove(PPtr<Shader> object)
{
    const size_t before = m_NameToObject.size();
    for (auto it = m_NameToObject.begin(); it != m_NameToObject.end();)
        it = it->second == object ? m_NameToObject.erase(it) : std::next(it);
    m_ObjectToName.erase(object);
    return m_NameToObject.size() != before;
}

void NameToObjectMap::Add(const std::string& name, PPtr<Shader> object)
{
    Remove(object);
    const VeltoStr key(name.c_str());
    m_ObjectToName[object] = key;
    // A multimap inserts behind the entries of an equal name.
    m_NameToObject.insert(NameToObject::value_type(key, object));
}

void NameToObjectMap::Rebuild()
{
    m_NameToObject.clear();
    for (const ObjectToName::value_type& entry : m_ObjectToName)
        m_NameToObject.insert(NameToObject::value_type(entry.second, entry.first));
}

ScriptMapper::ScriptMapper(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_PreloadShaders(false)
    , m_Shaders(this)
{
}

ScriptMapper::~ScriptMapper() = default;

Shader* ScriptMapper::FindShader(const std::string& name) const
{
    Shader* shader = m_Shaders.Find(name);
    if (shader != nullptr)
        return shader;
    const char* currentName = FindShaderCurrentName(name.c_str());
    return currentName != nullptr ? m_Shaders.Find(currentName) : nullptr;
}

void ScriptMapper::AddShader(Shader& shader)
{
    m_Shaders.Add(shader.GetScriptClassName().c_str(), PPtr<Shader>(&shader));
}

void ScriptMapper::AddBuiltinShader(const std::string& name, PPtr<Shader> shader)
{
    m_Shaders.Add(name, shader);
}

ScriptMapper* GetScriptMapperPtr()
{
    Object* manager = GetManagerFromContext(kScriptMapper);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDScriptMapper) ? static_cast<ScriptMapper*>(manager)
                                                                              : nullptr;
}

ScriptMapper& GetScriptMapper()
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    Assert(mapper != nullptr);
    return *mapper;
}

void RegisterClass_ScriptMapper()
{
    Object::RegisterInitializeClassCallback(
        kClassIDScriptMapper, &ScriptMapper::RegisterClass, nullptr, nullptr, nullptr);
}
