// One frame of 100 particle systems of 1,000 particles each through the player loop's two particle
// slots (BeginUpdateAll and EndUpdateAll), beside a plain loop that ages and moves the same arrays.
// The systems emit nothing, and their particles outlive the run, so both sides do the same work per
// particle; the slots add scheduling, sub-steps, gravity and bounds. Bound 2.
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"

#include "Benchmarks/AllClassesSetup.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <cstdio>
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

BENCHMARK(BM_ParticleFrame_Slots)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleFrame_PlainLoop)->Unit(benchmark::kMicrosecond);

void PrintParticleRatios(const RatioReporter& reporter)
{
    const double kBound = 2.0;
    printf("\nengine time / reference time\n");
    RatioSummary ratio;
    if (reporter.Ratio("BM_ParticleFrame_Slots", "BM_ParticleFrame_PlainLoop", ratio))
        printf("  %-15s %s  %.2f of bound %.1f%s\n", "particle frame", ratio.Text().c_str(), ratio.median / kBound,
            kBound, ReferenceDiffers("ages and moves only: no scheduling, gravity or bounds").c_str());
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintParticleRatios);
}
