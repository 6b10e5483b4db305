#include "Runtime/Shaders/Material.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedMaterialData.h"

#include <string>

namespace Velto
{
namespace
{
const int kDefaultMaterialHideFlags = 61;

// Instance ids, so a default destroyed by the object system is made again rather than used.
int s_DefaultMaterialID = 0;
int s_DefaultDiffuseMaterialID = 0;

template<class T>
T* CreateObjectFromCode(AwakeFromLoadMode mode = kInstantiateOrCreateFromCodeAwakeFromLoad)
{
    T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(object);
    object->Reset();
    object->AwakeFromLoad(mode);
    return object;
}

Material* ResolveMaterial(int instanceID)
{
    return dynamic_cast<Material*>(InstanceIDToObject(instanceID));
}

template<class T>
void Feed(uint32_t& crc, const T& value)
{
    crc = CRCFeed(crc, &value, sizeof(value));
}
} // namespace

void Material::InitializeClass()
{
    s_DefaultMaterialID = 0;
    s_DefaultDiffuseMaterialID = 0;
}

void Material::CleanupClass()
{
    s_DefaultMaterialID = 0;
    s_DefaultDiffuseMaterialID = 0;
}

Material* Material::GetDefault()
{
    Material* material = ResolveMaterial(s_DefaultMaterialID);
    if (material == nullptr)
    {
        material = CreateObjectFromCode<Material>();
        material->SetHideFlags(kDefaultMaterialHideFlags);
        s_DefaultMaterialID = material->GetInstanceID();
    }
    return material;
}

Material* Material::GetDefaultDiffuseMaterial()
{
    Material* material = ResolveMaterial(s_DefaultDiffuseMaterialID);
    if (material == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Standard") : nullptr;
        material = CreateMaterial(shader != nullptr ? shader : Shader::GetDefault(), kDefaultMaterialHideFlags);
        s_DefaultDiffuseMaterialID = material->GetInstanceID();
    }
    return material;
}

void Material::DestroyDefaultMaterials()
{
    for (int* id : { &s_DefaultMaterialID, &s_DefaultDiffuseMaterialID })
    {
        if (Material* material = ResolveMaterial(*id))
            DestroySingleObject(material);
        *id = 0;
    }
}

Material* Material::CreateMaterial(Shader* shader, int hideFlags, bool)
{
    Material* material = CreateObjectFromCode<Material>();
    material->SetHideFlags(hideFlags);
    if (shader != nullptr)
        material->SetName(shader->GetName());
    material->m_Shader = shader;
    material->GetWritableSharedMaterialData().shader = shader;
    material->BuildProperties();
    return material;
}

Material* Material::CreateMaterial(const Material& source, int hideFlags, bool)
{
    Material* material = CreateObjectFromCode<Material>();
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->m_SavedProperties.AddNewSerializedProps(source.m_SavedProperties);
    material->BuildProperties();
    material->CopySettingsFromOther(source);
    return material;
}

Material* Material::CreateMaterialFromString(const VeltoStr& shaderText, int hideFlags, bool unused)
{
    Shader* shader = VELTO_NEW(Shader, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(shader);
    shader->Reset();
    shader->SetHideFlags(hideFlags);
    shader->SetScript(shaderText);
    shader->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return CreateMaterial(shader, hideFlags, unused);
}

void Material::CopySettingsFromOther(const Material& other)
{
    m_ShaderKeywords = other.m_ShaderKeywords;
    m_CustomRenderQueue = other.m_CustomRenderQueue;
    m_OverrideTags = other.m_OverrideTags;
    m_LightmapFlags = other.m_LightmapFlags;
    const ShaderKeywordSet keywords = other.GetSharedMaterialData().keywords;
    GetWritableSharedMaterialData().keywords = keywords;
}

void Material::CopyPropertiesFromMaterial(Material& other)
{
    m_SavedProperties = other.m_SavedProperties;
    const ShaderPropertySheet& otherProperties = other.GetProperties();
    SharedMaterialData& data = GetWritableSharedMaterialData();
    if (&data.properties != &otherProperties)
        data.properties.CopyFrom(otherProperties);
    data.propertiesBuilt = true;
    CopySettingsFromOther(other);
    InvalidateHashes();
}

Material* Material::GetInstantiatedMaterial(Material* material, const Object* owner, bool allowInEditMode)
{
    if (material == nullptr)
        material = GetDefaultDiffuseMaterial();
    const int ownerID = owner != nullptr ? owner->GetInstanceID() : 0;
    if (material->m_OwnerInstanceID == ownerID)
        return material;
    if (!allowInEditMode && !IsWorldPlaying())
        DebugStringToFile("Instantiating material due to calling renderer.material during edit mode. This will leak "
                          "materials into the scene. You most likely want to use renderer.sharedMaterial instead.",
            0, __FILE__, __LINE__, kLogModeWarning, ownerID);
    material->EnsurePropertiesExist();
    // Procedural materials clone themselves (which raises for a frozen one).
    Material* copy = material->GetClassID() == kClassIDProceduralMaterial
        ? static_cast<ProceduralMaterial*>(material)->Clone()
        : CreateObjectFromCode<Material>();
    copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_OwnerInstanceID = ownerID;
    if (material->m_SharedMaterialData != nullptr)
    {
        if (copy->m_SharedMaterialData != nullptr)
            copy->m_SharedMaterialData->Release();
        copy->m_SharedMaterialData
            = VELTO_NEW(SharedMaterialData, kMemMaterial)(kMemMaterial, *material->m_SharedMaterialData);
    }
    copy->CopySettingsFromOther(*material);
    copy->m_SavedProperties = material->m_SavedProperties;
    return copy;
}

void Material::ResetWithShader(Shader* shader)
{
    m_CustomRenderQueue = -1;
    ClearProperties();
    m_SavedProperties = VeltoPropertySheet();
    GetWritableSharedMaterialData().shader = shader;
    if (shader == nullptr && Shader::GetDefault() == nullptr)
        return;
    BuildShaderKeywordSet();
    BuildProperties();
}

void Material::AddDefaultShaderPropertiesToSavedProperties()
{
    if (m_SharedMaterialData != nullptr && m_SharedMaterialData->propertiesBuilt)
        return;
    const Shader* shader = GetShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    if (const ShaderPropertySheet* defaults = shader->GetRuntimeShader()->GetDefaultProperties())
        m_SavedProperties.AddNewRavidodevProps(*defaults);
}

uint32_t Material::ComputeCRC() const
{
    uint32_t crc = CRCBegin();
    Feed(crc, int32_t(m_Shader.GetInstanceID()));
    const ShaderKeywordSet& keywords = GetSharedMaterialData().keywords;
    for (int word = 0; word < ShaderKeywordSet::kWordCount; ++word)
        Feed(crc, keywords.GetWord(word));
    for (const auto& entry : m_SavedProperties.m_TexEnvs)
    {
        Feed(crc, entry.first.index);
        Feed(crc, entry.second.m_Scale);
        Feed(crc, entry.second.m_Offset);
        Feed(crc, int32_t(entry.second.m_Texture.GetInstanceID()));
    }
    for (const auto& entry : m_SavedProperties.m_Floats)
    {
        Feed(crc, entry.first.index);
        Feed(crc, entry.second);
    }
    for (const auto& entry : m_SavedProperties.m_Colors)
    {
        Feed(crc, entry.first.index);
        Feed(crc, entry.second);
    }
    return CRCDone(crc);
}

void Material::ClearAllMaterialProperties()
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDMaterial, materials);
    for (Object* object : materials)
        static_cast<Material*>(object)->ClearProperties();
}
} // namespace Velto
