// A terrain's data and a terrain component from outside bytes: the first byte picks the reader (0
// and 1 the streamed readers in either byte order, 2 the safe reader over the object's own type
// tree), a 16-bit big-endian length the data's bytes; the rest are the component's fields. The data
// is awakened and its height map sampled at the corners and the middle of the grid and
// interpolated inside and outside it (and at values that are no number), its patches' bounds and
// vertices read, a camera's quadtree chosen over it, the trees' prototype indices followed, the
// kit's height field made and edited, and its base map blended again. The component shows the data
// on an active game object: heights are sampled through it and a camera above the data's middle
// culls it through the terrain manager on the recording device. A stored grid that does not hold
// together must end as a flat grid of patches, never a read outside its arrays.
#include "Fuzz/FuzzSupport.h"

#include "Modules/Terrain/Terrain.h"
#include "Modules/Terrain/TerrainData.h"
#include "Modules/Terrain/TerrainManager.h"
#include "Modules/Terrain/TerrainRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene/SceneCullingParameters.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/IPhysics.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
// What the queries answer goes here, so that no read is optimised away.
volatile float s_Sink;

void SampleHeightmap(Heightmap& heightmap)
{
    const int resolution = heightmap.GetResolution();
    if (heightmap.GetHeights().size() != static_cast<size_t>(resolution) * static_cast<size_t>(resolution))
        std::abort(); // a grid whose heights do not fill it got past the check
    const int last = resolution - 1;
    const int points[] = { 0, last / 2, last };
    for (int x : points)
        for (int z : points)
            s_Sink = heightmap.GetHeight(x, z);
    const float fractions[] = { -1.0f, 0.0f, 0.37f, 1.0f, 2.5f, NAN, INFINITY };
    for (float x : fractions)
        for (float z : fractions)
            s_Sink = heightmap.GetInterpolatedHeight(x, z);
    s_Sink = heightmap.GetSize().y;
    for (int index = 0; index < heightmap.GetTotalPatchCount(); ++index)
    {
        int x = 0, y = 0, side = 0;
        heightmap.GetPatchRegion(index, x, y, side);
        int level = heightmap.GetLevels();
        while ((1 << (heightmap.GetLevels() - level)) < side)
            --level;
        s_Sink = heightmap.GetBounds(x, y, level).GetExtent().y + heightmap.GetMaximumHeightError(x, y, level);
    }
    // The root patch's vertices, whatever the grid's size.
    std::vector<Vector3f> positions(Heightmap::kPatchSamples), normals(Heightmap::kPatchSamples);
    std::vector<Vector2f> uvs(Heightmap::kPatchSamples);
    heightmap.FillPatchVertices(StrideIterator<Vector3f>(positions.data(), sizeof(Vector3f)),
        StrideIterator<Vector3f>(normals.data(), sizeof(Vector3f)),
        StrideIterator<Vector2f>(uvs.data(), sizeof(Vector2f)), 0, 0, heightmap.GetLevels(), nullptr);
    s_Sink = positions[Heightmap::kPatchSamples - 1].y + normals[7].x;
}

// A camera above the terrain's middle chooses the patches to draw.
void ChoosePatches(TerrainData& data)
{
    TerrainRenderer renderer(1, PPtr<TerrainData>(&data), Vector3f(0.0f, 0.0f, 0.0f));
    const Vector3f size = data.GetHeightmap().GetSize();
    renderer.RenderStep1(Vector3f(size.x * 0.5f, size.y + 10.0f, size.z * 0.5f), 0.3f, 60.0f, 720.0f, 0, 5.0f, 100.0f);
    renderer.RenderStep2();
    dynamic_array<TerrainRenderer::VisiblePatch> patches(kMemTempAlloc);
    renderer.CollectVisiblePatches(patches);
    for (const TerrainRenderer::VisiblePatch& patch : patches)
        s_Sink = static_cast<float>(patch.edgeMask + patch.node->level);
}

// The kit's height field of the grid, edited in a corner so the kit's samples are patched, then
// released.
void EditThroughTheKit(TerrainData& data)
{
    Heightmap& heightmap = data.GetHeightmap();
    if (GetIPhysics() == nullptr || heightmap.GetPxHeightField() == nullptr)
        return;
    const float heights[4] = { 0.25f, 0.5f, 0.75f, 1.0f };
    heightmap.SetHeights(0, 0, 2, 2, heights, false);
    heightmap.CleanupPhysics();
}

