#include "Tools/GameData/Import/NavMeshBake.h"

#include "Modules/AI/NavMeshData.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Tools/DataWriter/NavMeshFixtures.h"
#include "Tools/GameData/Import/ImportFile.h"

#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

// Recast reads the vertices as packed x, y, z floats.
static_assert(sizeof(Vector3f) == 3 * sizeof(float), "vertices pass to Recast as float triples");

namespace
{
// The largest tile grid one bake makes; more is a settings mistake rather than a level.
const int kMaxBakeTilesPerSide = 256;
// The engine's tiles name polygons and vertices with 15 and 16-bit numbers.
const int kMaxTilePolygons = 0x7FFF;

struct RecastFree
{
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};

struct BakeInput
{
    const std::vector<Vector3f>& vertices;
    const std::vector<int>& indices;
    std::vector<unsigned char> areas;
    float minY;
    float maxY;
};

rcConfig MakeRecastConfig(const NavMeshBakeSettings& settings)
{
    rcConfig config = {};
    config.cs = settings.cellSize;
    config.ch = settings.cellHeight;
    config.walkableSlopeAngle = settings.maxSlope;
    config.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / settings.cellHeight));
    config.walkableClimb = static_cast<int>(std::floor(settings.stepHeight / settings.cellHeight));
    config.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / settings.cellSize));
    config.maxEdgeLen = static_cast<int>(12.0f / settings.cellSize);
    config.maxSimplificationError = 1.3f;
    const float regionCells = settings.minRegionArea / (settings.cellSize * settings.cellSize);
    config.minRegionArea = static_cast<int>(regionCells);
    config.mergeRegionArea = static_cast<int>(regionCells * 10.0f);
    config.maxVertsPerPoly = 6;
    config.tileSize = settings.tileCells;
    config.borderSize = config.walkableRadius + 3;
    config.width = config.tileSize + 2 * config.borderSize;
    config.height = config.width;
    config.detailSampleDist = settings.cellSize * 6.0f;
    config.detailSampleMaxError = settings.cellHeight;
    return config;
}

// Voxelises the triangles around tile (x, z) and traces its walkable polygons; false when Recast
// fails, and an empty mesh when the tile has nothing walkable.
bool BakeTile(const BakeInput& input, rcConfig config, int x, int z, std::unique_ptr<rcPolyMesh, RecastFree>& mesh)
{
    const float tileWidth = static_cast<float>(config.tileSize) * config.cs;
    const float border = static_cast<float>(config.borderSize) * config.cs;
    config.bmin[0] = static_cast<float>(x) * tileWidth - border;
    config.bmin[1] = input.minY;
    config.bmin[2] = static_cast<float>(z) * tileWidth - border;
    config.bmax[0] = static_cast<float>(x + 1) * tileWidth + border;
    config.bmax[1] = input.maxY;
    config.bmax[2] = static_cast<float>(z + 1) * tileWidth + border;

    rcContext context(false);
    std::unique_ptr<rcHeightfield, RecastFree> solid(rcAllocHeightfield());
    if (!solid
        || !rcCreateHeightfield(
            &context, *solid, config.width, config.height, config.bmin, config.bmax, config.cs, config.ch))
        return false;
    const int vertexCount = static_cast<int>(input.vertices.size());
    const int triangleCount = static_cast<int>(input.indices.size() / 3);
    if (!rcRasterizeTriangles(&context, input.vertices[0].GetPtr(), vertexCount, input.indices.data(),
            input.areas.data(), triangleCount, *solid, config.walkableClimb))
        return false;
    rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *solid);
    rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, RecastFree> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, *solid, *compact)
        || !rcErodeWalkableArea(&context, config.walkableRadius, *compact) || !rcBuildDistanceField(&context, *compact)
        || !rcBuildRegions(&context, *compact, config.borderSize, config.minRegionArea, config.mergeRegionArea))
        return false;
    std::unique_ptr<rcContourSet, RecastFree> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&context, *compact, config.maxSimplificationError, config.maxEdgeLen, *contours))
        return false;
    mesh.reset(rcAllocPolyMesh());
    return mesh && rcBuildPolyMesh(&context, *contours, config.maxVertsPerPoly, *mesh);
}

// Recast's polygons as an engine tile: world positions, border vertices exactly on the tile's
// edges (the tile writer makes portals of edges lying there), every walkable polygon of area 0.
NavMeshFixtures::Tile ToEngineTile(const rcPolyMesh& mesh, const rcConfig& config, int x, int z)
{
    NavMeshFixtures::Tile tile;
    tile.x = x;
    tile.y = z;
    tile.tileSize = static_cast<float>(config.tileSize) * config.cs;
    tile.cellSize = config.cs;
    const float minX = tile.x * tile.tileSize, maxX = (tile.x + 1) * tile.tileSize;
    const float minZ = tile.y * tile.tileSize, maxZ = (tile.y + 1) * tile.tileSize;
    for (int v = 0; v < mesh.nverts; ++v)
    {
        const unsigned short* cell = mesh.verts + 3 * v;
        Vector3f position(minX + cell[0] * config.cs, mesh.bmin[1] + cell[1] * config.ch, minZ + cell[2] * config.cs);
        if (cell[0] == 0)
            position.x = minX;
        else if (cell[0] == config.tileSize)
            position.x = maxX;
        if (cell[2] == 0)
            position.z = minZ;
        else if (cell[2] == config.tileSize)
            position.z = maxZ;
        tile.vertices.push_back(position);
    }
    for (int p = 0; p < mesh.npolys; ++p)
    {
        if (mesh.areas[p] == RC_NULL_AREA)
            continue;
        const unsigned short* indices = mesh.polys + 2 * mesh.nvp * p;
        NavMeshFixtures::Polygon polygon;
        for (int k = 0; k < mesh.nvp && indices[k] != RC_MESH_NULL_IDX; ++k)
            polygon.verts.push_back(indices[k]);
        // Clockwise seen from above, as the engine's tiles hold their polygons.
        float twiceArea = 0.0f;
        for (size_t k = 0; k < polygon.verts.size(); ++k)
        {
            const Vector3f& a = tile.vertices[polygon.verts[k]];
            const Vector3f& b = tile.vertices[polygon.verts[(k + 1) % polygon.verts.size()]];
            twiceArea += a.x * b.z - b.x * a.z;
        }
        if (twiceArea > 0.0f)
            std::reverse(polygon.verts.begin(), polygon.verts.end());
        tile.polygons.push_back(polygon);
    }
    return tile;
}

