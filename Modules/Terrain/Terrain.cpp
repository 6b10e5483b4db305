#include "Modules/Terrain/Terrain.h"

#include "Modules/Terrain/DetailRenderer.h"
#include "Modules/Terrain/SplatMaterials.h"
#include "Modules/Terrain/TerrainRenderer.h"
#include "Modules/Terrain/TreeRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/ITerrainManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <limits>

IMPLEMENT_OBJECT_CLASS(Terrain)
IMPLEMENT_OBJECT_SERIALIZE(Terrain)

namespace
{
const int kTerrainMaxLightmapIndex = 65535;

const char* const kTerrainStandardShaders[3]
    = { "Nature/Terrain/Standard", "Hidden/TerrainEngine/Splatmap/Standard-AddPass", "Diffuse" };
const char* const kTerrainDiffuseShaders[3]
    = { "Nature/Terrain/Diffuse", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass", "Diffuse" };
const char* const kTerrainSpecularShaders[3] = { "Nature/Terrain/Specular",
    "Hidden/TerrainEngine/Splatmap/Specular-AddPass", "Hidden/TerrainEngine/Splatmap/Specular-Base" };

unsigned TerrainRenderedFrame()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? static_cast<unsigned>(time->GetRenderFrameCount()) : 0u;
}
} // namespace

void RegisterClass_Terrain()
{
    Object::RegisterInitializeClassCallback(kClassIDTerrain, &Terrain::RegisterClass, nullptr, nullptr, nullptr);
}

