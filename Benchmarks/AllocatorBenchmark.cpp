// The same mixed workload (sizes 16 B to 64 KiB, random frees, one and four threads) through the
// memory manager's default label, the pooled heap, the per-thread temporary stack and the thread-safe
// linear allocator and the Kelvora allocator of the constant-record runtimes (bound: 1.2 times the
// pooled heap's ratio to malloc in the same run), beside references measured in the same run:
// - the system malloc tuned as a game would run it: neither trimming its heap nor mapping large
//   blocks of their own (left alone, it gives its heap back and regrows it on every iteration);
// - mimalloc, a fast general-purpose allocator;
// - the floors that the allocators' design sets: malloc with one shared lock taken for each
//   allocation and each free (the default allocator registers every block in a bitmap under its
//   lock), the TLSF block allocator alone under one lock (the pooled heap's lock), and one block
//   that all threads carve with one atomic word (the linear allocator's current block).
// Ratios above 1 mean the allocator is slower than the reference.
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Core/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Allocator/TLSF/tlsf.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <malloc.h>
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

void NoFrameEnd() { }

// endFrame runs after each iteration, as the end of a frame.
template<class Allocate, class Free, class EndFrame = void (*)()>
void RunWorkload(benchmark::State& state, Allocate allocate, Free release, EndFrame endFrame = NoFrameEnd)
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
        endFrame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kOperations);
}

DynamicHeapAllocator<LowLevelAllocator>& Heap()
{
    static DynamicHeapAllocator<LowLevelAllocator>* s_Heap
        = new DynamicHeapAllocator<LowLevelAllocator>(1024 * 1024, 0, true, nullptr, "benchmark heap");
    return *s_Heap;
}

// Keeps the system malloc from giving memory back between iterations; the engine's allocators that
// sit on it profit in the same way.
void TuneSystemMalloc()
{
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
}

// mimalloc is opened privately: linked in, its malloc would replace the system's for the whole
// program, the engine's allocators and the malloc reference included.
struct Mimalloc
{
    void* (*allocate)(size_t) = nullptr;
    void (*release)(void*) = nullptr;
};

const Mimalloc& GetMimalloc()
{
    static const Mimalloc s_Mimalloc = []
    {
        Mimalloc functions;
        if (void* library = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL))
        {
            functions.allocate = reinterpret_cast<void* (*)(size_t)>(dlsym(library, "mi_malloc"));
            functions.release = reinterpret_cast<void (*)(void*)>(dlsym(library, "mi_free"));
        }
        return functions;
    }();
    return s_Mimalloc;
}

Mutex& FloorLock()
{
    static Mutex s_Lock;
    return s_Lock;
}

// A TLSF heap over one pool of the heap benchmark's pool size, under one lock.
struct TlsfFloor
{
    Mutex lock;
    tlsf_t tlsf = nullptr;
    TlsfFloor()
    {
        static char* s_Memory = static_cast<char*>(malloc(64 * 1024 * 1024));
        tlsf = tlsf_create(s_Memory, 64 * 1024 * 1024);
    }
};

TlsfFloor& GetTlsfFloor()
{
    static TlsfFloor s_Floor;
    return s_Floor;
}

void BM_Malloc(benchmark::State& state)
{
    RunWorkload(
        state, [](size_t size) { return malloc(size); }, [](void* pointer) { free(pointer); });
}

void BM_Mimalloc(benchmark::State& state)
{
    const Mimalloc& mimalloc = GetMimalloc();
    if (mimalloc.allocate == nullptr || mimalloc.release == nullptr)
    {
        state.SkipWithError("libmimalloc.so.2 is not installed");
        return;
    }
    RunWorkload(
        state, [&mimalloc](size_t size) { return mimalloc.allocate(size); },
        [&mimalloc](void* pointer) { mimalloc.release(pointer); });
}

void BM_MallocUnderOneLock(benchmark::State& state)
{
    RunWorkload(
        state,
        [](size_t size)
        {
            void* pointer = malloc(size);
            Mutex::AutoLock lock(FloorLock());
            benchmark::DoNotOptimize(pointer);
            return pointer;
        },
        [](void* pointer)
        {
            {
                Mutex::AutoLock lock(FloorLock());
                benchmark::DoNotOptimize(pointer);
            }
            free(pointer);
        });
}

void BM_TlsfUnderOneLock(benchmark::State& state)
{
    TlsfFloor& floor = GetTlsfFloor();
    RunWorkload(
        state,
        [&floor](size_t size)
        {
            Mutex::AutoLock lock(floor.lock);
            return tlsf_memalign(floor.tlsf, 16, size);
        },
        [&floor](void* pointer)
        {
            Mutex::AutoLock lock(floor.lock);
            tlsf_free(floor.tlsf, pointer);
        });
}

