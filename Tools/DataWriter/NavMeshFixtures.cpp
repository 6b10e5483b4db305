#include "Tools/DataWriter/NavMeshFixtures.h"

#include "Modules/AI/NavMesh/NavMeshTileFormat.h"
#include "Modules/AI/NavMeshData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
struct NavFixtureItem
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int polygon;
};

// Depth-first tree over items [begin, end): leaves hold one polygon, inner nodes carry minus the
// size of their subtree, split at the median of the longest axis.
void BuildNavFixtureTree(std::vector<NavFixtureItem>& items, size_t begin, size_t end, std::vector<dtBoundsNode>& nodes)
{
    const size_t self = nodes.size();
    nodes.push_back(dtBoundsNode());
    dtBoundsNode node;
    for (int a = 0; a < 3; ++a)
    {
        node.bmin[a] = 0xffff;
        node.bmax[a] = 0;
    }
    for (size_t k = begin; k < end; ++k)
        for (int a = 0; a < 3; ++a)
        {
            node.bmin[a] = std::min(node.bmin[a], items[k].bmin[a]);
            node.bmax[a] = std::max(node.bmax[a], items[k].bmax[a]);
        }
    if (end - begin == 1)
    {
        node.i = items[begin].polygon;
        nodes[self] = node;
        return;
    }
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (node.bmax[a] - node.bmin[a] > node.bmax[axis] - node.bmin[axis])
            axis = a;
    std::sort(items.begin() + begin, items.begin() + end,
        [axis](const NavFixtureItem& l, const NavFixtureItem& r)
        { return l.bmin[axis] + l.bmax[axis] < r.bmin[axis] + r.bmax[axis]; });
    const size_t middle = begin + (end - begin) / 2;
    BuildNavFixtureTree(items, begin, middle, nodes);
    BuildNavFixtureTree(items, middle, end, nodes);
    node.i = -int(nodes.size() - self);
    nodes[self] = node;
}

uint16_t QuantizeNavFixture(float value, float origin, float factor, bool up)
{
    const float q = (value - origin) * factor;
    const float rounded = up ? std::ceil(q) : std::floor(q);
    return uint16_t(std::min(65535.0f, std::max(0.0f, rounded)));
}

// The neighbour code of edge (a, b) of polygon self: the polygon sharing it reversed, a portal
// when it lies on the tile border, else a wall.
uint16_t NavFixtureNeighbourCode(const NavMeshFixtures::Tile& tile, size_t self, uint16_t a, uint16_t b)
{
    for (size_t p = 0; p < tile.polygons.size(); ++p)
    {
        if (p == self)
            continue;
        const std::vector<uint16_t>& verts = tile.polygons[p].verts;
        for (size_t k = 0; k < verts.size(); ++k)
            if (verts[k] == b && verts[(k + 1) % verts.size()] == a)
                return uint16_t(p + 1);
    }
    if (!tile.withPortals)
        return 0;
    const Vector3f& va = tile.vertices[a];
    const Vector3f& vb = tile.vertices[b];
    const float minX = tile.x * tile.tileSize, maxX = (tile.x + 1) * tile.tileSize;
    const float minZ = tile.y * tile.tileSize, maxZ = (tile.y + 1) * tile.tileSize;
    if (va.x == maxX && vb.x == maxX)
        return kExternalLink | 0;
    if (va.z == maxZ && vb.z == maxZ)
        return kExternalLink | 2;
    if (va.x == minX && vb.x == minX)
        return kExternalLink | 4;
    if (va.z == minZ && vb.z == minZ)
        return kExternalLink | 6;
    return 0;
}

template<typename T>
void AppendNavFixtureBytes(std::vector<uint8_t>& out, const T* items, size_t count)
{
    const size_t at = out.size();
    out.resize(at + sizeof(T) * count);
    if (count > 0)
        memcpy(out.data() + at, items, sizeof(T) * count);
}
} // namespace

