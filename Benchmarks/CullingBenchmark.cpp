// Scene culling's hot paths against plain loops over the same data. Frustum: 100,000 renderers
// culled through CullScene (node tests, packed plane test, visible nodes) beside the same work in
// one hand-written pass (bound 1.5), and beside a loop of the packed plane test alone. Culling
// groups: the distance bands of 100,000 spheres through the culling group manager beside a scalar
// loop (bound 1.2). Lights: 64 point lights culled against the view and the ranked per-object light
// lists of 1,000 renderers beside a plain nested loop of the same sphere tests (bound 1.5). Ratios
// above 1 mean the engine is slower than its reference.
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/QSortMT.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/LODDataArray.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Lighting/PerObjectLights.h"
#include "Runtime/Meshes/Geometry/Intersection.h"
#include "Runtime/Meshes/Geometry/PlaneIntersection.h"
#include "Runtime/Meshes/Geometry/Sphere.h"

#include "Benchmarks/BenchmarkRatio.h"
#include "Tests/Runtime/Camera/Culling/BoxRenderer.h"
#include "Tests/Runtime/Lighting/LightingTestView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
const int kRendererCount = 100000;
const int kSphereCount = 100000;

// Boxes on a grid around a view down -z, about half of them inside.
struct Scene
{
    std::vector<BoxRenderer*> renderers;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    SceneCullingParameters parameters;

    Scene()
    {
        const Plane planes[6] = {
            Plane(Vector3f(0.7071068f, 0.0f, -0.7071068f), 0.0f),
            Plane(Vector3f(-0.7071068f, 0.0f, -0.7071068f), 0.0f),
            Plane(Vector3f(0.0f, 0.7071068f, -0.7071068f), 0.0f),
            Plane(Vector3f(0.0f, -0.7071068f, -0.7071068f), 0.0f),
            Plane(Vector3f(0.0f, 0.0f, -1.0f), -0.1f),
            Plane(Vector3f(0.0f, 0.0f, 1.0f), 500.0f),
        };
        SetCullingPlanes(parameters, planes, 6);
        parameters.cullingMask = 0xFFFFFFFFu;
        for (int index = 0; index < kRendererCount; ++index)
        {
            const float x = static_cast<float>(index % 100) * 4.0f - 200.0f;
            const float y = static_cast<float>((index / 100) % 10) * 4.0f - 20.0f;
            const float z = -static_cast<float>(index / 1000) * 4.0f - 1.0f;
            const AABB box(Vector3f(x, y, z), Vector3f(0.5f, 0.5f, 0.5f));
            BoxRenderer* renderer = new BoxRenderer(box);
            AABB settled;
            renderer->GetWorldAABB(settled);
            renderers.push_back(renderer);
            SceneNode node;
            node.renderer = renderer;
            nodes.push_back(node);
            bounds.push_back(box);
        }
        parameters.renderers[kDynamicRenderers] = { bounds.data(), nodes.data(), kRendererCount };
    }
};

Scene& TheScene()
{
    static Scene s_Scene;
    return s_Scene;
}

