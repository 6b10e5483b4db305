#include "Modules/Terrain/SplatDatabase.h"

#include "Modules/Terrain/SplatBaseMap.h"
#include "Modules/Terrain/TerrainData.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/SharedTextureData.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
const int kSplatHideFlags = 61;
const int kSplatClampWrap = 1;

uint8_t SplatUnitToByte(float value)
{
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f))
        return 0;
    return static_cast<uint8_t>(std::min(scaled + 0.5f, 255.0f));
}

uint8_t SplatSmoothnessByte(float smoothness)
{
    const float scaled = smoothness * 255.0f;
    if (!(scaled > 0.0f))
        return 0;
    return static_cast<uint8_t>(std::min(scaled, 255.0f));
}

// A level of a layer texture held as tight rows of RGBA32 texels: read in place, it needs no copy
// (the copy would be the same bytes). Null when the texture holds the level otherwise.
const ColorRGBA32* TightRGBA32Level(const Texture2D& texture, int mip, int width, int height)
{
    const SharedTextureData* data = texture.GetSharedTextureData();
    ImageReference view;
    if (data == nullptr || !data->GetImageReference(&view, 0, mip) || view.GetFormat() != kTexFormatRGBA32
        || view.GetWidth() != width || view.GetHeight() != height || view.GetRowBytes() != width * 4
        || view.GetImageData() == nullptr)
        return nullptr;
    return reinterpret_cast<const ColorRGBA32*>(view.GetImageData());
}
} // namespace

SplatDatabase::SplatDatabase(TerrainData* owner)
    : m_Owner(owner)
{
}

SplatDatabase::~SplatDatabase()
{
    MainThreadCleanup();
}

int SplatDatabase::OwnerID() const
{
    return m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
}

void SplatDatabase::Init(int alphamapResolution, int baseMapResolution)
{
    m_AlphamapResolution = alphamapResolution;
    m_BaseMapResolution = baseMapResolution;
}

Texture2D* SplatDatabase::ResolveTexture(const PPtr<Texture2D>& reference, bool loadingThread) const
{
    Object* object = loadingThread ? InstanceIDToObjectPartiallyLoadedThreadSafe(reference.GetInstanceID(), true)
                                   : Object::IDToPointer(reference.GetInstanceID());
    return dynamic_pptr_cast<Texture2D>(object);
}

Texture2D* SplatDatabase::GetAlphaTexture(int index) const
{
    if (index < 0 || index >= GetAlphamapCount())
        return nullptr;
    return ResolveTexture(m_AlphaTextures[static_cast<size_t>(index)], false);
}

void SplatDatabase::FillAlphamap(Texture2D& texture, const ColorRGBAf& color) const
{
    const int side = texture.GetDataWidth();
    dynamic_array<ColorRGBA32> texels(static_cast<size_t>(side) * texture.GetDataHeight(), kMemTempAlloc);
    std::fill(texels.begin(), texels.end(),
        ColorRGBA32(
            SplatUnitToByte(color.r), SplatUnitToByte(color.g), SplatUnitToByte(color.b), SplatUnitToByte(color.a)));
    if (texture.GetWritableImageData(0) == nullptr)
    {
        DebugStringToFile(
            "Unable to retrieve image reference", 0, __FILE__, __LINE__, kLogModeScriptingError, OwnerID());
        return;
    }
    texture.SetPixels32(0, texels.data(), static_cast<int>(texels.size()));
    texture.UpdateImageData();
}

