// The same mixed workload (sizes 16 B to 64 KiB, random frees, one and four threads) through the
// memory manager's default label, the pooled heap, the per-thread temporary stack and the thread-safe
// linear allocator, beside plain malloc/free measured in the same run. Ratios above 1 mean the
// allocator is slower than malloc.
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Core/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{
const int kOperations = 4096;
const int kSlots = 64;

struct Operation
{
    int slot;
    size_t size;
};

// One fixed sequence for every allocator: a slot that holds a block is freed, an empty one allocated.
const std::vector<Operation>& Workload()
{
    static const std::vector<Operation> s_Operations = []
    {
        std::mt19937 random(42);
        std::uniform_real_distribution<double> logSize(std::log(16.0), std::log(65536.0));
        std::vector<Operation> operations(kOperations);
        for (Operation& operation : operations)
        {
            operation.slot = static_cast<int>(random() % kSlots);
            operation.size = static_cast<size_t>(std::exp(logSize(random)));
        }
        return operations;
    }();
    return s_Operations;
}

template<class Allocate, class Free>
void RunWorkload(benchmark::State& state, Allocate allocate, Free release)
{
    const std::vector<Operation>& operations = Workload();
    void* slots[kSlots] = {};
    for (auto _ : state)
    {
        for (const Operation& operation : operations)
        {
            void*& slot = slots[operation.slot];
            if (slot != nullptr)
            {
                release(slot);
                slot = nullptr;
            }
            else
            {
                slot = allocate(operation.size);
                static_cast<char*>(slot)[0] = 1;
            }
        }
        for (void*& slot : slots)
        {
            if (slot != nullptr)
                release(slot);
            slot = nullptr;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kOperations);
}

DynamicHeapAllocator<LowLevelAllocator>& Heap()
{
    static DynamicHeapAllocator<LowLevelAllocator>* s_Heap
        = new DynamicHeapAllocator<LowLevelAllocator>(1024 * 1024, 0, true, nullptr, "benchmark heap");
    return *s_Heap;
}

void BM_Malloc(benchmark::State& state)
{
    RunWorkload(
        state, [](size_t size) { return malloc(size); }, [](void* pointer) { free(pointer); });
}

void BM_DefaultLabel(benchmark::State& state)
{
    RunWorkload(
        state, [](size_t size) { return VELTO_MALLOC(kMemDefault, size); },
        [](void* pointer) { VELTO_FREE(kMemDefault, pointer); });
}

void BM_Heap(benchmark::State& state)
{
    RunWorkload(
        state, [](size_t size) { return Heap().Allocate(size, 16); },
        [](void* pointer) { Heap().Deallocate(pointer); });
}

void BM_TempStack(benchmark::State& state)
{
    // Every thread that allocates temporary memory owns a stack, as engine threads do.
    GetMemoryManager().ThreadInitialize();
    RunWorkload(
        state, [](size_t size) { return VELTO_MALLOC(kMemTempAlloc, size); },
        [](void* pointer) { VELTO_FREE(kMemTempAlloc, pointer); });
    GetMemoryManager().ThreadTempAllocFrameMaintenance();
}

void BM_LinearAllocator(benchmark::State& state)
{
    RunWorkload(
        state, [](size_t size) { return VELTO_MALLOC(kMemTempJobAlloc, size); },
        [](void* pointer) { VELTO_FREE(kMemTempJobAlloc, pointer); });
}

BENCHMARK(BM_Malloc)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_DefaultLabel)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_Heap)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_TempStack)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_LinearAllocator)->Threads(1)->Threads(4)->UseRealTime();

// Each allocator's time as a ratio to malloc at the same thread count.
void PrintRatios(const RatioReporter& reporter)
{
    const char* names[][2] = { { "default label", "BM_DefaultLabel" }, { "heap (TLSF)", "BM_Heap" },
        { "temp stack", "BM_TempStack" }, { "linear", "BM_LinearAllocator" } };
    printf("\nallocator time / malloc time\n");
    for (const char* threads : { "1", "4" })
    {
        const std::string suffix = std::string("/real_time/threads:") + threads;
        for (const auto& name : names)
        {
            RatioSummary ratio;
            if (reporter.Ratio(name[1] + suffix, "BM_Malloc" + suffix, ratio))
                printf(
                    "  %-14s %s thread%s  %s\n", name[0], threads, threads[0] == '1' ? " " : "s", ratio.Text().c_str());
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    RunBenchmarksWithRatios(&argc, argv, PrintRatios);
    GetMemoryManager().FrameMaintenance(true);
    MemoryManager::StaticDestroy();
    return 0;
}
