// 2D physics through the engine beside the library underneath it. Stacking: 500 boxes in 20
// columns settle on a floor through Physics2DManager::FixedUpdate (step, pose write-back,
// reports), beside b2World::Step of the same world (bound 1.3). Raycasts: 10,000
// Physics2DManager::RaycastAll calls across the columns beside the library's RayCast over the same
// segments (bound 2). Decomposition: a 64-point concave outline split into convex pieces (the
// tessellation, the merging of its triangles and the welding) beside the tessellation alone
// (bound 3). Area effector: one fixed step's forces on 1,000 bodies inside an area effector
// (AreaEffector2D::ContactUpdateCallback over its contacts) beside applying the same force to the
// same bodies in a plain loop (bound 2). Ratios above 1 mean the engine is slower than its reference.
#include "Modules/Physics2D/AreaEffector2D.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/ConvexDecomposition2D.h"
#include "Modules/Physics2D/Physics2DManager.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Physics2DState.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Interfaces/IPhysics2D.h"
#include "Runtime/Meshes/Sprites/SpriteTessellator.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/CommonString.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"

#include "Benchmarks/BenchmarkRatio.h"

#include "box2d/b2_body.h"
#include "box2d/b2_world.h"
#include "box2d/b2_world_callbacks.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace
{
const int kColumns = 20;
const int kBoxesPerColumn = 25;
const int kRaycastCount = 10000;
// Steps before the boxes are stacked again.
const int kStepsPerStack = 60;
const float kStep2D = 0.02f;
// Scripts query every depth by default.
const float kNoDepthLimit = std::numeric_limits<float>::infinity();

struct StackScene
{
    Physics2DManager* manager = nullptr;
    std::vector<Rigidbody2D*> bodies;
    std::vector<Vector2f> starts;
};

template<class T>
T& AddComponent2D(Velto::GameObject& gameObject)
{
    T* component = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    component->Reset();
    gameObject.AddComponentInternal(component);
    return *component;
}

// The player's classes, a published manager, settings and a time manager; the stacks of both
// benchmarks, made once.
StackScene& Scene()
{
    static StackScene* s_Scene = nullptr;
    if (s_Scene != nullptr)
        return *s_Scene;
    s_Scene = new StackScene();
    if (GetCommonStringTable() == nullptr)
        CommonStringTable::StaticInitialize(nullptr);
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Velto::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    SetIPhysics2D(VELTO_NEW(Physics2DManager, kMemPhysics2D)());
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    Velto::GameObject::InitializeMessageHandlers();
    s_Scene->manager = GetPhysicsManager2D();

    TimeManager* time
        = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    time->SetFixedDeltaTime(kStep2D);
    SetManagerPtrInContext(kTimeManager, time);
    Physics2DSettings* settings = static_cast<Physics2DSettings*>(
        Object::Produce(kClassIDPhysics2DSettings, 0, kMemBaseObject, kCreateObjectDefault));
    settings->Reset();
    SetManagerPtrInContext(kPhysics2DSettings, settings);

    Velto::GameObject& floor = MakeActiveGameObject(Vector3f(0.0f, -0.5f, 0.0f));
    AddComponent2D<BoxCollider2D>(floor).SetSize(Vector2f(200.0f, 1.0f));
    for (int column = 0; column < kColumns; ++column)
    {
        for (int row = 0; row < kBoxesPerColumn; ++row)
        {
            const Vector2f start(2.0f * static_cast<float>(column), 0.5f + 1.02f * static_cast<float>(row));
            Velto::GameObject& gameObject = MakeActiveGameObject(Vector3f(start.x, start.y, 0.0f));
            s_Scene->bodies.push_back(&AddComponent2D<Rigidbody2D>(gameObject));
            AddComponent2D<BoxCollider2D>(gameObject);
            s_Scene->starts.push_back(start);
        }
    }
    return *s_Scene;
}

void StackBoxes(StackScene& scene)
{
    for (size_t index = 0; index < scene.bodies.size(); ++index)
    {
        scene.bodies[index]->SetPosition(scene.starts[index]);
        scene.bodies[index]->SetRotation(0.0f);
        scene.bodies[index]->SetVelocity(Vector2f(0.0f, 0.0f));
        scene.bodies[index]->SetAngularVelocity(0.0f);
        scene.bodies[index]->SetSleeping(false);
    }
}

template<class StepFunction>
void RunStack(benchmark::State& state, StepFunction step)
{
    StackScene& scene = Scene();
    int steps = 0;
    StackBoxes(scene);
    for (auto _ : state)
    {
        step(scene);
        if (++steps % kStepsPerStack == 0)
        {
            state.PauseTiming();
            StackBoxes(scene);
            state.ResumeTiming();
        }
    }
}

void BM_Stack_FixedUpdate(benchmark::State& state)
{
    RunStack(state, [](StackScene& scene) { scene.manager->FixedUpdate(); });
}

void BM_Stack_WorldStep(benchmark::State& state)
{
    RunStack(state, [](StackScene&) { GetPhysicsWorld2D()->Step(kStep2D, 8, 3); });
}

// A horizontal segment through the stacks at height h.
void RaySegment(int index, b2Vec2& from, b2Vec2& to)
{
    const float height = 0.25f + 0.01f * static_cast<float>(index % 2000);
    from.Set(-5.0f, height);
    to.Set(2.0f * kColumns + 5.0f, height);
}

void BM_Raycast_RaycastAll(benchmark::State& state)
{
    StackScene& scene = Scene();
    std::vector<RaycastHit2D> hits;
    long long found = 0;
    for (auto _ : state)
    {
        for (int index = 0; index < kRaycastCount; ++index)
        {
            b2Vec2 from;
            b2Vec2 to;
            RaySegment(index, from, to);
            hits.clear();
            found += scene.manager->RaycastAll(Vector2f(from.x, from.y), Vector2f(1.0f, 0.0f), to.x - from.x, -1,
                -kNoDepthLimit, kNoDepthLimit, false, hits);
        }
    }
    benchmark::DoNotOptimize(found);
}

// Counts every fixture the ray crosses without clipping it, as the engine's query does.
class CountingRayCallback : public b2RayCastCallback
{
public:
    float ReportFixture(b2Fixture*, const b2Vec2&, const b2Vec2&, float) override
    {
        ++count;
        return 1.0f;
    }
    long long count = 0;
};

void BM_Raycast_LibraryRayCast(benchmark::State& state)
{
    Scene();
    CountingRayCallback callback;
    for (auto _ : state)
    {
        for (int index = 0; index < kRaycastCount; ++index)
        {
            b2Vec2 from;
            b2Vec2 to;
            RaySegment(index, from, to);
            GetPhysicsWorld2D()->RayCast(&callback, from, to);
        }
    }
    benchmark::DoNotOptimize(callback.count);
}

// A star of 32 spikes: 64 points, every second one pulled in, so no three neighbours are convex.
const std::vector<std::vector<Vector2f>>& StarOutline()
{
    static std::vector<std::vector<Vector2f>> s_Outline;
    if (s_Outline.empty())
    {
        s_Outline.emplace_back();
        for (int index = 0; index < 64; ++index)
        {
            const float angle = 2.0f * 3.14159265f * float(index) / 64.0f;
            const float radius = (index % 2) == 0 ? 10.0f : 6.0f;
            s_Outline.back().push_back(Vector2f(radius * std::cos(angle), radius * std::sin(angle)));
        }
    }
    return s_Outline;
}

void BM_Decompose_ConvexPieces(benchmark::State& state)
{
    std::vector<std::vector<Vector2f>> pieces;
    for (auto _ : state)
    {
        DecomposeIntoConvexPieces(StarOutline(), pieces);
        benchmark::DoNotOptimize(pieces.data());
    }
}

void BM_Decompose_TessellationOnly(benchmark::State& state)
{
    dynamic_array<Vector2f> corners(kMemTempAlloc);
    for (auto _ : state)
    {
        TessellateContours(StarOutline(), corners, kTessellationWindingOdd);
        benchmark::DoNotOptimize(corners.data());
    }
}

// 1,000 weightless circles in a 40 by 25 grid inside one area effector's trigger, far from the
// stacks; one step gives the effector its contacts.
struct EffectorScene
{
    AreaEffector2D* effector = nullptr;
    std::vector<b2Body*> bodies;
};

EffectorScene& AreaEffectorScene()
{
    static EffectorScene* s_Scene = nullptr;
    if (s_Scene != nullptr)
        return *s_Scene;
    StackScene& stacks = Scene();
    s_Scene = new EffectorScene();
    const Vector2f centre(1000.0f, 0.0f);
    Velto::GameObject& area = MakeActiveGameObject(Vector3f(centre.x, centre.y, 0.0f));
    BoxCollider2D& trigger = AddComponent2D<BoxCollider2D>(area);
    trigger.SetSize(Vector2f(100.0f, 100.0f));
    trigger.SetIsTrigger(true);
    trigger.SetUsedByEffector(true);
    s_Scene->effector = &AddComponent2D<AreaEffector2D>(area);
    s_Scene->effector->SetForceMagnitude(10.0f);
    s_Scene->effector->SetForceVariation(4.0f);
    std::vector<Rigidbody2D*> bodies;
    for (int column = 0; column < 40; ++column)
    {
        for (int row = 0; row < 25; ++row)
        {
            const Vector2f at(centre.x - 40.0f + 2.0f * float(column), centre.y - 25.0f + 2.0f * float(row));
            Velto::GameObject& gameObject = MakeActiveGameObject(Vector3f(at.x, at.y, 0.0f));
            Rigidbody2D& body = AddComponent2D<Rigidbody2D>(gameObject);
            body.SetGravityScale(0.0f);
            AddComponent2D<CircleCollider2D>(gameObject).SetRadius(0.25f);
            bodies.push_back(&body);
        }
    }
    stacks.manager->FixedUpdate();
    for (Rigidbody2D* body : bodies)
        s_Scene->bodies.push_back(body->GetBody());
    s_Scene->effector->SetEnabled(false);
    return *s_Scene;
}

// The effector is on only while its pair runs: the stacks step the same world, and an effector on
// through their steps would push its bodies out of its trigger, leaving later runs nothing to do.
// Each run checks that the effector still holds every body, and takes back the forces its calls
// piled up, which the next step would otherwise turn into speed.
class EffectorRun
{
public:
    EffectorRun(benchmark::State& state, EffectorScene& scene)
        : m_Scene(scene)
    {
        m_Scene.effector->SetEnabled(true);
        m_Holds = m_Scene.effector->GetContacts().size() == m_Scene.bodies.size();
        if (!m_Holds)
        {
            const std::string error = "the area effector holds "
                + std::to_string(m_Scene.effector->GetContacts().size()) + " contacts for "
                + std::to_string(m_Scene.bodies.size()) + " bodies";
            state.SkipWithError(error.c_str());
        }
    }
    ~EffectorRun()
    {
        if (!m_Scene.bodies.empty())
            m_Scene.bodies.front()->GetWorld()->ClearForces();
        m_Scene.effector->SetEnabled(false);
    }
    EffectorRun(const EffectorRun&) = delete;
    EffectorRun& operator=(const EffectorRun&) = delete;
    bool Holds() const { return m_Holds; }

private:
    EffectorScene& m_Scene;
    bool m_Holds;
};

void BM_AreaEffector_ContactUpdate(benchmark::State& state)
{
    EffectorScene& scene = AreaEffectorScene();
    const EffectorRun run(state, scene);
    if (!run.Holds())
        return;
    for (auto _ : state)
        scene.effector->ContactUpdateCallback(kStep2D);
}

// The effector's force (magnitude 10 with a variation of 4 along the effector's x) applied to each
// body's centre, waking it as the effector does.
void BM_AreaEffector_PlainLoop(benchmark::State& state)
{
    EffectorScene& scene = AreaEffectorScene();
    const EffectorRun run(state, scene);
    if (!run.Holds())
        return;
    float variation = 0.0f;
    for (auto _ : state)
    {
        variation = variation < 1.0f ? variation + 0.001f : 0.0f;
        const b2Vec2 force(10.0f + 4.0f * variation, 0.0f);
        for (b2Body* body : scene.bodies)
            body->ApplyForceToCenter(force, true);
    }
}

BENCHMARK(BM_Stack_FixedUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stack_WorldStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raycast_RaycastAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raycast_LibraryRayCast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decompose_ConvexPieces)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decompose_TessellationOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AreaEffector_ContactUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AreaEffector_PlainLoop)->Unit(benchmark::kMicrosecond);