Terrain::Terrain(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_AddedToManager(false)
    , m_HasLastPosition(false)
    , m_LastPosition(0.0f, 0.0f, 0.0f)
    , m_Renderers(kMemDynamicArray)
    , m_SplatMaterials(nullptr)
{
    SetDefaultValues();
}

Terrain::~Terrain()
{
    DestroySplatMaterials();
}

const char* const* Terrain::GetShaderNames(int materialType)
{
    switch (materialType)
    {
    case kMaterialBuiltInStandard:
        return kTerrainStandardShaders;
    case kMaterialBuiltInLegacySpecular:
        return kTerrainSpecularShaders;
    default:
        return kTerrainDiffuseShaders;
    }
}

PPtr<Velto::Material> Terrain::GetTemplateForType() const
{
    return m_MaterialType == kMaterialCustom ? m_MaterialTemplate : PPtr<Velto::Material>();
}

void Terrain::CreateSplatMaterials()
{
    if (m_SplatMaterials == nullptr)
        m_SplatMaterials = VELTO_NEW(SplatMaterials, kMemTerrain)(
            m_TerrainData, GetTemplateForType(), GetShaderNames(m_MaterialType), m_LegacySpecular, m_LegacyShininess);
}

void Terrain::DestroySplatMaterials()
{
    VELTO_DELETE(m_SplatMaterials, kMemTerrain);
    m_SplatMaterials = nullptr;
}

void Terrain::SetLegacySpecular(const ColorRGBA32& specular)
{
    if (specular == m_LegacySpecular)
        return;
    m_LegacySpecular = specular;
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->SetSpecular(m_LegacySpecular, m_LegacyShininess);
}

void Terrain::SetLegacyShininess(float shininess)
{
    if (shininess == m_LegacyShininess)
        return;
    m_LegacyShininess = shininess;
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->SetSpecular(m_LegacySpecular, m_LegacyShininess);
}

void Terrain::SetDefaultValues()
{
    m_HeightmapPixelError = 5.0f;
    m_HeightmapMaximumLOD = 0;
    m_SplatMapDistance = 1000.0f;
    m_TreeDistance = 5000.0f;
    m_TreeBillboardDistance = 50.0f;
    m_TreeCrossFadeLength = 5.0f;
    m_TreeMaximumFullLODCount = 50;
    m_DetailObjectDistance = 80.0f;
    m_DetailObjectDensity = 1.0f;
    m_CastShadows = true;
    m_DrawHeightmap = true;
    m_DrawTreesAndFoliage = true;
    m_CollectDetailPatches = true;
    m_ReflectionProbeUsage = 1;
    m_MaterialType = kMaterialBuiltInStandard;
    m_LegacySpecular = ColorRGBA32(127, 127, 127, 255);
    m_LegacyShininess = 0.078125f;
    m_LightmapTilingOffset = m_LightmapTilingOffsetDynamic = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    m_LightmapIndex = m_LightmapIndexDynamic = 0xFFFF;
    m_DynamicUVST = m_ChunkDynamicUVST = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    m_BakeLightProbesForTrees = true;
    for (PPtr<Terrain>& neighbor : m_Neighbors)
        neighbor = PPtr<Terrain>();
    m_EditorRenderFlags = kRenderHeightmap | kRenderTrees | kRenderDetails;
    m_DirtyFlags = 0;
}

void Terrain::Reset()
{
    Super::Reset();
    SetDefaultValues();
}

void Terrain::SmartReset()
{
    Super::SmartReset();
    SetDefaultValues();
}

void Terrain::MainThreadCleanup()
{
    Flush();
    DestroySplatMaterials();
    Super::MainThreadCleanup();
}

Vector3f Terrain::GetPosition() const
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

TerrainData* Terrain::GetTerrainData() const
{
    return dynamic_pptr_cast<TerrainData>(Object::IDToPointer(m_TerrainData.GetInstanceID()));
}

void Terrain::SetTerrainData(PPtr<TerrainData> data)
{
    if (data.GetInstanceID() == m_TerrainData.GetInstanceID())
        return;
    if (m_AddedToManager)
    {
        if (TerrainData* old = GetTerrainData())
            old->RemoveUser(GetGameObjectPtr());
        if (TerrainData* added = dynamic_pptr_cast<TerrainData>(Object::IDToPointer(data.GetInstanceID())))
            added->AddUser(GetGameObjectPtr());
    }
    m_TerrainData = data;
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->SetTerrainData(data);
    Flush();
}

void Terrain::SetMaterialType(int type)
{
    if (type == m_MaterialType)
        return;
    m_MaterialType = type;
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->SetTemplateMaterial(GetTemplateForType(), GetShaderNames(m_MaterialType));
}

void Terrain::SetMaterialTemplate(PPtr<Velto::Material> material)
{
    m_MaterialTemplate = material;
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->SetTemplateMaterial(GetTemplateForType(), GetShaderNames(m_MaterialType));
}

void Terrain::SetDetailObjectDensity(float density)
{
    const float clamped = std::min(std::max(density, 0.0f), 1.0f);
    if (clamped == m_DetailObjectDensity)
        return;
    m_DetailObjectDensity = clamped;
    // The patches' objects were thinned out at the old density.
    for (Renderer& renderer : m_Renderers)
    {
        if (renderer.details != nullptr)
            renderer.details->ReloadAllDetails();
    }
}

void Terrain::SetLightmapIndex(int index, int type)
{
    uint16_t value = 0xFFFF;
    if (index >= -1 && index <= kTerrainMaxLightmapIndex)
        value = static_cast<uint16_t>(index);
    else
        DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, GetInstanceID(),
            "Lightmap index must be less than %d", kTerrainMaxLightmapIndex);
    uint32_t indices = GetLightmapIndices();
    if (type == 0)
        indices = (indices & 0xFFFF0000u) | value;
    else
        indices = (indices & 0x0000FFFFu) | (static_cast<uint32_t>(value) << 16);
    SetLightmapIndices(indices);
}

void Terrain::SetLightmapIndices(uint32_t indices)
{
    if (indices == GetLightmapIndices())
        return;
    m_LightmapIndex = static_cast<uint16_t>(indices & 0xFFFFu);
    m_LightmapIndexDynamic = static_cast<uint16_t>(indices >> 16);
    for (Renderer& renderer : m_Renderers)
    {
        renderer.terrain->SetLightmapIndices(indices);
        SetDetailLightmaps(renderer);
    }
}

void Terrain::SetLightmapST(const Vector4f& scaleOffset, int type)
{
    Vector4f& slot = type == 0 ? m_LightmapTilingOffset : m_LightmapTilingOffsetDynamic;
    if (slot == scaleOffset)
        return;
    slot = scaleOffset;
    UpdateTerrainRendererLightmapST(type);
}

void Terrain::SetDynamicUVST(const Vector4f& dynamicUVST, const Vector4f& chunkDynamicUVST)
{
    m_DynamicUVST = dynamicUVST;
    m_ChunkDynamicUVST = chunkDynamicUVST;
    UpdateTerrainRendererLightmapST(1);
}

Vector4f Terrain::GetLightmapSTConsideringDynamicUVRect(int type) const
{
    if (type == 0)
        return m_LightmapTilingOffset;
    const Vector4f& s = m_LightmapTilingOffsetDynamic;
    const Vector4f& d = m_DynamicUVST;
    return Vector4f(s.x * d.x, s.y * d.y, s.z + s.x * d.z, s.w + s.y * d.w);
}

