#include "Modules/Terrain/SplatMaterials.h"

#include "Modules/Terrain/TerrainData.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <string>

const char* const SplatMaterials::kErrorMissingShaders = "Unable to find shaders used for the terrain engine. Please "
                                                         "include Nature/Terrain/Diffuse shader in Graphics settings.";

namespace
{
const int kSplatMaterialHideFlags = 61;
const char* const kSplatNormalMapKeyword = "_TERRAIN_NORMAL_MAP";

// The property names, looked up once.
struct SplatPropertyNames
{
    typedef RavidoDev::FastPropertyName Name;
    SplatPropertyNames()
    {
        for (int j = 0; j < 4; ++j)
        {
            const std::string digit(1, static_cast<char>('0' + j));
            splat[j] = Name(("_Splat" + digit).c_str());
            normal[j] = Name(("_Normal" + digit).c_str());
            specular[j] = Name(("_Specular" + digit).c_str());
            metallic[j] = Name(("_Metallic" + digit).c_str());
            smoothness[j] = Name(("_Smoothness" + digit).c_str());
        }
    }
    Name mainTex = Name("_MainTex");
    Name control = Name("_Control");
    Name splat[4];
    Name normal[4];
    Name specular[4];
    Name metallic[4];
    Name smoothness[4];
    Name specularTex = Name("_SpecularTex");
    Name metallicTex = Name("_MetallicTex");
    Name specColor = Name("_SpecColor");
    Name shininess = Name("_Shininess");
};

const SplatPropertyNames& SplatNames()
{
    static const SplatPropertyNames s_Names;
    return s_Names;
}

Shader* FindSplatShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    return mapper != nullptr && name != nullptr ? mapper->FindShader(name) : nullptr;
}

Shader* SplatShaderDependency(Shader& shader, const char* name)
{
    RavidoDev::IntShader* runtime = shader.GetRuntimeShader();
    const std::string* dependency = runtime != nullptr ? runtime->GetDependency(name) : nullptr;
    return dependency != nullptr ? FindSplatShader(dependency->c_str()) : nullptr;
}

Velto::Material* ResolveMaterial(const PPtr<Velto::Material>& reference)
{
    return dynamic_pptr_cast<Velto::Material>(Object::IDToPointer(reference.GetInstanceID()));
}

Texture2D* ResolveSplatTexture(const PPtr<Texture2D>& reference)
{
    return dynamic_pptr_cast<Texture2D>(Object::IDToPointer(reference.GetInstanceID()));
}

void DestroySplatMaterial(Velto::Material*& material)
{
    if (material != nullptr)
        DestroySingleObject(material);
    material = nullptr;
}
} // namespace

SplatMaterials::SplatMaterials(PPtr<TerrainData> data, PPtr<Velto::Material> templateMaterial,
    const char* const* shaderNames, const ColorRGBA32& specular, float shininess)
    : m_TerrainData(data)
    , m_TemplateMaterial(templateMaterial)
    , m_ShaderNames(shaderNames)
    , m_Specular(specular)
    , m_Shininess(shininess)
{
    LoadSplatShaders();
    UpdateMaterials();
}

SplatMaterials::~SplatMaterials()
{
    m_BaseMapShader = m_FirstPassShader = m_AddPassShader = nullptr;
    m_TerrainData = PPtr<TerrainData>();
    m_TemplateMaterial = PPtr<Velto::Material>();
    DestroyMaterials();
}

TerrainData* SplatMaterials::GetData() const
{
    return dynamic_pptr_cast<TerrainData>(Object::IDToPointer(m_TerrainData.GetInstanceID()));
}

Velto::Material* SplatMaterials::GetTemplate() const
{
    return ResolveMaterial(m_TemplateMaterial);
}

void SplatMaterials::SetTerrainData(PPtr<TerrainData> data)
{
    if (data.GetInstanceID() == m_TerrainData.GetInstanceID())
        return;
    m_TerrainData = data;
    UpdateMaterials();
}

void SplatMaterials::SetTemplateMaterial(PPtr<Velto::Material> templateMaterial, const char* const* shaderNames)
{
    if (templateMaterial.GetInstanceID() == m_TemplateMaterial.GetInstanceID() && shaderNames == m_ShaderNames)
        return;
    m_TemplateMaterial = templateMaterial;
    m_ShaderNames = shaderNames;
    DestroyMaterials();
    LoadSplatShaders();
    UpdateMaterials();
}

void SplatMaterials::SetSpecular(const ColorRGBA32& specular, float shininess)
{
    if (specular == m_Specular && shininess == m_Shininess)
        return;
    m_Specular = specular;
    m_Shininess = shininess;
    UpdateMaterials();
}

