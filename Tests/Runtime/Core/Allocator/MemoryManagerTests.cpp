#include "Runtime/Core/Allocator/MemoryManager.h"

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Core/Allocator/VeltoDefaultAllocator.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::string OwnerName(const void* pointer)
{
    BaseAllocator* owner = GetMemoryManager().GetAllocatorContainingPtr(pointer);
    return owner != nullptr ? owner->GetName() : "none";
}

// The two ways into the manager: the full entry, and the routed attempt the allocation macros make
// first, which falls back to the full entry. Whatever one does with a request, the other must too.
struct Entry
{
    const char* name;
    void* (*allocate)(size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line);
    void (*release)(void* pointer, MemLabelIdentifier label);
};
const Entry kEntries[] = {
    { "full entry", malloc_internal, free_alloc_internal },
    { "routed first", velto_malloc, velto_free },
};
} // namespace

TEST(MemoryManager, IsActiveOnTheMainThreadWithTheFixedAllocatorsInOrder)
{
    MemoryManager& manager = GetMemoryManager();
    EXPECT_TRUE(manager.IsActive());
    EXPECT_TRUE(manager.IsMainThread());
    const char* expected[]
        = { "ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER", "ALLOC_TEMP_THREAD" };
    ASSERT_EQ(6, manager.GetAllocatorCount());
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_STREQ(expected[i], manager.GetAllocatorName(i));
        EXPECT_EQ(i, manager.GetAllocatorIndex(manager.GetAllocatorAtIndex(i)));
    }
    EXPECT_STREQ("Custom", manager.GetAllocatorName(6));
    EXPECT_EQ(6, manager.GetAllocatorIndex(manager.GetFallbackAllocator()));
}

TEST(MemoryManager, RoutesEachLabelToItsAllocator)
{
    struct Case
    {
        MemLabelIdentifier label;
        const char* allocator;
    };
    const Case cases[] = {
        { kMemTempLabels, "ALLOC_DEFAULT" },
        { kMemTempAlloc, "ALLOC_TEMP_THREAD" },
        { kMemTempJobAlloc, "ALLOC_TEMP_JOB" },
        { kMemTempOverflow, "ALLOC_DEFAULT" },
        { kMemDefault, "ALLOC_DEFAULT" },
        { kMemNewDelete, "ALLOC_DEFAULT" },
        { kMemManager, "ALLOC_DEFAULT" },
        { kMemDynamicGeometry, "ALLOC_GFX" },
        { kMemVertexData, "ALLOC_GFX" },
        { kMemImmediateGeometry, "ALLOC_GFX" },
        { kMemGeometry, "ALLOC_GFX" },
        { kMemBatchedGeometry, "ALLOC_GFX" },
        { kMemParticles, "ALLOC_DEFAULT" },
        { kMemTexture, "ALLOC_GFX" },
        { kMemShader, "ALLOC_DEFAULT" },
        { kMemBaseObject, "ALLOC_GAMEOBJECT" },
        { kMemResource, "ALLOC_DEFAULT" },
        { kMemProfiler, "ALLOC_PROFILER" },
        { kMemMemoryProfiler, "ALLOC_PROFILER" },
        { kMemMemoryProfilerString, "ALLOC_PROFILER" },
        { kMemCulling, "ALLOC_DEFAULT" },
        { kMemEditorMetric, "ALLOC_DEFAULT" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.allocator, GetMemoryManager().GetAllocator(c.label)->GetName()) << c.label;
    EXPECT_EQ(nullptr, GetMemoryManager().GetAllocator(static_cast<MemLabelIdentifier>(kMemFirstCustomLabel + 3)));
}

// The entry points find the labels of the default allocators in a table of their own, which must agree
// with the label map on every regular label and name nothing for the temporary ones (the manager's
// own paths serve them, the first of them mapped to a default allocator) or past the built-in labels.
TEST(MemoryManager, TheDefaultAllocatorRoutesAgreeWithTheLabelMap)
{
    MemoryManager& manager = GetMemoryManager();
    for (int label = 0; label < kMemLabelCount; ++label)
    {
        const MemLabelIdentifier id = static_cast<MemLabelIdentifier>(label);
        const BaseAllocator* route = MemoryManager::GetDefaultAllocatorRoute(id);
        EXPECT_EQ(label < kMemRegularLabels ? nullptr : manager.GetAllocator(id), route) << label;
    }
    for (int label : { static_cast<int>(kMemLabelCount), kMemFirstCustomLabel + 3, -1 })
        EXPECT_EQ(nullptr, MemoryManager::GetDefaultAllocatorRoute(static_cast<MemLabelIdentifier>(label))) << label;
}

TEST(MemoryManager, LabelNames)
{
    EXPECT_STREQ("TempLabels", GetMemcatName(kMemTempLabels));
    EXPECT_STREQ("NewDelete", GetMemcatName(kMemNewDelete));
    EXPECT_STREQ("BaseObject", GetMemcatName(kMemBaseObject));
    EXPECT_STREQ("EditorMetric", GetMemcatName(kMemEditorMetric));
    EXPECT_STREQ("Custom", MemoryManager::GetMemcatName(static_cast<MemLabelIdentifier>(kMemFirstCustomLabel)));
}

TEST(MemoryManager, EveryBlockIsSixteenByteAlignedAndLargerAlignmentsAreKept)
{
    struct Case
    {
        size_t requested;
        size_t guaranteed;
    };
    const Case cases[] = { { 1, 16 }, { 4, 16 }, { 8, 16 }, { 16, 16 }, { 32, 32 }, { 64, 64 } };
    const MemLabelIdentifier labels[] = { kMemDefault, kMemTempAlloc, kMemTempJobAlloc, kMemBaseObject, kMemTexture };
    for (MemLabelIdentifier label : labels)
    {
        std::vector<void*> blocks;
        for (const Case& c : cases)
        {
            for (size_t size : { 1, 3, 24, 100 })
            {
                void* block = malloc_internal(size, c.requested, label, kAllocateOptionNone, __FILE__, __LINE__);
                ASSERT_NE(nullptr, block);
                EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % c.guaranteed)
                    << "label " << label << " alignment " << c.requested;
                memset(block, 0x5A, size);
                blocks.push_back(block);
            }
        }
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
            free_alloc_internal(*it, label);
    }
}