void ShowThroughATerrain(TerrainData& data, int form, const uint8_t* fields, size_t size)
{
    static RecordingGfxDevice* s_Device = []
    {
        RecordingGfxDevice* device = new RecordingGfxDevice();
        SetGfxDevice(device);
        if (GetRenderManagerPtr() == nullptr)
            RenderManager::InitializeClass();
        return device;
    }();
    (void)s_Device;
    TerrainManager manager;
    ITerrainManager* previous = GetITerrainManager();
    SetITerrainManager(&manager);

    Velto::GameObject& ground = MakeActiveGameObject(Vector3f(0.0f, 0.0f, 0.0f));
    Terrain* terrain
        = static_cast<Terrain*>(Object::Produce(Terrain::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    terrain->Reset();
    FuzzReadComponentFieldsInForm(*terrain, form, fields, size);
    // Whatever the fields named, the terrain shows the data read.
    terrain->SetTerrainData(PPtr<TerrainData>(&data));
    ground.AddComponentInternal(terrain);
    const Vector3f extent = data.GetHeightmap().GetSize();
    s_Sink = terrain->SampleHeight(Vector3f(extent.x * 0.5f, 0.0f, extent.z * 0.5f));
    s_Sink = terrain->SampleHeight(Vector3f(-1.0f, 0.0f, extent.z * 2.0f));

    Velto::GameObject& eye = MakeActiveGameObject(Vector3f(extent.x * 0.5f, extent.y + 10.0f, extent.z * 0.5f));
    Camera* camera
        = static_cast<Camera*>(Object::Produce(Camera::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    camera->Reset();
    camera->SetEnabled(false);
    eye.AddComponentInternal(camera);
    CullingParameters parameters;
    parameters.cullingMask = 0xFFFFFFFFu;
    manager.CullAllTerrains(camera, parameters);
    camera->ClearIntermediateRenderers();
    terrain->Flush();

    for (Velto::Component* component :
        { static_cast<Velto::Component*>(camera), static_cast<Velto::Component*>(terrain) })
    {
        RemoveComponentFromGameObjectInternal(*component);
        DestroySingleObject(component);
    }
    for (Velto::GameObject* gameObject : { &eye, &ground })
    {
        Velto::Transform* transform = gameObject->QueryComponentTransform();
        RemoveComponentFromGameObjectInternal(*transform);
        DestroySingleObject(transform);
        DestroySingleObject(gameObject);
    }
    SetITerrainManager(previous);
}

// Every patch's mesh in every render mode, after the stored patches were checked.
void BuildDetailMeshes(TerrainData& data)
{
    DetailDatabase& details = data.GetDetailDatabase();
    int supported[256];
    s_Sink = static_cast<float>(details.GetSupportedLayers(0, 0, details.GetResolution(), details.GetResolution(),
        details.GetDetailPrototypes().size() <= 256 ? supported : nullptr));
    const Vector3f size = data.GetHeightmap().GetSize();
    const int count = std::min(details.GetPatchCount(), 64);
    for (int z = 0; z < count; ++z)
        for (int x = 0; x < count; ++x)
            for (int mode = 0; mode < 3; ++mode)
                if (Mesh* mesh = details.BuildMesh(x, z, size, mode, 1.0f))
                {
                    s_Sink = mesh->GetBounds().GetExtent().y;
                    DestroySingleObject(mesh);
                }
}

void WalkTrees(TerrainData& data)
{
    // Validation keeps only the instances whose prototype exists, clamped into the unit cube.
    data.GetTreeDatabase().ValidateTrees();
    const std::vector<TreePrototype>& prototypes = data.GetTreePrototypes();
    for (const TreeInstance& tree : data.GetTreeInstances())
    {
        // The renderer and the collider look a tree's prototype up by its index.
        if (tree.prototypeIndex < 0 || static_cast<size_t>(tree.prototypeIndex) >= prototypes.size()
            || !(tree.position.x >= 0.0f && tree.position.x <= 1.0f))
            std::abort(); // validation let an instance through that the renderers would read outside
        s_Sink = prototypes[static_cast<size_t>(tree.prototypeIndex)].bendFactor;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    FuzzInput input(data, size);
    const int form = input.TakeByte() % kFuzzFormCount;
    const size_t dataSize = input.TakeLength16();
    const uint8_t* fields = input.Rest() + dataSize;
    const size_t fieldsSize = input.RestSize() - dataSize;
    TerrainData* terrain = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(terrain);
    FuzzReadObjectInForm(*terrain, form, input.Rest(), dataSize);
    terrain->AwakeFromLoad(kDidLoadFromDisk);
    terrain->CheckConsistency();
    SampleHeightmap(terrain->GetHeightmap());
    ChoosePatches(*terrain);
    WalkTrees(*terrain);
    BuildDetailMeshes(*terrain);
    EditThroughTheKit(*terrain);
    terrain->GetSplatDatabase().RecalculateBasemap(false);
    ShowThroughATerrain(*terrain, form, fields, fieldsSize);
    DestroySingleObject(terrain);
    return 0;
}
