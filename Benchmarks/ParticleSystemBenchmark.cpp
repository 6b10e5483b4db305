// One frame of 100 particle systems of 1,000 particles each through the player loop's two particle
// slots (BeginUpdateAll and EndUpdateAll), beside a plain loop that ages and moves the same arrays.
// The systems emit nothing, and their particles outlive the run, so both sides do the same work per
// particle; the slots add scheduling, sub-steps, gravity and bounds. Bound 2. Beside it, 16,250
// legacy particles (one ellipsoid emitter's most, with an animator) through the legacy slot's
// UpdateAllParticleSystems, beside the floor of the animator's design, its per-particle work written
// out as one plain loop. Bound 1.2; and, unbounded, beside a plain loop ageing and moving the same
// records.
// One frame of a system emitting into 10,000 particles under gravity, coloured over their lifetime,
// beside the same arithmetic over plain arrays. Bound 1.3.
// One step of a system of 10,000 particles with the velocity, force, limit-velocity, colour, size,
// rotation and plane-collision modules on, beside the same step with them off. Bound 4.
// 100,000 hits in the collision module's plane cache beside std::unordered_map look-ups of the same
// keys. Bound 1.
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Modules/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"

#include "Benchmarks/AllClassesSetup.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace
{
const int kSystemCount = 100;
const int kParticlesPerSystem = 1000;
// One sub-step: the plain loop makes the same single pass.
const float kFrame = 1.0f / 60.0f;

std::vector<ParticleSystem*>& Systems()
{
    static std::vector<ParticleSystem*> s_Systems;
    if (!s_Systems.empty())
        return s_Systems;
    StartAllClassesForBenchmarks();
    SetIsWorldPlaying(true);
    TimeManager* time
        = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    time->SetDeltaTimeHack(kFrame);
    SetManagerPtrInContext(kTimeManager, time);
    for (int s = 0; s < kSystemCount; ++s)
    {
        Velto::GameObject& gameObject = MakeActiveGameObject(Vector3f(float(s), 0.0f, 0.0f));
        ParticleSystem* system = static_cast<ParticleSystem*>(
            Object::Produce(kClassIDParticleSystem, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject.AddComponentInternal(system);
        system->SetEmissionRate(0.0f);
        system->SetMaxNumParticles(kParticlesPerSystem);
        system->Play();
        std::vector<ParticleSystemParticle> records(kParticlesPerSystem);
        for (int p = 0; p < kParticlesPerSystem; ++p)
        {
            ParticleSystemParticle& record = records[size_t(p)];
            record = ParticleSystemParticle();
            record.velocity = Vector3f(0.0f, 1.0f, float(p % 7));
            record.size = 1.0f;
            record.startLifetime = record.lifetime = 1.0e9f;
        }
        system->GetParticles().AddParticles(records.data(), kParticlesPerSystem, Vector3f(0, 0, 0));
        s_Systems.push_back(system);
    }
    return s_Systems;
}

// Listed in the player loop's slots only while its own benchmark runs, so the slot frame updates
// the same hundred systems whichever benchmarks ran before it.
class PlayingWhileInScope
{
public:
    explicit PlayingWhileInScope(ParticleSystem& system)
        : m_System(system)
    {
        m_System.Play();
    }
    ~PlayingWhileInScope() { m_System.Pause(); }
    PlayingWhileInScope(const PlayingWhileInScope&) = delete;
    PlayingWhileInScope& operator=(const PlayingWhileInScope&) = delete;

private:
    ParticleSystem& m_System;
};

void BM_ParticleFrame_Slots(benchmark::State& state)
{
    std::vector<ParticleSystem*>& systems = Systems();
    for (auto _ : state)
    {
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }
    benchmark::DoNotOptimize(systems.front()->GetParticles().position[0]);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSystemCount * kParticlesPerSystem);
}

// Reference: age and move every particle of every system once.
void BM_ParticleFrame_PlainLoop(benchmark::State& state)
{
    std::vector<ParticleSystem*>& systems = Systems();
    for (auto _ : state)
    {
        for (ParticleSystem* system : systems)
        {
            ParticleSystemParticles& particles = system->GetParticles();
            const size_t count = particles.array_size();
            for (size_t i = 0; i < count; ++i)
            {
                particles.agePercent[i] += kFrame * 100.0f * particles.invStartLifetime[i];
                particles.position[i] += (particles.velocity[i] + particles.animatedVelocity[i]) * kFrame;
            }
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(systems.front()->GetParticles().position[0]);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSystemCount * kParticlesPerSystem);
}

const int kModuleParticles = 10000;
const int kCacheKeys = 100000;

// Two systems of 10,000 long-lived particles, one with the modules on (a plane far below), one plain.
ParticleSystem& ModuleSystem(bool modulesOn)
{
    static ParticleSystem* s_Systems[2] = { nullptr, nullptr };
    ParticleSystem*& system = s_Systems[modulesOn ? 1 : 0];
    if (system != nullptr)
        return *system;
    Systems();
    Velto::GameObject& gameObject = MakeActiveGameObject(Vector3f(0.0f, 0.0f, 0.0f));
    system = static_cast<ParticleSystem*>(
        Object::Produce(kClassIDParticleSystem, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.AddComponentInternal(system);
    system->SetEmissionRate(0.0f);
    system->SetMaxNumParticles(kModuleParticles);
    if (modulesOn)
    {
        system->GetVelocityModule().SetEnabled(true);
        system->GetForceModule().SetEnabled(true);
        system->GetForceModule().x.SetScalar(0.0f);
        system->GetForceModule().z.SetScalar(0.0f);
        system->GetClampVelocityModule().SetEnabled(true);
        system->GetClampVelocityModule().magnitude.SetScalar(100.0f);
        system->GetColorModule().SetEnabled(true);
        system->GetSizeModule().SetEnabled(true);
        system->GetRotationModule().SetEnabled(true);
        CollisionModule& collision = system->GetCollisionModule();
        collision.SetEnabled(true);
        Velto::GameObject& plane = MakeActiveGameObject(Vector3f(0.0f, -1.0e6f, 0.0f));
        collision.planes[0] = plane.QueryComponentTransform();
    }
    system->Play();
    std::vector<ParticleSystemParticle> records(kModuleParticles);
    for (int p = 0; p < kModuleParticles; ++p)
    {
        ParticleSystemParticle& record = records[size_t(p)];
        record = ParticleSystemParticle();
        record.velocity = Vector3f(0.0f, 1.0f, float(p % 7));
        record.size = 1.0f;
        record.color = ColorRGBA32(255, 255, 255, 255);
        record.startLifetime = record.lifetime = 1.0e9f;
        record.randomSeed = std::uint32_t(p);
    }
    system->GetParticles().AddParticles(records.data(), kModuleParticles, Vector3f(0, 0, 0));
    system->Pause();
    return *system;
}

// One frame a run: the system's update, then its colours and sizes as the renderer asks for them.
void RunSystemFrames(benchmark::State& state, ParticleSystem& system, int capacity)
{
    const PlayingWhileInScope playing(system);
    dynamic_array<ColorRGBA32> colors;
    dynamic_array<float> sizes;
    colors.resize_uninitialized(size_t(capacity));
    sizes.resize_uninitialized(size_t(capacity));
    for (auto _ : state)
    {
        ParticleSystem::Update(system, kFrame, false, false, 0);
        ParticleSystem::UpdateModulesNonIncremental(
            system, system.GetParticles(), colors.data(), sizes.data(), nullptr, 0, system.GetParticleCount());
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(colors[0]);
    state.SetItemsProcessed(int64_t(state.iterations()) * capacity);
}

void RunModuleStep(benchmark::State& state, bool modulesOn)
{
    RunSystemFrames(state, ModuleSystem(modulesOn), kModuleParticles);
}

void BM_ParticleModules_On(benchmark::State& state)
{
    RunModuleStep(state, true);
}

void BM_ParticleModules_Off(benchmark::State& state)
{
    RunModuleStep(state, false);
}

// A system emitting into 10,000 particles of one second's life, under gravity, coloured over their
// lifetime by a two-key gradient: warmed for two lifetimes, so a frame's births match its deaths.
const int kEmittingParticles = 10000;
const float kEmittingLifetime = 1.0f;
const float kEmittingSpeed = 5.0f;
const int kEmittingWarmFrames = 120;

GradientNEW FadeToRed()
{
    const GradientNEW::ColorKey colors[2] = { { ColorRGBAf(1, 1, 1, 1), 0.0f }, { ColorRGBAf(1, 0, 0, 1), 1.0f } };
    const GradientNEW::AlphaKey alphas[2] = { { 1.0f, 0.0f }, { 0.0f, 1.0f } };
    GradientNEW gradient;
    gradient.SetKeys(colors, 2, alphas, 2);
    return gradient;
}

ParticleSystem& EmittingSystem()
{
    static ParticleSystem* s_System = nullptr;
    if (s_System != nullptr)
        return *s_System;
    Systems();
    Velto::GameObject& gameObject = MakeActiveGameObject(Vector3f(0.0f, 0.0f, 0.0f));
    s_System = static_cast<ParticleSystem*>(
        Object::Produce(kClassIDParticleSystem, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.AddComponentInternal(s_System);
    s_System->SetMaxNumParticles(kEmittingParticles);
    s_System->SetEmissionRate(float(kEmittingParticles) / kEmittingLifetime);
    s_System->SetStartLifeTime(kEmittingLifetime);
    s_System->SetStartSpeed(kEmittingSpeed);
    s_System->SetGravityModifier(1.0f);
    // From the emitter's point, as the plain loop emits.
    s_System->GetShapeModule().SetEnabled(false);
    ColorModule& color = s_System->GetColorModule();
    color.SetEnabled(true);
    color.gradient.minMaxState = kMMGGradient;
    color.gradient.maxGradient = FadeToRed();
    {
        const PlayingWhileInScope playing(*s_System);
        for (int frame = 0; frame < kEmittingWarmFrames; ++frame)
            ParticleSystem::Update(*s_System, kFrame, false, false, 0);
    }
    return *s_System;
}

void BM_ParticleEmission_System(benchmark::State& state)
{
    RunSystemFrames(state, EmittingSystem(), kEmittingParticles);
}

// The same particles as plain arrays, one per attribute.
struct PlainEmittingParticles
{
    std::vector<Vector3f> position, velocity;
    std::vector<float> agePercent, invStartLifetime, size;
    std::vector<ColorRGBA32> color;
    std::vector<std::uint32_t> randomSeed;
    size_t count = 0;

    void Resize(size_t n)
    {
        for (std::vector<float>* floats : { &agePercent, &invStartLifetime, &size })
            floats->resize(n);
        position.resize(n);
        velocity.resize(n);
        color.resize(n);
        randomSeed.resize(n);
    }
    void Move(size_t to, size_t from)
    {
        position[to] = position[from];
        velocity[to] = velocity[from];
        agePercent[to] = agePercent[from];
        invStartLifetime[to] = invStartLifetime[from];
        size[to] = size[from];
        color[to] = color[from];
        randomSeed[to] = randomSeed[from];
    }
};

// The flattened gradient's colour at a normalised age, by hand: its segment found, then each channel
// blended in fixed point.
ColorRGBA32 PlainGradientColor(const OptimizedGradient& gradient, float t)
{
    const float clamped = std::min(std::max(t, 0.0f), 1.0f);
    const std::uint32_t last = gradient.times[gradient.count - 1];
    const std::uint32_t w = std::min(std::max(std::uint32_t(0.5f + clamped * 65535.0f), gradient.times[0]), last);
    int segment = 1;
    while (segment < gradient.count - 1 && gradient.times[segment] < w)
        ++segment;
    const int f = int(((w - gradient.times[segment - 1]) * gradient.factors[segment]) >> 16);
    const ColorRGBA32& a = gradient.colors[segment - 1];
    const ColorRGBA32& b = gradient.colors[segment];
    return ColorRGBA32(std::uint8_t(a.r + (((b.r - a.r) * f) >> 8)), std::uint8_t(a.g + (((b.g - a.g) * f) >> 8)),
        std::uint8_t(a.b + (((b.b - a.b) * f) >> 8)), std::uint8_t(a.a + (((b.a - a.a) * f) >> 8)));
}

// One frame of the system's arithmetic by hand: gravity, ageing with the dead replaced by the last,
// moving, the frame's births (the generator's five draws each, spread over the frame, pulled and
// moved for their share of it) and the colours over lifetime. The system's bounds come in closed
// form from its settings, so no loop here.
void PlainEmittingFrame(PlainEmittingParticles& particles, const OptimizedGradient& fade, float& emitRemainder,
    Rand& rand, ColorRGBA32* colors, float* sizes)
{
    const Vector3f gravityStep = Vector3f(0.0f, -9.81f, 0.0f) * kFrame;
    const float ageStep = kFrame * 100.0f;
    size_t count = particles.count;
    for (size_t i = 0; i < count;)
    {
        particles.velocity[i] += gravityStep;
        particles.agePercent[i] += ageStep * particles.invStartLifetime[i];
        if (!(particles.agePercent[i] <= 100.0f))
        {
            particles.Move(i, --count);
            continue;
        }
        particles.position[i] += particles.velocity[i] * kFrame;
        ++i;
    }
    const float rate = float(kEmittingParticles) / kEmittingLifetime;
    const float births = emitRemainder + rate * kFrame;
    const size_t born = std::min(size_t(births), size_t(kEmittingParticles) - count);
    emitRemainder = births - float(size_t(births));
    for (size_t k = 0; k < born; ++k)
    {
        const size_t i = count++;
        // The start colour's, size's, lifetime's and rotation's draws: constants here, so unused.
        for (int draw = 0; draw < 4; ++draw)
            rand.Get();
        const float h = std::min((float(k) + emitRemainder) / (rate * kFrame), 1.0f) * kFrame;
        particles.randomSeed[i] = rand.Get();
        particles.color[i] = ColorRGBA32(255, 255, 255, 255);
        particles.size[i] = 1.0f;
        particles.invStartLifetime[i] = 1.0f / kEmittingLifetime;
        particles.velocity[i] = Vector3f(0.0f, 0.0f, kEmittingSpeed) + Vector3f(0.0f, -9.81f, 0.0f) * h;
        particles.agePercent[i] = h * 100.0f * particles.invStartLifetime[i];
        particles.position[i] = particles.velocity[i] * h;
    }
    particles.count = count;
    for (size_t i = 0; i < count; ++i)
    {
        sizes[i] = particles.size[i];
        colors[i] = particles.color[i] * PlainGradientColor(fade, particles.agePercent[i] * 0.01f);
    }
}

// Reference: the same frame over plain arrays, warmed as the system is.
void BM_ParticleEmission_PlainLoop(benchmark::State& state)
{
    PlainEmittingParticles particles;
    particles.Resize(kEmittingParticles);
    OptimizedGradient fade;
    FadeToRed().InitializeOptimized(fade);
    float emitRemainder = 0.0f;
    Rand rand(1);
    std::vector<ColorRGBA32> colors(kEmittingParticles);
    std::vector<float> sizes(kEmittingParticles);
    for (int frame = 0; frame < kEmittingWarmFrames; ++frame)
        PlainEmittingFrame(particles, fade, emitRemainder, rand, colors.data(), sizes.data());
    for (auto _ : state)
    {
        PlainEmittingFrame(particles, fade, emitRemainder, rand, colors.data(), sizes.data());
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(particles.position[0]);
    benchmark::DoNotOptimize(colors[0]);
    state.SetItemsProcessed(int64_t(state.iterations()) * kEmittingParticles);
}

// Positions on a grid of cells, one key each, falling along -y.
std::vector<Vector3f> CachePositions()
{
    std::vector<Vector3f> positions;
    for (int i = 0; i < kCacheKeys; ++i)
        positions.push_back(Vector3f(float(i % 317) + 0.5f, float(i / 317 % 5) * 4.0f + 0.5f, float(i / 1585) + 0.5f));
    return positions;
}

void BM_PlaneCache_Hits(benchmark::State& state)
{
    const std::vector<Vector3f> positions = CachePositions();
    PlaneColliderCache_dense_hashmap cache;
    for (const Vector3f& p : positions)
        cache.Replace(p, Vector3f(0, -1, 0), Plane(Vector3f(0, 1, 0), p.y), 1, 2, 1.0f);
    for (auto _ : state)
    {
        int found = 0;
        Plane plane;
        int a = 0, b = 0;
        for (const Vector3f& p : positions)
            found += cache.Find(p, Vector3f(0, -1, 0), plane, a, b, 1.0f) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCacheKeys);
}

// Reference: the same keys computed the same way, looked up in the standard hash map.
void BM_PlaneCache_UnorderedMap(benchmark::State& state)
{
    const std::vector<Vector3f> positions = CachePositions();
    std::unordered_map<std::uint64_t, PlaneData> map;
    for (const Vector3f& p : positions)
        map[PlaneColliderCache_dense_hashmap::ComputeHash(p, Vector3f(0, -1, 0), 1.0f)]
            = PlaneData { Plane(Vector3f(0, 1, 0), p.y), 1, 2 };
    for (auto _ : state)
    {
        int found = 0;
        for (const Vector3f& p : positions)
        {
            auto it = map.find(PlaneColliderCache_dense_hashmap::ComputeHash(p, Vector3f(0, -1, 0), 1.0f));
            found += it != map.end() ? it->second.id1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCacheKeys);
}

BENCHMARK(BM_ParticleModules_On)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleModules_Off)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleEmission_System)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleEmission_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaneCache_Hits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaneCache_UnorderedMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleFrame_Slots)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleFrame_PlainLoop)->Unit(benchmark::kMicrosecond);

const unsigned kLegacyParticles = 16250;

ParticleAnimator* s_LegacyAnimator = nullptr;

// The emitter emits nothing (its rate is 0) and its particles outlive the run.
EllipsoidParticleEmitter& LegacyEmitter()
{
    static EllipsoidParticleEmitter* s_Emitter = nullptr;
    if (s_Emitter != nullptr)
        return *s_Emitter;
    Systems();
    Velto::GameObject& gameObject = MakeActiveGameObject(Vector3f(0.0f, 0.0f, 0.0f));
    s_Emitter = static_cast<EllipsoidParticleEmitter*>(
        Object::Produce(kClassIDEllipsoidParticleEmitter, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.AddComponentInternal(s_Emitter);
    s_LegacyAnimator = static_cast<ParticleAnimator*>(
        Object::Produce(kClassIDParticleAnimator, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.AddComponentInternal(s_LegacyAnimator);
    s_Emitter->minEmission = s_Emitter->maxEmission = 0.0f;
    s_Emitter->AwakeFromLoad(kDefaultAwakeFromLoad);
    std::vector<SimpleParticle> records(kLegacyParticles);
    for (unsigned p = 0; p < kLegacyParticles; ++p)
    {
        SimpleParticle& record = records[p];
        record = SimpleParticle();
        record.velocity = Vector3f(0.0f, 1.0f, float(p % 7));
        record.size = 1.0f;
        record.energy = record.startEnergy = 1.0e9f;
        record.color = ColorRGBAf(1, 1, 1, 1);
    }
    s_Emitter->WriteParticles(records.data(), kLegacyParticles);
    return *s_Emitter;
}

void BM_LegacyParticleFrame_Slot(benchmark::State& state)
{
    EllipsoidParticleEmitter& emitter = LegacyEmitter();
    for (auto _ : state)
        ParticleEmitter::UpdateAllParticleSystems();
    benchmark::DoNotOptimize(emitter.GetParticles()[0].position);
    state.SetItemsProcessed(int64_t(state.iterations()) * kLegacyParticles);
}

// Reference: age and move every particle once.
void BM_LegacyParticleFrame_PlainLoop(benchmark::State& state)
{
    ParticleArray& particles = LegacyEmitter().GetParticles();
    for (auto _ : state)
    {
        for (Particle& particle : particles)
        {
            particle.energy -= kFrame;
            particle.position += particle.velocity * kFrame;
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(particles[0].position);
    state.SetItemsProcessed(int64_t(state.iterations()) * kLegacyParticles);
}

// The animator's per-particle work alone, written out in one plain loop over the same records with
// the animator's own settings: the slot, the emitter, the transform and the removal of the dead left
// out. What the design costs at least beyond ageing and moving: the colour between two of five
// keys, damping and force, three draws of the generator (one sequence, so one after another), the
// spin about the rotation axis, growth, the bounds and the rotation.
void BM_LegacyParticleFrame_AnimatorFloor(benchmark::State& state)
{
    ParticleArray& particles = LegacyEmitter().GetParticles();
    const ParticleAnimator& animator = *s_LegacyAnimator;
    const Vector3f forceStep = animator.force * kFrame;
    const Vector3f axis = (animator.worldRotationAxis + animator.localRotationAxis) * kFrame;
    const Vector3f rndStep = animator.rndForce * kFrame;
    const float dampingFactor = std::pow(animator.damping, kFrame);
    const float growFactor = std::pow(1.0f + animator.sizeGrow, kFrame);
    ColorRGBA32 ramp[ParticleAnimator::kColorKeys];
    for (int key = 0; key < ParticleAnimator::kColorKeys; ++key)
        ramp[key] = animator.colorAnimation[ParticleAnimator::kColorKeys - 1 - key];
    Rand rand(1);
    for (auto _ : state)
    {
        MinMaxAABB bounds;
        for (Particle& particle : particles)
        {
            particle.energy -= kFrame;
            const float t = std::max(std::min(4.0f - 0.00001f, particle.energy * 4.0f / particle.startEnergy), 0.0f);
            const int key = int(t);
            const int weight = int((t - float(key)) * 255.0f + 0.5f);
            const ColorRGBA32 a = ramp[key], b = ramp[key + 1];
            particle.color = ColorRGBA32(std::uint8_t(a.r + (((b.r - a.r) * weight) >> 8)),
                std::uint8_t(a.g + (((b.g - a.g) * weight) >> 8)), std::uint8_t(a.b + (((b.b - a.b) * weight) >> 8)),
                std::uint8_t(a.a + (((b.a - a.a) * weight) >> 8)));
            Vector3f velocity = particle.velocity * dampingFactor + forceStep;
            const float u1 = rand.GetFloat(), u2 = rand.GetFloat(), u3 = rand.GetFloat();
            velocity += Vector3f((1.0f - u1) * rndStep.x - rndStep.x * u1, (1.0f - u2) * rndStep.y - rndStep.y * u2,
                (1.0f - u3) * rndStep.z - rndStep.z * u3);
            velocity += Cross(axis, velocity);
            particle.velocity = velocity;
            particle.position += velocity * kFrame;
            particle.size *= growFactor;
            bounds.Encapsulate(particle.position);
            particle.rotation += kFrame * particle.angularVelocity;
        }
        benchmark::DoNotOptimize(bounds);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLegacyParticles);
}

BENCHMARK(BM_LegacyParticleFrame_Slot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LegacyParticleFrame_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LegacyParticleFrame_AnimatorFloor)->Unit(benchmark::kMicrosecond);

void PrintLegacyParticleRatio(const RatioReporter& reporter)
{
    RatioSummary ratio;
    if (reporter.Ratio("BM_LegacyParticleFrame_Slot", "BM_LegacyParticleFrame_PlainLoop", ratio))
        printf("  %-15s %s%s\n", "legacy frame", ratio.Text().c_str(),
            RatioNote("unbounded",
                "ages and moves only: no colour keys, damping, forces, growth or bounds, and none "
                "of the generator's three draws a particle, one after another")
                .c_str());
    const double kFloorBound = 1.2;
    if (reporter.Ratio("BM_LegacyParticleFrame_Slot", "BM_LegacyParticleFrame_AnimatorFloor", ratio))
        printf("  %-15s %s  %.2f of bound %.1f%s\n", "legacy floor", ratio.Text().c_str(), ratio.median / kFloorBound,
            kFloorBound,
            ReferenceDiffers("the animator's per-particle step written plainly: no slot, emitter, transform or removal")
                .c_str());
}

void PrintParticleRatios(const RatioReporter& reporter)
{
    const double kBound = 2.0;
    printf("\nengine time / reference time\n");
    RatioSummary ratio;
    if (reporter.Ratio("BM_ParticleFrame_Slots", "BM_ParticleFrame_PlainLoop", ratio))
        printf("  %-15s %s  %.2f of bound %.1f%s\n", "particle frame", ratio.Text().c_str(), ratio.median / kBound,
            kBound, ReferenceDiffers("ages and moves only: no scheduling, gravity or bounds").c_str());
    const double kModulesBound = 4.0;
    if (reporter.Ratio("BM_ParticleModules_On", "BM_ParticleModules_Off", ratio))
        printf("  %-15s %s  %.2f of bound %.1f%s\n", "modules step", ratio.Text().c_str(), ratio.median / kModulesBound,
            kModulesBound, ReferenceDiffers("the same step with the modules off").c_str());
    const double kEmissionBound = 1.3;
    if (reporter.Ratio("BM_ParticleEmission_System", "BM_ParticleEmission_PlainLoop", ratio))
        printf("  %-15s %s  %.2f of bound %.1f%s\n", "emitting system", ratio.Text().c_str(),
            ratio.median / kEmissionBound, kEmissionBound,
            ReferenceDiffers("the same arithmetic over plain arrays: no modules, stages or sub-steps").c_str());
    const double kCacheBound = 1.0;
    if (reporter.Ratio("BM_PlaneCache_Hits", "BM_PlaneCache_UnorderedMap", ratio))
        printf("  %-15s %s  %.2f of bound %.1f%s\n", "plane cache", ratio.Text().c_str(), ratio.median / kCacheBound,
            kCacheBound, ReferenceDiffers("std::unordered_map look-ups of the same keys").c_str());
    PrintLegacyParticleRatio(reporter);
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintParticleRatios);
}
