// Navigation queries against the library the engine's search follows, and textbook references,
// over the same mesh. The library's path search (1,000 random queries, each end's nearest polygon
// found first, on the same 32 x 32 tiles built by its own tile builder) bounds the engine's at
// 1.1; the two must give paths of equal lengths. The engine's design measures every polygon its
// search reaches to the goal's outline distance, which the library does not: the library's search
// plus that step is the design's floor, also bounded at 1.1. The library's crowd on the same
// agents and targets bounds the engine's crowd frame at 1.2.
// Ratios above 1 mean the engine is slower than its reference; each line names the bound it must
// stay under: the nearest polygon 0.25 (the tree against a scan of every polygon), the neighbour
// collection 0.2 (the proximity grid, rebuilt as every frame, against a distance test of every agent
// pair), the carve 5 (a 1,024-polygon tile carved by one box against adding the same source tile
// back to the mesh, links and all), the obstacle state 2 (UpdateState of 1,000 resting obstacles
// against reading the position of each one's transform). Two pairs print without a bound, as what
// they compare is another algorithm or less work: the path search beside a textbook A* over portal
// midpoints, and the crowd at quality 4 beside the same frame at quality 0, which never samples.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/DetourReference/DetourReference.h"
#include "Modules/AI/NavMesh/Crowd.h"
#include "Modules/AI/NavMesh/NavMesh.h"
#include "Modules/AI/NavMesh/NavMeshAlloc.h"
#include "Modules/AI/NavMesh/NavMeshGeometry.h"
#include "Modules/AI/NavMesh/NavMeshQuery.h"
#include "Modules/AI/NavMesh/NavMeshTileCarving.h"
#include "Modules/AI/NavMesh/ProximityGrid.h"
#include "Modules/AI/NavMeshObstacle.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/CommonString.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"
#include "Tools/DataWriter/NavMeshFixtures.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <dlfcn.h>
#include <memory>
#include <queue>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
const int kBenchGridTiles = 32;
const float kBenchTileSize = 4.0f;

// A 32 x 32-tile grid of 2 x 2 quads a tile, all linked across their borders.
struct NavBenchMesh
{
    NavBenchMesh()
    {
        const dtNavMeshParams params = { kBenchTileSize, 2.0f, 0.5f, 0.75f, 0.25f };
        mesh.init(params);
        for (int y = 0; y < kBenchGridTiles; ++y)
            for (int x = 0; x < kBenchGridTiles; ++x)
            {
                blobs.push_back(NavMeshFixtures::WriteTile(NavMeshFixtures::GridTile(x, y, kBenchTileSize, 2)));
                mesh.addTile(blobs.back().data(), int(blobs.back().size()), 0, 0, nullptr);
            }
        query.initPools(&mesh, 8192);
    }
    dtRef Nearest(const float* pos) const
    {
        const float extents[3] = { 0.5f, 1.0f, 0.5f };
        dtRef ref = 0;
        query.findNearestPoly(pos, extents, &filter, &ref, nullptr);
        return ref;
    }
    dtNavMesh mesh;
    std::vector<std::vector<uint8_t>> blobs;
    dtNavMeshQuery query;
    dtQueryFilter filter;
};

NavBenchMesh& BenchMesh()
{
    static std::unique_ptr<NavBenchMesh> s_BenchMesh(new NavBenchMesh());
    return *s_BenchMesh;
}

const float kBenchStart[3] = { 0.5f, 0.0f, 0.5f };
const float kBenchEnd[3] = { kBenchGridTiles * kBenchTileSize - 0.5f, 0.0f, kBenchGridTiles* kBenchTileSize - 0.5f };

void BM_Path_Engine(benchmark::State& state)
{
    NavBenchMesh& bench = BenchMesh();
    const dtRef start = bench.Nearest(kBenchStart), end = bench.Nearest(kBenchEnd);
    std::vector<dtRef> path(4096);
    int expanded = 0;
    for (auto _ : state)
    {
        bench.query.initSlicedFindPath(start, end, kBenchStart, kBenchEnd, &bench.filter);
        bench.query.updateSlicedFindPath(1 << 20, &expanded);
        int count = 0;
        bench.query.finalizeSlicedFindPath(&count);
        bench.query.getPath(path.data(), &count, int(path.size()));
        benchmark::DoNotOptimize(count);
    }
    // Each neighbour is placed where its portal meets the perpendicular from the polygon it was
    // reached from, so across a grid the costs follow a staircase, and nearly every polygon of the
    // grid has a total below the path's: the count of expanded polygons shows it beside the
    // textbook search's.
    state.counters["expanded"] = expanded;
}

