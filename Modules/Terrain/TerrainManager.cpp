#include "Modules/Terrain/TerrainManager.h"

#include "Modules/Terrain/DetailRenderer.h"
#include "Modules/Terrain/SplatMaterials.h"
#include "Modules/Terrain/Terrain.h"
#include "Modules/Terrain/TerrainData.h"
#include "Modules/Terrain/TerrainRenderer.h"
#include "Modules/Terrain/TreeRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Scene/IndexList.h"
#include "Runtime/Camera/Scene/RendererCullData.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Interfaces/ITerrainPhysics.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Objects/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"

#include <algorithm>

namespace
{
TerrainManager* s_TerrainManager = nullptr;

uint16_t OffsetTerrainLightmapIndex(uint16_t index, int offset)
{
    return index <= 0xFFFD ? static_cast<uint16_t>(index + offset) : index;
}
} // namespace

void InstallTerrainManager()
{
    if (s_TerrainManager == nullptr)
        s_TerrainManager = VELTO_NEW(TerrainManager, kMemTerrain)();
    SetITerrainManager(s_TerrainManager);
}

void UninstallTerrainManager()
{
    if (GetITerrainManager() == s_TerrainManager)
        SetITerrainManager(nullptr);
    VELTO_DELETE(s_TerrainManager, kMemTerrain);
    s_TerrainManager = nullptr;
}

TerrainManager::TerrainManager()
    : m_ActiveTerrains(kMemRenderer)
    , m_TreeRendererVisible(kMemTerrain)
{
    // A full list refuses the registration (and says so); the destructor then must not remove
    // another manager's entry of the same function.
    auto& callbacks = GlobalCallbacks::Get().sceneCullingOutputReady;
    const uint32_t before = callbacks.GetCount();
    callbacks.Register(&TerrainManager::AfterCullingOutputReady);
    m_CallbackRegistered = callbacks.GetCount() > before;
}

TerrainManager::~TerrainManager()
{
    if (m_CallbackRegistered)
        GlobalCallbacks::Get().sceneCullingOutputReady.Unregister(&TerrainManager::AfterCullingOutputReady);
}

void TerrainManager::AfterCullingOutputReady(const IndexList* lists, const RendererCullData* data)
{
    if (s_TerrainManager == nullptr || lists == nullptr || data == nullptr)
        return;
    const RendererCullData& trees = data[kTreeRenderers];
    // The list must be the one this manager collected: its flags are sized to it.
    if (trees.nodes == nullptr || static_cast<size_t>(trees.count) != s_TerrainManager->m_TreeRendererVisible.size())
        return;
    TreeRenderer::WillRenderTrees(lists[kTreeRenderers], trees.nodes, s_TerrainManager->m_TreeRendererVisible);
}

void* TerrainManager::Heightmap_GetPxHeightField(Heightmap& heightmap)
{
    return heightmap.GetPxHeightField();
}

Vector3f TerrainManager::Heightmap_GetSize(Heightmap& heightmap)
{
    return heightmap.GetSize();
}

bool TerrainManager::GetInterpolatedHeight(
    const Object* terrain, const Vector3f& position, const Vector3f& offset, float& height)
{
    // position is the world position asked about, offset the terrain's own.
    TerrainData* data = dynamic_pptr_cast<TerrainData>(const_cast<Object*>(terrain));
    if (data == nullptr)
        return false;
    Heightmap& heightmap = data->GetHeightmap();
    const Vector3f size = heightmap.GetSize();
    if (size.x <= 0.0f || size.z <= 0.0f)
        return false;
    const float u = (position.x - offset.x) / size.x;
    const float v = (position.z - offset.z) / size.z;
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
        return false;
    height = offset.y + heightmap.GetInterpolatedHeight(u, v);
    return true;
}

