// Light probe look-ups. 100,000 look-ups of 1,000 slowly moving objects through the tetrahedral
// walk, each object keeping the cell it was found in last, beside testing every tetrahedron of the
// same mesh for the same positions (bound 0.1). Reflection samples of 10,000 object boxes among 64
// overlapping probes through the probe manager, beside a plain loop of the same box overlaps keeping
// the two largest (bound 1.5). Ratios above 1 mean the engine is slower than its reference.
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Lighting/LightProbeData.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbes.h"

#include "Benchmarks/BenchmarkRatio.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

namespace
{
const int kGridCells = 6;
const int kObjectCount = 1000;
const int kStepsPerObject = 100;

// Columns 0..2 of the inverse of the matrix whose columns are a, b, c.
Matrix3x4f InverseOfColumns(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const double m[3][3] = { { a.x, b.x, c.x }, { a.y, b.y, c.y }, { a.z, b.z, c.z } };
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
        - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix3x4f inverse = {};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
        {
            // Cofactor of (col, r), transposed.
            const int r0 = (col + 1) % 3, r1 = (col + 2) % 3, c0 = (r + 1) % 3, c1 = (r + 2) % 3;
            inverse.m[r][col] = static_cast<float>((m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det);
        }
    return inverse;
}

// A cube grid of kGridCells per side, each cube cut into the six tetrahedra around its diagonal;
// faces on the grid's outside point back at their own cell.
LightProbeData MakeProbeGrid()
{
    LightProbeData data;
    const int side = kGridCells + 1;
    for (int k = 0; k < side; ++k)
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
                data.m_Positions.push_back(Vector3f(float(i), float(j), float(k)));
    const int axes[6][3] = { { 0, 1, 2 }, { 0, 2, 1 }, { 1, 0, 2 }, { 1, 2, 0 }, { 2, 0, 1 }, { 2, 1, 0 } };
    dynamic_array<Tetrahedron> cells;
    for (int k = 0; k < kGridCells; ++k)
        for (int j = 0; j < kGridCells; ++j)
            for (int i = 0; i < kGridCells; ++i)
                for (const int(&order)[3] : axes)
                {
                    int corner[3] = { i, j, k };
                    Tetrahedron cell = {};
                    for (int v = 0; v < 4; ++v)
                    {
                        if (v > 0)
                            ++corner[order[v - 1]];
                        cell.indices[v] = corner[0] + side * (corner[1] + side * corner[2]);
                    }
                    const Vector3f& p3 = data.m_Positions[cell.indices[3]];
                    cell.matrix = InverseOfColumns(data.m_Positions[cell.indices[0]] - p3,
                        data.m_Positions[cell.indices[1]] - p3, data.m_Positions[cell.indices[2]] - p3);
                    cells.push_back(cell);
                }
    std::map<std::array<int, 3>, std::pair<int, int>> faces;
    for (size_t t = 0; t < cells.size(); ++t)
        for (int v = 0; v < 4; ++v)
        {
            std::array<int, 3> face;
            for (int f = 0, n = 0; f < 4; ++f)
                if (f != v)
                    face[n++] = cells[t].indices[f];
            std::sort(face.begin(), face.end());
            cells[t].neighbors[v] = static_cast<int>(t);
            const auto found = faces.find(face);
            if (found == faces.end())
                faces[face] = std::make_pair(static_cast<int>(t), v);
            else
            {
                cells[t].neighbors[v] = found->second.first;
                cells[found->second.first].neighbors[found->second.second] = static_cast<int>(t);
            }
        }
    data.m_Tetrahedralization.SetTetrahedra(cells.begin(), cells.end());
    return data;
}

// Every object's path: a start inside the grid and small steps.
std::vector<Vector3f> MakePaths()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> start(0.5f, kGridCells - 0.5f);
    std::uniform_real_distribution<float> step(-0.004f, 0.004f);
    std::vector<Vector3f> positions;
    for (int o = 0; o < kObjectCount; ++o)
    {
        Vector3f p(start(random), start(random), start(random));
        for (int s = 0; s < kStepsPerObject; ++s)
        {
            p += Vector3f(step(random), step(random), step(random));
            positions.push_back(p);
        }
    }
    return positions;
}

const LightProbeData& ProbeGrid()
{
    static const LightProbeData s_Grid = MakeProbeGrid();
    return s_Grid;
}

const std::vector<Vector3f>& Paths()
{
    static const std::vector<Vector3f> s_Paths = MakePaths();
    return s_Paths;
}

void BM_Probes_WalkWithHint(benchmark::State& state)
{
    const LightProbeData& grid = ProbeGrid();
    const std::vector<Vector3f>& paths = Paths();
    for (auto _ : state)
    {
        int found = 0;
        for (int o = 0; o < kObjectCount; ++o)
        {
            int tetrahedron = -1;
            for (int s = 0; s < kStepsPerObject; ++s)
            {
                Vector4f weights;
                float t = 0;
                int steps = 0;
                grid.GetLightProbeInterpolationWeights(paths[o * kStepsPerObject + s], tetrahedron, weights, t, steps);
                found += tetrahedron;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}

void BM_Probes_EveryTetrahedron(benchmark::State& state)
{
    const LightProbeData& grid = ProbeGrid();
    const std::vector<Vector3f>& paths = Paths();
    const dynamic_array<Tetrahedron>& cells = grid.m_Tetrahedralization.m_Tetrahedra;
    for (auto _ : state)
    {
        int found = 0;
        for (const Vector3f& p : paths)
        {
            for (size_t c = 0; c < cells.size(); ++c)
            {
                const Tetrahedron& cell = cells[c];
                const Vector3f d = p - grid.m_Positions[cell.indices[3]];
                const float w0 = cell.matrix.ApplyRowToOffset(0, d);
                const float w1 = cell.matrix.ApplyRowToOffset(1, d);
                const float w2 = cell.matrix.ApplyRowToOffset(2, d);
                if (w0 >= 0 && w1 >= 0 && w2 >= 0 && 1 - w0 - w1 - w2 >= 0)
                {
                    found += static_cast<int>(c);
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK(BM_Probes_WalkWithHint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Probes_EveryTetrahedron)->Unit(benchmark::kMillisecond);

const int kReflectionProbeSide = 4;
const float kReflectionProbeSpacing = 5.0f;
const int kReflectionObjectCount = 10000;

// 4 x 4 x 4 probes 5 apart with boxes of 8, so most objects lie in two to eight of them. The probes
// have no game object: their boxes sit at their offsets.
ReflectionProbes& ProbeManager()
{
    static ReflectionProbes* s_Manager = nullptr;
    if (s_Manager != nullptr)
        return *s_Manager;
    ReflectionProbes::InitializeClass();
    s_Manager = GetReflectionProbesPtr();
    for (int x = 0; x < kReflectionProbeSide; ++x)
        for (int y = 0; y < kReflectionProbeSide; ++y)
            for (int z = 0; z < kReflectionProbeSide; ++z)
            {
                ReflectionProbe* probe
                    = VELTO_NEW(ReflectionProbe, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
                probe->SetBoxSize(Vector3f(8, 8, 8));
                probe->SetBoxOffset(Vector3f(x, y, z) * kReflectionProbeSpacing);
                s_Manager->AddProbe(probe);
            }
    s_Manager->UpdateSampleData();
    return *s_Manager;
}

const std::vector<AABB>& ObjectBoxes()
{
    static std::vector<AABB> s_Boxes;
    if (!s_Boxes.empty())
        return s_Boxes;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(-2.0f, kReflectionProbeSide * kReflectionProbeSpacing);
    std::uniform_real_distribution<float> size(0.2f, 1.5f);
    for (int i = 0; i < kReflectionObjectCount; ++i)
        s_Boxes.push_back(AABB(Vector3f(position(random), position(random), position(random)),
            Vector3f(size(random), size(random), size(random))));
    return s_Boxes;
}

void BM_Reflection_GetSample(benchmark::State& state)
{
    const ReflectionProbes& manager = ProbeManager();
    const std::vector<AABB>& boxes = ObjectBoxes();
    for (auto _ : state)
    {
        float total = 0;
        ReflectionSample sample;
        for (const AABB& box : boxes)
        {
            manager.GetSample(box, nullptr, kReflectionProbeUsageBlendProbes, sample);
            total += sample.blend;
        }
        benchmark::DoNotOptimize(total);
    }
}

// The same overlaps over the same boxes, keeping the two largest and their share.
void BM_Reflection_OverlapLoop(benchmark::State& state)
{
    ProbeManager();
    const dynamic_array<AABB>& probes = GetReflectionProbes().GetLookupData().cubeBoxes;
    const std::vector<AABB>& boxes = ObjectBoxes();
    for (auto _ : state)
    {
        float total = 0;
        for (const AABB& box : boxes)
        {
            const Vector3f boxMin = box.CalculateMin();
            const Vector3f boxMax = box.CalculateMax();
            float first = -1;
            float second = -1;
            for (size_t p = 0; p < probes.size(); ++p)
            {
                const Vector3f low = Max(boxMin, probes[p].CalculateMin());
                const Vector3f high = Min(boxMax, probes[p].CalculateMax());
                if (low.x > high.x || low.y > high.y || low.z > high.z)
                    continue;
                const Vector3f extent = high - low;
                const float overlap = std::max(extent.x * extent.y * extent.z, 1e-5f);
                if (overlap > first)
                {
                    second = first;
                    first = overlap;
                }
                else if (overlap > second)
                    second = overlap;
            }
            total += second > 0 ? first / (first + second) : (first > 0 ? 1.0f : 0.0f);
        }
        benchmark::DoNotOptimize(total);
    }
}

BENCHMARK(BM_Reflection_GetSample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reflection_OverlapLoop)->Unit(benchmark::kMillisecond);

void PrintRatios(const RatioReporter& reporter)
{
    printf("\nengine time / reference time\n");
    RatioSummary ratio;
    if (reporter.Ratio("BM_Probes_WalkWithHint", "BM_Probes_EveryTetrahedron", ratio))
        printf("  %-15s %s  (bound 0.1)%s\n", "probe walk", ratio.Text().c_str(),
            ReferenceDiffers("tests every tetrahedron until one holds the position").c_str());
    if (reporter.Ratio("BM_Reflection_GetSample", "BM_Reflection_OverlapLoop", ratio))
        printf("  %-15s %s  (bound 1.5)%s\n", "reflection", ratio.Text().c_str(),
            ReferenceDiffers("keeps the two largest overlaps, without importances, ranking or entries").c_str());
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