// The library, loaded apart so its classes do not meet the engine's classes of the same names.
struct DetourLibrary
{
    DetourReferenceCreateFunction create = nullptr;
    DetourReferenceDestroyFunction destroy = nullptr;
    DetourReferenceFindPathFunction findPath = nullptr;
    DetourReferenceFindPathFunction findPathOutline = nullptr;
    DetourReferenceCrowdCreateFunction createCrowd = nullptr;
    DetourReferenceCrowdUpdateFunction updateCrowd = nullptr;
    DetourReferenceCrowdDestroyFunction destroyCrowd = nullptr;
    DetourReferenceCrowdArrivedFunction crowdArrived = nullptr;
    void* mesh = nullptr;
    bool Loaded() const { return mesh != nullptr; }
};

// The library's mesh of gridTiles x gridTiles of the fixtures' tiles, as the engine's mesh is set
// up: the same agent and the same node pool.
void* CreateDetourMesh(const DetourLibrary& library, int gridTiles)
{
    std::vector<std::vector<float>> vertices;
    std::vector<std::vector<uint16_t>> polygons;
    std::vector<DetourReferenceTile> tiles;
    for (int y = 0; y < gridTiles; ++y)
        for (int x = 0; x < gridTiles; ++x)
        {
            const NavMeshFixtures::Tile grid = NavMeshFixtures::GridTile(x, y, kBenchTileSize, 2);
            vertices.emplace_back();
            for (const Vector3f& v : grid.vertices)
                vertices.back().insert(vertices.back().end(), { v.x, v.y, v.z });
            polygons.emplace_back();
            for (const NavMeshFixtures::Polygon& polygon : grid.polygons)
            {
                std::vector<uint16_t> padded(polygon.verts);
                padded.resize(kDetourReferenceVerts, 0xFFFF);
                polygons.back().insert(polygons.back().end(), padded.begin(), padded.end());
            }
            tiles.push_back(DetourReferenceTile { x, y, grid.tileSize, grid.cellSize, vertices.back().data(),
                int(grid.vertices.size()), polygons.back().data(), int(grid.polygons.size()) });
        }
    const DetourReferenceAgent agent = { 2.0f, 0.5f, 0.75f };
    return library.create(tiles.data(), int(tiles.size()), &agent, 8192);
}