void TerrainManager::CullAllTerrains(Camera* camera, const CullingParameters& parameters)
{
    if (camera == nullptr)
        return;
    // A terrain's handlers may switch terrains off while they are culled: walk a copy.
    const dynamic_array<Terrain*, 8> terrains(m_ActiveTerrains);
    dynamic_array<Terrain*> visible(kMemTempAlloc);
    visible.reserve(terrains.size());
    for (Terrain* terrain : terrains)
    {
        Velto::GameObject* gameObject = terrain->GetGameObjectPtr();
        if (gameObject == nullptr || (parameters.cullingMask & (1u << gameObject->GetLayer())) == 0)
            continue;
        terrain->CheckPositionChanged();
        terrain->GarbageCollectRenderers();
        terrain->FlushDirty();
        Terrain::Renderer* renderer = terrain->GetRenderer(*camera, true);
        if (renderer == nullptr)
            continue;
        visible.push_back(terrain);
        if (TerrainData* data = terrain->GetTerrainData())
            data->GetSplatDatabase().RecalculateBasemapIfDirty();
        if (terrain->NeedRenderTerrainGeometry())
            renderer->terrain->RenderStep1(*camera, terrain->GetHeightmapMaximumLOD(),
                terrain->GetHeightmapPixelError(), terrain->GetSplatDistanceForRendering());
        if (terrain->NeedRenderDetails())
            renderer->details->Render(*camera, terrain->GetDetailObjectDistance(), gameObject->GetLayer(),
                terrain->GetDetailObjectDensity(), terrain->GetCollectDetailPatches());
    }
    // Transitions are settled only once every terrain chose its levels, across the borders of
    // neighbours drawn for the same camera.
    for (Terrain* terrain : visible)
    {
        if (!terrain->NeedRenderTerrainGeometry())
            continue;
        TerrainRenderer* neighbors[4] = {};
        for (int side = 0; side < 4; ++side)
        {
            Terrain* neighbor = terrain->GetNeighbor(side);
            Terrain::Renderer* entry = neighbor != nullptr && neighbor->NeedRenderTerrainGeometry()
                ? neighbor->GetRenderer(*camera, false)
                : nullptr;
            neighbors[side] = entry != nullptr ? entry->terrain : nullptr;
        }
        terrain->GetRenderer(*camera, false)
            ->terrain->SetNeighbors(neighbors[0], neighbors[3], neighbors[1], neighbors[2]);
    }
    for (Terrain* terrain : visible)
    {
        if (terrain->NeedRenderTerrainGeometry())
            terrain->GetRenderer(*camera, false)->terrain->RenderStep2();
    }
    dynamic_array<Velto::Material*> materials(kMemTempAlloc);
    for (Terrain* terrain : visible)
    {
        if (!terrain->NeedRenderTerrainGeometry())
            continue;
        materials.clear();
        SplatMaterials* splats = terrain->GetSplatMaterials();
        if (splats != nullptr)
            splats->GetMaterials(materials);
        Velto::GameObject* gameObject = terrain->GetGameObjectPtr();
        terrain->GetRenderer(*camera, false)
            ->terrain->RenderStep3(*camera, gameObject->GetLayer(), terrain->GetCastShadows(),
                terrain->GetReflectionProbeUsage(), gameObject->QueryComponentTransform(), materials,
                splats != nullptr ? splats->GetSplatBaseMaterial() : nullptr);
    }
    for (Terrain* terrain : visible)
    {
        if (!terrain->NeedRenderTrees())
            continue;
        const int layer = static_cast<int>(terrain->GetGameObjectPtr()->GetLayer());
        dynamic_array<const SharedLightData*> lights(kMemTempAlloc);
        if (LightManager* manager = GetLightManagerPtr())
            for (LightListElement* element : manager->GetLights(kLightDirectional, layer))
                lights.push_back(&element->GetLightData());
        TreeRenderer* trees = terrain->GetRenderer(*camera, false)->trees;
        // The terrain's own probe set is not baked here: trees blend the scene's probes.
        trees->UpdateProbeIndex(-1, 0);
        trees->Render(*camera, lights, terrain->GetTreeDistance(), terrain->GetTreeBillboardDistance(),
            terrain->GetTreeCrossFadeLength(), terrain->GetTreeMaximumFullLODCount(), layer);
    }
}

unsigned TerrainManager::CollectLODGroupManagers(const Camera* camera, LODGroupManager** managers, unsigned capacity)
{
    unsigned count = 0;
    if (camera == nullptr)
        return 0;
    for (Terrain* terrain : m_ActiveTerrains)
    {
        if (count >= capacity || !terrain->NeedRenderTrees())
            continue;
        Terrain::Renderer* renderer = terrain->GetRenderer(*const_cast<Camera*>(camera), false);
        if (renderer != nullptr && renderer->trees->GetLODGroupManager() != nullptr)
            managers[count++] = renderer->trees->GetLODGroupManager();
    }
    return count;
}

void TerrainManager::CollectTreeRenderers(
    const Camera* camera, dynamic_array<SceneNode, 4>& nodes, dynamic_array<AABB, 4>& bounds)
{
    if (camera == nullptr)
        return;
    for (Terrain* terrain : m_ActiveTerrains)
    {
        if (!terrain->NeedRenderTrees())
            continue;
        if (Terrain::Renderer* renderer = terrain->GetRenderer(*const_cast<Camera*>(camera), false))
            renderer->trees->CollectTreeRenderers(nodes, bounds);
    }
    m_TreeRendererVisible.clear();
    m_TreeRendererVisible.resize_initialized(nodes.size(), 0);
}

