#pragma once

#include "Modules/Terrain/TerrainData.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Utilities/StoredValue.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"
#include "Runtime/Shaders/Material.h"

#include <cstdint>
#include <limits>

class Camera;
class SplatMaterials;
class TerrainRenderer;
class TreeRenderer;
class DetailRenderer;

// Shows a terrain data asset at its game object's position and keeps, per camera that draws it,
// the renderers made for that camera. Changes the asset announces are collected and applied at
// the next cull.
class Terrain : public Behaviour
{
    DECLARE_OBJECT_CLASS(Terrain, Behaviour)

public:
    enum MaterialType
    {
        kMaterialBuiltInStandard = 0,
        kMaterialBuiltInLegacyDiffuse = 1,
        kMaterialBuiltInLegacySpecular = 2,
        kMaterialCustom = 3
    };
    enum EditorRenderFlags
    {
        kRenderHeightmap = 1,
        kRenderTrees = 2,
        kRenderDetails = 4
    };
    // A cache entry unused for more rendered frames than this goes.
    static constexpr unsigned kRendererFrameLimit = 100;

    // One camera's renderers; the camera pointer is the key.
    struct Renderer
    {
        Camera* camera;
        TerrainRenderer* terrain;
        TreeRenderer* trees;
        DetailRenderer* details;
        unsigned lastUsedFrame;
    };

    Terrain(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Terrain() override;

    void Reset() override;
    void SmartReset() override;
    void MainThreadCleanup() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Vector3f GetPosition() const;
    TerrainData* GetTerrainData() const;
    void SetTerrainData(PPtr<TerrainData> data);
    void SetMaterialType(int type);
    int GetMaterialType() const { return m_MaterialType; }
    void SetMaterialTemplate(PPtr<Velto::Material> material);
    void SetLegacySpecular(const ColorRGBA32& specular);
    void SetLegacyShininess(float shininess);
    // The shader names (first pass, add pass, base map) a material type draws with.
    static const char* const* GetShaderNames(int materialType);
    SplatMaterials* GetSplatMaterials() const { return m_SplatMaterials; }
    bool GetCastShadows() const { return m_CastShadows; }
    int GetReflectionProbeUsage() const { return m_ReflectionProbeUsage; }
    void SetHeightmapPixelError(float error) { m_HeightmapPixelError = error; }
    float GetHeightmapPixelError() const { return m_HeightmapPixelError; }
    void SetHeightmapMaximumLOD(int lod) { m_HeightmapMaximumLOD = lod; }
    int GetHeightmapMaximumLOD() const { return m_HeightmapMaximumLOD; }
    // Splat maps at every distance when only the heightmap is drawn.
    float GetSplatDistanceForRendering() const
    {
        return m_EditorRenderFlags == kRenderHeightmap ? std::numeric_limits<float>::max() : m_SplatMapDistance;
    }
    void SetSplatMapDistance(float distance) { m_SplatMapDistance = distance; }
    float GetSplatMapDistance() const { return m_SplatMapDistance; }
    void SetEditorRenderFlags(int flags) { m_EditorRenderFlags = flags; }
    int GetEditorRenderFlags() const { return m_EditorRenderFlags; }

    // Settings read at the next cull; stored as given.
    void SetTreeMaximumFullLODCount(int count) { m_TreeMaximumFullLODCount = count; }
    void SetDetailObjectDistance(float distance) { m_DetailObjectDistance = distance; }
    // Clamped to 0 .. 1; a change rebuilds every camera's detail patches.
    void SetDetailObjectDensity(float density);
    void SetCollectDetailPatches(bool collect) { m_CollectDetailPatches = collect; }
    void SetCastShadows(bool cast) { m_CastShadows = cast; }
    void SetReflectionProbeUsage(int usage) { m_ReflectionProbeUsage = usage; }
    bool GetDrawHeightmap() const { return m_DrawHeightmap; }
    void SetDrawHeightmap(bool draw) { m_DrawHeightmap = draw; }
    bool GetDrawTreesAndFoliage() const { return m_DrawTreesAndFoliage; }
    void SetDrawTreesAndFoliage(bool draw) { m_DrawTreesAndFoliage = draw; }
    Velto::Material* GetMaterialTemplate() const { return m_MaterialTemplate; }
    const ColorRGBA32& GetLegacySpecular() const { return m_LegacySpecular; }
    float GetLegacyShininess() const { return m_LegacyShininess; }
    // The scale and offset of the slot of type (kStaticLightmap, kDynamicLightmap) as stored.
    const Vector4f& GetLightmapST(int type) const
    {
        return type == 0 ? m_LightmapTilingOffset : m_LightmapTilingOffsetDynamic;
    }

    // Index -1 or 0 .. 65535 into the slot of type (kStaticLightmap, kDynamicLightmap).
    void SetLightmapIndex(int index, int type);
    int GetLightmapIndex(int type) const { return type == 0 ? m_LightmapIndex : m_LightmapIndexDynamic; }
    // The static index in the low half, the dynamic one in the high half.
    void SetLightmapIndices(uint32_t indices);
    uint32_t GetLightmapIndices() const
    {
        return static_cast<uint32_t>(m_LightmapIndex) | (static_cast<uint32_t>(m_LightmapIndexDynamic) << 16);
    }
    void SetLightmapST(const Vector4f& scaleOffset, int type);
    void SetDynamicUVST(const Vector4f& dynamicUVST, const Vector4f& chunkDynamicUVST);
    Vector4f GetLightmapSTConsideringDynamicUVRect(int type) const;
    void SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom);
    Terrain* GetNeighbor(int side) const;

