// A particle system's stored settings read from outside bytes: the main settings, every module's
// curves and gradients, the emission and initial modules. The first byte is a control byte: its low
// two bits pick the reader (0 and 1 the streamed readers in either byte order, 2 the safe reader over
// the class's own type tree, 3 the safe reader over the type tree of version 1, whose old start
// delay, inherited velocity and collision responses the reader converts), bits 2 and 3 modulo 3 the
// shape (0 the stored one, 1 the
// mesh shape on a small fixture mesh, 2 the mesh renderer shape on the owner's renderer showing that
// mesh). The system is awakened on an active game object holding a MeshFilter and a MeshRenderer,
// its curves and gradients are evaluated, integrated and bounded, and it runs one emission window
// stepwise, one in closed form and one with every module on, each restarted from 0 s as a script
// restarts a system. Any bytes may be there: no input may crash, hang or read past a curve's keys,
// the four burst slots or the mesh's vertices.
#include "Fuzz/FuzzSupport.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/BatchedRaycast.h"
#include "Runtime/Core/Interfaces/IRaycast.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Modules/ParticleSystem/StoredVersion1ParticleSystem.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"

#include <algorithm>

namespace
{
// The harness's own limits, so one input stays one small window: a stored limit of two billion
// particles or a playback speed of a billion is the data's to carry, not the window's to run.
const int kMaxFuzzParticles = 2000;
const float kMaxFuzzPlaybackSpeed = 10.0f;

float Touch(const MinMaxCurve& curve)
{
    float sum = 0.0f;
    for (float t : { 0.0f, 0.25f, 0.5f, 1.0f })
        for (float r : { 0.0f, 0.5f, 1.0f })
            sum += Evaluate(curve, t, r);
    const Vector2f range = curve.FindMinMax();
    const Vector2f integrated = curve.FindMinMaxIntegrated();
    const Vector2f doubleIntegrated = curve.FindMinMaxDoubleIntegrated();
    sum += range.x + integrated.y + doubleIntegrated.x;
    return CurvesSupportProcedural(curve.editorCurves, curve.minMaxState) ? sum : -sum;
}

// Every ray ending below y = 0 hits the floor there, as the physics module answers a batch.
class FloorRaycast : public IRaycast
{
public:
    int BatchIntersect(const dynamic_array<BatchedRaycast, 4>& rays, dynamic_array<BatchedRaycastResult, 4>& results,
        unsigned, bool, int maxShapes, QueryTriggerInteraction, bool) override
    {
        int written = 0;
        for (const BatchedRaycast& ray : rays)
        {
            if (maxShapes < 1 || !(ray.from.y >= 0.0f && ray.to.y < 0.0f))
                continue;
            BatchedRaycastResult result;
            result.index = ray.index;
            result.point = Vector3f(ray.to.x, 0.0f, ray.to.z);
            result.normal = Vector3f(0, 1, 0);
            result.colliderInstanceID = 1;
            result.bodyInstanceID = 1;
            results.push_back(result);
            ++written;
        }
        return written;
    }
    bool Raycast(const Ray&, float, int, QueryTriggerInteraction, RaycastHit&) override { return false; }
    int RaycastAll(const Ray&, float, int, QueryTriggerInteraction, dynamic_array<RaycastHit, alignof(void*)>&) override
    {
        return 0;
    }
    Velto::GameObject* GetGameObjectForRaycastHit(const RaycastHit&) override { return nullptr; }
};

// Stopped, emptied and played again, as a script restarts a system: the clock and the emission go
// back to 0 s, so the window begins with the bursts there. Prewarm is left out: its span is the
// data's lifetime, which no window bounds.
void RestartAsAGameDoes(ParticleSystem& system)
{
    system.Stop();
    system.Clear(false, false);
    system.Play(false);
}

// Every module on, the world collision on the floor above, a few steps.
void RunWithEveryModule(ParticleSystem& system)
{
    ParticleSystemModule* modules[] = { &system.GetShapeModule(), &system.GetSizeModule(), &system.GetRotationModule(),
        &system.GetColorModule(), &system.GetUVModule(), &system.GetVelocityModule(),
        &system.GetInheritVelocityModule(), &system.GetForceModule(), &system.GetExternalForcesModule(),
        &system.GetClampVelocityModule(), &system.GetSizeBySpeedModule(), &system.GetRotationBySpeedModule(),
        &system.GetColorBySpeedModule(), &system.GetCollisionModule(), &system.GetSubModule() };
    for (ParticleSystemModule* module : modules)
        module->SetEnabled(true);
    FloorRaycast floor;
    IRaycast* saved = GetRaycastInterface();
    SetRaycastInterface(&floor);
    RestartAsAGameDoes(system);
    for (int step = 0; step < 3; ++step)
        ParticleSystem::Update(system, 0.05f, false, false, 1000);
    dynamic_array<ColorRGBA32> colors;
    dynamic_array<float> sizes, frames;
    const std::size_t count = system.GetParticleCount();
    colors.resize_uninitialized(count);
    sizes.resize_uninitialized(count);
    frames.resize_uninitialized(count);
    ParticleSystem::UpdateModulesNonIncremental(
        system, system.GetParticles(), colors.data(), sizes.data(), frames.data(), 0, count);
    SetRaycastInterface(saved);
}

template<class T>
T* ProduceFuzzObject(int classID)
{
    return static_cast<T*>(Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
}

// A unit square of two triangles in the z = 0 plane and one degenerate triangle, whose normals
// face +Z: the shape places particles on its vertices, edges or areas.
Mesh* MakeFixtureMesh()
{
    Mesh* mesh = ProduceFuzzObject<Mesh>(kClassIDMesh);
    const Vector3f positions[4] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0) };
    const Vector3f normals[4] = { Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1) };
    static const uint16_t kTriangles[] = { 0, 1, 2, 0, 2, 3, 1, 1, 1 };
    mesh->SetVertices(positions, 4);
    mesh->SetNormals(normals, 4);
    mesh->SetIndices(kTriangles, 9, 0, kPrimitiveTriangles);
    return mesh;
}

