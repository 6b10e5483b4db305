#include "Runtime/Shaders/Material.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/InstanceIDMap.h"
#include "Runtime/Player/WorldCleanup.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/RavidoDev/ShaderState.h"
#include "Runtime/Shaders/ScopedContextKeywords.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SharedMaterialData.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(Velto::Material)
IMPLEMENT_OBJECT_SERIALIZE(Velto::Material)

namespace Velto
{
namespace
{
const uint32_t kDefaultLightmapFlags = 5;

// The shader the material names, without the default standing in.
Shader* ResolveShader(const PPtr<Shader>& reference)
{
    return dynamic_cast<Shader*>(InstanceIDToObject(reference.GetInstanceID()));
}

bool HasRuntimeShader(const Shader* shader)
{
    return shader != nullptr && shader->GetRuntimeShader() != nullptr;
}

bool IsPropertyAffectingPass(const RavidoDev::Pass& pass, RavidoDev::FastPropertyName name)
{
    const std::set<int32_t>& names = pass.GetPropertyNames().names;
    return names.find(name.index) != names.end();
}
void ClearAllMaterialPropertiesAtShutdown()
{
    Material::ClearAllMaterialProperties();
}

const WorldCleanupRenderingHooks kWorldCleanupHooks
    = { &RavidoDev::Pass::DidClearAllTempRenderTextures, &ClearAllMaterialPropertiesAtShutdown };

void StaticInitializeMaterials(void*)
{
    SetWorldCleanupRenderingHooks(&kWorldCleanupHooks);
}

void StaticCleanupMaterials(void*)
{
    SetWorldCleanupRenderingHooks(nullptr);
}

RegisterRuntimeInitializeAndCleanup s_MaterialCallbacks(&StaticInitializeMaterials, &StaticCleanupMaterials, 1);
} // namespace

Material::Material(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_OwnerInstanceID(0)
    , m_CustomRenderQueue(-1)
    , m_LightmapFlags(kDefaultLightmapFlags)
    , m_SharedMaterialData(nullptr)
{
}

Material::~Material()
{
    ThreadedCleanup();
}

void Material::ThreadedCleanup()
{
    if (m_SharedMaterialData != nullptr)
        m_SharedMaterialData->Release();
    m_SharedMaterialData = nullptr;
}

void Material::MainThreadCleanup()
{
    ThreadedCleanup();
    Super::MainThreadCleanup();
}

void Material::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    BuildShaderKeywordSet();
    ClearProperties();
    BuildProperties();
}

void Material::Reset()
{
    Super::Reset();
    ResetWithShader(ResolveShader(m_Shader));
}

size_t Material::GetRuntimeMemorySize() const
{
    size_t size = Super::GetRuntimeMemorySize();
    if (m_SharedMaterialData != nullptr && m_SharedMaterialData->propertiesBuilt)
        size += m_SharedMaterialData->properties.GetSerializeSize() + 100;
    return size;
}

// ---- shader and queue ----

Shader* Material::ResolveOwnShader()
{
    const int32_t id = m_Shader.GetInstanceID();
    const uint32_t erases = GetInstanceIDMapEraseCount();
    if (m_ResolvedShader != nullptr && id == m_ResolvedShaderID && erases == m_ResolvedShaderEraseCount)
        return m_ResolvedShader;
    // A shader not found is looked up again next time: it may be loaded by then.
    m_ResolvedShader = ResolveShader(m_Shader);
    m_ResolvedShaderID = id;
    m_ResolvedShaderEraseCount = erases;
    return m_ResolvedShader;
}

Shader* Material::GetShader() const
{
    Shader* shader = KeptOwnShader();
    if (shader == nullptr)
        shader = ResolveShader(m_Shader);
    return shader != nullptr ? shader : Shader::GetDefault();
}

void Material::SetShader(Shader* shader)
{
    m_Shader = shader;
    BuildProperties();
    m_CustomRenderQueue = HasRuntimeShader(shader) ? shader->GetRuntimeShader()->GetRenderQueue() : -1;
}

bool Material::ShaderHasErrors() const
{
    const Shader* shader = ResolveShader(m_Shader);
    return shader == nullptr || !shader->IsSupported();
}

int Material::GetPassCount() const
{
    const Shader* shader = GetShader();
    if (!HasRuntimeShader(shader) || shader->GetRuntimeShader()->GetSubShaderCount() == 0)
        return 0;
    return shader->GetRuntimeShader()->GetActiveSubShader().GetPassCount();
}

int Material::GetActualRenderQueue() const
{
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    const Shader* shader = GetShader();
    return HasRuntimeShader(shader) ? shader->GetRuntimeShader()->GetRenderQueue() : -1;
}

int Material::GetOverrideTag(int tag) const
{
    std::map<int, int>::const_iterator found = m_OverrideTags.find(tag);
    return found != m_OverrideTags.end() ? found->second : -1;
}

void Material::SetOverrideTag(int tag, int value)
{
    if (value < 0)
        m_OverrideTags.erase(tag);
    else
        m_OverrideTags[tag] = value;
}

void Material::SetOverrideTag(const std::string& tag, const std::string& value)
{
    SetOverrideTag(shadertag::GetShaderTagID(tag), value.empty() ? -1 : shadertag::GetShaderTagID(value));
}

int Material::GetTag(int tag, bool currentSubShaderOnly) const
{
    const int overridden = GetOverrideTag(tag);
    if (overridden >= 0)
        return overridden;
    const Shader* shader = GetShader();
    return HasRuntimeShader(shader) ? shader->GetRuntimeShader()->GetTag(tag, currentSubShaderOnly) : -1;
}

std::string Material::GetTag(const std::string& tag, bool currentSubShaderOnly, const std::string& defaultValue) const
{
    const int value = GetTag(shadertag::GetShaderTagID(tag), currentSubShaderOnly);
    return value == -1 ? defaultValue : shadertag::GetShaderTagName(value);
}

void Material::WriteTagMap(std::map<std::string, std::string>& tags) const
{
    tags.clear();
    for (const std::pair<const int, int>& entry : m_OverrideTags)
        tags[shadertag::GetShaderTagName(entry.first)] = shadertag::GetShaderTagName(entry.second);
}

void Material::ReadTagMap(const std::map<std::string, std::string>& tags)
{
    m_OverrideTags.clear();
    for (const std::pair<const std::string, std::string>& entry : tags)
        m_OverrideTags[shadertag::GetShaderTagID(entry.first)] = shadertag::GetShaderTagID(entry.second);
}

// ---- keywords ----

const ShaderKeywordSet& Material::GetShaderKeywords() const
{
    return GetSharedMaterialData().keywords;
}

void Material::EnableKeyword(const char* name)
{
    const int keyword = keywords::Create(name);
    if (GetSharedMaterialData().keywords.IsEnabled(keyword))
        return;
    GetWritableSharedMaterialData().keywords.Enable(keyword);
    DidModifyShaderKeywordSet();
}

void Material::DisableKeyword(const char* name)
{
    const int keyword = keywords::Create(name);
    if (!GetSharedMaterialData().keywords.IsEnabled(keyword))
        return;
    GetWritableSharedMaterialData().keywords.Disable(keyword);
    DidModifyShaderKeywordSet();
}

bool Material::IsKeywordEnabled(const char* name) const
{
    return GetSharedMaterialData().keywords.IsEnabled(keywords::Create(name));
}

void Material::SetShaderKeywords(const ShaderKeywordSet& set)
{
    if (GetSharedMaterialData().keywords == set)
        return;
    GetWritableSharedMaterialData().keywords = set;
    DidModifyShaderKeywordSet();
}

void Material::SetShaderKeywords(const VeltoStr& text)
{
    ShaderKeywordSet set;
    keywords::StringToKeywordSet(text, set);
    SetShaderKeywords(set);
}

void Material::SetShaderKeywordNames(const std::vector<std::string>& names)
{
    VeltoStr text;
    keywords::KeywordNamesToString(names, text);
    SetShaderKeywords(text);
}

void Material::GetShaderKeywordNames(std::vector<std::string>& names) const
{
    keywords::KeywordSetToKeywordNames(GetSharedMaterialData().keywords, names);
}

void Material::DidModifyShaderKeywordSet()
{
    keywords::KeywordSetToString(GetSharedMaterialData().keywords, m_ShaderKeywords);
    InvalidateHashes();
}

void Material::BuildShaderKeywordSet()
{
    ShaderKeywordSet set;
    keywords::StringToKeywordSet(m_ShaderKeywords, set);
    if (GetSharedMaterialData().keywords != set)
        GetWritableSharedMaterialData().keywords = set;
}

// ---- shared render data ----

SharedMaterialData& Material::GetSharedMaterialData() const
{
    if (m_SharedMaterialData == nullptr)
        m_SharedMaterialData = VELTO_NEW(SharedMaterialData, kMemMaterial)(kMemMaterial);
    return *m_SharedMaterialData;
}

void Material::UnshareMaterialData()
{
    if (m_SharedMaterialData == nullptr || m_SharedMaterialData->GetRefCount() <= 1)
        return;
    SharedMaterialData* copy = VELTO_NEW(SharedMaterialData, kMemMaterial)(kMemMaterial, *m_SharedMaterialData);
    m_SharedMaterialData->Release();
    m_SharedMaterialData = copy;
}

SharedMaterialData& Material::GetWritableSharedMaterialData()
{
    UnshareMaterialData();
    return GetSharedMaterialData();
}

void Material::EnsurePropertiesExist()
{
    if (!GetSharedMaterialData().propertiesBuilt)
        BuildProperties();
}

const ShaderPropertySheet& Material::GetProperties()
{
    EnsurePropertiesExist();
    return GetSharedMaterialData().properties;
}

Shader* Material::KeptOwnShader() const
{
    const bool kept = m_ResolvedShader != nullptr && m_Shader.GetInstanceID() == m_ResolvedShaderID
        && GetInstanceIDMapEraseCount() == m_ResolvedShaderEraseCount;
    return kept ? m_ResolvedShader : nullptr;
}

bool Material::OwnShaderStillHasNoProgram() const
{
    const Shader* kept = KeptOwnShader();
    return kept != nullptr && !HasRuntimeShader(kept);
}

ShaderPropertySheet& Material::GetWritableProperties()
{
    // Every property setter comes here, so the usual case takes no further call: data that no
    // frame holds is written in place, once built (or while its shader has nothing to build from,
    // which is known without building while that shader stays the one found last).
    if ((m_SharedMaterialData == nullptr || !m_SharedMaterialData->propertiesBuilt) && !OwnShaderStillHasNoProgram())
        BuildProperties();
    SharedMaterialData* data = m_SharedMaterialData;
    if (data != nullptr && data->GetRefCount() <= 1)
        return data->properties;
    return GetWritableSharedMaterialData().properties;
}

SharedMaterialData* Material::AcquireSharedMaterialData()
{
    EnsurePropertiesExist();
    UpdateHashesIfNeeded();
    SharedMaterialData& data = GetSharedMaterialData();
    data.AddRef();
    return &data;
}

void Material::BuildProperties()
{
    // Asked again on every property change while the shader has no compiled program yet.
    Shader* own = ResolveOwnShader();
    Shader* shader = own != nullptr ? own : Shader::GetDefault();
    if (!HasRuntimeShader(shader))
        return;
    SharedMaterialData& data = GetWritableSharedMaterialData();
    const ShaderPropertySheet* defaults = shader->GetRuntimeShader()->GetDefaultProperties();
    if (defaults != nullptr)
    {
        data.properties.CopyFrom(*defaults);
        m_SavedProperties.AddNewRavidodevProps(*defaults);
    }
    else
        data.properties.Clear(false);
    m_SavedProperties.AssignDefinedPropertiesTo(data.properties);
    data.shader = shader;
    data.propertiesBuilt = true;
    UpdateHashes();
}

void Material::ClearProperties()
{
    if (m_SharedMaterialData == nullptr)
        return;
    SharedMaterialData& data = GetWritableSharedMaterialData();
    data.properties.Clear(false);
    data.propertiesBuilt = false;
}

void Material::InvalidateHashes()
{
    if (m_SharedMaterialData == nullptr)
        return;
    GetWritableSharedMaterialData().hashesStale = true;
}

void Material::UpdateHashesIfNeeded()
{
    if (m_SharedMaterialData != nullptr && m_SharedMaterialData->hashesStale)
        UpdateHashes();
}

void Material::UpdateHashes()
{
    SharedMaterialData& data = GetWritableSharedMaterialData();
    data.hashesStale = false;
    data.shadowCasterHash = 0;
    data.stateKey = 0;
    // The default shader standing in for a missing one has nothing to hash.
    Shader* shader = ResolveShader(m_Shader);
    if (!HasRuntimeShader(shader) || !data.propertiesBuilt)
        return;
    const ShaderPropertySheet* global = &GetSharedPassContext().properties;
    if (const RavidoDev::Pass* shadowCaster = shader->GetShadowCasterPass())
        data.shadowCasterHash = shadowCaster->ComputePassValuesHash(data.keywords, &data.properties, global, shader);
    RavidoDev::IntShader* runtime = shader->GetRuntimeShader();
    data.stateKey
        = RavidoDev::ComputeStateBlockValuesHash(runtime->GetPropsAffectingStateBlocks(), &data.properties, global);
    runtime->CreateStateBlocksForKey(data.stateKey, &data.properties, global);
}

void Material::UpdateHashesOnPropertyChange(RavidoDev::FastPropertyName name)
{
    if (m_SharedMaterialData == nullptr || !m_SharedMaterialData->propertiesBuilt)
        return;
    Shader* shader = ResolveOwnShader();
    if (!HasRuntimeShader(shader))
        return;
    SharedMaterialData& data = GetWritableSharedMaterialData();
    data.shader = shader;
    const RavidoDev::Pass* shadowCaster = shader->GetShadowCasterPass();
    if (shadowCaster != nullptr && IsPropertyAffectingPass(*shadowCaster, name))
    {
        data.hashesStale = true;
        return;
    }
    const dynamic_array<int>& stateNames = shader->GetRuntimeShader()->GetPropsAffectingStateBlocks();
    if (std::find(stateNames.begin(), stateNames.end(), name.index) != stateNames.end())
        data.hashesStale = true;
}

// ---- pass set-up ----

const ChannelAssigns* Material::SetPassFast(
    RavidoDev::Pass* pass, ShaderPassContext& context, Shader* shader, int subShaderIndex, bool)
{
    ScopedContextKeywords keywords(context, GetSharedMaterialData().keywords);
    EnsurePropertiesExist();
    UpdateHashesIfNeeded();
    if (IsGfxDevice())
        GetGfxDevice().AddSetPassStat();
    const SharedMaterialData& data = GetSharedMaterialData();
    return pass->ApplyPass(data.stateKey, &data.properties, context, shader, subShaderIndex);
}

const ChannelAssigns* Material::SetPassSlow(int passIndex, ShaderPassContext& context, int subShaderIndex, bool unused)
{
    Shader* shader = GetShader();
    if (!HasRuntimeShader(shader))
        return nullptr;
    RavidoDev::IntShader* runtime = shader->GetRuntimeShader();
    if (subShaderIndex < 0 || subShaderIndex >= runtime->GetSubShaderCount())
        return nullptr;
    const RavidoDev::SubShader& subShader = runtime->GetSubShader(subShaderIndex);
    if (passIndex < 0 || passIndex >= subShader.GetPassCount())
        return nullptr;
    return SetPassFast(subShader.GetPass(passIndex), context, shader, subShaderIndex, unused);
}
} // namespace Velto

void RegisterClass_Material()
{
    Object::RegisterInitializeClassCallback(kClassIDMaterial, &Velto::Material::RegisterClass,
        &Velto::Material::InitializeClass, nullptr, &Velto::Material::CleanupClass);
}