void TerrainManager::ClearLightmapsOnAllTerrains()
{
    dynamic_array<Object*> terrains(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDTerrain, terrains);
    for (Object* object : terrains)
    {
        if (object->IsPersistent())
            continue;
        Terrain* terrain = static_cast<Terrain*>(object);
        terrain->SetLightmapIndex(-1, 0);
        terrain->SetLightmapIndex(-1, 1);
        terrain->SetLightmapST(Vector4f(1.0f, 1.0f, 0.0f, 0.0f), 0);
        terrain->SetLightmapST(Vector4f(1.0f, 1.0f, 0.0f, 0.0f), 1);
    }
}

void TerrainManager::AddTerrain(Terrain* terrain)
{
    if (terrain != nullptr
        && std::find(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain) == m_ActiveTerrains.end())
        m_ActiveTerrains.push_back(terrain);
}

void TerrainManager::RemoveTerrain(Terrain* terrain)
{
    Terrain** found = std::find(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain);
    if (found != m_ActiveTerrains.end())
        m_ActiveTerrains.erase(found);
}

Terrain* TerrainManager::GetActiveTerrain()
{
    return m_ActiveTerrains.empty() ? nullptr : m_ActiveTerrains[0];
}

const dynamic_array<Terrain*, 8>& TerrainManager::GetActiveTerrains()
{
    return m_ActiveTerrains;
}

Velto::Material* TerrainManager::TryGetSplatBaseMaterial(Terrain* terrain)
{
    SplatMaterials* splats = terrain != nullptr ? terrain->GetSplatMaterials() : nullptr;
    return splats != nullptr ? splats->GetSplatBaseMaterial() : nullptr;
}

AABB TerrainManager::GetWorldAABB(Terrain* terrain)
{
    return terrain != nullptr ? terrain->GetWorldAABB() : AABB::zero;
}

AABB TerrainManager::GetWorldAABB(Velto::Component* component)
{
    return GetWorldAABB(dynamic_pptr_cast<Terrain>(component));
}

void TerrainManager::OffsetLightmapIndices(AwakeFromLoadQueue& queue, int staticOffset, int dynamicOffset)
{
    for (const AwakeFromLoadQueue::Item& item : queue.GetItems(AwakeFromLoadQueue::kGameObjectAndComponentQueue))
    {
        Terrain* terrain = item.classId == kClassIDTerrain ? static_cast<Terrain*>(item.object) : nullptr;
        if (terrain == nullptr)
            continue;
        const uint16_t first = OffsetTerrainLightmapIndex(terrain->GetLightmapIndex(0), staticOffset);
        const uint16_t second = OffsetTerrainLightmapIndex(terrain->GetLightmapIndex(1), dynamicOffset);
        terrain->SetLightmapIndices(first | (static_cast<uint32_t>(second) << 16));
    }
}

void TerrainManager::OffsetLightmapIndices(RemapLightmapIndex remapStatic, RemapLightmapIndex remapDynamic)
{
    // The remap functions shift the indices from their first shifted index on and leave the
    // reserved 0xFFFE and 0xFFFF alone.
    for (Terrain* terrain : m_ActiveTerrains)
    {
        const int first = terrain->GetLightmapIndex(0), second = terrain->GetLightmapIndex(1);
        const uint16_t remappedFirst = static_cast<uint16_t>(remapStatic != nullptr ? remapStatic(first) : first);
        const uint16_t remappedSecond = static_cast<uint16_t>(remapDynamic != nullptr ? remapDynamic(second) : second);
        terrain->SetLightmapIndices(remappedFirst | (static_cast<uint32_t>(remappedSecond) << 16));
    }
}

Velto::GameObject* TerrainManager::CreateTerrainGameObject(TerrainData* data)
{
    Velto::GameObject& gameObject = Velto::CreateGameObject("Terrain", "Transform", "Terrain", nullptr);
    if (Terrain* terrain = static_cast<Terrain*>(gameObject.QueryComponentExactTypeImplementation(kClassIDTerrain)))
        terrain->SetTerrainData(PPtr<TerrainData>(data));
    if (ITerrainPhysics* physics = GetITerrainPhysics())
        physics->AttachTerrainCollider(gameObject, data);
    return &gameObject;
}

void TerrainManager::ReconnectTerrainData()
{
    const dynamic_array<Terrain*, 8> terrains(m_ActiveTerrains);
    for (Terrain* terrain : terrains)
    {
        TerrainData* data = terrain->GetTerrainData();
        if (data == nullptr || data->HasUser(terrain->GetGameObjectPtr()))
            continue;
        terrain->RemoveFromManager();
        terrain->AddToManager();
    }
}
