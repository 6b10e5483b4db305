#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/GameData/Import/ModelImportInternal.h"

#include <assimp/GltfMaterial.h>
#include <assimp/material.h>
#include <assimp/scene.h>
#include <assimp/texture.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The render queues and blend factors the metallic shader's surface modes use.
const int kAlphaTestQueue = 2450;
const int kTransparentQueue = 3000;
const float kBlendOne = 1.0f;
const float kBlendZero = 0.0f;
const float kBlendSrcAlpha = 5.0f;
const float kBlendOneMinusSrcAlpha = 10.0f;
const float kCullOff = 0.0f;

// How a material's alpha is used, as glTF names the modes; other formats blend when the material
// is not fully opaque.
enum class ImportedAlphaMode
{
    kOpaque,
    kMask,
    kBlend
};

std::string ModelFolder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void SetFloat(Velto::Material& material, const char* name, float value)
{
    material.GetSavedProperties().m_Floats[RavidoDev::FastPropertyName(name)] = value;
}

void SetColor(Velto::Material& material, const char* name, const ColorRGBAf& color)
{
    material.GetSavedProperties().m_Colors[RavidoDev::FastPropertyName(name)] = color;
}

void SetTexture(Velto::Material& material, const char* name, Object& texture)
{
    material.GetSavedProperties().m_TexEnvs[RavidoDev::FastPropertyName(name)].m_Texture
        = PPtr<Texture>(static_cast<Texture*>(&texture));
}

// The texture a file's material names, read once however many materials name it: from a file
// beside the model or embedded in it. Null with the error when it cannot be read.
Object* ImportNamedTexture(
    ModelImportContext& context, const std::string& named, const Velto::Material& material, std::string& error)
{
    Object*& texture = context.textures[named];
    if (texture != nullptr)
        return texture;
    std::string name = named;
    ImportedAsset image;
    std::string fault;
    if (const aiTexture* embedded = context.scene.GetEmbeddedTexture(named.c_str()))
    {
        if (embedded->mHeight != 0 || embedded->pcData == nullptr)
        {
            error = "the material " + std::string(material.GetName()) + "'s embedded texture " + name
                + " holds raw texels; embed it as a PNG or JPEG";
            return nullptr;
        }
        const unsigned char* first = reinterpret_cast<const unsigned char*>(embedded->pcData);
        const std::vector<unsigned char> bytes(first, first + embedded->mWidth);
        const std::string hint = embedded->achFormatHint;
        const std::string stem = embedded->mFilename.length > 0 ? embedded->mFilename.C_Str() : "Texture";
        if (!ImportTextureData(stem, hint == "jpeg" ? "jpg" : hint, bytes, context.settings, image, fault))
        {
            error = "the material " + std::string(material.GetName()) + "'s embedded texture: " + fault;
            return nullptr;
        }
    }
    else
    {
        std::replace(name.begin(), name.end(), '\\', '/');
        const std::string path = !name.empty() && name[0] == '/' ? name : ModelFolder(context.path) + "/" + name;
        if (!ImportTexture(path, context.settings, image, fault))
        {
            error = "the material " + std::string(material.GetName()) + " names the texture " + name + ": " + fault;
            return nullptr;
        }
    }
    texture = image.objects.front();
    texture->SetName(context.UniqueAssetName(texture->GetName()).c_str());
    context.asset.objects.push_back(texture);
    return texture;
}

// The first texture of the first of `types` the material names goes to the property; false with
// the error when it names one that cannot be read. `found` tells whether it named one.
bool ImportMaterialTexture(ModelImportContext& context, const aiMaterial& source,
    std::initializer_list<aiTextureType> types, const char* property, Velto::Material& material, bool& found,
    std::string& error)
{
    found = false;
    for (aiTextureType type : types)
    {
        aiString named;
        if (source.GetTexture(type, 0, &named) != AI_SUCCESS)
            continue;
        Object* texture = ImportNamedTexture(context, named.C_Str(), material, error);
        if (texture == nullptr)
            return false;
        SetTexture(material, property, *texture);
        found = true;
        return true;
    }
    return true;
}

ImportedAlphaMode ReadAlphaMode(const aiMaterial& source, const ColorRGBAf& baseColor)
{
    aiString mode;
    if (source.Get(AI_MATKEY_GLTF_ALPHAMODE, mode) == AI_SUCCESS)
    {
        const std::string name = mode.C_Str();
        return name == "MASK" ? ImportedAlphaMode::kMask
            : name == "BLEND" ? ImportedAlphaMode::kBlend
                              : ImportedAlphaMode::kOpaque;
    }
    float opacity = 1.0f;
    source.Get(AI_MATKEY_OPACITY, opacity);
    return opacity < 1.0f || baseColor.a < 1.0f ? ImportedAlphaMode::kBlend : ImportedAlphaMode::kOpaque;
}