void SplatMaterials::LoadSplatShaders()
{
    Velto::Material* templateMaterial = GetTemplate();
    const char* const* names = m_ShaderNames;
    m_FirstPassShader = nullptr;
    if (templateMaterial != nullptr && templateMaterial->GetShaderPPtr().GetInstanceID() != 0)
        m_FirstPassShader = templateMaterial->GetShader();
    if (m_FirstPassShader == nullptr && names != nullptr)
        m_FirstPassShader = FindSplatShader(names[0]);
    m_AddPassShader
        = m_FirstPassShader != nullptr ? SplatShaderDependency(*m_FirstPassShader, "AddPassShader") : nullptr;
    m_BaseMapShader
        = m_FirstPassShader != nullptr ? SplatShaderDependency(*m_FirstPassShader, "BaseMapShader") : nullptr;
    if (m_AddPassShader == nullptr && names != nullptr)
        m_AddPassShader = FindSplatShader(names[1]);
    if (m_BaseMapShader == nullptr && names != nullptr)
        m_BaseMapShader = FindSplatShader(names[2]);
    bool fellBack = false;
    for (Shader** shader : { &m_BaseMapShader, &m_FirstPassShader, &m_AddPassShader })
    {
        if (*shader != nullptr)
            continue;
        *shader = FindSplatShader("Diffuse");
        fellBack = true;
    }
    if (fellBack)
        ErrorString(kErrorMissingShaders);
}

void SplatMaterials::UpdateMaterials()
{
    Velto::Material* templateMaterial = GetTemplate();
    const int32_t checksum = templateMaterial != nullptr ? static_cast<int32_t>(templateMaterial->ComputeCRC()) : 0;
    const int32_t shaderID = templateMaterial != nullptr ? templateMaterial->GetShaderPPtr().GetInstanceID() : 0;
    bool templateChanged = checksum != m_CachedTemplateChecksum;
    if (shaderID != m_CachedTemplateShader)
    {
        DestroyMaterials();
        LoadSplatShaders();
        templateChanged = true;
    }
    const bool applySpecular = templateMaterial == nullptr;
    Velto::Material* copyFrom = templateChanged ? templateMaterial : nullptr;
    UpdateSplatMaterials(copyFrom, applySpecular);
    UpdateBaseMapMaterials(copyFrom, applySpecular);
    if (TerrainData* data = GetData())
    {
        data->GetSplatDatabase().SetMaterialRequiresSmoothness(HasSmoothness());
        data->GetSplatDatabase().SetMaterialRequiresMetallic(HasMetallic());
    }
    m_CachedTemplateChecksum = checksum;
    m_CachedTemplateShader = shaderID;
}

