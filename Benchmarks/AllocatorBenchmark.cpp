// Two fixed workloads of sizes 16 B to 64 KiB, on one and four threads:
// - random order: a block is freed at a random later point, the general-purpose pattern, through the
//   memory manager's default label, the pooled heap, the thread-safe linear allocator and the
//   Kelvora allocator of the constant-record runtimes (bound: 1.2 times the pooled heap's ratio to
//   malloc in the same run);
// - last in, first out: blocks freed in the reverse of their allocation, as nested scopes within a
//   frame use scratch memory, through the per-thread temporary stack, the pattern it is built for.
//   Its random-order line is printed too, marked as a workload it is not meant for.
// Beside them, references measured in the same run on the same workload:
// - the system malloc tuned as a game would run it: neither trimming its heap nor mapping large
//   blocks of their own (left alone, it gives its heap back and regrows it on every iteration);
// - mimalloc, a fast general-purpose allocator;
// - the floors that the allocators' design sets: malloc with one shared lock taken for each
//   allocation and each free (the default allocator registered every block in a bitmap under one
//   lock) and with a lock of the calling thread's own (it now keeps a bitmap shard per thread), the
//   default allocator's whole per-request work written the fastest way (header, padding, one bit in a
//   two-level table, count, bytes and peak under the thread's lock), the TLSF block
//   allocator alone under one lock (the pooled heap's lock), and a block per thread carved with one atomic word (the
//   current block of the linear allocator's lane), alone and with the header and frame tag the linear allocator keeps
//   for every allocation. A thread's own lock is the allocators' spin lock, one atomic exchange to take and a
//   plain store to release; a shared lock is that spin lock on one thread and a mutex on four;
// - the linear allocator called directly, without the memory manager's label dispatch, to show
//   what share of its time that dispatch takes;
// - the TLSF floor again on the pooled heap's rounded request sizes: the share of the heap's cost
//   that its rounding sets.
// Ratios above 1 mean the allocator is slower than the reference.
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Core/Allocator/DynamicHeapAllocatorImpl.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Allocator/TLSF/tlsf.h"
#include "Runtime/Core/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/SpinLock.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <malloc.h>
#include <random>
#include <string>
#include <thread>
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

std::vector<Operation> SizedOperations(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> logSize(std::log(16.0), std::log(65536.0));
    std::vector<Operation> operations(kOperations);
    for (Operation& operation : operations)
    {
        operation.slot = static_cast<int>(random() % kSlots);
        operation.size = static_cast<size_t>(std::exp(logSize(random)));
    }
    return operations;
}

// A slot that holds a block is freed, an empty one allocated: random slots free blocks in random order.
const std::vector<Operation>& RandomOrder()
{
    static const std::vector<Operation> s_Operations = SizedOperations(42);
    return s_Operations;
}

// The slots used as a stack whose depth walks at random: every free is of the newest live block.
const std::vector<Operation>& LastInFirstOut()
{
    static const std::vector<Operation> s_Operations = []
    {
        std::vector<Operation> operations = SizedOperations(43);
        std::mt19937 random(44);
        int depth = 0;
        for (Operation& operation : operations)
        {
            const bool push = depth == 0 || (depth < kSlots && random() % 2 == 0);
            operation.slot = push ? depth++ : --depth;
        }
        return operations;
    }();
    return s_Operations;
}

void NoFrameEnd() { }