bool CheckBakeInput(const std::vector<Vector3f>& vertices, const std::vector<int>& indices,
    const NavMeshBakeSettings& settings, std::string& error)
{
    if (!(settings.cellSize > 0.0f) || !(settings.cellHeight > 0.0f) || settings.tileCells < 8
        || settings.tileCells > 1024 || !(settings.agentRadius >= 0.0f) || !(settings.agentHeight > 0.0f)
        || !(settings.stepHeight >= 0.0f) || !(settings.maxSlope >= 0.0f && settings.maxSlope < 90.0f))
    {
        error = "the navigation bake settings are out of range";
        return false;
    }
    if (indices.empty() || indices.size() % 3 != 0)
    {
        error = "the navigation bake needs whole triangles, and got " + std::to_string(indices.size()) + " indices";
        return false;
    }
    for (int index : indices)
        if (index < 0 || static_cast<size_t>(index) >= vertices.size())
        {
            error = "the navigation bake's triangle index " + std::to_string(index) + " is outside the "
                + std::to_string(vertices.size()) + " vertices";
            return false;
        }
    for (const Vector3f& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        {
            error = "the navigation bake's vertices are not all finite";
            return false;
        }
    return true;
}
} // namespace

NavMeshData* BakeNavMesh(const std::vector<Vector3f>& vertices, const std::vector<int>& indices,
    const NavMeshBakeSettings& settings, std::string& error)
{
    if (!CheckBakeInput(vertices, indices, settings, error))
        return nullptr;
    const rcConfig config = MakeRecastConfig(settings);
    Vector3f low = vertices[static_cast<size_t>(indices[0])], high = low;
    for (int index : indices)
    {
        const Vector3f& v = vertices[static_cast<size_t>(index)];
        low = Vector3f(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
        high = Vector3f(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
    }
    BakeInput input = { vertices, indices, std::vector<unsigned char>(indices.size() / 3, 0), low.y, high.y };
    // The agent stands on the highest surface: room above it for the agent's height.
    input.maxY += settings.agentHeight;
    rcContext context(false);
    rcMarkWalkableTriangles(&context, config.walkableSlopeAngle, vertices[0].GetPtr(),
        static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size() / 3), input.areas.data());

    const float tileWidth = static_cast<float>(config.tileSize) * config.cs;
    const int firstX = static_cast<int>(std::floor(low.x / tileWidth)),
              lastX = static_cast<int>(std::floor(high.x / tileWidth));
    const int firstZ = static_cast<int>(std::floor(low.z / tileWidth)),
              lastZ = static_cast<int>(std::floor(high.z / tileWidth));
    if (lastX - firstX >= kMaxBakeTilesPerSide || lastZ - firstZ >= kMaxBakeTilesPerSide)
    {
        error = "the navigation bake would need more than " + std::to_string(kMaxBakeTilesPerSide)
            + " tiles a side: make the tiles larger";
        return nullptr;
    }
    std::vector<NavMeshFixtures::Tile> tiles;
    for (int z = firstZ; z <= lastZ; ++z)
        for (int x = firstX; x <= lastX; ++x)
        {
            std::unique_ptr<rcPolyMesh, RecastFree> mesh;
            if (!BakeTile(input, config, x, z, mesh))
            {
                error = "the navigation bake failed in tile (" + std::to_string(x) + ", " + std::to_string(z) + ")";
                return nullptr;
            }
            NavMeshFixtures::Tile tile = ToEngineTile(*mesh, config, x, z);
            if (tile.polygons.size() > static_cast<size_t>(kMaxTilePolygons) || tile.vertices.size() > 0xFFFFu)
            {
                error = "the navigation tile (" + std::to_string(x) + ", " + std::to_string(z)
                    + ") has too many polygons: make the tiles smaller";
                return nullptr;
            }
            if (!tile.polygons.empty())
                tiles.push_back(std::move(tile));
        }
    if (tiles.empty())
    {
        error = "the navigation bake found no walkable surface";
        return nullptr;
    }
    NavMeshData* data = MakeImportedObject<NavMeshData>();
    NavMeshFixtures::AgentParams agent;
    agent.walkableHeight = settings.agentHeight;
    agent.walkableRadius = settings.agentRadius;
    agent.walkableClimb = settings.stepHeight;
    NavMeshFixtures::FillNavMeshData(*data, tiles, agent);
    data->SetName("NavMesh");
    return data;
}