namespace NavMeshFixtures
{
std::vector<uint8_t> WriteTile(const Tile& tile)
{
    dtTileHeader header = {};
    header.magic = kNavMeshMagic;
    header.version = kNavMeshVersion;
    header.x = tile.x;
    header.y = tile.y;
    header.vertCount = int(tile.vertices.size());
    header.polyCount = int(tile.polygons.size());
    header.detailMeshCount = header.polyCount;
    header.bvQuantFactor = 1.0f / tile.cellSize;
    header.bmin[0] = tile.x * tile.tileSize;
    header.bmin[2] = tile.y * tile.tileSize;
    header.bmax[0] = (tile.x + 1) * tile.tileSize;
    header.bmax[2] = (tile.y + 1) * tile.tileSize;
    header.bmin[1] = tile.vertices.empty() ? 0.0f : tile.vertices[0].y;
    header.bmax[1] = header.bmin[1];
    for (const Vector3f& v : tile.vertices)
    {
        header.bmin[1] = std::min(header.bmin[1], v.y);
        header.bmax[1] = std::max(header.bmax[1], v.y);
    }

    std::vector<dtPoly> polys(tile.polygons.size());
    std::vector<dtDetailMesh> details(tile.polygons.size());
    std::vector<dtDetailTri> tris;
    std::vector<NavFixtureItem> items;
    for (size_t p = 0; p < tile.polygons.size(); ++p)
    {
        const Polygon& source = tile.polygons[p];
        dtPoly& poly = polys[p];
        memset(&poly, 0, sizeof(poly));
        const size_t n = source.verts.size();
        poly.vertCount = uint8_t(n);
        poly.area = source.area;
        poly.flags = source.flags;
        NavFixtureItem item;
        item.polygon = int(p);
        for (int a = 0; a < 3; ++a)
        {
            item.bmin[a] = 0xffff;
            item.bmax[a] = 0;
        }
        for (size_t k = 0; k < n && k < size_t(kNavMeshVertsPerPoly); ++k)
        {
            poly.verts[k] = source.verts[k];
            poly.neis[k] = NavFixtureNeighbourCode(tile, p, source.verts[k], source.verts[(k + 1) % n]);
            const Vector3f& v = tile.vertices[source.verts[k]];
            const float coords[3] = { v.x, v.y, v.z };
            for (int a = 0; a < 3; ++a)
            {
                item.bmin[a] = std::min(
                    item.bmin[a], QuantizeNavFixture(coords[a], header.bmin[a], header.bvQuantFactor, false));
                item.bmax[a]
                    = std::max(item.bmax[a], QuantizeNavFixture(coords[a], header.bmin[a], header.bvQuantFactor, true));
            }
        }
        items.push_back(item);
        details[p].vertBase = 0;
        details[p].triBase = uint32_t(tris.size());
        details[p].vertCount = 0;
        details[p].triCount = uint16_t(n >= 2 ? n - 2 : 0);
        for (size_t k = 1; k + 1 < n; ++k)
        {
            dtDetailTri tri = { { 0, uint16_t(k), uint16_t(k + 1), 0 } };
            tris.push_back(tri);
        }
    }
    std::vector<dtBoundsNode> nodes;
    if (tile.withTree && !items.empty())
        BuildNavFixtureTree(items, 0, items.size(), nodes);
    header.detailTriCount = int(tris.size());
    header.bvNodeCount = int(nodes.size());

    std::vector<uint8_t> blob;
    AppendNavFixtureBytes(blob, &header, 1);
    for (const Vector3f& v : tile.vertices)
    {
        const float coords[3] = { v.x, v.y, v.z };
        AppendNavFixtureBytes(blob, coords, 3);
    }
    AppendNavFixtureBytes(blob, polys.data(), polys.size());
    AppendNavFixtureBytes(blob, details.data(), details.size());
    AppendNavFixtureBytes(blob, tris.data(), tris.size());
    AppendNavFixtureBytes(blob, nodes.data(), nodes.size());
    return blob;
}

Tile GridTile(int x, int y, float tileSize, int quadsPerSide, float height)
{
    Tile tile;
    tile.x = x;
    tile.y = y;
    tile.tileSize = tileSize;
    const float step = tileSize / quadsPerSide;
    const int side = quadsPerSide + 1;
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
        {
            // The last row and column take the border exactly, so portals line up with the neighbour.
            const float vx = column == quadsPerSide ? (x + 1) * tileSize : x * tileSize + column * step;
            const float vz = row == quadsPerSide ? (y + 1) * tileSize : y * tileSize + row * step;
            tile.vertices.push_back(Vector3f(vx, height, vz));
        }
    for (int row = 0; row < quadsPerSide; ++row)
        for (int column = 0; column < quadsPerSide; ++column)
        {
            const uint16_t v0 = uint16_t(row * side + column);
            Polygon quad;
            quad.verts = std::vector<uint16_t> { v0, uint16_t(v0 + side), uint16_t(v0 + side + 1), uint16_t(v0 + 1) };
            tile.polygons.push_back(quad);
        }
    return tile;
}

Tile CorridorTile(float tileSize, float length, float width)
{
    Tile tile;
    tile.tileSize = tileSize;
    tile.withPortals = false;
    // 0-3 the corner square, 4-5 the far end of the x arm, 6-7 the far end of the z arm.
    tile.vertices = { Vector3f(0, 0, 0), Vector3f(0, 0, width), Vector3f(width, 0, width), Vector3f(width, 0, 0),
        Vector3f(length, 0, 0), Vector3f(length, 0, width), Vector3f(0, 0, length), Vector3f(width, 0, length) };
    Polygon corner, xArm, zArm;
    corner.verts = std::vector<uint16_t> { 0, 1, 2, 3 };
    xArm.verts = std::vector<uint16_t> { 3, 2, 5, 4 };
    zArm.verts = std::vector<uint16_t> { 1, 6, 7, 2 };
    tile.polygons = { corner, xArm, zArm };
    return tile;
}

Tile SteppedFloorsTile(float tileSize, float lowHeight, float highHeight)
{
    Tile tile;
    tile.tileSize = tileSize;
    tile.withPortals = false;
    const float third = tileSize / 3;
    tile.vertices = { Vector3f(0, lowHeight, 0), Vector3f(0, lowHeight, tileSize), Vector3f(third, lowHeight, tileSize),
        Vector3f(third, lowHeight, 0), Vector3f(2 * third, highHeight, tileSize), Vector3f(2 * third, highHeight, 0),
        Vector3f(tileSize, highHeight, tileSize), Vector3f(tileSize, highHeight, 0) };
    Polygon low, step, high;
    low.verts = std::vector<uint16_t> { 0, 1, 2, 3 };
    step.verts = std::vector<uint16_t> { 3, 2, 4, 5 };
    high.verts = std::vector<uint16_t> { 5, 4, 6, 7 };
    tile.polygons = { low, step, high };
    return tile;
}

void FillNavMeshData(NavMeshData& data, const std::vector<Tile>& tiles, const AgentParams& agent)
{
    NavMeshParams params;
    params.tileSize = tiles.empty() ? 10.0f : tiles[0].tileSize;
    params.cellSize = tiles.empty() ? 0.25f : tiles[0].cellSize;
    params.walkableHeight = agent.walkableHeight;
    params.walkableRadius = agent.walkableRadius;
    params.walkableClimb = agent.walkableClimb;
    data.SetNavMeshParams(params);
    std::vector<NavMeshTileData>& blobs = data.GetNavMeshTiles();
    blobs.clear();
    for (const Tile& tile : tiles)
    {
        const std::vector<uint8_t> blob = WriteTile(tile);
        blobs.emplace_back();
        blobs.back().m_MeshData.assign(blob.data(), blob.data() + blob.size());
    }
}
NavMeshCarveData CarveRecord(int shape, const Vector3f& centre, const Vector3f& extents, const Vector3f& xAxis,
    const Vector3f& yAxis, const Vector3f& zAxis)
{
    NavMeshCarveData record = NavMeshCarveData();
    record.shape = shape;
    record.center = centre;
    record.extents = extents;
    record.xAxis = xAxis;
    record.yAxis = yAxis;
    record.zAxis = zAxis;
    float half[3];
    if (shape == kObstacleShapeBox)
        CalcBoxWorldExtents(half, extents.GetPtr(), xAxis.GetPtr(), yAxis.GetPtr(), zAxis.GetPtr());
    else
        CalcCapsuleWorldExtents(half, extents.GetPtr(), xAxis.GetPtr(), yAxis.GetPtr(), zAxis.GetPtr());
    const Vector3f h(half[0], half[1], half[2]);
    record.bounds = MinMaxAABB(centre - h, centre + h);
    return record;
}
} // namespace NavMeshFixtures