// endFrame runs after each iteration, as the end of a frame.
// What is left at the end of an iteration is freed from the last slot down, so the stack workload
// stays last in, first out.
template<class Allocate, class Free, class EndFrame = void (*)()>
void RunWorkload(benchmark::State& state, const std::vector<Operation>& operations, Allocate allocate, Free release,
    EndFrame endFrame = NoFrameEnd)
{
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
        for (int slot = kSlots - 1; slot >= 0; --slot)
        {
            if (slots[slot] != nullptr)
                release(slots[slot]);
            slots[slot] = nullptr;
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

// A shared floor takes the cheapest lock for its case: the allocators' own spin lock, one atomic
// exchange to take and a plain store to release, while one thread runs; on four threads, which
// spin on it by turns, the mutex, which puts a waiting thread to sleep.
struct FloorLocks
{
    SpinLock spin;
    Mutex mutex;
};

FloorLocks& SharedFloorLocks()
{
    static FloorLocks s_Locks;
    return s_Locks;
}

SpinLock& LockFor(FloorLocks& locks, SpinLock*)
{
    return locks.spin;
}
Mutex& LockFor(FloorLocks& locks, Mutex*)
{
    return locks.mutex;
}

// A TLSF heap over one pool of the heap benchmark's pool size, under one lock.
struct TlsfFloor
{
    FloorLocks locks;
    tlsf_t tlsf = nullptr;
    // Each floor has memory of its own, kept for the whole run.
    TlsfFloor() { tlsf = tlsf_create(malloc(64 * 1024 * 1024), 64 * 1024 * 1024); }
};

// The floor on the requests as they come, and the floor on the pooled heap's rounded requests.
TlsfFloor& GetTlsfFloor(bool rounded)
{
    static TlsfFloor s_Floor, s_RoundedFloor;
    return rounded ? s_RoundedFloor : s_Floor;
}

void RunMalloc(benchmark::State& state, const std::vector<Operation>& operations)
{
    RunWorkload(
        state, operations, [](size_t size) { return malloc(size); }, [](void* pointer) { free(pointer); });
}

void BM_Malloc(benchmark::State& state)
{
    RunMalloc(state, RandomOrder());
}

void BM_MallocLifo(benchmark::State& state)
{
    RunMalloc(state, LastInFirstOut());
}

void RunMimalloc(benchmark::State& state, const std::vector<Operation>& operations)
{
    const Mimalloc& mimalloc = GetMimalloc();
    if (mimalloc.allocate == nullptr || mimalloc.release == nullptr)
    {
        state.SkipWithError("libmimalloc.so.2 is not installed");
        return;
    }
    RunWorkload(
        state, operations, [&mimalloc](size_t size) { return mimalloc.allocate(size); },
        [&mimalloc](void* pointer) { mimalloc.release(pointer); });
}

void BM_Mimalloc(benchmark::State& state)
{
    RunMimalloc(state, RandomOrder());
}

void BM_MimallocLifo(benchmark::State& state)
{
    RunMimalloc(state, LastInFirstOut());
}

template<class Lock>
void RunMallocUnderOneLock(benchmark::State& state)
{
    Lock& shared = LockFor(SharedFloorLocks(), static_cast<Lock*>(nullptr));
    RunWorkload(
        state, RandomOrder(),
        [&shared](size_t size)
        {
            void* pointer = malloc(size);
            typename Lock::AutoLock lock(shared);
            benchmark::DoNotOptimize(pointer);
            return pointer;
        },
        [&shared](void* pointer)
        {
            {
                typename Lock::AutoLock lock(shared);
                benchmark::DoNotOptimize(pointer);
            }
            free(pointer);
        });
}

void BM_MallocUnderOneLock(benchmark::State& state)
{
    if (state.threads() > 1)
        RunMallocUnderOneLock<Mutex>(state);
    else
        RunMallocUnderOneLock<SpinLock>(state);
}

// The thread's lock is uncontended, as the default allocator's shard is for a thread that has one.
void BM_MallocUnderThreadLock(benchmark::State& state)
{
    thread_local SpinLock t_Lock;
    RunWorkload(
        state, RandomOrder(),
        [](size_t size)
        {
            void* pointer = malloc(size);
            SpinLock::AutoLock lock(t_Lock);
            benchmark::DoNotOptimize(pointer);
            return pointer;
        },
        [](void* pointer)
        {
            {
                SpinLock::AutoLock lock(t_Lock);
                benchmark::DoNotOptimize(pointer);
            }
            free(pointer);
        });
}

// The default allocator's design written the fastest way: every block from malloc with the same
// 4-byte header and padding, recorded by one bit in a two-level table (a root of 1 MiB regions, each
// region's table made on first need) under the thread's own lock, with the block count, the requested
// bytes and their peak kept beside the lock. It leaves out what makes the design general: the window
// is never looked up (one window is assumed), a free is not checked to be one of the blocks, tables
// are never counted or released, there is one table per thread rather than per shard and allocator,
// a block freed by another thread is not looked for, and there is no label routing.
struct DesignFloorThread
{
    static const int kRegionShift = 20;
    static const int kRegions = 1 << (32 - kRegionShift);
    static const size_t kWordsPerRegion = (size_t(1) << (kRegionShift - 4)) / 64;

    SpinLock lock;
    size_t requestedBytes = 0;
    size_t peakRequestedBytes = 0;
    uint32_t allocations = 0;
    uint64_t* regions[kRegions] = {};

    uint64_t& WordOf(const void* pointer, uint64_t& mask)
    {
        const uint32_t lower = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
        uint64_t*& region = regions[lower >> kRegionShift];
        if (region == nullptr)
            region = static_cast<uint64_t*>(calloc(kWordsPerRegion, sizeof(uint64_t)));
        mask = uint64_t(1) << ((lower >> 4) & 63);
        return region[(lower >> 10) & (kWordsPerRegion - 1)];
    }
};

void BM_DefaultDesignFloor(benchmark::State& state)
{
    // The tables stay for the thread's life, as the design's do while it has blocks.
    thread_local DesignFloorThread* t_Floor = new DesignFloorThread;
    DesignFloorThread& floor = *t_Floor;
    RunWorkload(
        state, RandomOrder(),
        [&floor](size_t size)
        {
            char* raw = static_cast<char*>(malloc(size + 16 + 3));
            // malloc aligns to 16, so the padding is always 12 bytes: 8 of fill, then its length.
            const uint64_t fill = 0xAAAAAAAAAAAAAAAAull;
            const uint32_t words[2] = { 12, static_cast<uint32_t>(size << 1) | 1u };
            memcpy(raw, &fill, sizeof(fill));
            memcpy(raw + 8, words, sizeof(words));
            char* user = raw + 16;
            SpinLock::AutoLock lock(floor.lock);
            uint64_t mask;
            floor.WordOf(user, mask) |= mask;
            floor.requestedBytes += size;
            if (floor.requestedBytes > floor.peakRequestedBytes)
                floor.peakRequestedBytes = floor.requestedBytes;
            ++floor.allocations;
            return static_cast<void*>(user);
        },
        [&floor](void* pointer)
        {
            char* user = static_cast<char*>(pointer);
            uint32_t header;
            memcpy(&header, user - 4, sizeof(header));
            {
                SpinLock::AutoLock lock(floor.lock);
                uint64_t mask;
                floor.WordOf(user, mask) &= ~mask;
                floor.requestedBytes -= header >> 1;
                --floor.allocations;
            }
            uint32_t padding = 0;
            if (header & 1u)
                memcpy(&padding, user - 8, sizeof(padding));
            free(user - 4 - padding);
        });
    benchmark::DoNotOptimize(floor.peakRequestedBytes);
}

// With kRounded, the requests are first rounded as the pooled heap rounds them: to their alignment,
// then to the step of their TLSF size class. TLSF then works on those sizes: a block of a multiple of
// 16 bytes leaves the next one off the 16-byte alignment, so nearly every request splits a gap off in
// front. The rounding is outside the lock, as the heap does it.
template<class Lock, bool kRounded>
void RunTlsfUnderOneLock(benchmark::State& state)
{
    TlsfFloor& floor = GetTlsfFloor(kRounded);
    Lock& shared = LockFor(floor.locks, static_cast<Lock*>(nullptr));
    RunWorkload(
        state, RandomOrder(),
        [&floor, &shared](size_t size)
        {
            const size_t asked = kRounded ? DynamicHeap::RoundRequestSize(size, 16) : size;
            typename Lock::AutoLock lock(shared);
            return tlsf_memalign(floor.tlsf, 16, asked);
        },
        [&floor, &shared](void* pointer)
        {
            typename Lock::AutoLock lock(shared);
            tlsf_free(floor.tlsf, pointer);
        });
}

template<bool kRounded>
void RunTlsfFloor(benchmark::State& state)
{
    if (state.threads() > 1)
        RunTlsfUnderOneLock<Mutex, kRounded>(state);
    else
        RunTlsfUnderOneLock<SpinLock, kRounded>(state);
}

void BM_TlsfUnderOneLock(benchmark::State& state)
{
    RunTlsfFloor<false>(state);
}

void BM_TlsfRoundedUnderOneLock(benchmark::State& state)
{
    RunTlsfFloor<true>(state);
}

// What the linear allocator's design costs at the least: every thread carves a block of its own
// lane, one atomic add on one word claiming the bytes and counting the allocation, one atomic subtract
// on the same word for each free (the word holds the used bytes low and the live count high, as a
// block's does; any thread may free, so the word stays atomic). The block wraps instead of being
// replaced; at 4 MiB it spans about the blocks a lane keeps in use on this workload. With headers,
// each allocation also carries the allocator's 12-byte header (size, location, a tag holding the
// frame) and is counted against its frame in the lane's own counters, and each free reads the
// header, checks the tag, marks it freed and counts the frame down: the work the design asks of
// every request, without block changes, the check that a pointer is the allocator's, or the label
// dispatch.
template<bool kWithHeaders>
void RunLaneBumpBlock(benchmark::State& state)
{
    const uint64_t kOneLive = uint64_t(1) << 40;
    const uint64_t kUsedMask = kOneLive - 1;
    const size_t kBlockBytes = 4 * 1024 * 1024;
    const size_t kSlack = 128 * 1024;
    const uint32_t kLiveTag = 0x0D06F00D;
    const uint32_t kFreedTag = 0x0DCDCDCD;
    const int kLanes = 8;
    struct alignas(64) LaneWord
    {
        std::atomic<uint64_t> word;
        std::atomic<int> frameCounts[4];
    };
    static LaneWord s_Words[kLanes];
    static std::atomic<int> s_FrameIndex(0);
    static char* s_Blocks = static_cast<char*>(malloc(kLanes * (kBlockBytes + kSlack)));
    static std::atomic<int> s_NextLane(0);
    LaneWord& lane = s_Words[s_NextLane.fetch_add(1) % kLanes];
    char* block = s_Blocks + (&lane - s_Words) * (kBlockBytes + kSlack);
    RunWorkload(
        state, RandomOrder(),
        [&lane, block](size_t size)
        {
            const size_t needed = kWithHeaders ? size + 16 + 11 : (size + 15) & ~size_t(15);
            const uint64_t before = lane.word.fetch_add(kOneLive + needed);
            char* raw = block + (before & kUsedMask) % kBlockBytes;
            if (!kWithHeaders)
                return static_cast<void*>(raw);
            char* user = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(raw) + 12 + 15) & ~uintptr_t(15));
            const int frame = s_FrameIndex.load();
            const uint32_t header[3] = { static_cast<uint32_t>(size), static_cast<uint32_t>(user - raw) << 9,
                (static_cast<uint32_t>(frame) << 28) | kLiveTag };
            std::atomic<int>& count = lane.frameCounts[frame];
            count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
            for (int field = 0; field < 3; ++field)
                memcpy(user - 12 + 4 * field, &header[field], 4);
            return static_cast<void*>(user);
        },
        [&lane](void* pointer)
        {
            benchmark::DoNotOptimize(pointer);
            if (kWithHeaders)
            {
                uint32_t check;
                memcpy(&check, static_cast<char*>(pointer) - 4, 4);
                if ((check & 0x0FFFFFFF) != kLiveTag)
                    abort();
                const uint32_t freed = (check & 0xF0000000) | kFreedTag;
                memcpy(static_cast<char*>(pointer) - 4, &freed, 4);
                std::atomic<int>& count = lane.frameCounts[check >> 28];
                count.store(count.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
            }
            lane.word.fetch_sub(kOneLive);
        });
}

void BM_LaneBumpBlock(benchmark::State& state)
{
    RunLaneBumpBlock<false>(state);
}

void BM_LaneBumpBlockWithHeaders(benchmark::State& state)
{
    RunLaneBumpBlock<true>(state);
}

void BM_DefaultLabel(benchmark::State& state)
{
    RunWorkload(
        state, RandomOrder(), [](size_t size) { return VELTO_MALLOC(kMemDefault, size); },
        [](void* pointer) { VELTO_FREE(kMemDefault, pointer); });
}

void BM_Heap(benchmark::State& state)
{
    DynamicHeapAllocator<LowLevelAllocator>& heap = Heap();
    RunWorkload(
        state, RandomOrder(), [&heap](size_t size) { return heap.Allocate(size, 16); },
        [&heap](void* pointer) { heap.Deallocate(pointer); });
}

void BM_KelvoraAllocator(benchmark::State& state)
{
    static kelvora::memory::KelvoraAllocator s_Allocator(kMemAnimation);
    RunWorkload(
        state, RandomOrder(), [](size_t size) { return s_Allocator.Allocate(size, 16); },
        [](void* pointer) { s_Allocator.Deallocate(pointer); });
}

void RunTempStack(benchmark::State& state, const std::vector<Operation>& operations)
{
    // Every thread that allocates temporary memory owns a stack, as engine threads do, and maintains
    // it once a frame (an iteration here): an empty stack that overflowed grows to what the frame
    // needed, so it settles at the thread's size as it does in a game.
    MemoryManager& manager = GetMemoryManager();
    manager.ThreadInitialize();
    RunWorkload(
        state, operations, [](size_t size) { return VELTO_MALLOC(kMemTempAlloc, size); },
        [](void* pointer) { VELTO_FREE(kMemTempAlloc, pointer); },
        [&manager] { manager.ThreadTempAllocFrameMaintenance(); });
    // The benchmark's own threads end with the run: their stacks go back as an engine thread's do.
    if (!manager.IsMainThread())
        manager.ThreadCleanup();
}

void BM_TempStack(benchmark::State& state)
{
    RunTempStack(state, RandomOrder());
}

void BM_TempStackLifo(benchmark::State& state)
{
    RunTempStack(state, LastInFirstOut());
}

void BM_LinearAllocator(benchmark::State& state)
{
    RunWorkload(
        state, RandomOrder(), [](size_t size) { return VELTO_MALLOC(kMemTempJobAlloc, size); },
        [](void* pointer) { VELTO_FREE(kMemTempJobAlloc, pointer); });
}

// An allocator of the memory manager's block size and count, called without the label dispatch.
void BM_LinearAllocatorDirect(benchmark::State& state)
{
    static ThreadsafeLinearAllocator* s_Allocator = new ThreadsafeLinearAllocator(
        MemoryManager::kTempJobBlockSize, MemoryManager::kTempJobMaxBlocks, "benchmark linear");
    RunWorkload(
        state, RandomOrder(), [](size_t size) { return s_Allocator->Allocate(size, kDefaultMemoryAlignment); },
        [](void* pointer) { s_Allocator->Deallocate(pointer); });
}

BENCHMARK(BM_Malloc)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_MallocLifo)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_Mimalloc)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_MimallocLifo)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_MallocUnderOneLock)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_MallocUnderThreadLock)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_DefaultDesignFloor)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_TlsfUnderOneLock)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_TlsfRoundedUnderOneLock)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_LaneBumpBlock)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_LaneBumpBlockWithHeaders)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_DefaultLabel)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_Heap)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_KelvoraAllocator)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_TempStack)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_TempStackLifo)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_LinearAllocator)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_LinearAllocatorDirect)->Threads(1)->Threads(4)->UseRealTime();