// The owner of the system: an active game object with a MeshFilter and a MeshRenderer showing the
// fixture mesh.
struct FuzzOwner
{
    Velto::GameObject* gameObject = nullptr;
    Mesh* mesh = nullptr;
    MeshFilter* filter = nullptr;
    MeshRenderer* renderer = nullptr;
};

FuzzOwner MakeOwner()
{
    FuzzOwner owner;
    owner.gameObject = &MakeActiveGameObject(Vector3f(0, 0, 0));
    owner.mesh = MakeFixtureMesh();
    owner.filter = ProduceFuzzObject<MeshFilter>(kClassIDMeshFilter);
    owner.renderer = ProduceFuzzObject<MeshRenderer>(kClassIDMeshRenderer);
    owner.gameObject->AddComponentInternal(owner.filter);
    owner.gameObject->AddComponentInternal(owner.renderer);
    owner.filter->SetSharedMesh(owner.mesh);
    owner.renderer->SetSharedMesh(owner.mesh);
    return owner;
}

void DestroyOwner(FuzzOwner& owner, ParticleSystem& system)
{
    // The system first, so it leaves the mesh's users before the mesh goes.
    Velto::Component* components[] = { &system, owner.renderer, owner.filter };
    for (Velto::Component* component : components)
    {
        RemoveComponentFromGameObjectInternal(*component);
        DestroySingleObject(component);
    }
    DestroySingleObject(owner.mesh);
    Velto::Transform* transform = owner.gameObject->QueryComponentTransform();
    RemoveComponentFromGameObjectInternal(*transform);
    DestroySingleObject(transform);
    DestroySingleObject(owner.gameObject);
}

// The shape the control byte asks for: the stored one, the mesh shape on the fixture mesh or the
// mesh renderer shape on the owner's renderer.
void ChooseShape(ShapeModule& shape, int choice, const FuzzOwner& owner)
{
    if (choice == 1)
    {
        shape.type = kShapeMesh;
        shape.mesh = owner.mesh;
    }
    else if (choice == 2)
    {
        shape.type = kShapeMeshRenderer;
        shape.meshRenderer = owner.renderer;
    }
}

// The reader the control byte's low bits pick; 3, which the seeds of the current form never use,
// reads the old form.
const int kFormVersion1 = 3;

void ReadInForm(ParticleSystem& system, int form, const uint8_t* data, size_t size)
{
    if (form == kFormVersion1)
        ReadStoredVersion1<StoredVersion1ParticleSystem>(system, data, size);
    else
        FuzzReadObjectInForm(system, form, data, size);
}

unsigned Touch(const MinMaxGradient& gradient)
{
    unsigned sum = 0;
    OptimizedGradient maxOptimized = {}, minOptimized = {};
    gradient.InitializeOptimized(maxOptimized, minOptimized);
    for (float t : { 0.0f, 0.5f, 1.0f })
    {
        sum += Evaluate(gradient, t, 128).AsUInt32();
        sum += EvaluateOptimizedGradient(maxOptimized, t).AsUInt32();
    }
    return sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    FuzzInput input(data, size);
    const uint8_t control = input.TakeByte();
    const int form = control & 3;
    const int shapeChoice = ((control >> 2) & 3) % 3;

    FuzzOwner owner = MakeOwner();
    // Read before it joins the owner: the stored link to a game object is the data's, not the owner's.
    ParticleSystem* system = ProduceFuzzObject<ParticleSystem>(kClassIDParticleSystem);
    ReadInForm(*system, form, input.Rest(), input.RestSize());
    // Held to the window before the system wakes: one that plays on waking, prewarmed, would run
    // the data's own limit of particles there.
    InitialModule& initial = system->GetInitialModule();
    initial.maxNumParticles = std::min(initial.maxNumParticles, kMaxFuzzParticles);
    ParticleSystemReadOnlyState& readOnly = system->GetReadOnlyState();
    readOnly.speed = std::min(readOnly.speed, kMaxFuzzPlaybackSpeed);
    owner.gameObject->AddComponentInternal(system);
    ChooseShape(system->GetShapeModule(), shapeChoice, owner);
    system->AwakeFromLoad(kDefaultAwakeFromLoad);

    volatile float sink = Touch(system->GetReadOnlyState().startDelay) + Touch(initial.startLifetime)
        + Touch(initial.startSpeed) + Touch(initial.startSize) + Touch(initial.startRotation)
        + Touch(system->GetEmissionModule().GetEmissionDataRef().rate) + static_cast<float>(Touch(initial.startColor));
    (void)sink;

    RestartAsAGameDoes(*system);
    ParticleSystem::Update(*system, 0.1f, false, false, 0);
    (void)system->CalculateMaxActiveParticles();
    (void)system->CalculateWorldBounds();
    RestartAsAGameDoes(*system);
    ParticleSystem::Update(*system, 0.1f, false, true, 0);
    RunWithEveryModule(*system);

    system->Stop();
    system->Clear(false, false);
    DestroyOwner(owner, *system);
    return 0;
}