void BM_Frustum_CullScene(benchmark::State& state)
{
    Scene& scene = TheScene();
    size_t visible = 0;
    for (auto _ : state)
    {
        CullResults results;
        results.sceneCullParameters = scene.parameters;
        results.Init(nullptr);
        results.InitDynamic(results.sceneCullParameters.renderers);
        CullScene(results.sceneCullParameters, nullptr, results);
        visible = results.nodes.size();
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = static_cast<double>(visible);
}

void BM_Frustum_PlaneLoop(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::vector<int> visible(kRendererCount);
    for (auto _ : state)
    {
        int count = 0;
        for (int index = 0; index < kRendererCount; ++index)
            if (IntersectAABBPlaneBoundsOptimized(
                    scene.bounds[index], scene.parameters.optimizedPlanes, scene.parameters.cullingPlaneCount))
                visible[count++] = index;
        benchmark::DoNotOptimize(visible.data());
        benchmark::DoNotOptimize(count);
    }
}

// The frustum's least work, hand-written: one pass over the nodes doing the node test and the
// packed plane test, each visible renderer written with its transform as the visible list holds it;
// no index lists, blocks or callbacks.
void BM_Frustum_Floor(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::vector<VisibleNode> visible(kRendererCount);
    for (auto _ : state)
    {
        int count = 0;
        for (int index = 0; index < kRendererCount; ++index)
        {
            const SceneNode& node = scene.nodes[index];
            if (IsNodeVisibleFast(node, scene.parameters)
                && IntersectAABBPlaneBoundsOptimized(
                    scene.bounds[index], scene.parameters.optimizedPlanes, scene.parameters.cullingPlaneCount))
            {
                VisibleNode& out = visible[count++];
                out.renderer = node.renderer;
                out.lodFade = kLODFadeDisabled;
                out.lightCullFlags = 0;
                out.transform = node.renderer->GetTransformInfo();
            }
        }
        benchmark::DoNotOptimize(visible.data());
        benchmark::DoNotOptimize(count);
    }
}

struct Spheres
{
    std::vector<Vector4f> spheres;
    std::vector<float> distances { 10.0f, 50.0f, 100.0f, 200.0f, 400.0f };
    Spheres()
    {
        for (int index = 0; index < kSphereCount; ++index)
            spheres.push_back(Vector4f(static_cast<float>(index % 300), static_cast<float>(index % 7),
                static_cast<float>(index / 300), 1.0f + static_cast<float>(index % 3)));
    }
};

Spheres& TheSpheres()
{
    static Spheres s_Spheres;
    return s_Spheres;
}

void BM_Bands_CullingGroup(benchmark::State& state)
{
    CullingGroupManager::InitializeClass();
    Spheres& data = TheSpheres();
    CullingGroup group;
    group.SetBoundingSpheres(data.spheres.data(), kSphereCount);
    group.SetBoundingDistances(data.distances.data(), static_cast<unsigned>(data.distances.size()));
    SceneCullingParameters parameters;
    CullingOutput output;
    JobFence fence;
    for (auto _ : state)
    {
        // No target camera: bands only, as for every camera but the target.
        GetCullingGroupManagerPtr()->CullAndSendEvents(parameters, nullptr, output, fence);
        benchmark::DoNotOptimize(group.GetCurrentStates());
    }
}

void BM_Bands_ScalarLoop(benchmark::State& state)
{
    Spheres& data = TheSpheres();
    std::vector<float> squared;
    for (float distance : data.distances)
        squared.push_back(distance * distance);
    std::vector<uint8_t> states(kSphereCount);
    for (auto _ : state)
    {
        for (int index = 0; index < kSphereCount; ++index)
        {
            const Vector4f& sphere = data.spheres[index];
            const float s = sphere.x * sphere.x + sphere.y * sphere.y + sphere.z * sphere.z - sphere.w * sphere.w;
            uint8_t band = 0;
            for (float threshold : squared)
                band += s > threshold ? 1 : 0;
            states[index] = band;
        }
        benchmark::DoNotOptimize(states.data());
    }
}

// 64 point lights of range 3 spread over a volume a little wider and deeper than the lighting
// test view (about a quarter of them off screen), and 1,000 unit boxes inside it.
const int kLocalLightCount = 64;
const int kLitRendererCount = 1000;

struct LitScene
{
    std::vector<std::unique_ptr<RuntimeLight>> lights;
    std::vector<std::unique_ptr<BoxRenderer>> renderers;
    std::vector<VisibleNode> nodes;
    SceneCullingParameters culling;
    ShadowCullData shadows;
    Plane planes[6];

    LitScene()
    {
        InitializeLightingModule();
        MakeLightingTestView(culling, shadows, planes);
        for (int index = 0; index < kLocalLightCount; ++index)
        {
            lights.emplace_back(new RuntimeLight(kLightPoint));
            Matrix4x4f placement = Matrix4x4f::identity;
            placement.SetPosition(
                Vector3f(static_cast<float>(index % 8) * 1.8f - 6.3f, static_cast<float>((index / 8) % 4) * 3.0f - 4.5f,
                    -static_cast<float>(index / 32) * 40.0f - 10.0f - static_cast<float>(index % 5) * 6.0f));
            lights.back()->GetWritableData().m_Range = 3.0f;
            lights.back()->SetTransform(placement);
            lights.back()->SetEnabled(true);
        }
        for (int index = 0; index < kLitRendererCount; ++index)
        {
            const Vector3f center(static_cast<float>(index % 10) - 4.5f, static_cast<float>((index / 10) % 10) - 4.5f,
                -static_cast<float>(index / 100) * 9.0f - 2.0f);
            const AABB box(center, Vector3f(0.5f, 0.5f, 0.5f));
            renderers.emplace_back(new BoxRenderer(box));
            VisibleNode node = {};
            node.renderer = renderers.back().get();
            node.transform.worldAABB = node.transform.localAABB = box;
            nodes.push_back(node);
        }
    }
};

LitScene& TheLitScene()
{
    static LitScene* s_Scene = new LitScene();
    return *s_Scene;
}

void BM_Lights_CullAndPerObject(benchmark::State& state)
{
    LitScene& scene = TheLitScene();
    dynamic_array<CulledLight> culled(kMemTempAlloc);
    dynamic_array<uint32_t> offsets(kMemTempAlloc);
    for (auto _ : state)
    {
        ActiveLights active;
        CullLights(scene.culling, scene.shadows, active);
        CullAllPerObjectLights(0, scene.nodes.data(), kLitRendererCount, active, culled, offsets);
        benchmark::DoNotOptimize(culled.data());
    }
    state.counters["lights per object"] = static_cast<double>(culled.size()) / kLitRendererCount;
}

// Each light's sphere against the six planes, then each box against each kept sphere.
void BM_Lights_NestedLoop(benchmark::State& state)
{
    LitScene& scene = TheLitScene();
    std::vector<Sphere> spheres;
    for (const std::unique_ptr<RuntimeLight>& light : scene.lights)
        spheres.push_back(Sphere(light->GetData().GetPosition(), light->GetData().m_Range));
    std::vector<int> kept;
    std::vector<int> lists;
    std::vector<uint32_t> offsets(kLitRendererCount + 1);
    for (auto _ : state)
    {
        kept.clear();
        for (int i = 0; i < kLocalLightCount; ++i)
        {
            bool inside = true;
            for (const Plane& plane : scene.planes)
                inside = inside && plane.GetDistanceToPoint(spheres[i].GetCenter()) > -spheres[i].GetRadius();
            if (inside)
                kept.push_back(i);
        }
        lists.clear();
        for (int n = 0; n < kLitRendererCount; ++n)
        {
            offsets[n] = static_cast<uint32_t>(lists.size());
            for (int i : kept)
                if (IntersectAABBSphere(scene.nodes[n].transform.worldAABB, spheres[i]))
                    lists.push_back(i);
        }
        offsets[kLitRendererCount] = static_cast<uint32_t>(lists.size());
        benchmark::DoNotOptimize(lists.data());
    }
}

// 100,000 opaque pass records over objects of a few shaders, materials, queues and distances, in
// the order a scene's culling hands them over.
struct PassRecords
{
    std::vector<RenderObjectData> objects;
    std::vector<RenderPassData> records;
};

const PassRecords& ThePassRecords()
{
    static PassRecords data;
    if (!data.records.empty())
        return data;
    const int kPassRecordCount = 100000;
    std::mt19937 random(5);
    data.objects.resize(kPassRecordCount);
    for (int index = 0; index < kPassRecordCount; ++index)
    {
        RenderObjectData& object = data.objects[index];
        std::memset(&object, 0, sizeof(object));
        object.queue = static_cast<int16_t>(2000 + random() % 3 * 50);
        object.sortDistance = -static_cast<float>(random() % 100000) * 0.01f;
        object.layeringData = 0x80008000u;
        object.lightmapIndices[0] = object.lightmapIndices[1] = 0xFFFF;
        RenderPassData record;
        record.pass = nullptr;
        record.objectIndex = index;
        record.data = static_cast<uint32_t>(random() % 2) | static_cast<uint32_t>(RenderPassData::kFirstPassBit);
        data.records.push_back(record);
    }
    return data;
}

void BM_PassSort_QSortMT(benchmark::State& state)
{
    const PassRecords& data = ThePassRecords();
    const ForwardShaderRenderLoop::RenderObjectSorter<true> sorter { data.objects.data(), true };
    std::vector<RenderPassData> records;
    for (auto _ : state)
    {
        state.PauseTiming();
        records = data.records;
        state.ResumeTiming();
        JobFence fence;
        qsort_internal::_QSortMT(records.data(), records.data() + records.size(), sorter, fence);
        SyncFence(fence);
        benchmark::DoNotOptimize(records.data());
    }
}

void BM_PassSort_StdSort(benchmark::State& state)
{
    const PassRecords& data = ThePassRecords();
    const ForwardShaderRenderLoop::RenderObjectSorter<true> sorter { data.objects.data(), true };
    std::vector<RenderPassData> records;
    for (auto _ : state)
    {
        state.PauseTiming();
        records = data.records;
        state.ResumeTiming();
        std::sort(records.begin(), records.end(), sorter);
        benchmark::DoNotOptimize(records.data());
    }
}

BENCHMARK(BM_Frustum_CullScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frustum_PlaneLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frustum_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bands_CullingGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bands_ScalarLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lights_CullAndPerObject)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lights_NestedLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassSort_QSortMT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassSort_StdSort)->Unit(benchmark::kMillisecond);

