#pragma once

#include "Modules/AI/NavMesh/ObstacleShapes.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <vector>

class NavMeshData;

// Navigation tiles the tests, the fuzz seeds, the benchmarks and the game-data builder build
// alike. Not a baker: the convex polygons are given in code, and the writer adds what a baked tile
// carries beside them (neighbour codes, border portals, detail fans and a quantized tree).
namespace NavMeshFixtures
{
struct Polygon
{
    std::vector<uint16_t> verts; // 3 to 6 indices into the tile's vertices, clockwise seen from above
    uint8_t area = 0;
    uint32_t flags = 1;
};

struct Tile
{
    int x = 0;
    int y = 0;
    float tileSize = 10.0f;
    float cellSize = 0.25f;
    std::vector<Vector3f> vertices;
    std::vector<Polygon> polygons;
    bool withTree = true; // false: no bounding-volume nodes, searched polygon by polygon
    bool withPortals = true; // edges on the tile border become portals to the neighbouring cell
};

// The tile blob: header, vertices, polygons, one detail fan per polygon (no extra detail
// vertices), and the tree when asked for.
std::vector<uint8_t> WriteTile(const Tile& tile);

// Tile (x, y) covered by quadsPerSide x quadsPerSide square quads at height y0.
Tile GridTile(int x, int y, float tileSize, int quadsPerSide, float height = 0.0f);
// An L-shaped corridor of width `width` in tile (0, 0): along x from (0, 0) to (length, width),
// then along z up to (width, length), three quads.
Tile CorridorTile(float tileSize, float length, float width);
// Two floors at different heights in one tile, joined by a step quad rising from the first to
// the second.
Tile SteppedFloorsTile(float tileSize, float lowHeight, float highHeight);

// An obstacle's carve record: a box (kObstacleShapeBox) or capsule with its world axes and the
// world-aligned bounds around the shape.
NavMeshCarveData CarveRecord(int shape, const Vector3f& centre, const Vector3f& extents,
    const Vector3f& xAxis = Vector3f(1, 0, 0), const Vector3f& yAxis = Vector3f(0, 1, 0),
    const Vector3f& zAxis = Vector3f(0, 0, 1));

// The bake parameters besides the tile and cell sizes, which come from the tiles.
struct AgentParams
{
    float walkableHeight = 2.0f;
    float walkableRadius = 0.5f;
    float walkableClimb = 0.75f;
};

// Gives a navigation data asset the tiles' blobs, in order, and the parameters they were written
// for (tile and cell size of the first tile).
void FillNavMeshData(NavMeshData& data, const std::vector<Tile>& tiles, const AgentParams& agent = AgentParams());
} // namespace NavMeshFixtures
