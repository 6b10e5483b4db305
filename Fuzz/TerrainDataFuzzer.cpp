// A terrain's data from outside bytes: the first byte picks the reader (0 and 1 the streamed
// readers in either byte order, 2 the safe reader over the object's own type tree). The data is
// awakened and its height map sampled at the corners and the middle of the grid and interpolated
// inside and outside it (and at values that are no number), its patches' bounds and vertices read,
// a camera's quadtree chosen over it, the trees' prototype indices followed. A stored grid that
// does not hold together must end as a flat grid of patches, never a read outside its arrays.
#include "Fuzz/FuzzSupport.h"

#include "Modules/Terrain/TerrainData.h"
#include "Modules/Terrain/TerrainRenderer.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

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

void WalkTrees(TerrainData& data)
{
    const std::vector<TreePrototype>& prototypes = data.GetTreePrototypes();
    for (const TreeInstance& tree : data.GetTreeInstances())
    {
        // The renderer and the collider look a tree's prototype up by its index.
        if (tree.prototypeIndex >= 0 && static_cast<size_t>(tree.prototypeIndex) < prototypes.size())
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
    TerrainData* terrain = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(terrain);
    FuzzReadObjectInForm(*terrain, form, input.Rest(), input.RestSize());
    terrain->AwakeFromLoad(kDidLoadFromDisk);
    SampleHeightmap(terrain->GetHeightmap());
    ChoosePatches(*terrain);
    WalkTrees(*terrain);
    DestroySingleObject(terrain);
    return 0;
}