// What the linear allocator's design costs at the least: every thread carves one shared block, one
// atomic add on one word claiming the bytes and counting the allocation, one atomic subtract on the
// same word for each free (the word holds the used bytes low and the live count high, as the current
// block's does). The block wraps instead of being replaced.
void BM_SharedBumpBlock(benchmark::State& state)
{
    const uint64_t kOneLive = uint64_t(1) << 40;
    const uint64_t kUsedMask = kOneLive - 1;
    const size_t kBlockBytes = 128 * 1024 * 1024;
    static std::atomic<uint64_t> s_Word(0);
    static char* s_Block = static_cast<char*>(malloc(kBlockBytes + 64 * 1024));
    RunWorkload(
        state,
        [](size_t size)
        {
            const uint64_t before = s_Word.fetch_add(kOneLive + ((size + 15) & ~size_t(15)));
            return static_cast<void*>(s_Block + (before & kUsedMask) % kBlockBytes);
        },
        [](void* pointer)
        {
            benchmark::DoNotOptimize(pointer);
            s_Word.fetch_sub(kOneLive);
        });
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

void BM_KelvoraAllocator(benchmark::State& state)
{
    static kelvora::memory::KelvoraAllocator s_Allocator(kMemAnimation);
    RunWorkload(
        state, [](size_t size) { return s_Allocator.Allocate(size, 16); },
        [](void* pointer) { s_Allocator.Deallocate(pointer); });
}

void BM_TempStack(benchmark::State& state)
{
    // Every thread that allocates temporary memory owns a stack, as engine threads do, and maintains
    // it once a frame (an iteration here): an empty stack that overflowed grows to what the frame
    // needed, so it settles at the thread's size as it does in a game.
    MemoryManager& manager = GetMemoryManager();
    manager.ThreadInitialize();
    RunWorkload(
        state, [](size_t size) { return VELTO_MALLOC(kMemTempAlloc, size); },
        [](void* pointer) { VELTO_FREE(kMemTempAlloc, pointer); },
        [&manager] { manager.ThreadTempAllocFrameMaintenance(); });
    // The benchmark's own threads end with the run: their stacks go back as an engine thread's do.
    if (!manager.IsMainThread())
        manager.ThreadCleanup();
}

void BM_LinearAllocator(benchmark::State& state)
{
    RunWorkload(
        state, [](size_t size) { return VELTO_MALLOC(kMemTempJobAlloc, size); },
        [](void* pointer) { VELTO_FREE(kMemTempJobAlloc, pointer); });
}

BENCHMARK(BM_Malloc)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_Mimalloc)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_MallocUnderOneLock)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_TlsfUnderOneLock)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_SharedBumpBlock)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_DefaultLabel)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_Heap)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_KelvoraAllocator)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_TempStack)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_LinearAllocator)->Threads(1)->Threads(4)->UseRealTime();

const char* const kAllocators[][2] = { { "default label", "BM_DefaultLabel" }, { "heap (TLSF)", "BM_Heap" },
    { "Kelvora", "BM_KelvoraAllocator" }, { "temp stack", "BM_TempStack" }, { "linear", "BM_LinearAllocator" } };

// One line for each allocator and thread count: its time over the reference's at the same count.
void PrintAllocatorRatios(const RatioReporter& reporter, const char* reference, bool cpuTime)
{
    for (const char* threads : { "1", "4" })
    {
        const std::string suffix = std::string("/real_time/threads:") + threads;
        for (const auto& name : kAllocators)
        {
            RatioSummary ratio;
            const bool measured = cpuTime ? reporter.CPURatio(name[1] + suffix, reference + suffix, ratio)
                                          : reporter.Ratio(name[1] + suffix, reference + suffix, ratio);
            if (measured)
                printf(
                    "  %-14s %s thread%s  %s\n", name[0], threads, threads[0] == '1' ? " " : "s", ratio.Text().c_str());
        }
    }
}

// Each allocator's time as a ratio to each reference at the same thread count.
void PrintRatios(const RatioReporter& reporter)
{
    const char* references[][2] = { { "tuned malloc", "BM_Malloc" }, { "mimalloc", "BM_Mimalloc" },
        { "malloc + one lock (floor of the default allocator's design)", "BM_MallocUnderOneLock" },
        { "TLSF + one lock (floor of the heap's design)", "BM_TlsfUnderOneLock" },
        { "one shared bump block (floor of the linear allocator's design)", "BM_SharedBumpBlock" } };
    for (const auto& reference : references)
    {
        printf("\nallocator time / %s time\n", reference[0]);
        PrintAllocatorRatios(reporter, reference[1], false);
    }
    // On a loaded machine the wall time holds the time the threads waited for a core; their CPU time
    // does not (nor, though, the time a thread sleeps on a contended lock).
    printf("\nallocator CPU time / tuned malloc CPU time\n");
    PrintAllocatorRatios(reporter, "BM_Malloc", true);
    printf("\nKelvora's ratio to tuned malloc / the heap's (bound 1.2)\n");
    for (const char* threads : { "1", "4" })
    {
        const std::string suffix = std::string("/real_time/threads:") + threads;
        RatioSummary kelvora, heap;
        if (reporter.Ratio("BM_KelvoraAllocator" + suffix, "BM_Malloc" + suffix, kelvora)
            && reporter.Ratio("BM_Heap" + suffix, "BM_Malloc" + suffix, heap) && heap.median > 0)
            printf("  %s thread%s  %.2f\n", threads, threads[0] == '1' ? " " : "s", kelvora.median / heap.median);
    }
    printf("\nreferences / tuned malloc\n");
    for (const char* threads : { "1", "4" })
    {
        const std::string suffix = std::string("/real_time/threads:") + threads;
        for (const auto& reference : references)
        {
            RatioSummary ratio;
            if (reference[1] != std::string("BM_Malloc")
                && reporter.Ratio(reference[1] + suffix, "BM_Malloc" + suffix, ratio))
                printf("  %s, %s thread%s  %s\n", reference[0], threads, threads[0] == '1' ? "" : "s",
                    ratio.Text().c_str());
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    TuneSystemMalloc();
    MemoryManager::StaticInitialize();
    RunBenchmarksWithRatios(&argc, argv, PrintRatios);
    GetMemoryManager().FrameMaintenance(true);
    MemoryManager::StaticDestroy();
    return 0;
}