    // The height under a world position, relative to the terrain's position.
    float SampleHeight(const Vector3f& worldPosition) const;
    AABB GetWorldAABB() const;
    bool NeedRenderTerrainGeometry() const;
    bool NeedRenderTrees() const;
    bool NeedRenderDetails() const;
    // The terrain's detail settings as the detail renderer takes them.
    float GetDetailObjectDistance() const { return m_DetailObjectDistance; }
    float GetDetailObjectDensity() const { return m_DetailObjectDensity; }
    bool GetCollectDetailPatches() const { return m_CollectDetailPatches; }

    void ApplyDelayedHeightmapModification();
    void OnTerrainChanged(int flags);
    void OnTreeUpdated(int treeIndex);
    // Adds the tree to the asset; the cached tree renderers take it in.
    void AddTreeInstance(const TreeInstance& instance);
    void RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);
    float GetTreeDistance() const { return m_TreeDistance; }
    float GetTreeBillboardDistance() const { return m_TreeBillboardDistance; }
    float GetTreeCrossFadeLength() const { return m_TreeCrossFadeLength; }
    int GetTreeMaximumFullLODCount() const { return m_TreeMaximumFullLODCount; }
    void SetTreeDistance(float distance) { m_TreeDistance = distance; }
    void SetTreeBillboardDistance(float distance) { m_TreeBillboardDistance = distance; }
    void SetTreeCrossFadeLength(float length) { m_TreeCrossFadeLength = length; }
    // Drops every camera's renderers.
    void Flush();
    // Applies the changes collected since the last cull.
    void FlushDirty();
    void GarbageCollectRenderers();
    Renderer* GetRenderer(Camera& camera, bool create);
    const dynamic_array<Renderer>& GetRenderers() const { return m_Renderers; }
    // A cull with the terrain moved since the last one drops the renderers made for the old place.
    void CheckPositionChanged();
    int GetDirtyFlags() const { return m_DirtyFlags; }

