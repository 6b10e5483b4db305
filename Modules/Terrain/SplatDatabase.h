#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstdint>
#include <vector>

class TerrainData;

// One texture layer of a terrain: its texture and normal map, tiled tileSize apart from
// tileOffset, with its specular colour (x, y, z) or metallic value (w), and the smoothness used
// when the texture has no alpha.
struct SplatPrototype
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    Vector2f tileSize = Vector2f(15.0f, 15.0f);
    Vector2f tileOffset = Vector2f(0.0f, 0.0f);
    Vector4f specularMetallic = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    float smoothness = 0.0f;

    DECLARE_SERIALIZE(SplatPrototype)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(normalMap, "normalMap");
        transfer.Transfer(tileSize, "tileSize");
        transfer.Transfer(tileOffset, "tileOffset");
        transfer.Transfer(specularMetallic, "specularMetallic", 0x200000);
        transfer.Transfer(smoothness, "smoothness");
    }
};

// The texturing half of a terrain data asset: the layers, the alphamaps weighing them (alphamap
// i holds layers 4i .. 4i+3 in R, G, B, A), and the base map blended from them for far patches
// with its specular/metallic companion. The two computed textures are owned here and never saved.
class SplatDatabase
{
public:
    explicit SplatDatabase(TerrainData* owner = nullptr);
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    void Init(int alphamapResolution, int baseMapResolution);
    // Keeps one alphamap per four layers (a new first one all layer 0, later ones zero), then
    // recomputes the base map.
    void SetSplatPrototypes(const std::vector<SplatPrototype>& prototypes);
    const std::vector<SplatPrototype>& GetSplatPrototypes() const { return m_Splats; }
    int GetAlphamapCount() const { return static_cast<int>(m_AlphaTextures.size()); }
    Texture2D* GetAlphaTexture(int index) const;
    Texture2D* AllocateAlphamap(const ColorRGBAf& color);
    // Replaces alphamaps that do not resolve; never grows the list.
    void CheckConsistency();
    // Both clamp to 16 .. 2048; a new alphamap resolution clears all painting to layer 0.
    void SetAlphamapResolution(int resolution);
    void SetBaseMapResolution(int resolution);
    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    int GetBaseMapResolution() const { return m_BaseMapResolution; }
    // height x width x layers weights, row-major, starting at alphamap texel (x, y).
    void SetAlphamaps(int x, int y, int width, int height, const float* map);
    void GetAlphamaps(int x, int y, int width, int height, float* map);
    // Every layer's weight at every alphamap texel, pixel-major.
    void GetAlphamaps(dynamic_array<uint8_t>& out, bool allowLoadFromDisk);

    void RecalculateBasemap(bool loadingThread);
    void RecalculateBasemapIfDirty();
    bool IsBasemapDirty() const { return m_BaseMapDirty; }
    void SetBasemapDirty(bool dirty) { m_BaseMapDirty = dirty; }
    // Recomputed first when the active colour space changed since; null before it has an id.
    Texture2D* GetBasemap();
    Texture2D* GetSpecularMetallicMap() const;
    void UploadBasemap();
    bool DidCreateOnLoadingThread() const;
    void SetMaterialRequiresMetallic(bool requires);
    void SetMaterialRequiresSmoothness(bool requires);
    bool CheckAlphamaps(bool allowLoadFromDisk) const;
    bool CheckResourcesAvailable() const;

    void AwakeFromLoadThreaded();
    void AwakeFromLoad();
    void MainThreadCleanup();

    DECLARE_SERIALIZE(SplatDatabase)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Splats, "m_Splats");
        transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
        transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
        transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
        transfer.Transfer(m_MaterialRequiresMetallic, "m_MaterialRequiresMetallic");
        transfer.Transfer(m_MaterialRequiresSmoothness, "m_MaterialRequiresSmoothness");
        transfer.Align();
    }

    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    int m_AlphamapResolution = 512;
    int m_BaseMapResolution = 512;
    int m_ColorSpace = -1;
    bool m_MaterialRequiresMetallic = true;
    bool m_MaterialRequiresSmoothness = true;

private:
    int OwnerID() const;
    Texture2D* ResolveTexture(const PPtr<Texture2D>& reference, bool loadingThread) const;
    bool PrepareComputedTexture(Texture2D*& texture, int side, bool loadingThread);
    void FillAlphamap(Texture2D& texture, const ColorRGBAf& color) const;

    TerrainData* m_Owner;
    Texture2D* m_BaseMap = nullptr;
    Texture2D* m_SpecularMetallicMap = nullptr;
    bool m_BaseMapDirty = true;
};
