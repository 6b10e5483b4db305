// Update dispatch of 10,000 behaviours through the script-update manager (spread over four
// execution orders), beside a reference loop that makes the same virtual call on the same objects
// from a flat array. Ratios above 1 mean the manager's pass is slower than the flat loop.
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"
#include "Runtime/Objects/SceneGraph/BehaviourManager.h"

#include "Benchmarks/BenchmarkRatio.h"

#include <cstdio>
#include <vector>

namespace
{
const int kBehaviourCount = 10000;
const int kExecutionOrders = 4;

class BenchBehaviour : public Behaviour
{
public:
    BenchBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
        : Behaviour(label, mode)
        , m_Node(this)
    {
    }
    void Update() override { m_Accumulator = m_Accumulator * 0.5f + 1.0f; }
    void AddToManager() override { GetBehaviourManager().AddBehaviour(m_Node, m_ExecutionOrder); }
    void RemoveFromManager() override { GetBehaviourManager().RemoveBehaviour(m_Node); }

    int m_ExecutionOrder = 0;
    float m_Accumulator = 0.0f;

private:
    BehaviourListNode m_Node;
};

// The same objects for both loops, so both call the same work on the same memory.
std::vector<BenchBehaviour*>& Behaviours()
{
    static std::vector<BenchBehaviour*> s_Behaviours;
    if (s_Behaviours.empty())
    {
        Behaviour::InitializeClass();
        for (int i = 0; i < kBehaviourCount; ++i)
        {
            BenchBehaviour* behaviour = VELTO_NEW(BenchBehaviour, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
            behaviour->m_ExecutionOrder = i % kExecutionOrders;
            behaviour->UpdateEnabledState(true);
            s_Behaviours.push_back(behaviour);
        }
    }
    return s_Behaviours;
}

void BM_UpdateDispatch_Manager(benchmark::State& state)
{
    std::vector<BenchBehaviour*>& behaviours = Behaviours();
    for (auto _ : state)
        GetBehaviourManager().Update();
    benchmark::DoNotOptimize(behaviours[0]->m_Accumulator);
    state.SetItemsProcessed(int64_t(state.iterations()) * kBehaviourCount);
}

void BM_UpdateDispatch_FlatLoop(benchmark::State& state)
{
    std::vector<BenchBehaviour*>& behaviours = Behaviours();
    // Ordered as the manager orders them: by execution order, then by insertion.
    std::vector<Behaviour*> ordered;
    for (int order = 0; order < kExecutionOrders; ++order)
        for (size_t i = order; i < behaviours.size(); i += kExecutionOrders)
            ordered.push_back(behaviours[i]);
    for (auto _ : state)
    {
        for (Behaviour* behaviour : ordered)
            behaviour->Update();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(behaviours[0]->m_Accumulator);
    state.SetItemsProcessed(int64_t(state.iterations()) * kBehaviourCount);
}

BENCHMARK(BM_UpdateDispatch_Manager)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateDispatch_FlatLoop)->Unit(benchmark::kMicrosecond);

void PrintRatios(const RatioReporter& reporter)
{
    printf("\nengine time / reference time\n");
    RatioSummary ratio;
    if (reporter.Ratio("BM_UpdateDispatch_Manager", "BM_UpdateDispatch_FlatLoop", ratio))
        printf("  %-15s %s  (reference UpdateDispatch_FlatLoop, %d behaviours)\n", "update pass", ratio.Text().c_str(),
            kBehaviourCount);
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