// One allocator on one workload: its runs, the malloc and mimalloc runs of the same workload, the
// floor its design sets (null when none is measured) with what that floor leaves out, the bounds
// against malloc on one and four threads (0: none) and, for a workload the allocator is not built
// for, what makes it so.
struct AllocatorLine
{
    const char* name;
    const char* run;
    const char* malloc;
    const char* mimalloc;
    const char* floor;
    const char* floorDiffers;
    double bounds[2];
    const char* notMeantFor;
};

const AllocatorLine kAllocatorLines[] = {
    { "default label", "BM_DefaultLabel", "BM_Malloc", "BM_Mimalloc", "BM_MallocUnderThreadLock",
        "malloc with the thread's own lock taken for each allocation and free: no owner table, statistics or label "
        "routing",
        { 1.5, 2 }, nullptr },
    { "heap (TLSF)", "BM_Heap", "BM_Malloc", "BM_Mimalloc", "BM_TlsfUnderOneLock",
        "TLSF over one pool under one lock: no pool choice, statistics or large blocks", { 1.2, 3 }, nullptr },
    { "Kelvora", "BM_KelvoraAllocator", "BM_Malloc", "BM_Mimalloc", nullptr, nullptr, { 0, 0 }, nullptr },
    { "temp stack", "BM_TempStackLifo", "BM_MallocLifo", "BM_MimallocLifo", nullptr, nullptr, { 0.5, 0.5 }, nullptr },
    { "temp stack", "BM_TempStack", "BM_Malloc", "BM_Mimalloc", nullptr, nullptr, { 0, 0 },
        "frees in random order, and a stack takes space back only from its top" },
    { "linear", "BM_LinearAllocator", "BM_Malloc", "BM_Mimalloc", "BM_LaneBumpBlock",
        "a block per thread carved with one atomic word: no headers, frame tags, block changes or label dispatch",
        { 0.5, 0.5 }, nullptr },
};