void Terrain::UpdateTerrainRendererLightmapST(int type)
{
    const Vector4f value = GetLightmapSTConsideringDynamicUVRect(type);
    for (Renderer& renderer : m_Renderers)
    {
        renderer.terrain->SetLightmapST(type, value);
        SetDetailLightmaps(renderer);
    }
}

void Terrain::SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom)
{
    m_Neighbors[0] = PPtr<Terrain>(left);
    m_Neighbors[1] = PPtr<Terrain>(right);
    m_Neighbors[2] = PPtr<Terrain>(bottom);
    m_Neighbors[3] = PPtr<Terrain>(top);
}

Terrain* Terrain::GetNeighbor(int side) const
{
    if (side < 0 || side > 3)
        return nullptr;
    return dynamic_pptr_cast<Terrain>(Object::IDToPointer(m_Neighbors[side].GetInstanceID()));
}

float Terrain::SampleHeight(const Vector3f& worldPosition) const
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
    {
        DebugStringToFile(
            "Terrain has no valid TerrainData!", 0, __FILE__, __LINE__, kLogModeScriptingError, GetInstanceID());
        return 0.0f;
    }
    const Heightmap& heightmap = data->GetHeightmap();
    const Vector3f local = worldPosition - GetPosition();
    const Vector3f size = heightmap.GetSize();
    if (size.x == 0.0f || size.z == 0.0f)
        return 0.0f;
    return heightmap.GetInterpolatedHeight(local.x / size.x, local.z / size.z);
}

AABB Terrain::GetWorldAABB() const
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return AABB(GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    const AABB local = data->GetHeightmap().GetBounds();
    return AABB(local.GetCenter() + GetPosition(), local.GetExtent());
}

bool Terrain::NeedRenderTerrainGeometry() const
{
    return (m_EditorRenderFlags & kRenderHeightmap) != 0 && m_DrawHeightmap;
}

bool Terrain::NeedRenderDetails() const
{
    return (m_EditorRenderFlags & kRenderDetails) != 0 && m_DrawTreesAndFoliage && m_DetailObjectDistance > 0.001f;
}

void Terrain::SetDetailLightmaps(Renderer& renderer) const
{
    if (renderer.details == nullptr)
        return;
    renderer.details->m_LightmapIndex[0] = m_LightmapIndex;
    renderer.details->m_LightmapIndex[1] = m_LightmapIndexDynamic;
    for (int type = 0; type < 2; ++type)
        renderer.details->m_LightmapST[type] = GetLightmapSTConsideringDynamicUVRect(type);
}

bool Terrain::NeedRenderTrees() const
{
    return (m_EditorRenderFlags & kRenderTrees) != 0 && m_DrawTreesAndFoliage && m_TreeDistance > 0.001f;
}

void Terrain::ApplyDelayedHeightmapModification()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    dynamic_array<int> invalid(kMemTempAlloc);
    data->GetHeightmap().RecomputeInvalidPatches(invalid);
    if (invalid.empty())
        return;
    for (Renderer& renderer : m_Renderers)
    {
        renderer.terrain->ReloadPrecomputedError();
        renderer.terrain->ReloadBounds();
    }
}

void Terrain::OnTerrainChanged(int flags)
{
    if ((flags & TerrainData::kChangedFlushAll) != 0)
    {
        Flush();
        return;
    }
    // Edited detail patches are rebuilt before anything else draws them.
    if ((flags & TerrainData::kChangedDirtyDetails) != 0)
    {
        for (Renderer& renderer : m_Renderers)
            renderer.details->ReloadDirtyDetails();
    }
    m_DirtyFlags |= flags;
}

void Terrain::DestroyRenderer(Renderer& renderer)
{
    VELTO_DELETE(renderer.trees, kMemTerrain);
    VELTO_DELETE(renderer.terrain, kMemTerrain);
    VELTO_DELETE(renderer.details, kMemTerrain);
}

void Terrain::OnTreeUpdated(int treeIndex)
{
    for (Renderer& renderer : m_Renderers)
        renderer.trees->TreeUpdated(treeIndex);
}

