// A terrain's data from outside bytes: the first byte picks the reader (0 and 1 the streamed
// readers in either byte order, 2 the safe reader over the object's own type tree). The data is
// awakened and its height map sampled at the corners and the middle of the grid and interpolated
// inside and outside it (and at values that are no number), the trees' prototype indices followed. A
// stored grid whose heights do not fill it must end flat at a size the map allows, never a read
// outside the heights.
#include "Fuzz/FuzzSupport.h"

#include "Modules/Terrain/TerrainData.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include <cmath>
#include <cstdlib>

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
    WalkTrees(*terrain);
    DestroySingleObject(terrain);
    return 0;
}
