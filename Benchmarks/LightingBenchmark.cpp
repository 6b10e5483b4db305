// Light probe look-ups. 100,000 look-ups of 1,000 slowly moving objects through the tetrahedral
// walk, each object keeping the cell it was found in last, beside testing every tetrahedron of the
// same mesh for the same positions (bound 0.1). Reflection samples of 10,000 object boxes among 64
// overlapping probes through the probe manager, beside the same samples written plainly in one pass
// that keeps the two leading probes, checked to match the manager's first (bound 1.5). Ratios
// above 1 mean the engine is slower than its reference.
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
#include <string>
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

// The reference sample of a box, written plainly in one pass: each cube probe's overlap, the two
// leaders kept as they come (higher importance, then the larger overlap, then the centre nearer the
// box's, the earlier on a tie), their entries and the first one's blend weight.
struct LeadingProbe
{
    int index;
    float weight;
    int importance;
};

bool ReferenceLeads(const LeadingProbe& a, const LeadingProbe& b, const AABB* boxes, const Vector3f& center)
{
    if (a.importance != b.importance)
        return a.importance > b.importance;
    const float difference = a.weight - b.weight;
    if (difference * difference > 1e-5f)
        return a.weight > b.weight;
    return SqrMagnitude(boxes[a.index].GetCenter() - center) < SqrMagnitude(boxes[b.index].GetCenter() - center);
}

bool ReferenceInside(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.CalculateMin(), innerMax = inner.CalculateMax();
    const Vector3f outerMin = outer.CalculateMin(), outerMax = outer.CalculateMax();
    return innerMin.x >= outerMin.x && innerMin.y >= outerMin.y && innerMin.z >= outerMin.z && innerMax.x <= outerMax.x
        && innerMax.y <= outerMax.y && innerMax.z <= outerMax.z;
}

void ReferenceSample(const ReflectionProbes::RuntimeLookupData& lookup, const ReflectionSample& defaultSample,
    const AABB& box, ReflectionSample& sample)
{
    const AABB* const boxes = lookup.cubeBoxes.data();
    const size_t probeCount = lookup.cubes.size();
    const Vector3f boxMin = box.CalculateMin();
    const Vector3f boxMax = box.CalculateMax();
    const Vector3f center = box.GetCenter();
    LeadingProbe first = { -1, 0.0f, 0 };
    LeadingProbe second = { -1, 0.0f, 0 };
    int count = 0;
    for (size_t p = 0; p < probeCount; ++p)
    {
        const Vector3f low = Max(boxMin, boxes[p].CalculateMin());
        const Vector3f high = Min(boxMax, boxes[p].CalculateMax());
        if (low.x > high.x || low.y > high.y || low.z > high.z)
            continue;
        const Vector3f extent = high - low;
        const LeadingProbe probe
            = { static_cast<int>(p), std::max(extent.x * extent.y * extent.z, 1e-5f), lookup.cubes[p].importance };
        if (count == 0 || ReferenceLeads(probe, first, boxes, center))
        {
            second = first;
            first = probe;
        }
        else if (count == 1 || ReferenceLeads(probe, second, boxes, center))
            second = probe;
        ++count;
    }
    if (count == 0)
    {
        sample = defaultSample;
        return;
    }
    const LeadingProbe* leaders[2] = { &first, &second };
    for (int e = 0; e < 2; ++e)
    {
        ReflectionProbeEntry& entry = sample.entries[e];
        if (e >= count)
        {
            entry = defaultSample.entries[e];
            continue;
        }
        const ReflectionProbeCubeRecord& record = lookup.cubes[leaders[e]->index];
        entry.box = boxes[leaders[e]->index];
        entry.textureID = record.textureID;
        entry.hdrDecodeValues = record.hdrDecodeValues;
        entry.positionAndBoxProjection
            = Vector4f(record.position.x, record.position.y, record.position.z, record.boxProjection);
    }
    const Vector3f& e = box.GetExtent();
    const float volume = std::max(1e-5f, 8.0f * e.x * e.y * e.z);
    if (count < 2)
        sample.blend = 1.0f;
    else if (second.importance < first.importance || ReferenceInside(boxes[first.index], boxes[second.index]))
        sample.blend = first.weight / volume;
    else if (!ReferenceInside(boxes[second.index], boxes[first.index]))
        sample.blend = first.weight / (first.weight + second.weight);
    else
        sample.blend = 1.0f - second.weight / volume;
    for (ReflectionProbeEntry& entry : sample.entries)
        if (entry.positionAndBoxProjection.w > 0.0f)
        {
            MinMaxAABB grown(entry.box);
            grown.Encapsulate(boxMin);
            grown.Encapsulate(boxMax);
            entry.box = AABB(grown);
        }
}

bool SameEntry(const ReflectionProbeEntry& a, const ReflectionProbeEntry& b)
{
    return a.box.GetCenter() == b.box.GetCenter() && a.box.GetExtent() == b.box.GetExtent()
        && a.textureID == b.textureID && a.hdrDecodeValues == b.hdrDecodeValues
        && a.positionAndBoxProjection == b.positionAndBoxProjection;
}

// How many boxes the reference samples otherwise than the probe manager.
int ReferenceMismatches(const ReflectionProbes& manager)
{
    int mismatches = 0;
    for (const AABB& box : ObjectBoxes())
    {
        ReflectionSample engine;
        ReflectionSample reference;
        manager.GetSample(box, nullptr, kReflectionProbeUsageBlendProbes, engine);
        ReferenceSample(manager.GetLookupData(), manager.GetDefaultSample(), box, reference);
        if (!(engine.blend == reference.blend && SameEntry(engine.entries[0], reference.entries[0])
                && SameEntry(engine.entries[1], reference.entries[1])))
            ++mismatches;
    }
    return mismatches;
}

void BM_Reflection_PlainSample(benchmark::State& state)
{
    const ReflectionProbes& manager = ProbeManager();
    const std::vector<AABB>& boxes = ObjectBoxes();
    if (const int mismatches = ReferenceMismatches(manager))
    {
        state.SkipWithError(
            ("the plain sample differs from the probe manager's for " + std::to_string(mismatches) + " boxes").c_str());
        return;
    }
    const ReflectionProbes::RuntimeLookupData& lookup = manager.GetLookupData();
    const ReflectionSample& defaultSample = manager.GetDefaultSample();
    for (auto _ : state)
    {
        float total = 0;
        ReflectionSample sample;
        for (const AABB& box : boxes)
        {
            ReferenceSample(lookup, defaultSample, box, sample);
            total += sample.blend;
        }
        benchmark::DoNotOptimize(total);
    }
}

BENCHMARK(BM_Reflection_GetSample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reflection_PlainSample)->Unit(benchmark::kMillisecond);

void PrintRatios(const RatioReporter& reporter)
{
    printf("\nengine time / reference time\n");
    RatioSummary ratio;
    if (reporter.Ratio("BM_Probes_WalkWithHint", "BM_Probes_EveryTetrahedron", ratio))
        printf("  %-15s %s  (bound 0.1)%s\n", "probe walk", ratio.Text().c_str(),
            ReferenceDiffers("tests every tetrahedron until one holds the position").c_str());
    if (reporter.Ratio("BM_Reflection_GetSample", "BM_Reflection_PlainSample", ratio))
        printf("  %-15s %s  (bound 1.5)\n", "reflection", ratio.Text().c_str());
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