const char* const kThreadCounts[] = { "1", "4" };

std::string RunName(const char* run, int threads)
{
    return std::string(run) + "/real_time/threads:" + kThreadCounts[threads];
}

std::string ThreadsText(int threads)
{
    return std::string(kThreadCounts[threads]) + (threads == 0 ? " thread " : " threads");
}

const char* WorkloadText(const AllocatorLine& line)
{
    return line.malloc == std::string("BM_MallocLifo") ? "last in, first out" : "random order";
}

typedef bool (RatioReporter::*RatioFunction)(const std::string&, const std::string&, RatioSummary&) const;

// One line for each allocator and thread count against the reference the member names.
void PrintAllocatorRatios(
    const RatioReporter& reporter, RatioFunction ratioOf, const char* AllocatorLine::*reference, bool withBounds)
{
    for (int threads = 0; threads < 2; ++threads)
    {
        for (const AllocatorLine& line : kAllocatorLines)
        {
            RatioSummary ratio;
            if (line.*reference == nullptr
                || !(reporter.*ratioOf)(RunName(line.run, threads), RunName(line.*reference, threads), ratio))
                continue;
            std::string bound;
            if (withBounds && line.bounds[threads] > 0)
            {
                char text[32];
                snprintf(text, sizeof(text), "  (bound %.2g)", line.bounds[threads]);
                bound = text;
            }
            const std::string differs
                = reference == &AllocatorLine::floor ? ReferenceDiffers(line.floorDiffers) : std::string();
            printf("  %-14s %-18s %s  %s%s%s%s\n", line.name, WorkloadText(line), ThreadsText(threads).c_str(),
                ratio.Text().c_str(), bound.c_str(), differs.c_str(),
                RatioNote("workload it is not meant for", line.notMeantFor).c_str());
        }
    }
}