TEST(MemoryManager, ZeroByteRequestsGiveDistinctBlocksAndNewOfZeroGivesFourBytes)
{
    void* a = VELTO_MALLOC(kMemDefault, 0);
    void* b = VELTO_MALLOC(kMemDefault, 0);
    ASSERT_NE(nullptr, a);
    EXPECT_NE(a, b);
    EXPECT_EQ(1u, GetMemoryManager().GetAllocatorContainingPtr(a)->GetPtrSize(a));
    VELTO_FREE(kMemDefault, a);
    VELTO_FREE(kMemDefault, b);

    void* zero = ::operator new(0);
    EXPECT_EQ(4u, GetMemoryManager().GetAllocatorContainingPtr(zero)->GetPtrSize(zero));
    EXPECT_EQ("ALLOC_DEFAULT", OwnerName(zero));
    ::operator delete(zero);
}

TEST(MemoryManager, RequestsPastTheThirtyTwoBitLimitReturnNullWithTheOverflowMessage)
{
    const size_t tooLarge = 0xFFFFFFFFull - 65536 - 16 + 1;
    struct Case
    {
        int options;
        const char* kind;
    };
    for (const Case& c :
        { Case { kAllocateOptionNone, "error" }, Case { kAllocateOptionReturnNullIfOutOfMemory, "warning" } })
    {
        ConsoleCapture log;
        EXPECT_EQ(nullptr, malloc_internal(tooLarge, 16, kMemDefault, c.options, __FILE__, __LINE__)) << c.kind;
        EXPECT_EQ(nullptr, velto_malloc(tooLarge, 16, kMemDefault, c.options, __FILE__, __LINE__)) << c.kind;
#if SIZE_MAX > UINT32_MAX
        // Past 4 GiB: only a 64-bit address space has such sizes.
        EXPECT_EQ(nullptr, malloc_internal(size_t(1) << 40, 16, kMemDefault, c.options, __FILE__, __LINE__));
#endif
        EXPECT_EQ(nullptr, calloc_internal(0x10000, 0x10000, 16, kMemDefault, c.options, __FILE__, __LINE__));
        const std::string output = log.Take();
        EXPECT_NE(std::string::npos, output.find("Overflow in memory allocator.")) << output;
        EXPECT_EQ(std::string::npos, output.find("out of memory")) << "no out-of-memory report: " << output;
    }

    // Just under the limit passes the test (and is then refused by the allocator, not by the check).
    void* block = VELTO_MALLOC(kMemDefault, 64);
    ConsoleCapture log;
    EXPECT_EQ(nullptr, realloc_internal(block, tooLarge, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
    EXPECT_NE(std::string::npos, log.Take().find("Overflow in memory allocator."));
    EXPECT_TRUE(GetMemoryManager().GetAllocator(kMemDefault)->Contains(block)) << "the old block stays valid";
    VELTO_FREE(kMemDefault, block);
}

TEST(MemoryManager, BlockFreedUnderAnotherLabelIsReleased)
{
    struct Case
    {
        MemLabelIdentifier allocatedUnder;
        MemLabelIdentifier freedUnder;
    };
    const Case cases[] = {
        { kMemDefault, kMemNewDelete },
        { kMemBaseObject, kMemTexture },
        { kMemTexture, kMemDefault },
        { kMemProfiler, kMemBaseObject },
        { kMemTempJobAlloc, kMemDefault },
        { kMemTempAlloc, kMemString },
    };
    MemoryManager& manager = GetMemoryManager();
    for (const Entry& entry : kEntries)
    {
        for (const Case& c : cases)
        {
            const size_t baseline = manager.GetTotalAllocatedMemory();
            void* block = entry.allocate(1000, 16, c.allocatedUnder, kAllocateOptionNone, __FILE__, __LINE__);
            ASSERT_NE(nullptr, block);
            EXPECT_GT(manager.GetTotalAllocatedMemory(), baseline);
            entry.release(block, c.freedUnder);
            EXPECT_EQ(baseline, manager.GetTotalAllocatedMemory())
                << entry.name << ": " << c.allocatedUnder << " freed under " << c.freedUnder;
        }
    }
}

TEST(MemoryManager, FreeBySearchFindsTheOwner)
{
    MemoryManager& manager = GetMemoryManager();
    const size_t baseline = manager.GetTotalAllocatedMemory();
    void* block = VELTO_MALLOC(kMemBaseObject, 256);
    free_internal(block);
    EXPECT_EQ(baseline, manager.GetTotalAllocatedMemory());
}

TEST(MemoryManager, ForeignPointersAreLoggedAndNeverFreed)
{
    const MemLabelIdentifier labels[]
        = { kMemTempLabels, kMemTempOverflow, kMemDefault, kMemNewDelete, kMemBaseObject, kMemTempAlloc };
    MemoryManager& manager = GetMemoryManager();
    alignas(16) char local[64] = {};
    for (const Entry& entry : kEntries)
    {
        for (MemLabelIdentifier label : labels)
        {
            ConsoleCapture log; // capturing allocates: measure after it starts
            const size_t baseline = manager.GetTotalAllocatedMemory();
            entry.release(local + 16, label);
            const size_t after = manager.GetTotalAllocatedMemory();
            const std::string output = log.Take();
            EXPECT_NE(std::string::npos, output.find("Invalid memory pointer"))
                << entry.name << ", label " << label << ": " << output;
            EXPECT_EQ(baseline, after);
        }
    }
}

TEST(MemoryManager, TemporaryLabelsDoNotFreeBlocksTheirAllocatorDoesNotOwn)
{
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* gameObjects = manager.GetAllocator(kMemBaseObject);
    void* block = VELTO_MALLOC(kMemBaseObject, 128);
    for (const Entry& entry : kEntries)
    {
        for (MemLabelIdentifier label : { kMemTempLabels, kMemTempOverflow })
        {
            ConsoleCapture log;
            entry.release(block, label);
            EXPECT_NE(std::string::npos, log.Take().find("Invalid memory pointer"))
                << entry.name << ", label " << label;
            EXPECT_TRUE(gameObjects->Contains(block));
        }
    }
    VELTO_FREE(kMemBaseObject, block);
    EXPECT_FALSE(gameObjects->Contains(block));
}

TEST(MemoryManager, ForeignPointerFreedIntoTheJobTempAllocatorIsLoggedAndChangesNothing)
{
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* tempJob = manager.GetAllocator(kMemTempJobAlloc);
    void* own = VELTO_MALLOC(kMemTempJobAlloc, 64);
    void* foreign = VELTO_MALLOC(kMemDefault, 64);
    ConsoleCapture log; // capturing allocates: measure after it starts
    const size_t allocated = tempJob->GetAllocatedMemorySize();
    const uint32_t count = tempJob->GetNumberOfAllocations();
    const size_t total = manager.GetTotalAllocatedMemory();
    free_alloc_internal(foreign, kMemTempJobAlloc);
    const size_t totalAfter = manager.GetTotalAllocatedMemory();
    const std::string output = log.Take();
    EXPECT_NE(
        std::string::npos, output.find("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!"))
        << output;
    EXPECT_EQ(allocated, tempJob->GetAllocatedMemorySize());
    EXPECT_EQ(count, tempJob->GetNumberOfAllocations());
    EXPECT_EQ(total, totalAfter);
    EXPECT_TRUE(manager.GetAllocator(kMemDefault)->Contains(foreign));

    VELTO_FREE(kMemDefault, foreign);
    VELTO_FREE(kMemTempJobAlloc, own);
}

TEST(MemoryManager, JobTempRequestsTheLinearAllocatorRefusesGoToTempOverflowAndAreFreedThere)
{
    MemoryManager& manager = GetMemoryManager();
    auto* tempJob = static_cast<ThreadsafeLinearAllocator*>(manager.GetAllocator(kMemTempJobAlloc));
    BaseAllocator* overflow = manager.GetAllocator(kMemTempOverflow);
    struct Case
    {
        size_t size;
        size_t alignment;
        bool overflows;
    };
    const Case cases[] = {
        { 0, 16, false },
        { 64, 16, false },
        { 100, 4096, false },
        { MemoryManager::kTempJobBlockSize - 16 - 12, 16, false },
        { MemoryManager::kTempJobBlockSize - 16 - 11, 16, true },
        { MemoryManager::kTempJobBlockSize, 16, true },
        { 64, MemoryManager::kTempJobBlockSize, true },
    };
    for (const Case& c : cases)
    {
        const int overflowCount = tempJob->GetOverflowCount();
        const size_t overflowBytes = overflow->GetAllocatedMemorySize();
        const uint32_t live = tempJob->GetNumberOfAllocations();
        void* block = malloc_internal(c.size, c.alignment, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        if (block == nullptr)
        {
            ADD_FAILURE() << "no block of " << c.size << " bytes";
            continue;
        }
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % c.alignment) << c.size;
        EXPECT_EQ(overflowCount + (c.overflows ? 1 : 0), tempJob->GetOverflowCount()) << c.size;
        EXPECT_EQ(c.overflows, overflow->GetAllocatedMemorySize() > overflowBytes) << c.size;
        EXPECT_EQ(live + 1, tempJob->GetNumberOfAllocations()) << c.size;
        memset(block, 0xAB, c.size);
        free_alloc_internal(block, kMemTempJobAlloc);
        EXPECT_EQ(overflowCount, tempJob->GetOverflowCount()) << c.size;
        EXPECT_EQ(overflowBytes, overflow->GetAllocatedMemorySize()) << c.size;
        EXPECT_EQ(live, tempJob->GetNumberOfAllocations()) << c.size;
    }
}

TEST(MemoryManager, ReallocateToALabelOfAnotherAllocatorMovesTheBlockAndKeepsItsBytes)
{
    struct Case
    {
        MemLabelIdentifier from;
        MemLabelIdentifier to;
        size_t oldSize;
        size_t newSize;
        const char* newOwner;
    };
    const Case cases[] = {
        { kMemDefault, kMemBaseObject, 100, 300, "ALLOC_GAMEOBJECT" },
        { kMemBaseObject, kMemTexture, 300, 40, "ALLOC_GFX" },
        { kMemTempJobAlloc, kMemDefault, 64, 128, "ALLOC_DEFAULT" },
        { kMemDefault, kMemDefault, 64, 5000, "ALLOC_DEFAULT" },
    };
    for (const Case& c : cases)
    {
        unsigned char* block = static_cast<unsigned char*>(
            malloc_internal(c.oldSize, 16, c.from, kAllocateOptionNone, __FILE__, __LINE__));
        for (size_t i = 0; i < c.oldSize; ++i)
            block[i] = static_cast<unsigned char>(i);
        unsigned char* moved = static_cast<unsigned char*>(
            realloc_internal(block, c.newSize, 16, c.to, kAllocateOptionNone, __FILE__, __LINE__));
        ASSERT_NE(nullptr, moved);
        EXPECT_EQ(c.newOwner, OwnerName(moved));
        const size_t kept = c.oldSize < c.newSize ? c.oldSize : c.newSize;
        for (size_t i = 0; i < kept; ++i)
            ASSERT_EQ(static_cast<unsigned char>(i), moved[i]) << i;
        free_alloc_internal(moved, c.to);
    }
}

TEST(MemoryManager, ReallocateToZeroFreesTheBlock)
{
    MemoryManager& manager = GetMemoryManager();
    const size_t baseline = manager.GetTotalAllocatedMemory();
    void* block = VELTO_MALLOC(kMemDefault, 100);
    EXPECT_EQ(nullptr, VELTO_REALLOC(kMemDefault, block, 0));
    EXPECT_EQ(baseline, manager.GetTotalAllocatedMemory());
}

TEST(MemoryManager, ShortMemoryStatsListEveryAllocator)
{
    MemoryManager& manager = GetMemoryManager();
    VeltoStr text = "before|";
    manager.PrintShortMemoryStats(text, kMemDefault);
    const std::string stats(text.c_str() + 7);
    ASSERT_EQ(0u, stats.find("Memory overview\n\n")) << stats;
    EXPECT_EQ(17u, stats.find("[ ALLOC_DEFAULT ] used: ")) << stats;
    size_t lines = 0;
    for (size_t at = 17; at < stats.size(); at = stats.find('\n', at) + 1)
    {
        const std::string line = stats.substr(at, stats.find('\n', at) - at);
        const std::string name = manager.GetAllocatorName(static_cast<int>(lines));
        EXPECT_EQ(0u, line.find("[ " + name + " ] used: ")) << line;
        EXPECT_NE(std::string::npos, line.find("B | peak: ")) << line;
        EXPECT_EQ(line.size() - 2, line.rfind("B ")) << "ends with 'B '" << line;
        ++lines;
    }
    EXPECT_EQ(static_cast<size_t>(manager.GetAllocatorCount()), lines);
}

TEST(MemoryManager, TotalsSumTheAllocatorsButNotTheFallback)
{
    MemoryManager& manager = GetMemoryManager();
    size_t allocated = 0;
    size_t reserved = 0;
    for (int i = 0; i < manager.GetAllocatorCount(); ++i)
    {
        allocated += manager.GetAllocatorAtIndex(i)->GetAllocatedMemorySize();
        reserved += manager.GetAllocatorAtIndex(i)->GetReservedMemorySize();
    }
    EXPECT_EQ(allocated, manager.GetTotalAllocatedMemory());
    EXPECT_EQ(reserved, manager.GetTotalReservedMemory());
    EXPECT_EQ(reserved - allocated, manager.GetTotalUnusedReservedMemory());
    EXPECT_EQ(manager.GetAllocator(kMemProfiler)->GetAllocatedMemorySize(), manager.GetTotalProfilerMemory());
    EXPECT_EQ(0u, manager.GetAllocatedMemory(kMemDefault)) << "no per-label statistics";
}

TEST(MemoryManager, CustomAllocatorsTakeLabelsFromTheFreeChain)
{
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* a = manager.GetAllocator(kMemBaseObject);
    BaseAllocator* b = manager.GetAllocator(kMemTexture);
    const MemLabelIdentifier first = manager.AddCustomAllocator(a);
    const MemLabelIdentifier second = manager.AddCustomAllocator(b);
    EXPECT_EQ(kMemFirstCustomLabel, first);
    EXPECT_EQ(kMemFirstCustomLabel + 1, second);
    EXPECT_EQ(a, manager.GetAllocator(first));
    EXPECT_EQ(b, manager.GetCustomAllocator(second));

    manager.RemoveCustomAllocator(first);
    EXPECT_EQ(nullptr, manager.GetAllocator(first));
    EXPECT_EQ(first, manager.AddCustomAllocator(b)) << "the freed slot is reused first";
    manager.RemoveCustomAllocator(first);
    manager.RemoveCustomAllocator(second);
    EXPECT_EQ(second, manager.AddCustomAllocator(a)) << "the last slot freed is the head of the chain";
    EXPECT_EQ(first, manager.AddCustomAllocator(a));
    manager.RemoveCustomAllocator(first);
    manager.RemoveCustomAllocator(second);
}

// Built-in regular labels are routed by the label map alone; the temporary family and custom labels
// are not. Each label at the edges of those ranges is allocated, owned by its allocator and freed
// under its label, and a custom label whose slot was freed serves nothing.
TEST(MemoryManager, AllocationsAtTheEdgesOfTheLabelRangesReachTheirAllocator)
{
    MemoryManager& manager = GetMemoryManager();
    const MemLabelIdentifier custom = manager.AddCustomAllocator(manager.GetAllocator(kMemBaseObject));
    EXPECT_GE(custom, kMemFirstCustomLabel);
    struct Case
    {
        MemLabelIdentifier label;
        const char* owner;
    };
    const Case cases[] = {
        { kMemTempJobAlloc, "ALLOC_TEMP_JOB" },
        { kMemTempOverflow, "ALLOC_DEFAULT" },
        { kMemRegularLabels, "ALLOC_DEFAULT" },
        { kMemDefault, "ALLOC_DEFAULT" },
        { kMemBaseObject, "ALLOC_GAMEOBJECT" },
        { kMemEditorMetric, "ALLOC_DEFAULT" },
        { custom, "ALLOC_GAMEOBJECT" },
    };
    for (const Entry& entry : kEntries)
    {
        for (const Case& c : cases)
        {
            const size_t baseline = manager.GetTotalAllocatedMemory();
            void* block = entry.allocate(0, 32, c.label, kAllocateOptionNone, __FILE__, __LINE__);
            if (block == nullptr)
            {
                ADD_FAILURE() << entry.name << ": no block under label " << c.label;
                continue;
            }
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 32) << entry.name << ", label " << c.label;
            EXPECT_EQ(c.owner, OwnerName(block)) << entry.name << ", label " << c.label;
            entry.release(block, c.label);
            EXPECT_EQ(baseline, manager.GetTotalAllocatedMemory()) << entry.name << ", label " << c.label;
        }
    }

    manager.RemoveCustomAllocator(custom);
    for (const Entry& entry : kEntries)
    {
        ConsoleCapture log;
        EXPECT_EQ(nullptr, entry.allocate(64, 16, custom, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        EXPECT_EQ("", log.Take()) << entry.name << ": failure allowed, no report";
    }
}

// The routed attempt serves only what its label's own allocator can, reports nothing, and leaves the
// rest (and every report) to the full entry.
TEST(MemoryManager, TheRoutedAttemptAnswersOnlyForItsLabelsOwnAllocator)
{
    MemoryManager& manager = GetMemoryManager();
    const MemLabelIdentifier custom = manager.AddCustomAllocator(manager.GetAllocator(kMemBaseObject));
    ConsoleCapture log;
    for (MemLabelIdentifier label : { kMemTempAlloc, kMemTempJobAlloc, kMemDefault, kMemBaseObject })
    {
        void* block = malloc_routed(48, 16, label);
        ASSERT_NE(nullptr, block) << label;
        EXPECT_TRUE(free_routed(block, label)) << label;
    }
    EXPECT_EQ(nullptr, malloc_routed(48, 16, kMemTempOverflow)) << "reached through the temporary labels only";
    EXPECT_EQ(nullptr, malloc_routed(48, 16, custom)) << "custom labels take the full entry";
    EXPECT_EQ(nullptr, malloc_routed(SIZE_MAX - 15, 16, kMemDefault)) << "too large: the full entry reports it";

    void* gameObject = VELTO_MALLOC(kMemBaseObject, 64);
    EXPECT_FALSE(free_routed(gameObject, kMemTempAlloc)) << "not the thread stack's";
    EXPECT_TRUE(manager.GetAllocator(kMemBaseObject)->Contains(gameObject)) << "a refused free changes nothing";
    EXPECT_TRUE(free_routed(nullptr, kMemDefault));
    EXPECT_EQ("", log.Take());
    VELTO_FREE(kMemTexture, gameObject);
    EXPECT_FALSE(manager.GetAllocator(kMemBaseObject)->Contains(gameObject)) << "the full entry finds its owner";
    manager.RemoveCustomAllocator(custom);
}

TEST(MemoryManager, OutOfMemoryReportNamesTheRequestAndReturnsNull)
{
    ConsoleCapture log;
    GetMemoryManager().OutOfMemoryError(12345, 32, kMemTexture, 77, "Here.cpp");
    const std::string output = log.Take();
    EXPECT_EQ(0u,
        output.find("Could not allocate memory: System out of memory!\n"
                    "Trying to allocate: 12345B with 32 alignment. MemoryLabel: Texture\n"
                    "Allocation happend at: Line:77 in Here.cpp\n"
                    "Memory overview\n\n"))
        << output;
}

TEST(MemoryManager, LabelledNewAndDeleteGoThroughTheLabel)
{
    struct Payload
    {
        int values[10];
    };
    Payload* payload = VELTO_NEW(Payload, kMemBaseObject);
    EXPECT_EQ("ALLOC_GAMEOBJECT", OwnerName(payload));
    VELTO_DELETE(payload, kMemBaseObject);
    EXPECT_EQ(nullptr, payload);

    std::vector<int>* plain = new std::vector<int>(100);
    EXPECT_EQ("ALLOC_DEFAULT", OwnerName(plain));
    EXPECT_EQ("ALLOC_DEFAULT", OwnerName(plain->data()));
    delete plain;
}

namespace
{
void* AllocateAndFreeUnderEveryKindOfLabel(void* userData)
{
    const std::atomic<bool>& stop = *static_cast<const std::atomic<bool>*>(userData);
    const MemLabelIdentifier labels[] = { kMemDefault, kMemTempAlloc, kMemTempJobAlloc, kMemBaseObject };
    while (!stop.load())
    {
        for (MemLabelIdentifier label : labels)
        {
            void* block = VELTO_MALLOC(label, 48);
            memset(block, 1, 48);
            VELTO_FREE(label, block);
        }
    }
    return nullptr;
}
} // namespace

// The totals and the per-allocator statistics are read on one thread while others allocate, each
// under its allocator's lock or on its own temporary stack; once they are done the totals are back
// where they started.
TEST(MemoryManager, StatisticsCanBeReadWhileOtherThreadsAllocate)
{
    constexpr int kThreads = 3;
    MemoryManager& manager = GetMemoryManager();
    const size_t allocatedBefore = manager.GetTotalAllocatedMemory();

    std::atomic<bool> stop(false);
    Thread threads[kThreads];
    for (Thread& thread : threads)
        thread.Run(AllocateAndFreeUnderEveryKindOfLabel, &stop);
    size_t readings = 0;
    for (int round = 0; round < 2000; ++round)
    {
        readings += manager.GetTotalAllocatedMemory() + manager.GetTotalReservedMemory();
        for (int i = 0; i < manager.GetAllocatorCount(); ++i)
            readings += manager.GetAllocatorAtIndex(i)->GetNumberOfAllocations()
                + manager.GetAllocatorAtIndex(i)->GetPeakAllocatedMemorySize()
                + manager.GetAllocatorAtIndex(i)->GetBookKeepingMemorySize();
    }
    stop = true;
    for (Thread& thread : threads)
        thread.WaitForExit(false);

    EXPECT_GT(readings, 0u);
    EXPECT_EQ(allocatedBefore, manager.GetTotalAllocatedMemory());
}