Texture2D* SplatDatabase::AllocateAlphamap(const ColorRGBAf& color)
{
    Texture2D* texture = VELTO_NEW(Texture2D, kMemTerrain)(kMemTerrain, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    if (!texture->ResizeWithFormat(
            m_AlphamapResolution, m_AlphamapResolution, kTexFormatARGB32, Texture2D::kMipmapMask))
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    texture->SetWrapMode(kSplatClampWrap);
    FillAlphamap(*texture, color);
    char name[32];
    std::snprintf(name, sizeof(name), "SplatAlpha %u", static_cast<unsigned>(m_AlphaTextures.size()));
    texture->SetName(name);
    return texture;
}

void SplatDatabase::SetSplatPrototypes(const std::vector<SplatPrototype>& prototypes)
{
    const size_t needed = (prototypes.size() + 3) / 4;
    while (m_AlphaTextures.size() < needed)
    {
        const ColorRGBAf color
            = m_AlphaTextures.empty() ? ColorRGBAf(1.0f, 0.0f, 0.0f, 0.0f) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
        Texture2D* texture = AllocateAlphamap(color);
        m_AlphaTextures.push_back(PPtr<Texture2D>(texture));
    }
    for (size_t i = needed; i < m_AlphaTextures.size(); ++i)
        DestroySingleObject(ResolveTexture(m_AlphaTextures[i], false));
    m_AlphaTextures.resize(needed);
    m_Splats = prototypes;
    RecalculateBasemap(false);
}

void SplatDatabase::CheckConsistency()
{
    const size_t needed = std::min((m_Splats.size() + 3) / 4, m_AlphaTextures.size());
    for (size_t i = 0; i < needed; ++i)
    {
        if (ResolveTexture(m_AlphaTextures[i], false) != nullptr)
            continue;
        // The name is the entry's index: the texture takes the place of the missing one.
        const std::vector<PPtr<Texture2D>> kept = m_AlphaTextures;
        m_AlphaTextures.resize(i);
        Texture2D* texture
            = AllocateAlphamap(i == 0 ? ColorRGBAf(1.0f, 0.0f, 0.0f, 0.0f) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
        m_AlphaTextures = kept;
        m_AlphaTextures[i] = PPtr<Texture2D>(texture);
        m_BaseMapDirty = true;
    }
}

void SplatDatabase::SetAlphamapResolution(int resolution)
{
    m_AlphamapResolution = SplatBaseMap::ClampResolution(resolution);
    for (size_t i = 0; i < m_AlphaTextures.size(); ++i)
    {
        Texture2D* texture = ResolveTexture(m_AlphaTextures[i], false);
        if (texture == nullptr
            || !texture->ResizeWithFormat(
                m_AlphamapResolution, m_AlphamapResolution, kTexFormatARGB32, Texture2D::kMipmapMask))
            continue;
        FillAlphamap(*texture, i == 0 ? ColorRGBAf(1.0f, 0.0f, 0.0f, 0.0f) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
    }
    RecalculateBasemap(false);
}

void SplatDatabase::SetBaseMapResolution(int resolution)
{
    m_BaseMapResolution = SplatBaseMap::ClampResolution(resolution);
    RecalculateBasemap(false);
}

void SplatDatabase::SetAlphamaps(int x, int y, int width, int height, const float* map)
{
    const int layers = static_cast<int>(m_Splats.size());
    if (width <= 0 || height <= 0 || map == nullptr)
        return;
    dynamic_array<ColorRGBAf> pixels(static_cast<size_t>(width) * height, kMemTempAlloc);
    for (int i = 0; i < GetAlphamapCount(); ++i)
    {
        Texture2D* texture = GetAlphaTexture(i);
        if (texture == nullptr)
        {
            DebugStringToFileFormatted(
                kLogModeScriptingError, __FILE__, __LINE__, OwnerID(), "splatdatabase alphamap %d is null", i);
            continue;
        }
        const int channels = std::min(layers - 4 * i, 4);
        for (size_t p = 0; p < pixels.size(); ++p)
        {
            float values[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
            for (int c = 0; c < channels; ++c)
                values[c] = map[p * layers + 4 * i + c];
            pixels[p] = ColorRGBAf(values[0], values[1], values[2], values[3]);
        }
        texture->SetPixels(x, y, width, height, width * height, pixels.data(), 0);
        texture->UpdateImageData();
    }
    m_BaseMapDirty = true;
}

void SplatDatabase::GetAlphamaps(int x, int y, int width, int height, float* map)
{
    const int layers = static_cast<int>(m_Splats.size());
    if (width <= 0 || height <= 0 || map == nullptr)
        return;
    dynamic_array<ColorRGBAf> pixels(static_cast<size_t>(width) * height, kMemTempAlloc);
    for (int i = 0; i < GetAlphamapCount(); ++i)
    {
        Texture2D* texture = GetAlphaTexture(i);
        // A refused rectangle reads as zeros, like an alphamap that is missing.
        std::fill(pixels.begin(), pixels.end(), ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
        if (texture == nullptr)
            DebugStringToFileFormatted(
                kLogModeScriptingError, __FILE__, __LINE__, OwnerID(), "splatdatabase alphamap %d is null", i);
        else if (!texture->GetPixels(x, y, width, height, 0, pixels.data()))
            std::fill(pixels.begin(), pixels.end(), ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
        const int channels = std::min(layers - 4 * i, 4);
        for (size_t p = 0; p < pixels.size(); ++p)
        {
            const float values[4] = { pixels[p].r, pixels[p].g, pixels[p].b, pixels[p].a };
            for (int c = 0; c < channels; ++c)
                map[p * layers + 4 * i + c] = values[c];
        }
    }
}

void SplatDatabase::GetAlphamaps(dynamic_array<uint8_t>& out, bool allowLoadFromDisk)
{
    const int layers = static_cast<int>(m_Splats.size());
    const bool loadingThread = !allowLoadFromDisk;
    for (int i = 0; i < GetAlphamapCount(); ++i)
    {
        Texture2D* texture = ResolveTexture(m_AlphaTextures[static_cast<size_t>(i)], loadingThread);
        if (texture == nullptr)
            DebugStringToFileFormatted(
                kLogModeScriptingError, __FILE__, __LINE__, OwnerID(), "splatdatabase alphamap %d is null", i);
        else if (texture->GetDataWidth() != m_AlphamapResolution)
        {
            if (i == 0)
            {
                DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, OwnerID(),
                    "splatdatabase alphamap %d texture size doesn't match alphamap resolution setting: please resave "
                    "the terrain asset.",
                    i);
                m_AlphamapResolution = texture->GetDataWidth();
            }
            else
                DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, OwnerID(),
                    "splatdatabase alphamap %d texture size doesn't match to other alphamap textures.", i);
        }
    }
    const int side = m_AlphamapResolution;
    const size_t texels = static_cast<size_t>(side) * static_cast<size_t>(side);
    // Layers without an alphamap of their own weigh nothing.
    out.resize_initialized(texels * static_cast<size_t>(layers), 0);
    dynamic_array<ColorRGBA32> pixels(texels, kMemTempAlloc);
    for (int i = 0; i < GetAlphamapCount(); ++i)
    {
        Texture2D* texture = ResolveTexture(m_AlphaTextures[static_cast<size_t>(i)], loadingThread);
        const bool valid = texture != nullptr && texture->GetDataWidth() == side && texture->GetDataHeight() == side
            && texture->GetPixels32(0, pixels.data(), static_cast<int>(texels));
        if (!valid)
        {
            DebugStringToFileFormatted(
                kLogModeScriptingError, __FILE__, __LINE__, OwnerID(), "splatdatabase alphamap %d is invalid", i);
            continue;
        }
        const int channels = std::min(layers - 4 * i, 4);
        uint8_t* weight = out.data() + 4 * i;
        // A texel's bytes are its channels in order, r first.
        static_assert(sizeof(ColorRGBA32) == 4, "four channel bytes");
        // A copy of a count known only at run time is a call per texel: the usual counts are
        // copied by fixed sizes, and one alphamap holding exactly four layers is the weights as
        // they are.
        if (channels == 4 && layers == 4)
            std::memcpy(weight, pixels.data(), texels * sizeof(ColorRGBA32));
        else if (channels == 4)
            for (size_t p = 0; p < texels; ++p, weight += layers)
                std::memcpy(weight, &pixels[p], 4);
        else
            for (size_t p = 0; p < texels; ++p, weight += layers)
                std::memcpy(weight, &pixels[p], static_cast<size_t>(channels));
    }
}

bool SplatDatabase::PrepareComputedTexture(Texture2D*& texture, int side, bool loadingThread)
{
    if (texture == nullptr)
    {
        texture = VELTO_NEW(Texture2D, kMemTerrain)(kMemTerrain, kCreateObjectFromNonMainThread);
        texture->Reset();
        if (!texture->InitTexture(side, side, kTexFormatRGBA32, Texture2D::kMipmapMask, 1))
            return false;
        return true;
    }
    if (texture->GetDataWidth() != side || texture->GetDataHeight() != side
        || texture->GetDataFormat() != kTexFormatRGBA32 || texture->CountMipmaps() <= 1)
        return texture->ResizeWithFormat(side, side, kTexFormatRGBA32, Texture2D::kMipmapMask);
    return true;
}

void SplatDatabase::RecalculateBasemap(bool loadingThread)
{
    if (loadingThread && !CheckResourcesAvailable())
        return;
    const int baseSide = m_BaseMapResolution;
    const int specularSide = SplatBaseMap::SpecularMetallicMapSize(baseSide, m_AlphamapResolution);
    if (baseSide <= 0 || specularSide <= 0 || !PrepareComputedTexture(m_BaseMap, baseSide, loadingThread)
        || !PrepareComputedTexture(m_SpecularMetallicMap, specularSide, loadingThread))
    {
        DebugStringToFile("Unable to create base map", 0, __FILE__, __LINE__, kLogModeScriptingError, OwnerID());
        return;
    }
    const Vector3f size = m_Owner != nullptr ? m_Owner->GetHeightmap().GetSize() : Vector3f(1.0f, 1.0f, 1.0f);
    const int layers = static_cast<int>(m_Splats.size());
    std::vector<dynamic_array<ColorRGBA32>> layerPixels(static_cast<size_t>(layers));
    dynamic_array<SplatBaseMap::Sampler> samplers(static_cast<size_t>(layers), kMemTempAlloc);
    bool anySRGB = false;
    for (int k = 0; k < layers; ++k)
    {
        const SplatPrototype& prototype = m_Splats[static_cast<size_t>(k)];
        Texture2D* texture = ResolveTexture(prototype.texture, loadingThread);
        if (texture == nullptr)
        {
            DebugStringToFileFormatted(
                kLogModeScriptingError, __FILE__, __LINE__, OwnerID(), "TerrainData is missing splat texture %d.", k);
            samplers[k] = SplatBaseMap::MakeWhiteSampler();
            continue;
        }
        const float tilesX = size.x / prototype.tileSize.x;
        const float tilesZ = size.z / prototype.tileSize.y;
        const float offsetX = (prototype.tileOffset.x / size.x) * tilesX;
        const float offsetZ = (prototype.tileOffset.y / size.z) * tilesZ;
        const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
        const int mip = SplatBaseMap::ChooseMip(width, height, baseSide, tilesX, tilesZ, texture->CountDataMipmaps());
        const int minimum = GetMinimumTextureMipSizeForFormat(texture->GetDataFormat());
        const int mipWidth = std::max(width >> mip, minimum), mipHeight = std::max(height >> mip, minimum);
        anySRGB = anySRGB || texture->GetStoredColorSpace() != 0;
        const bool writesSmoothness = m_MaterialRequiresSmoothness && !HasAlphaTextureFormat(texture->GetDataFormat());
        // A level the blend can read as it is, with no smoothness to write into it, is sampled in place.
        const ColorRGBA32* inPlace = writesSmoothness ? nullptr : TightRGBA32Level(*texture, mip, mipWidth, mipHeight);
        if (inPlace != nullptr)
        {
            samplers[k]
                = SplatBaseMap::MakeSampler(inPlace, mipWidth, mipHeight, tilesX, tilesZ, offsetX, offsetZ, baseSide);
            continue;
        }
        dynamic_array<ColorRGBA32>& pixels = layerPixels[static_cast<size_t>(k)];
        // Every texel is read or, when the read fails, cleared below.
        pixels.resize_uninitialized(static_cast<size_t>(mipWidth) * mipHeight);
        if (!texture->GetPixels32(mip, pixels.data(), static_cast<int>(pixels.size())))
        {
            std::fill(pixels.begin(), pixels.end(), ColorRGBA32(0, 0, 0, 0));
            DebugStringToFile(
                "Failed to get pixels of splat texture", 0, __FILE__, __LINE__, kLogModeScriptingError, OwnerID());
        }
        if (writesSmoothness)
        {
            const uint8_t alpha = SplatSmoothnessByte(prototype.smoothness);
            for (ColorRGBA32& pixel : pixels)
                pixel.a = alpha;
        }
        samplers[k]
            = SplatBaseMap::MakeSampler(pixels.data(), mipWidth, mipHeight, tilesX, tilesZ, offsetX, offsetZ, baseSide);
    }
    m_BaseMap->SetStoredColorSpaceNoDirtyNoApply(anySRGB ? 1 : 0);
    const bool linear = anySRGB && GetActiveColorSpace() == 1;

    dynamic_array<uint8_t> weights(kMemTempAlloc);
    GetAlphamaps(weights, !loadingThread);
    const int alphaSide = m_AlphamapResolution;
    dynamic_array<ColorRGBA32> blended(kMemTempAlloc);
    SplatBaseMap::Blend(samplers.data(), layers, weights.data(), alphaSide, baseSide, linear, blended);
    m_BaseMap->SetPixels32(0, blended.data(), static_cast<int>(blended.size()));

    // The companion map always blends bytes: metallic values in grey, or the specular colours.
    dynamic_array<ColorRGBA32> colors(static_cast<size_t>(layers), kMemTempAlloc);
    for (int k = 0; k < layers; ++k)
    {
        const Vector4f& value = m_Splats[static_cast<size_t>(k)].specularMetallic;
        colors[k] = m_MaterialRequiresMetallic
            ? ColorRGBA32(SplatUnitToByte(value.w), SplatUnitToByte(value.w), SplatUnitToByte(value.w), 255)
            : ColorRGBA32(SplatUnitToByte(value.x), SplatUnitToByte(value.y), SplatUnitToByte(value.z), 255);
    }
    const int step = static_cast<int>(static_cast<long long>(alphaSide) * 65536 / specularSide);
    dynamic_array<ColorRGBA32> specular(static_cast<size_t>(specularSide) * specularSide, kMemTempAlloc);
    std::fill(specular.begin(), specular.end(), ColorRGBA32(0, 0, 0, 0));
    // Without layers nothing weighs in: the map stays transparent black.
    for (int r = 0; r < specularSide && layers > 0; ++r)
    {
        const int alphaRow = static_cast<int>((static_cast<long long>(r) * step) >> 16);
        for (int c = 0; c < specularSide; ++c)
        {
            const int alphaColumn = static_cast<int>((static_cast<long long>(c) * step) >> 16);
            const uint8_t* weight = weights.data() + (static_cast<size_t>(alphaRow) * alphaSide + alphaColumn) * layers;
            int sum[4] = { 0, 0, 0, 0 };
            for (int k = 0; k < layers; ++k)
            {
                const ColorRGBA32& color = colors[k];
                sum[0] += (color.r * weight[k]) >> 8;
                sum[1] += (color.g * weight[k]) >> 8;
                sum[2] += (color.b * weight[k]) >> 8;
                sum[3] += (color.a * weight[k]) >> 8;
            }
            specular[static_cast<size_t>(r) * specularSide + c]
                = ColorRGBA32(static_cast<uint8_t>(std::min(sum[0], 255)), static_cast<uint8_t>(std::min(sum[1], 255)),
                    static_cast<uint8_t>(std::min(sum[2], 255)), static_cast<uint8_t>(std::min(sum[3], 255)));
        }
    }
    m_SpecularMetallicMap->SetPixels32(0, specular.data(), static_cast<int>(specular.size()));
    m_BaseMap->RebuildMipMap();
    m_SpecularMetallicMap->RebuildMipMap();
    if (!loadingThread)
        UploadBasemap();
    m_ColorSpace = GetActiveColorSpace();
    m_BaseMapDirty = false;
}

void SplatDatabase::RecalculateBasemapIfDirty()
{
    if (m_BaseMapDirty)
        RecalculateBasemap(false);
}

Texture2D* SplatDatabase::GetBasemap()
{
    if (m_ColorSpace != GetActiveColorSpace())
        RecalculateBasemap(false);
    return m_BaseMap != nullptr && m_BaseMap->GetInstanceID() != 0 ? m_BaseMap : nullptr;
}

Texture2D* SplatDatabase::GetSpecularMetallicMap() const
{
    return m_SpecularMetallicMap != nullptr && m_SpecularMetallicMap->GetInstanceID() != 0 ? m_SpecularMetallicMap
                                                                                           : nullptr;
}

void SplatDatabase::UploadBasemap()
{
    if (m_BaseMap == nullptr || m_SpecularMetallicMap == nullptr)
        return;
    if (m_BaseMap->GetInstanceID() == 0)
    {
        Object::AllocateAndAssignInstanceID(m_BaseMap);
        if (m_SpecularMetallicMap->GetInstanceID() == 0)
            Object::AllocateAndAssignInstanceID(m_SpecularMetallicMap);
        for (Texture2D* texture : { m_BaseMap, m_SpecularMetallicMap })
        {
            texture->SetHideFlags(kSplatHideFlags);
            texture->SetWrapMode(kSplatClampWrap);
        }
    }
    m_BaseMap->AwakeFromLoad(kDefaultAwakeFromLoad);
    m_SpecularMetallicMap->AwakeFromLoad(kDefaultAwakeFromLoad);
}

bool SplatDatabase::DidCreateOnLoadingThread() const
{
    return m_BaseMap != nullptr && m_BaseMap->GetInstanceID() == 0;
}

void SplatDatabase::SetMaterialRequiresMetallic(bool requires)
{
    if (m_MaterialRequiresMetallic != requires)
        m_BaseMapDirty = true;
    m_MaterialRequiresMetallic = requires;
}

void SplatDatabase::SetMaterialRequiresSmoothness(bool requires)
{
    if (m_MaterialRequiresSmoothness != requires)
        m_BaseMapDirty = true;
    m_MaterialRequiresSmoothness = requires;
}

bool SplatDatabase::CheckAlphamaps(bool allowLoadFromDisk) const
{
    for (const PPtr<Texture2D>& reference : m_AlphaTextures)
        if (ResolveTexture(reference, !allowLoadFromDisk) == nullptr)
            return false;
    return true;
}

bool SplatDatabase::CheckResourcesAvailable() const
{
    for (const SplatPrototype& prototype : m_Splats)
        if (ResolveTexture(prototype.texture, true) == nullptr)
            return false;
    return CheckAlphamaps(false);
}

void SplatDatabase::AwakeFromLoadThreaded()
{
    m_AlphamapResolution = SplatBaseMap::ClampResolution(m_AlphamapResolution);
    m_BaseMapResolution = SplatBaseMap::ClampResolution(m_BaseMapResolution);
    RecalculateBasemap(true);
}

void SplatDatabase::AwakeFromLoad()
{
    // Stored sides outside what a texture may be would make the computation allocate without end.
    m_AlphamapResolution = SplatBaseMap::ClampResolution(m_AlphamapResolution);
    m_BaseMapResolution = SplatBaseMap::ClampResolution(m_BaseMapResolution);
    CheckConsistency();
    if (DidCreateOnLoadingThread())
        UploadBasemap();
    else
        RecalculateBasemap(false);
}

void SplatDatabase::MainThreadCleanup()
{
    // A texture without an id never entered the object table: it is freed directly.
    for (Texture2D** texture : { &m_BaseMap, &m_SpecularMetallicMap })
    {
        if (*texture == nullptr)
            continue;
        if ((*texture)->GetInstanceID() != 0)
            DestroySingleObject(*texture);
        else
            VELTO_DELETE(*texture, kMemTerrain);
        *texture = nullptr;
    }
}