// The default label beside its design's whole work written the fastest way, after the lock-only floor.
void PrintDefaultDesignFloorRatios(const RatioReporter& reporter, RatioFunction ratioOf)
{
    for (int threads = 0; threads < 2; ++threads)
    {
        RatioSummary ratio;
        if ((reporter.*ratioOf)(RunName("BM_DefaultLabel", threads), RunName("BM_DefaultDesignFloor", threads), ratio))
            printf("  %-14s %-18s %s  %s%s\n", "default label", "random order", ThreadsText(threads).c_str(),
                ratio.Text().c_str(),
                ReferenceDiffers("the design's work written the fastest way: header, padding, one bit in a two-level "
                                 "table, count, bytes and peak under the thread's lock; no window lookup, free check, "
                                 "table release, other threads' blocks or label routing")
                    .c_str());
    }
}

void PrintRatios(const RatioReporter& reporter)
{
    printf("\nallocator time / tuned malloc time (same workload and thread count)\n");
    PrintAllocatorRatios(reporter, &RatioReporter::Ratio, &AllocatorLine::malloc, true);
    // On a loaded machine the wall time holds the time the threads waited for a core; their CPU time
    // does not (nor, though, the time a thread sleeps on a contended lock).
    printf("\nallocator CPU time / tuned malloc CPU time\n");
    PrintAllocatorRatios(reporter, &RatioReporter::CPURatio, &AllocatorLine::malloc, true);
    printf("\nallocator time / mimalloc time\n");
    PrintAllocatorRatios(reporter, &RatioReporter::Ratio, &AllocatorLine::mimalloc, false);
    printf("\nallocator time / the floor its design sets\n");
    PrintAllocatorRatios(reporter, &RatioReporter::Ratio, &AllocatorLine::floor, false);
    PrintDefaultDesignFloorRatios(reporter, &RatioReporter::Ratio);
    printf("\nallocator CPU time / the floor's CPU time\n");
    PrintAllocatorRatios(reporter, &RatioReporter::CPURatio, &AllocatorLine::floor, false);
    PrintDefaultDesignFloorRatios(reporter, &RatioReporter::CPURatio);

    printf("\nKelvora's ratio to tuned malloc / the heap's (bound 1.2)\n");
    for (int threads = 0; threads < 2; ++threads)
    {
        RatioSummary kelvora, heap;
        if (reporter.Ratio(RunName("BM_KelvoraAllocator", threads), RunName("BM_Malloc", threads), kelvora)
            && reporter.Ratio(RunName("BM_Heap", threads), RunName("BM_Malloc", threads), heap) && heap.median > 0)
            printf("  %s  %.2f\n", ThreadsText(threads).c_str(), kelvora.median / heap.median);
    }

    const char* references[][2] = { { "mimalloc", "BM_Mimalloc" },
        { "malloc + one lock (floor of the default allocator's design before its shards)", "BM_MallocUnderOneLock" },
        { "malloc + the thread's own lock (floor of the default allocator's design)", "BM_MallocUnderThreadLock" },
        { "the default allocator's whole design written the fastest way", "BM_DefaultDesignFloor" },
        { "TLSF + one lock (floor of the heap's design)", "BM_TlsfUnderOneLock" },
        { "the same on the heap's rounded request sizes", "BM_TlsfRoundedUnderOneLock" },
        { "a bump block per thread (floor of the linear allocator's design)", "BM_LaneBumpBlock" },
        { "the same with the linear allocator's headers and frame tags", "BM_LaneBumpBlockWithHeaders" },
        { "the linear allocator without the label dispatch", "BM_LinearAllocatorDirect" } };
    printf("\nreferences / tuned malloc on the random-order workload\n");
    for (int threads = 0; threads < 2; ++threads)
    {
        for (const auto& reference : references)
        {
            RatioSummary ratio;
            if (reporter.Ratio(RunName(reference[1], threads), RunName("BM_Malloc", threads), ratio))
                printf("  %s, %s  %s\n", reference[0], ThreadsText(threads).c_str(), ratio.Text().c_str());
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    TuneSystemMalloc();
    // The system malloc takes no arena lock until the process has started a thread. The first rows ran
    // before any four-thread row had started one, so the one-thread malloc reference skipped locks that
    // every later row, and every game, pays: a thread started here puts all rows in the same state.
    std::thread([] {}).join();
    MemoryManager::StaticInitialize();
    // A row's time and its reference's are taken apart, and on a shared machine a neighbour's burst
    // during either moves the ratio by a third. Nine short repetitions, run in shuffled order, pair
    // each sample with its reference's taken close by, and the line shows their median and spread.
    int count = 0;
    std::vector<char*> arguments = WithDefaultFlags(argc, argv,
        { "--benchmark_repetitions=9", "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.1" },
        count);
    const int status = RunBenchmarksWithRatios(&count, arguments.data(), PrintRatios);
    GetMemoryManager().FrameMaintenance(true);
    MemoryManager::StaticDestroy();
    return status;
}