// The metallic shader's blending, depth writes, queue and keyword for the alpha mode.
void SetAlphaMode(
    Velto::Material& material, const aiMaterial& source, ImportedAlphaMode mode, std::vector<std::string>& keywords)
{
    const bool blends = mode == ImportedAlphaMode::kBlend;
    SetFloat(material, "_SrcBlend", blends ? kBlendSrcAlpha : kBlendOne);
    SetFloat(material, "_DstBlend", blends ? kBlendOneMinusSrcAlpha : kBlendZero);
    SetFloat(material, "_ZWrite", blends ? 0.0f : 1.0f);
    if (mode == ImportedAlphaMode::kMask)
    {
        // glTF's own default cut-off.
        float cutoff = 0.5f;
        source.Get(AI_MATKEY_GLTF_ALPHACUTOFF, cutoff);
        SetFloat(material, "_Cutoff", cutoff);
        keywords.push_back("_ALPHATEST_ON");
        material.SetCustomRenderQueue(kAlphaTestQueue);
    }
    else if (blends)
    {
        keywords.push_back("_ALPHABLEND_ON");
        material.SetCustomRenderQueue(kTransparentQueue);
    }
}

// The file's surface on the metallic shader's properties: base colour and texture, metallic,
// smoothness, normal map, emission, alpha mode and sides. What the file leaves out keeps the
// shader's default.
bool FillStandardMaterial(
    ModelImportContext& context, const aiMaterial& source, Velto::Material& material, std::string& error)
{
    aiColor4D color(1.0f, 1.0f, 1.0f, 1.0f);
    if (source.Get(AI_MATKEY_BASE_COLOR, color) != AI_SUCCESS
        && source.Get(AI_MATKEY_COLOR_DIFFUSE, color) == AI_SUCCESS)
    {
        float opacity = 1.0f;
        if (source.Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS)
            color.a = opacity;
    }
    const ColorRGBAf baseColor(color.r, color.g, color.b, color.a);
    SetColor(material, "_Color", baseColor);
    bool found = false;
    if (!ImportMaterialTexture(
            context, source, { aiTextureType_BASE_COLOR, aiTextureType_DIFFUSE }, "_MainTex", material, found, error))
        return false;

    float metallic = 0.0f;
    if (source.Get(AI_MATKEY_METALLIC_FACTOR, metallic) == AI_SUCCESS)
        SetFloat(material, "_Metallic", metallic);
    float roughness = 0.0f;
    if (source.Get(AI_MATKEY_ROUGHNESS_FACTOR, roughness) == AI_SUCCESS)
        SetFloat(material, "_Glossiness", 1.0f - std::min(std::max(roughness, 0.0f), 1.0f));

    std::vector<std::string> keywords;
    if (!ImportMaterialTexture(context, source, { aiTextureType_NORMALS, aiTextureType_NORMAL_CAMERA }, "_BumpMap",
            material, found, error))
        return false;
    if (found)
        keywords.push_back("_NORMALMAP");

    aiColor4D emissive(0.0f, 0.0f, 0.0f, 1.0f);
    if (source.Get(AI_MATKEY_COLOR_EMISSIVE, emissive) == AI_SUCCESS
        && (emissive.r > 0.0f || emissive.g > 0.0f || emissive.b > 0.0f))
    {
        float intensity = 1.0f;
        source.Get(AI_MATKEY_EMISSIVE_INTENSITY, intensity);
        SetColor(material, "_EmissionColor",
            ColorRGBAf(emissive.r * intensity, emissive.g * intensity, emissive.b * intensity, 1.0f));
        keywords.push_back("_EMISSION");
    }

    SetAlphaMode(material, source, ReadAlphaMode(source, baseColor), keywords);
    int twoSided = 0;
    if (source.Get(AI_MATKEY_TWOSIDED, twoSided) == AI_SUCCESS && twoSided != 0)
        SetFloat(material, "_Cull", kCullOff);
    material.SetShaderKeywordNames(keywords);
    return true;
}
} // namespace

Velto::Material* ImportModelMaterial(ModelImportContext& context, unsigned index, std::string& error)
{
    auto known = context.materials.find(index);
    if (known != context.materials.end())
        return known->second;
    const aiMaterial* source = index < context.scene.mNumMaterials ? context.scene.mMaterials[index] : nullptr;
    aiString name;
    if (source != nullptr)
        source->Get(AI_MATKEY_NAME, name);
    Velto::Material& material = context.Make<Velto::Material>();
    material.SetName(context.UniqueAssetName(name.length > 0 ? name.C_Str() : "Material").c_str());
    if (context.settings.standardShader != nullptr)
        material.SetShader(context.settings.standardShader);
    context.materials[index] = &material;
    if (source == nullptr)
    {
        SetColor(material, "_Color", ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        return &material;
    }
    return FillStandardMaterial(context, *source, material, error) ? &material : nullptr;
}
