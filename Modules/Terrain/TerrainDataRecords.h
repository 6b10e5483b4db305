#pragma once

#include "Modules/Terrain/SplatDatabase.h"
#include "Modules/Terrain/TreeDatabase.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Utilities/StoredValue.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstdint>
#include <vector>

// The stored records of a terrain data asset besides its height map, splats and trees, read and
// written in their stored order so that game data loads whole. The detail fields are kept as they
// were read.

struct DetailPatch
{
    AABB bounds = AABB(Vector3f::zero, Vector3f::zero);
    std::vector<uint8_t> layerIndices;
    std::vector<uint8_t> numberOfObjects;
    // Counts changed since the renderers last rebuilt the patch; never stored.
    bool dirty = false;

    DECLARE_SERIALIZE(DetailPatch)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bounds, "bounds");
        transfer.Transfer(layerIndices, "layerIndices");
        transfer.Align();
        transfer.Transfer(numberOfObjects, "numberOfObjects");
        transfer.Align();
    }
};

struct DetailPrototype
{
    PPtr<Velto::GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f;
    ColorRGBAf healthyColor = ColorRGBAf(67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1.0f);
    ColorRGBAf dryColor = ColorRGBAf(205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f);
    float lightmapFactor = 1.0f;
    int renderMode = 2;
    int usePrototypeMesh = 0;

    DECLARE_SERIALIZE(DetailPrototype)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class Mesh;
class TerrainData;

// A detail prototype's geometry, made from its game object's mesh or the built-in quad, with its
// texture coordinates already moved into its place in the detail atlas.
struct DetailPrototypeGeometry
{
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    std::vector<uint16_t> triangles;
};

// Detail patches and prototypes, with the tree database's fields written inside. The terrain is
// a square grid of patches; a patch keeps, for each prototype growing in it, a grid of counts of
// objects per cell, from which one mesh per patch and render mode is built, each object at a
// reproducible spot in its cell, all prototypes' textures in one atlas.
class DetailDatabase
{
public:
    DetailDatabase(TerrainData* owner, TreeDatabase& trees);
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    // The most vertices one patch mesh holds, so that its indices fit in 16 bits.
    static const int kMaxPatchVertices = 65000;

    void SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes);
    const std::vector<DetailPrototype>& GetDetailPrototypes() const { return m_DetailPrototypes; }
    void RemoveDetailPrototype(int index);
    void SetDetailPrototypesDirty() { m_PrototypesDirty = true; }
    void UpdateDetailPrototypesIfDirty();
    void RefreshPrototypes();
    const DetailPrototypeGeometry& GetPrototypeGeometry(int index) const { return m_Geometry[index]; }

    void SetDetailResolution(int detailResolution, int resolutionPerPatch);
    int GetResolution() const { return m_PatchCount * m_PatchSamples; }
    int GetPatchCount() const { return m_PatchCount; }
    int GetPatchSamples() const { return m_PatchSamples; }

    // One prototype's counts over a rectangle of detail cells, map row-major width x height.
    void GetLayer(int x, int y, int width, int height, int layer, int* map) const;
    void SetLayer(int x, int y, int width, int height, int layer, const int* map);
    // The prototype indices used in a rectangle, increasing, into out when not null; their number.
    int GetSupportedLayers(int x, int y, int width, int height, int* out) const;

    bool IsPatchEmpty(int x, int z) const;
    bool IsPatchDirty(int x, int z) const;
    void ResetDirtyDetails();
    int AddLayerIndex(int prototype, DetailPatch& patch);
    void RemoveLocalLayerIndex(int localLayer, DetailPatch& patch);

    void ComputeVertexAndTriangleCount(
        const DetailPatch& patch, int mode, float density, int& vertexCount, int& indexCount) const;
    void GenerateMesh(
        Mesh& mesh, int x, int z, const Vector3f& size, int mode, float density, int vertexCount, int indexCount);
    // The patch's mesh for a render mode, owned by the caller; null when it has nothing of it.
    Mesh* BuildMesh(int x, int z, const Vector3f& size, int mode, float density);