void Terrain::AddTreeInstance(const TreeInstance& instance)
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    TreeDatabase& trees = data->GetTreeDatabase();
    const bool wasEmpty = trees.GetInstances().empty();
    if (!trees.AddTree(instance))
        return;
    for (Renderer& renderer : m_Renderers)
    {
        // A renderer made for no trees drew nothing; it is made again for the database as it is now.
        if (wasEmpty)
        {
            VELTO_DELETE(renderer.trees, kMemTerrain);
            renderer.trees = VELTO_NEW(TreeRenderer, kMemTerrain)(trees, GetPosition());
        }
        else
        {
            renderer.trees->InjectTree(trees.GetInstances().back());
        }
    }
}

void Terrain::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr || data->GetTreeDatabase().RemoveTrees(position, radius, prototypeIndex) == 0)
        return;
    for (Renderer& renderer : m_Renderers)
        renderer.trees->RemoveTrees();
}

void Terrain::Flush()
{
    for (Renderer& renderer : m_Renderers)
        DestroyRenderer(renderer);
    m_Renderers.clear();
}

void Terrain::FlushDirty()
{
    const int flags = m_DirtyFlags;
    if (GetTerrainData() == nullptr)
        Flush();
    if ((flags & TerrainData::kChangedHeightsDelayed) != 0)
    {
        for (Renderer& renderer : m_Renderers)
            renderer.terrain->ReloadPrecomputedError();
    }
    if ((flags & TerrainData::kChangedHeights) != 0)
    {
        for (Renderer& renderer : m_Renderers)
        {
            renderer.terrain->ReloadAll();
            renderer.details->ReloadAllDetails();
        }
    }
    if ((flags & (TerrainData::kChangedHeights | TerrainData::kChangedTrees)) != 0)
    {
        for (Renderer& renderer : m_Renderers)
            renderer.trees->ReloadTrees();
    }
    m_DirtyFlags = 0;
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->UpdateMaterials();
}

void Terrain::GarbageCollectRenderers()
{
    const unsigned now = TerrainRenderedFrame();
    size_t kept = 0;
    for (size_t i = 0; i < m_Renderers.size(); ++i)
    {
        Renderer& renderer = m_Renderers[i];
        if (renderer.camera == nullptr || now - renderer.lastUsedFrame > kRendererFrameLimit)
            DestroyRenderer(renderer);
        else
            m_Renderers[kept++] = renderer;
    }
    m_Renderers.resize_uninitialized(kept);
}

Terrain::Renderer* Terrain::GetRenderer(Camera& camera, bool create)
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || (camera.GetCullingMask() & (1u << gameObject->GetLayer())) == 0)
        return nullptr;
    const unsigned now = TerrainRenderedFrame();
    for (Renderer& renderer : m_Renderers)
    {
        if (renderer.camera == &camera)
        {
            renderer.lastUsedFrame = now;
            return &renderer;
        }
    }
    if (!create || GetTerrainData() == nullptr)
        return nullptr;
    Renderer renderer;
    renderer.camera = &camera;
    renderer.terrain = VELTO_NEW(TerrainRenderer, kMemTerrain)(GetInstanceID(), m_TerrainData, GetPosition());
    renderer.trees = VELTO_NEW(TreeRenderer, kMemTerrain)(GetTerrainData()->GetTreeDatabase(), GetPosition());
    renderer.terrain->SetLightmapIndices(GetLightmapIndices());
    renderer.terrain->SetLightmapST(0, GetLightmapSTConsideringDynamicUVRect(0));
    renderer.terrain->SetLightmapST(1, GetLightmapSTConsideringDynamicUVRect(1));
    renderer.details = VELTO_NEW(DetailRenderer, kMemTerrain)(m_TerrainData, GetPosition());
    SetDetailLightmaps(renderer);
    renderer.lastUsedFrame = now;
    m_Renderers.push_back(renderer);
    return &m_Renderers.back();
}

void Terrain::CheckPositionChanged()
{
    const Vector3f position = GetPosition();
    if (m_HasLastPosition && position == m_LastPosition)
        return;
    m_HasLastPosition = true;
    m_LastPosition = position;
    Flush();
}

void Terrain::AddToManager()
{
    if (ITerrainManager* manager = GetITerrainManager())
        manager->AddTerrain(this);
    m_AddedToManager = true;
    CreateSplatMaterials();
    if (TerrainData* data = GetTerrainData())
        data->AddUser(GetGameObjectPtr());
}

void Terrain::RemoveFromManager()
{
    if (ITerrainManager* manager = GetITerrainManager())
        manager->RemoveTerrain(this);
    m_AddedToManager = false;
    if (TerrainData* data = GetTerrainData())
        data->RemoveUser(GetGameObjectPtr());
    DestroySplatMaterials();
    Flush();
}