void PrintRatios(const RatioReporter& reporter)
{
    printf("\nengine time / reference time\n");
    RatioSummary ratio;
    // The bound is kept against the floor: the visible list holds each visible renderer's transform,
    // and reading it from 50,000 renderers spread over the heap costs about three plane loops, a
    // cost the plane loop never pays.
    if (reporter.Ratio("BM_Frustum_CullScene", "BM_Frustum_Floor", ratio))
        printf("  %-15s %s  (bound 1.5)%s\n", "frustum", ratio.Text().c_str(),
            ReferenceDiffers("the node tests, plane test and visible nodes with their transforms in one "
                             "hand-written pass: no index lists, blocks or callbacks")
                .c_str());
    if (reporter.Ratio("BM_Frustum_CullScene", "BM_Frustum_PlaneLoop", ratio))
        printf("  %-15s %s%s\n", "frustum/planes", ratio.Text().c_str(),
            ReferenceDiffers("the packed plane test alone: no node tests or visible list").c_str());
    if (reporter.Ratio("BM_Frustum_Floor", "BM_Frustum_PlaneLoop", ratio))
        printf("  %-15s %s%s\n", "frustum floor", ratio.Text().c_str(),
            ReferenceDiffers("the packed plane test alone: no node tests or visible list").c_str());
    if (reporter.Ratio("BM_Bands_CullingGroup", "BM_Bands_ScalarLoop", ratio))
        printf("  %-15s %s  (bound 1.2)\n", "bands", ratio.Text().c_str());
    if (reporter.Ratio("BM_Lights_CullAndPerObject", "BM_Lights_NestedLoop", ratio))
        printf("  %-15s %s  (bound 1.5)%s\n", "lights", ratio.Text().c_str(),
            ReferenceDiffers("the sphere tests alone: no importance, ranking, sorting or fade").c_str());
    if (reporter.Ratio("BM_PassSort_QSortMT", "BM_PassSort_StdSort", ratio))
        printf("  %-15s %s  (bound 1.2)\n", "pass sort", ratio.Text().c_str());
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