void PrintPhysics2DRatios(const RatioReporter& reporter)
{
    printf("\nengine time / reference time\n");
    RatioSummary ratio;
    if (reporter.Ratio("BM_Stack_FixedUpdate", "BM_Stack_WorldStep", ratio))
        printf("  %-15s %s  (bound 1.3)%s\n", "stacking", ratio.Text().c_str(),
            ReferenceDiffers("the library's step alone: no pose write-back or reports").c_str());
    if (reporter.Ratio("BM_Raycast_RaycastAll", "BM_Raycast_LibraryRayCast", ratio))
        printf("  %-15s %s  (bound 2)%s\n", "raycasts", ratio.Text().c_str(),
            ReferenceDiffers("the library's ray cast alone: no hits sorted or made for the caller").c_str());
    if (reporter.Ratio("BM_Decompose_ConvexPieces", "BM_Decompose_TessellationOnly", ratio))
        printf("  %-15s %s  (bound 3)%s\n", "decomposition", ratio.Text().c_str(),
            ReferenceDiffers("the tessellation alone: no merging or welding").c_str());
    if (reporter.Ratio("BM_AreaEffector_ContactUpdate", "BM_AreaEffector_PlainLoop", ratio))
        printf("  %-15s %s  (bound 2)\n", "area effector", ratio.Text().c_str());
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    // Both scenes share one world: made before any run, so every repetition of the stacks steps
    // the same bodies whichever pair runs first.
    AreaEffectorScene();
    return RunBenchmarksWithRatios(&argc, argv, PrintPhysics2DRatios);
}