void SplatMaterials::UpdateSplatMaterials(Velto::Material* templateMaterial, bool applySpecular)
{
    const SplatPropertyNames& names = SplatNames();
    TerrainData* data = GetData();
    SplatDatabase* splats = data != nullptr ? &data->GetSplatDatabase() : nullptr;
    const int passes = splats != nullptr ? std::max(splats->GetAlphamapCount(), 1) : 1;
    for (int i = 0; i < kMaxPasses; ++i)
    {
        Velto::Material*& material = m_Materials[i];
        if (i >= passes)
        {
            DestroySplatMaterial(material);
            continue;
        }
        if (material == nullptr)
        {
            Shader* shader = i == 0 ? m_FirstPassShader : m_AddPassShader;
            if (shader == nullptr)
                continue;
            material = Velto::Material::CreateMaterial(shader, kSplatMaterialHideFlags);
            if (material == nullptr)
                continue;
            // Each pass draws over the one before it.
            material->SetCustomRenderQueue(material->GetActualRenderQueue() + i);
        }
        if (templateMaterial != nullptr)
        {
            const int queue = material->GetCustomRenderQueue();
            material->CopyPropertiesFromMaterial(*templateMaterial);
            material->SetCustomRenderQueue(queue);
        }
        if (splats == nullptr)
        {
            for (RavidoDev::FastPropertyName name : { names.mainTex, names.control })
                if (material->HasProperty(name))
                    material->SetTexture(name, nullptr);
            for (int j = 0; j < 4; ++j)
            {
                if (material->HasProperty(names.splat[j]))
                    material->SetTexture(names.splat[j], nullptr);
                if (material->HasProperty(names.normal[j]))
                    material->SetTexture(names.normal[j], nullptr);
            }
        }
        else
        {
            if (material->HasProperty(names.mainTex))
                material->SetTexture(names.mainTex, splats->GetBasemap());
            if (material->HasProperty(names.control))
                material->SetTexture(names.control, splats->GetAlphaTexture(i));
            const Vector3f size = data->GetHeightmap().GetSize();
            bool anyNormalMap = false;
            const std::vector<SplatPrototype>& layers = splats->GetSplatPrototypes();
            for (int j = 0; j < 4; ++j)
            {
                const size_t layer = static_cast<size_t>(4 * i + j);
                const bool hasSplat = material->HasProperty(names.splat[j]);
                const bool hasNormal = material->HasProperty(names.normal[j]);
                const bool hasSpecular = material->HasProperty(names.specular[j]);
                const bool hasMetallic = material->HasProperty(names.metallic[j]);
                const bool hasSmoothness = material->HasProperty(names.smoothness[j]);
                if (layer < layers.size())
                {
                    const SplatPrototype& prototype = layers[layer];
                    Texture2D* texture = ResolveSplatTexture(prototype.texture);
                    if (hasSplat)
                    {
                        const Vector2f scale(size.x / prototype.tileSize.x, size.z / prototype.tileSize.y);
                        const Vector2f offset(
                            prototype.tileOffset.x / size.x * scale.x, prototype.tileOffset.y / size.z * scale.y);
                        material->SetTexture(names.splat[j], texture);
                        material->SetTextureScaleAndOffset(names.splat[j], scale, offset);
                    }
                    Texture2D* normalMap = ResolveSplatTexture(prototype.normalMap);
                    if (hasNormal)
                        material->SetTexture(names.normal[j], normalMap);
                    anyNormalMap = anyNormalMap || (hasNormal && normalMap != nullptr);
                    const Vector4f& value = prototype.specularMetallic;
                    if (hasSpecular)
                        material->SetColor(names.specular[j], ColorRGBAf(value.x, value.y, value.z, 0.0f));
                    if (hasMetallic)
                        material->SetFloat(names.metallic[j], value.w);
                    // A texture with alpha carries its own smoothness there.
                    if (hasSmoothness)
                        material->SetFloat(names.smoothness[j],
                            texture != nullptr && HasAlphaTextureFormat(texture->GetDataFormat())
                                ? 1.0f
                                : prototype.smoothness);
                }
                else
                {
                    if (hasSplat)
                        material->SetTexture(names.splat[j], nullptr);
                    if (hasNormal)
                        material->SetTexture(names.normal[j], nullptr);
                    if (hasSpecular)
                        material->SetColor(names.specular[j], ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
                    if (hasMetallic)
                        material->SetFloat(names.metallic[j], 0.0f);
                }
            }
            if (anyNormalMap)
                material->EnableKeyword(kSplatNormalMapKeyword);
            else
                material->DisableKeyword(kSplatNormalMapKeyword);
        }
        if (applySpecular)
            ApplyLegacySpecular(*material);
    }
}

void SplatMaterials::UpdateBaseMapMaterials(Velto::Material* templateMaterial, bool applySpecular)
{
    TerrainData* data = GetData();
    if (m_BaseMapShader == nullptr || data == nullptr)
    {
        DestroySplatMaterial(m_BaseMapMaterial);
        return;
    }
    if (m_BaseMapMaterial == nullptr)
        m_BaseMapMaterial = Velto::Material::CreateMaterial(m_BaseMapShader, kSplatMaterialHideFlags);
    if (m_BaseMapMaterial == nullptr)
        return;
    const SplatPropertyNames& names = SplatNames();
    const RavidoDev::FastPropertyName second = HasMetallic() ? names.metallicTex : names.specularTex;
    if (templateMaterial != nullptr)
        m_BaseMapMaterial->CopyPropertiesFromMaterial(*templateMaterial);
    // Setting both makes the saved properties hold them even when the template had neither.
    SplatDatabase& splats = data->GetSplatDatabase();
    m_BaseMapMaterial->SetTexture(names.mainTex, splats.GetBasemap());
    m_BaseMapMaterial->SetTexture(second, splats.GetSpecularMetallicMap());
    if (applySpecular)
        ApplyLegacySpecular(*m_BaseMapMaterial);
}

void SplatMaterials::ApplyLegacySpecular(Velto::Material& material) const
{
    const SplatPropertyNames& names = SplatNames();
    if (material.HasProperty(names.specColor))
        material.SetColor(names.specColor,
            ColorRGBAf(m_Specular.r / 255.0f, m_Specular.g / 255.0f, m_Specular.b / 255.0f, m_Specular.a / 255.0f));
    if (material.HasProperty(names.shininess))
        material.SetFloat(names.shininess, m_Shininess);
}

void SplatMaterials::GetMaterials(dynamic_array<Velto::Material*>& out) const
{
    for (Velto::Material* material : m_Materials)
    {
        if (material == nullptr)
            break;
        out.push_back(material);
    }
}

bool SplatMaterials::AnyPassHas(const char* property) const
{
    const RavidoDev::FastPropertyName name(property);
    // HasProperty looks the shader up lazily, so it is not const.
    for (Velto::Material* material : m_Materials)
        if (material != nullptr && material->HasProperty(name))
            return true;
    return false;
}

bool SplatMaterials::HasMetallic() const
{
    return AnyPassHas("_Metallic0");
}

bool SplatMaterials::HasSmoothness() const
{
    return AnyPassHas("_Smoothness0");
}

bool SplatMaterials::HasSpecular() const
{
    return AnyPassHas("_Specular0");
}

void SplatMaterials::DestroyMaterials()
{
    for (Velto::Material*& material : m_Materials)
        DestroySplatMaterial(material);
    DestroySplatMaterial(m_BaseMapMaterial);
    m_CachedTemplateChecksum = -1;
    m_CachedTemplateShader = 0;
}