    // Drops whatever stored patch data refers outside itself or its prototypes; nameOfAsset names
    // the asset in the errors.
    void ValidateDetails(const char* nameOfAsset = "");

    void AwakeFromLoadThreaded();
    void AwakeFromLoad();
    bool DidThreadedLoadCreateTextureAtlas() const;
    void CreateTextureAtlas(Texture2D* const* textures, Rectf* rects, int count, bool upload);
    void RelocateProtoUVFromRects(const Rectf* rects);
    void MainThreadCleanup();

    Texture2D* GetAtlasTexture() const { return m_AtlasTexture; }
    const ColorRGBAf& GetWavingGrassTint() const { return m_WavingGrassTint; }
    float GetWavingGrassStrength() const { return m_WavingGrassStrength; }
    float GetWavingGrassAmount() const { return m_WavingGrassAmount; }
    float GetWavingGrassSpeed() const { return m_WavingGrassSpeed; }

    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    int m_PatchCount = 0;
    int m_PatchSamples = 8;
    std::vector<Vector3f> m_RandomRotations;
    ColorRGBAf m_WavingGrassTint = ColorRGBAf(0.7f, 0.6f, 0.5f, 0.0f);
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    std::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;
    TreeDatabase* m_TreeDatabase;

    DECLARE_SERIALIZE(DetailDatabase)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Patches, "m_Patches");
        transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
        transfer.Transfer(m_PatchCount, "m_PatchCount");
        transfer.Transfer(m_PatchSamples, "m_PatchSamples");
        transfer.Transfer(m_RandomRotations, "m_RandomRotations");
        transfer.Transfer(m_WavingGrassTint, "WavingGrassTint");
        transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
        transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
        transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
        m_TreeDatabase->Transfer(transfer);
        if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(1))
            m_TreeDatabase->m_PrototypesFromOldData = true;
        transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
    }

private:
    // The patch range and the local cell range of one patch that a rectangle covers.
    struct PatchRange;
    template<class Visit>
    bool ForEachPatchInRect(int x, int y, int width, int height, Visit visit) const;
    void RefreshPrototypesStep1(std::vector<Texture2D*>& textures);
    void NotifyOwner(int flags);
    const DetailPatch* PatchAt(int x, int z) const;

    TerrainData* m_Owner;
    std::vector<DetailPrototypeGeometry> m_Geometry;
    // Re-seeded for every cell while meshes are made, so a patch is the same whenever it is built.
    Rand m_Random;
    Texture2D* m_AtlasTexture = nullptr;
    Rectf* m_PreloadRects = nullptr;
    int m_PreloadRectCount = 0;
    bool m_PrototypesDirty = true;
};

template<class TransferFunction>
void DetailPrototype::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(prototype, "prototype");
    transfer.Transfer(prototypeTexture, "prototypeTexture");
    transfer.Transfer(minWidth, "minWidth");
    transfer.Transfer(maxWidth, "maxWidth");
    transfer.Transfer(minHeight, "minHeight");
    transfer.Transfer(maxHeight, "maxHeight");
    transfer.Transfer(noiseSpread, "noiseSpread");
    transfer.Transfer(bendFactor, "bendFactor");
    transfer.Transfer(healthyColor, "healthyColor");
    transfer.Transfer(dryColor, "dryColor");
    transfer.Transfer(lightmapFactor, "lightmapFactor");
    transfer.Transfer(renderMode, "renderMode");
    transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
    // A kind drawn in a mode outside the three would be kept but never drawn: it loads as grass.
    if (transfer.IsReading())
        renderMode = StoredInRangeOr(renderMode, 0, 2, 2, "Detail prototype render mode");
    // Version 1 did not store the choice: a prototype with a game object uses its mesh.
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(1))
        usePrototypeMesh = static_cast<Velto::GameObject*>(prototype) != nullptr ? 1 : 0;
}
