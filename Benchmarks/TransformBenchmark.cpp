// The transform hierarchy's hot path: 10,000 transforms in chains of depth 10 get new local
// positions (each change announced down its subtree), then every world matrix is read (filling
// the caches). The reference does the same matrix math over flat arrays with parent indices.
// Ratios above 1 mean the engine is slower than its reference.
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include "Benchmarks/BenchmarkRatio.h"

#include <cstdio>
#include <vector>

namespace
{
const int kTransformCount = 10000;
const int kDepth = 10;

using Velto::Transform;

Vector3f PositionFor(int index, int frame)
{
    return Vector3f(0.01f * (index % 17), 0.5f + 0.001f * frame, -0.02f * (index % 5));
}

Quaternionf RotationFor(int index)
{
    return AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.01f * (index % 31));
}

// Chains of kDepth transforms, each one the father of the next; fathers come before children.
std::vector<Transform*>& Hierarchy()
{
    static std::vector<Transform*> s_Transforms;
    if (!s_Transforms.empty())
        return s_Transforms;
    for (int i = 0; i < kTransformCount; ++i)
    {
        Transform* transform = VELTO_NEW(Transform, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        transform->Reset();
        transform->SetLocalTRS(PositionFor(i, 0), RotationFor(i), Vector3f(1.0f, 1.0f + 0.1f * (i % 2), 1.0f));
        if (i % kDepth != 0)
            transform->SetParent(s_Transforms[i - 1], Transform::kLocalPositionStays);
        s_Transforms.push_back(transform);
    }
    return s_Transforms;
}

void BM_Hierarchy_Engine(benchmark::State& state)
{
    std::vector<Transform*>& transforms = Hierarchy();
    int frame = 0;
    for (auto _ : state)
    {
        ++frame;
        for (int i = 0; i < kTransformCount; ++i)
            transforms[i]->SetLocalPosition(PositionFor(i, frame));
        for (int i = 0; i < kTransformCount; ++i)
        {
            Matrix4x4f world;
            transforms[i]->CalculateTransformMatrix(world);
            benchmark::DoNotOptimize(world);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTransformCount);
}

struct FlatTransform
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
    int parent;
};

void BM_Hierarchy_FlatArrays(benchmark::State& state)
{
    std::vector<FlatTransform> locals(kTransformCount);
    for (int i = 0; i < kTransformCount; ++i)
        locals[i] = FlatTransform { PositionFor(i, 0), RotationFor(i), Vector3f(1.0f, 1.0f + 0.1f * (i % 2), 1.0f),
            i % kDepth != 0 ? i - 1 : -1 };
    std::vector<Matrix4x4f> worlds(kTransformCount);
    int frame = 0;
    for (auto _ : state)
    {
        ++frame;
        for (int i = 0; i < kTransformCount; ++i)
            locals[i].position = PositionFor(i, frame);
        for (int i = 0; i < kTransformCount; ++i)
        {
            Matrix4x4f local;
            local.SetTRS(locals[i].position, locals[i].rotation, locals[i].scale);
            if (locals[i].parent >= 0)
            {
                worlds[i] = worlds[locals[i].parent];
                worlds[i] *= local;
            }
            else
                worlds[i] = local;
            benchmark::DoNotOptimize(worlds[i]);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTransformCount);
}

BENCHMARK(BM_Hierarchy_Engine);
BENCHMARK(BM_Hierarchy_FlatArrays);

void PrintRatios(const RatioReporter& reporter)
{
    printf("\nengine time / reference time\n");
    RatioSummary ratio;
    if (reporter.Ratio("BM_Hierarchy_Engine", "BM_Hierarchy_FlatArrays", ratio))
        printf("  %-15s %s  (reference Hierarchy_FlatArrays)\n", "hierarchy", ratio.Text().c_str());
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