template<typename Function>
bool FindDetourFunction(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

DetourLibrary& Detour()
{
    static DetourLibrary s_Library;
    static bool s_Tried = false;
    if (s_Tried)
        return s_Library;
    s_Tried = true;
    void* handle = dlopen(VELTO_DETOUR_REFERENCE, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    if (handle == nullptr)
    {
        fprintf(stderr, "the navigation library's reference is missing: %s\n", dlerror());
        return s_Library;
    }
    if (!FindDetourFunction(handle, "DetourReferenceCreate", s_Library.create)
        || !FindDetourFunction(handle, "DetourReferenceDestroy", s_Library.destroy)
        || !FindDetourFunction(handle, "DetourReferenceFindPath", s_Library.findPath)
        || !FindDetourFunction(handle, "DetourReferenceFindPathOutline", s_Library.findPathOutline)
        || !FindDetourFunction(handle, "DetourReferenceCrowdCreate", s_Library.createCrowd)
        || !FindDetourFunction(handle, "DetourReferenceCrowdUpdate", s_Library.updateCrowd)
        || !FindDetourFunction(handle, "DetourReferenceCrowdDestroy", s_Library.destroyCrowd)
        || !FindDetourFunction(handle, "DetourReferenceCrowdArrived", s_Library.crowdArrived))
        return s_Library;
    s_Library.mesh = CreateDetourMesh(s_Library, kBenchGridTiles);
    return s_Library;
}

const int kPathQueries = 1000;
const int kMaxPathPolygons = 4096;
const float kPathExtents[3] = { 0.5f, 1.0f, 0.5f };

struct PathQuery
{
    float start[3];
    float end[3];
};

const std::vector<PathQuery>& PathQueries()
{
    static std::vector<PathQuery> s_Queries;
    if (s_Queries.empty())
    {
        std::mt19937 random(20261219);
        std::uniform_real_distribution<float> along(0.1f, kBenchGridTiles * kBenchTileSize - 0.1f);
        for (int i = 0; i < kPathQueries; ++i)
            s_Queries.push_back(
                PathQuery { { along(random), 0.0f, along(random) }, { along(random), 0.0f, along(random) } });
    }
    return s_Queries;
}

// The engine's answer to one query, as the library's reference answers it: each end's nearest
// polygon and point, then the whole search.
int EnginePath(NavBenchMesh& bench, const PathQuery& query, std::vector<dtRef>& path)
{
    dtRef start = 0, end = 0;
    float startPoint[3], endPoint[3];
    bench.query.findNearestPoly(query.start, kPathExtents, &bench.filter, &start, startPoint);
    bench.query.findNearestPoly(query.end, kPathExtents, &bench.filter, &end, endPoint);
    if (start == 0 || end == 0)
        return 0;
    int expanded = 0, count = 0;
    bench.query.initSlicedFindPath(start, end, startPoint, endPoint, &bench.filter);
    bench.query.updateSlicedFindPath(1 << 20, &expanded);
    bench.query.finalizeSlicedFindPath(&count);
    bench.query.getPath(path.data(), &count, int(path.size()));
    return count;
}

void BM_PathQueries_Engine(benchmark::State& state)
{
    NavBenchMesh& bench = BenchMesh();
    std::vector<dtRef> path(kMaxPathPolygons);
    for (auto _ : state)
        for (const PathQuery& query : PathQueries())
            benchmark::DoNotOptimize(EnginePath(bench, query, path));
    state.SetItemsProcessed(int64_t(state.iterations()) * kPathQueries);
}

// The queries through one of the library's path functions.
void RunLibraryPathQueries(benchmark::State& state, DetourReferenceFindPathFunction DetourLibrary::*findPath)
{
    DetourLibrary& detour = Detour();
    if (!detour.Loaded())
    {
        state.SkipWithError("the navigation library's reference did not load");
        return;
    }
    for (auto _ : state)
        for (const PathQuery& query : PathQueries())
            benchmark::DoNotOptimize(
                (detour.*findPath)(detour.mesh, query.start, query.end, kPathExtents, kMaxPathPolygons));
    state.SetItemsProcessed(int64_t(state.iterations()) * kPathQueries);
}

void BM_PathQueries_Library(benchmark::State& state)
{
    RunLibraryPathQueries(state, &DetourLibrary::findPath);
}

// The floor of the engine's design: the library's search, and for every polygon it reached the
// goal's distance to the polygon's outline, which the design's heuristic measures and the
// library's does not (it measures from the portal's midpoint).
void BM_PathQueries_LibraryOutlineFloor(benchmark::State& state)
{
    RunLibraryPathQueries(state, &DetourLibrary::findPathOutline);
}

BENCHMARK(BM_PathQueries_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathQueries_Library)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathQueries_LibraryOutlineFloor)->Unit(benchmark::kMillisecond);

// How many of the queries get paths of the same length from both: the ratio compares the same
// searches only when nearly all do.
int EqualPathLengths()
{
    DetourLibrary& detour = Detour();
    if (!detour.Loaded())
        return -1;
    NavBenchMesh& bench = BenchMesh();
    std::vector<dtRef> path(kMaxPathPolygons);
    int equal = 0;
    for (const PathQuery& query : PathQueries())
        equal += EnginePath(bench, query, path)
            == detour.findPath(detour.mesh, query.start, query.end, kPathExtents, kMaxPathPolygons);
    return equal;
}

struct BenchOpenEntry
{
    float total;
    dtRef ref;
    bool operator>(const BenchOpenEntry& other) const { return total > other.total; }
};

struct BenchNodeRecord
{
    float pos[3];
    float cost;
    dtRef parent;
    bool closed;
};

void BM_Path_TextbookAStar(benchmark::State& state)
{
    NavBenchMesh& bench = BenchMesh();
    const dtRef start = bench.Nearest(kBenchStart), end = bench.Nearest(kBenchEnd);
    int expanded = 0;
    for (auto _ : state)
    {
        expanded = 0;
        std::priority_queue<BenchOpenEntry, std::vector<BenchOpenEntry>, std::greater<BenchOpenEntry>> open;
        std::unordered_map<dtRef, BenchNodeRecord> nodes;
        BenchNodeRecord& first = nodes[start];
        dtVcopy(first.pos, kBenchStart);
        first.cost = 0;
        first.parent = 0;
        first.closed = false;
        open.push({ dtVdist(kBenchStart, kBenchEnd), start });
        while (!open.empty())
        {
            const dtRef ref = open.top().ref;
            open.pop();
            BenchNodeRecord& current = nodes[ref];
            if (current.closed)
                continue;
            current.closed = true;
            ++expanded;
            if (ref == end)
                break;
            const float currentPos[3] = { current.pos[0], current.pos[1], current.pos[2] };
            const float currentCost = current.cost;
            for (const dtLink* link = bench.mesh.getFirstLink(ref); link; link = bench.mesh.getNextLink(link))
            {
                float left[3], right[3];
                if (dtStatusFailed(bench.query.getPortalPoints(ref, link->ref, left, right)))
                    continue;
                float middle[3];
                dtVlerp(middle, left, right, 0.5f);
                const float cost = currentCost + dtVdist(currentPos, middle);
                auto found = nodes.find(link->ref);
                if (found != nodes.end() && (found->second.closed || found->second.cost <= cost))
                    continue;
                BenchNodeRecord& next = nodes[link->ref];
                dtVcopy(next.pos, middle);
                next.cost = cost;
                next.parent = ref;
                next.closed = false;
                open.push({ cost + dtVdist(middle, kBenchEnd), link->ref });
            }
        }
        int count = 0;
        for (dtRef ref = end; ref; ref = nodes[ref].parent)
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.counters["expanded"] = expanded;
}

const float kBenchProbes[][3]
    = { { 10.3f, 0.2f, 77.1f }, { 63.9f, 0.1f, 2.2f }, { 101.5f, 0.0f, 120.4f }, { 0.4f, 0.3f, 0.6f } };

void BM_Nearest_Engine(benchmark::State& state)
{
    NavBenchMesh& bench = BenchMesh();
    for (auto _ : state)
        for (const auto& probe : kBenchProbes)
            benchmark::DoNotOptimize(bench.Nearest(probe));
}

void BM_Nearest_ScanEveryPolygon(benchmark::State& state)
{
    NavBenchMesh& bench = BenchMesh();
    for (auto _ : state)
        for (const auto& probe : kBenchProbes)
        {
            dtRef best = 0;
            float bestDistance = FLT_MAX;
            for (int t = 0; t < bench.mesh.getMaxTiles(); ++t)
            {
                const dtMeshTile* tile = bench.mesh.getTile(t);
                if (tile->header == nullptr)
                    continue;
                const dtRef base = bench.mesh.getPolyRefBase(tile);
                for (int p = 0; p < tile->header->polyCount; ++p)
                {
                    float closest[3];
                    bench.query.closestPointOnPolyInTile(tile, &tile->polys[p], base | dtRef(p), probe, closest);
                    const float d = dtVdistSqr(probe, closest);
                    if (d < bestDistance)
                    {
                        bestDistance = d;
                        best = base | dtRef(p);
                    }
                }
            }
            benchmark::DoNotOptimize(best);
        }
}

// 1,000 agents spread over a 64 x 64 m floor, each collecting the others within 6 m. Both sides
// count the neighbours they found, which must agree.
const int kBenchAgents = 1000;
const float kNeighbourRange = 6.0f;
// Each agent an item of +-0.5 m, standing still.
const float kNeighbourHalfSize = 0.5f;
// Room for every entry of a query's cells (236 at most here), so no query is cut short of
// neighbours it should find.
const int kMaxNeighbourIds = 256;
std::vector<float> BenchAgentPositions()
{
    std::vector<float> positions(2 * kBenchAgents);
    unsigned seed = 12345u;
    for (float& v : positions)
    {
        seed = seed * 1664525u + 1013904223u;
        v = float(seed >> 8) / float(1u << 24) * 64.0f;
    }
    return positions;
}

void BM_Neighbours_ProximityGrid(benchmark::State& state)
{
    const std::vector<float> positions = BenchAgentPositions();
    // Sized and celled as the crowd sizes its grid: eight entries an item, cells of the items'
    // mean extent (1 m here, so a query covers 13 x 13 cells).
    dtProximityGrid grid;
    grid.init(kBenchAgents * 8);
    const float cell = dtProximityCellSize(float(kBenchAgents) * 2.0f * kNeighbourHalfSize, kBenchAgents);
    int lastFound = 0;
    for (auto _ : state)
    {
        grid.resetCellSize(cell, cell);
        for (int i = 0; i < kBenchAgents; ++i)
        {
            const float x = positions[2 * i], z = positions[2 * i + 1];
            const float bounds[4]
                = { x - kNeighbourHalfSize, z - kNeighbourHalfSize, x + kNeighbourHalfSize, z + kNeighbourHalfSize };
            grid.addItem((unsigned short)i, bounds);
        }
        // As the crowd packs it after adding its agents each frame.
        grid.packItems();
        int found = 0;
        for (int i = 0; i < kBenchAgents; ++i)
        {
            const float x = positions[2 * i], z = positions[2 * i + 1];
            const float bounds[4]
                = { x - kNeighbourRange, z - kNeighbourRange, x + kNeighbourRange, z + kNeighbourRange };
            unsigned short ids[kMaxNeighbourIds];
            const int count = grid.queryItems(bounds, ids, kMaxNeighbourIds);
            for (int k = 0; k < count; ++k)
            {
                const float dx = positions[2 * ids[k]] - x, dz = positions[2 * ids[k] + 1] - z;
                found += ids[k] != i && dx * dx + dz * dz < kNeighbourRange * kNeighbourRange;
            }
        }
        benchmark::DoNotOptimize(found);
        lastFound = found;
    }
    state.counters["found"] = lastFound;
}

void BM_Neighbours_EveryPair(benchmark::State& state)
{
    const std::vector<float> positions = BenchAgentPositions();
    int lastFound = 0;
    for (auto _ : state)
    {
        int found = 0;
        for (int i = 0; i < kBenchAgents; ++i)
        {
            const float x = positions[2 * i], z = positions[2 * i + 1];
            for (int k = 0; k < kBenchAgents; ++k)
            {
                const float dx = positions[2 * k] - x, dz = positions[2 * k + 1] - z;
                found += k != i && dx * dx + dz * dz < kNeighbourRange * kNeighbourRange;
            }
        }
        benchmark::DoNotOptimize(found);
        lastFound = found;
    }
    state.counters["found"] = lastFound;
}

// 1,000 agents walking to random points of a 64 x 64 m mesh, frames of 0.1 s.
const int kCrowdBenchTiles = 16;
// Each crowd benchmark times the same frames after its warm-up (the 21st to the 80th), so the
// engine's crowd and the library's are compared on agents at the same point of their walk: with
// as many frames as each side's speed allowed, the faster side walked further and the pair
// compared crowds in different states.
const int kCrowdTimedFrames = 60;
struct CrowdBench
{
    explicit CrowdBench(int quality)
    {
        const dtNavMeshParams params = { kBenchTileSize, 2.0f, 0.5f, 0.75f, 0.25f };
        mesh.init(params);
        for (int y = 0; y < kCrowdBenchTiles; ++y)
            for (int x = 0; x < kCrowdBenchTiles; ++x)
            {
                blobs.push_back(NavMeshFixtures::WriteTile(NavMeshFixtures::GridTile(x, y, kBenchTileSize, 2)));
                mesh.addTile(blobs.back().data(), int(blobs.back().size()), 0, 0, nullptr);
            }
        crowd.init(4);
        crowd.setNavMesh(&mesh, nullptr, 5.0f, 4096);
        dtCrowdAgentParams agent = {};
        agent.radius = 0.5f;
        agent.height = 2.0f;
        agent.maxAcceleration = 8.0f;
        agent.maxSpeed = 3.5f;
        agent.areaMask = 0xffffffffu;
        agent.priority = 49;
        agent.obstacleAvoidanceType = (unsigned char)quality;
        agent.updateFlags = (quality != 0 ? kCrowdObstacleAvoidance : 0) | kCrowdAutoBraking | kCrowdAutoRepath;
        const std::vector<float> positions = BenchAgentPositions();
        for (int i = 0; i < kBenchAgents; ++i)
        {
            const float pos[3] = { positions[2 * i], 0.0f, positions[2 * i + 1] };
            const int other = (i * 7 + 13) % kBenchAgents;
            const float target[3] = { positions[2 * other], 0.0f, positions[2 * other + 1] };
            dtCrowdHandle handle = -1;
            if (crowd.addAgent(handle, pos, &agent))
                crowd.requestMoveTarget(handle, target);
        }
        // Every path is found in the first frame (at the default budget of search steps a frame
        // the queue would take hundreds of frames, the agents waiting in place), then the agents
        // walk with the default budget for their repaths: the timing is of walking agents.
        const int iterations = crowd.getPathfindingIterationsPerFrame();
        crowd.setPathfindingIterationsPerFrame(1 << 30);
        crowd.update(0.1f, nullptr, -1);
        crowd.setPathfindingIterationsPerFrame(iterations);
        for (int i = 1; i < 20; ++i)
            crowd.update(0.1f, nullptr, -1);
    }
    dtNavMesh mesh;
    std::vector<std::vector<uint8_t>> blobs;
    dtCrowd crowd;
};

void RunCrowdFrames(benchmark::State& state, int quality)
{
    CrowdBench bench(quality);
    for (auto _ : state)
        bench.crowd.update(0.1f, nullptr, -1);
    benchmark::DoNotOptimize(bench.crowd.getAgent(0)->npos[0]);
}

void BM_CrowdFrame_Quality4(benchmark::State& state)
{
    RunCrowdFrames(state, 4);
}

void BM_CrowdFrame_Quality0(benchmark::State& state)
{
    RunCrowdFrames(state, 0);
}

// The library's crowd on its own mesh of the same tiles: the same 1,000 agents (radius, height,
// acceleration, speed), positions and targets, and the engine's avoidance set (bias, weights,
// adaptive divisions, rings and depth, the prediction time as horizon). As the engine's agents
// do, each separates from neighbours (at the engine's weight), shortcuts its corners and has its
// corridor's topology mended; it looks for neighbours as far as the engine's agents do (radius
// plus prediction time at full speed). Its path queue searches at the same budget a frame as the
// engine's, but its agents set out on partial paths while the queue finishes them, where the
// engine's agents were given all their paths in the first frame.
void BM_CrowdFrame_Library(benchmark::State& state)
{
    DetourLibrary& detour = Detour();
    if (!detour.Loaded())
    {
        state.SkipWithError("the navigation library's reference did not load");
        return;
    }
    void* mesh = CreateDetourMesh(detour, kCrowdBenchTiles);
    const std::vector<float> flat = BenchAgentPositions();
    std::vector<float> positions, targets;
    for (int i = 0; i < kBenchAgents; ++i)
    {
        const int other = (i * 7 + 13) % kBenchAgents;
        positions.insert(positions.end(), { flat[2 * i], 0.0f, flat[2 * i + 1] });
        targets.insert(targets.end(), { flat[2 * other], 0.0f, flat[2 * other + 1] });
    }
    const float predictionTime = 2.0f, radius = 0.5f, maxSpeed = 3.5f;
    const unsigned char kObstacleAvoidance = 2, kSeparation = 4, kOptimizeVisibility = 8, kOptimizeTopology = 16;
    const DetourReferenceCrowdAgent agent
        = { radius, 2.0f, 8.0f, maxSpeed, radius + maxSpeed * predictionTime, 30.0f * radius, 0.7f,
              (unsigned char)(kObstacleAvoidance | kSeparation | kOptimizeVisibility | kOptimizeTopology) };
    const DetourReferenceAvoidance avoidance = { 0.7f, 0.2f, 0.1f, 0.0f, 2.0f, predictionTime, 7, 3, 3 };
    void* crowd
        = mesh ? detour.createCrowd(mesh, &agent, &avoidance, positions.data(), targets.data(), kBenchAgents) : nullptr;
    if (crowd == nullptr)
    {
        state.SkipWithError("the navigation library's crowd could not be made");
        if (mesh)
            detour.destroy(mesh);
        return;
    }
    // As for the engine's crowd: paths are found over the first frames.
    for (int i = 0; i < 20; ++i)
        detour.updateCrowd(crowd, 0.1f);
    for (auto _ : state)
        detour.updateCrowd(crowd, 0.1f);
    benchmark::DoNotOptimize(detour.crowdArrived(crowd, 1.0f));
    detour.destroyCrowd(crowd);
    detour.destroy(mesh);
}

// A 32 m tile of 32 x 32 one-metre quads and its neighbours on every side.
struct CarveBenchTile
{
    CarveBenchTile()
    {
        const dtNavMeshParams params = { 32.0f, 2.0f, 0.5f, 0.75f, 0.25f };
        mesh.init(params);
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x)
            {
                blobs.push_back(NavMeshFixtures::WriteTile(NavMeshFixtures::GridTile(x, y, 32.0f, 32)));
                mesh.addTile(blobs.back().data(), int(blobs.back().size()), 0, 0, x == 0 && y == 0 ? &centre : nullptr);
            }
        source = &blobs[4];
        box = NavMeshFixtures::CarveRecord(kObstacleShapeBox, Vector3f(16, 0, 16), Vector3f(1.5f, 1, 1.5f));
    }
    dtNavMesh mesh;
    std::vector<std::vector<uint8_t>> blobs;
    const std::vector<uint8_t>* source;
    dtRef centre = 0;
    NavMeshCarveData box;
};

void BM_Carve_OneBox(benchmark::State& state)
{
    CarveBenchTile bench;
    for (auto _ : state)
    {
        unsigned char* data = nullptr;
        int size = 0;
        const int status = CarveNavMeshTile(
            &data, &size, bench.source->data(), int(bench.source->size()), 1, &bench.box, 2.0f, 0.5f, 32.0f);
        benchmark::DoNotOptimize(status);
        dtFree(data);
    }
}

void BM_Carve_AddSourceTileBack(benchmark::State& state)
{
    CarveBenchTile bench;
    for (auto _ : state)
    {
        bench.mesh.removeTile(bench.centre, nullptr, nullptr);
        unsigned char* data = const_cast<unsigned char*>(bench.source->data());
        bench.mesh.addTile(data, int(bench.source->size()), 0, 0, &bench.centre);
        benchmark::DoNotOptimize(bench.centre);
    }
}

// 1,000 obstacles at rest on active game objects, with the player's classes and a time manager;
// made once.
std::vector<NavMeshObstacle*>& RestingObstacles()
{
    static std::vector<NavMeshObstacle*> s_Obstacles;
    if (!s_Obstacles.empty())
        return s_Obstacles;
    if (GetCommonStringTable() == nullptr)
        CommonStringTable::StaticInitialize(nullptr);
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Velto::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    Velto::GameObject::InitializeMessageHandlers();
    TimeManager* time
        = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    time->SetDeltaTimeHack(1.0f / 60.0f);
    SetManagerPtrInContext(kTimeManager, time);
    for (int i = 0; i < 1000; ++i)
    {
        Velto::GameObject& gameObject = MakeActiveGameObject(Vector3f(float(i % 32), 0.0f, float(i / 32)));
        NavMeshObstacle* obstacle = static_cast<NavMeshObstacle*>(
            Object::Produce(kClassIDNavMeshObstacle, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject.AddComponentInternal(obstacle);
        obstacle->Reset();
        obstacle->SetCarving(true);
        // The first update takes the transform's snapshot; from then on nothing moves.
        obstacle->UpdateState();
        s_Obstacles.push_back(obstacle);
    }
    return s_Obstacles;
}

void BM_ObstacleState_UpdateState(benchmark::State& state)
{
    std::vector<NavMeshObstacle*>& obstacles = RestingObstacles();
    for (auto _ : state)
    {
        for (NavMeshObstacle* obstacle : obstacles)
            obstacle->UpdateState();
        benchmark::DoNotOptimize(obstacles.front()->GetCarveVersion());
    }
}

void BM_ObstacleState_ReadTransforms(benchmark::State& state)
{
    std::vector<NavMeshObstacle*>& obstacles = RestingObstacles();
    for (auto _ : state)
    {
        Vector3f sum(0, 0, 0);
        for (NavMeshObstacle* obstacle : obstacles)
            sum += obstacle->GetGameObject().QueryComponentTransform()->GetPosition();
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_Path_Engine);
BENCHMARK(BM_Path_TextbookAStar);
BENCHMARK(BM_Nearest_Engine);
BENCHMARK(BM_Nearest_ScanEveryPolygon);
BENCHMARK(BM_Neighbours_ProximityGrid);
BENCHMARK(BM_Neighbours_EveryPair);
BENCHMARK(BM_CrowdFrame_Quality4)->Iterations(kCrowdTimedFrames);
BENCHMARK(BM_CrowdFrame_Quality0)->Iterations(kCrowdTimedFrames);
BENCHMARK(BM_CrowdFrame_Library)->Iterations(kCrowdTimedFrames);
BENCHMARK(BM_Carve_OneBox);
BENCHMARK(BM_Carve_AddSourceTileBack);
BENCHMARK(BM_ObstacleState_UpdateState);
BENCHMARK(BM_ObstacleState_ReadTransforms);

void PrintNavMeshRatios(const RatioReporter& reporter)
{
    printf("\nengine time / reference time\n");
    RatioSummary ratio;
    if (reporter.Ratio("BM_PathQueries_Engine", "BM_PathQueries_Library", ratio))
        printf("  %-15s %s  (bound 1.1; equal path lengths in %d of %d queries)\n", "path queries",
            ratio.Text().c_str(), EqualPathLengths(), kPathQueries);
    if (reporter.Ratio("BM_PathQueries_Engine", "BM_PathQueries_LibraryOutlineFloor", ratio))
        printf("  %-15s %s  (bound 1.1)%s\n", "path floor", ratio.Text().c_str(),
            ReferenceDiffers("the library's search plus the outline distance of every polygon it reached").c_str());
    if (reporter.Ratio("BM_Path_Engine", "BM_Path_TextbookAStar", ratio))
        printf("  %-15s %s  (no bound: another search, which steps between portal midpoints and so expands far "
               "fewer polygons; the path queries above are bound against the library)\n",
            "path", ratio.Text().c_str());
    if (reporter.Ratio("BM_Nearest_Engine", "BM_Nearest_ScanEveryPolygon", ratio))
        printf("  %-15s %s  (bound 0.25)\n", "nearest", ratio.Text().c_str());
    if (reporter.Ratio("BM_Neighbours_ProximityGrid", "BM_Neighbours_EveryPair", ratio))
        printf("  %-15s %s  (bound 0.2)\n", "neighbours", ratio.Text().c_str());
    // The crowd runs are named with their fixed frame count.
    const std::string frames = "/iterations:" + std::to_string(kCrowdTimedFrames);
    const std::string quality4 = "BM_CrowdFrame_Quality4" + frames;
    // Against the same crowd without avoidance: what the sampling costs, printed without a bound
    // (the bound stands against the library's crowd below).
    if (reporter.Ratio(quality4, "BM_CrowdFrame_Quality0" + frames, ratio))
        printf(
            "  %-15s %s  (no bound: quality 0 samples no avoidance velocities)\n", "crowd frame", ratio.Text().c_str());
    if (reporter.Ratio(quality4, "BM_CrowdFrame_Library" + frames, ratio))
        printf("  %-15s %s  (bound 1.2)%s\n", "crowd library", ratio.Text().c_str(),
            ReferenceDiffers("the library's crowd: 6 neighbours an agent to the engine's 8, walking partial "
                             "paths while its queue finishes them, its own corner shortcuts and separation")
                .c_str());
    if (reporter.Ratio("BM_Carve_OneBox", "BM_Carve_AddSourceTileBack", ratio))
        printf("  %-15s %s  (bound 5)%s\n", "carve", ratio.Text().c_str(),
            ReferenceDiffers("adds the source tile back: nothing is clipped").c_str());
    if (reporter.Ratio("BM_ObstacleState_UpdateState", "BM_ObstacleState_ReadTransforms", ratio))
        printf("  %-15s %s  (bound 2)%s\n", "obstacle state", ratio.Text().c_str(),
            ReferenceDiffers("reads the transforms only: no state compared or stored").c_str());
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    // The player's navigation blocks all come from the engine allocator, which the navigation
    // manager installs when it is made; the meshes made before the obstacles' manager take theirs
    // from it too, so none is freed through hooks other than those that made it.
    dtInstallEngineAllocator();
    return RunBenchmarksWithRatios(&argc, argv, PrintNavMeshRatios);
}
