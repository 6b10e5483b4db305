// A particle system's stored settings read from outside bytes: the main settings, every module's
// curves and gradients, the emission and initial modules. The first byte picks the reader (0 and 1
// the streamed readers in either byte order, 2 the safe reader over the class's own type tree). The
// curves and gradients are then evaluated, integrated and bounded, and the system runs one emission
// window stepwise and one in closed form. Any bytes may be there: no input may crash, hang or read
// past a curve's keys or the four burst slots.
#include "Fuzz/FuzzSupport.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/BatchedRaycast.h"
#include "Runtime/Core/Interfaces/IRaycast.h"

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
    ParticleSystemState& state = system.GetState();
    state.playing = true;
    state.stopEmitting = false;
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
    FuzzInput input(data, size);
    const int form = input.TakeByte() % kFuzzFormCount;

    ParticleSystem* system = VELTO_NEW(ParticleSystem, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(system);
    FuzzReadObjectInForm(*system, form, input.Rest(), input.RestSize());

    InitialModule& initial = system->GetInitialModule();
    volatile float sink = Touch(system->GetReadOnlyState().startDelay) + Touch(initial.startLifetime)
        + Touch(initial.startSpeed) + Touch(initial.startSize) + Touch(initial.startRotation)
        + Touch(system->GetEmissionModule().GetEmissionDataRef().rate) + static_cast<float>(Touch(initial.startColor));
    (void)sink;

    initial.maxNumParticles = std::min(initial.maxNumParticles, kMaxFuzzParticles);
    ParticleSystemReadOnlyState& readOnly = system->GetReadOnlyState();
    readOnly.speed = std::min(readOnly.speed, kMaxFuzzPlaybackSpeed);
    ParticleSystemState& state = system->GetState();
    state.playing = true;
    state.supportsProcedural = ParticleSystem::DetermineSupportsProcedural(*system);
    ParticleSystem::Update(*system, 0.1f, false, false, 0);
    (void)system->CalculateMaxActiveParticles();
    (void)system->CalculateWorldBounds();
    system->Clear(false, true);
    state.playing = true;
    state.stopEmitting = false;
    ParticleSystem::Update(*system, 0.1f, false, true, 0);
    RunWithEveryModule(*system);

    Object::EraseObjectFromMap(system->GetInstanceID());
    VELTO_DELETE(system, kMemBaseObject);
    return 0;
}