private:
    void SetDefaultValues();
    PPtr<Velto::Material> GetTemplateForType() const;
    void CreateSplatMaterials();
    void DestroySplatMaterials();
    void UpdateTerrainRendererLightmapST(int type);
    static void DestroyRenderer(Renderer& renderer);
    void SetDetailLightmaps(Renderer& renderer) const;

    bool m_AddedToManager;
    bool m_HasLastPosition;
    Vector3f m_LastPosition;
    PPtr<TerrainData> m_TerrainData;
    float m_HeightmapPixelError;
    int m_HeightmapMaximumLOD;
    float m_SplatMapDistance;
    float m_TreeDistance;
    float m_TreeBillboardDistance;
    float m_TreeCrossFadeLength;
    int m_TreeMaximumFullLODCount;
    float m_DetailObjectDistance;
    float m_DetailObjectDensity;
    bool m_CastShadows;
    bool m_DrawHeightmap;
    bool m_DrawTreesAndFoliage;
    bool m_CollectDetailPatches;
    int m_ReflectionProbeUsage;
    int m_MaterialType;
    ColorRGBA32 m_LegacySpecular;
    float m_LegacyShininess;
    PPtr<Velto::Material> m_MaterialTemplate;
    Vector4f m_LightmapTilingOffset;
    Vector4f m_LightmapTilingOffsetDynamic;
    uint16_t m_LightmapIndex;
    uint16_t m_LightmapIndexDynamic;
    Vector4f m_DynamicUVST;
    Vector4f m_ChunkDynamicUVST;
    bool m_BakeLightProbesForTrees;
    // Left (-x), right (+x), bottom (-z), top (+z).
    PPtr<Terrain> m_Neighbors[4];
    int m_EditorRenderFlags;
    int m_DirtyFlags;
    dynamic_array<Renderer> m_Renderers;
    SplatMaterials* m_SplatMaterials;
};

void RegisterClass_Terrain();

template<class TransferFunction>
void Terrain::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    PPtr<TerrainData> data = m_TerrainData;
    transfer.Transfer(data, "m_TerrainData");
    if (transfer.IsReading())
        SetTerrainData(data);
    transfer.Transfer(m_TreeDistance, "m_TreeDistance");
    transfer.Transfer(m_TreeBillboardDistance, "m_TreeBillboardDistance");
    transfer.Transfer(m_TreeCrossFadeLength, "m_TreeCrossFadeLength");
    transfer.Transfer(m_TreeMaximumFullLODCount, "m_TreeMaximumFullLODCount");
    transfer.Transfer(m_DetailObjectDistance, "m_DetailObjectDistance");
    transfer.Transfer(m_DetailObjectDensity, "m_DetailObjectDensity");
    transfer.Transfer(m_HeightmapPixelError, "m_HeightmapPixelError");
    transfer.Transfer(m_SplatMapDistance, "m_SplatMapDistance");
    transfer.Transfer(m_HeightmapMaximumLOD, "m_HeightmapMaximumLOD");
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_DrawHeightmap, "m_DrawHeightmap");
    transfer.Transfer(m_DrawTreesAndFoliage, "m_DrawTreesAndFoliage");
    transfer.Align();
    transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Transfer(m_MaterialType, "m_MaterialType");
    if (transfer.IsReading())
    {
        // Stored values outside their enumerations load as the defaults: the probe use is handed to
        // every patch renderer as it is.
        m_ReflectionProbeUsage = StoredInRangeOr(m_ReflectionProbeUsage, 0, 3, 1, "Terrain reflection probe usage");
        m_MaterialType = StoredInRangeOr(m_MaterialType, int(kMaterialBuiltInStandard), int(kMaterialCustom),
            int(kMaterialBuiltInStandard), "Terrain material type");
    }
    transfer.Transfer(m_LegacySpecular, "m_LegacySpecular");
    transfer.Transfer(m_LegacyShininess, "m_LegacyShininess");
    PPtr<Velto::Material> material = m_MaterialTemplate;
    transfer.Transfer(material, "m_MaterialTemplate");
    if (transfer.IsReading())
        SetMaterialTemplate(material);
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 0x800001);
    transfer.Transfer(m_LightmapIndexDynamic, "m_LightmapIndexDynamic", 0x800001);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", 0x800001);
    transfer.Transfer(m_LightmapTilingOffsetDynamic, "m_LightmapTilingOffsetDynamic", 0x800001);
    transfer.Transfer(m_BakeLightProbesForTrees, "m_BakeLightProbesForTrees");
    transfer.Align();
    transfer.Transfer(m_DynamicUVST, "m_DynamicUVST", 0x800001);
    transfer.Transfer(m_ChunkDynamicUVST, "m_ChunkDynamicUVST", 0x800001);
}
