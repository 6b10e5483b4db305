#include "Runtime/Core/Allocator/TLSF/tlsf.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Core/Allocator/FillPattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
struct WalkedBlock
{
    void* pointer;
    size_t size;
    bool used;
};

void CollectBlock(void* pointer, size_t size, int used, void* user)
{
    static_cast<std::vector<WalkedBlock>*>(user)->push_back({ pointer, size, used != 0 });
}

std::vector<WalkedBlock> WalkPool(pool_t pool)
{
    std::vector<WalkedBlock> blocks;
    tlsf_walk_pool(pool, &CollectBlock, &blocks);
    return blocks;
}

// The search rounds a request up to the next size class so that any listed block fits; the largest
// request sure to be served by a free block of `size` bytes is therefore its class boundary.
size_t LargestSureFit(size_t size)
{
    if (size < 256)
        return size;
    const int highBit = int(sizeof(size_t) * 8 - 1) - __builtin_clzl(size);
    return size & ~((size_t(1) << (highBit - 5)) - 1);
}

int CountFailures(tlsf_t tlsf)
{
    return tlsf_check_heap(tlsf) + tlsf_check_pool(tlsf_get_pool(tlsf));
}

class TLSF : public testing::Test
{
protected:
    static constexpr size_t kMemorySize = 64 * 1024;

    void SetUp() override
    {
        m_Memory.assign(kMemorySize / sizeof(uint64_t), 0);
        m_Tlsf = tlsf_create(m_Memory.data(), kMemorySize);
        ASSERT_NE(m_Tlsf, nullptr);
    }

    void TearDown() override { EXPECT_EQ(CountFailures(m_Tlsf), 0); }

    // The one free block of an empty pool.
    size_t WholePoolSize() const { return kMemorySize - tlsf_overhead() - tlsf_pool_overhead(); }

    std::vector<uint64_t> m_Memory;
    tlsf_t m_Tlsf = nullptr;
};

TEST(TLSFLayout, WordSizeConstants)
{
    EXPECT_EQ(tlsf_align_size(), sizeof(void*));
    EXPECT_EQ(tlsf_alloc_overhead(), sizeof(size_t));
    EXPECT_EQ(tlsf_block_size_min() % tlsf_align_size(), 0u);
    EXPECT_EQ(tlsf_block_size_max(), size_t(1) << 30);
    EXPECT_EQ(tlsf_overhead() % tlsf_align_size(), 0u);
}

TEST(TLSFCreate, RefusesMemoryOutsideTheSizeRange)
{
    alignas(16) static uint64_t memory[1024];
    const size_t minimum = tlsf_overhead() + tlsf_pool_overhead() + tlsf_block_size_min();
    const std::string expected = "tlsf_create: Pool size must be between " + std::to_string(minimum) + " and "
        + std::to_string(minimum - tlsf_block_size_min() + tlsf_block_size_max()) + " bytes.\n";

    // The checks run before the memory is touched, so an oversized range over a small buffer is safe.
    for (size_t bytes : { size_t(0), minimum - 1, tlsf_overhead() + tlsf_pool_overhead() + tlsf_block_size_max() + 8 })
    {
        ConsoleCapture console;
        EXPECT_EQ(tlsf_create(memory, bytes), nullptr) << bytes;
        EXPECT_EQ(console.Take(), expected) << bytes;
    }

    std::vector<uint64_t> smallest((minimum + 7) / 8);
    tlsf_t tlsf = tlsf_create(smallest.data(), minimum);
    ASSERT_NE(tlsf, nullptr);
    void* block = tlsf_malloc(tlsf, 1);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(tlsf_malloc(tlsf, 1), nullptr);
    tlsf_free(tlsf, block);
    EXPECT_EQ(CountFailures(tlsf), 0);
}

TEST_F(TLSF, NewHeapIsOneFreeBlockSpanningThePool)
{
    std::vector<WalkedBlock> blocks = WalkPool(tlsf_get_pool(m_Tlsf));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_FALSE(blocks[0].used);
    EXPECT_EQ(blocks[0].size, WholePoolSize());

    void* most = tlsf_malloc(m_Tlsf, LargestSureFit(WholePoolSize()));
    ASSERT_NE(most, nullptr);
    EXPECT_EQ(tlsf_malloc(m_Tlsf, LargestSureFit(WholePoolSize())), nullptr);
    tlsf_free(m_Tlsf, most);
}

TEST_F(TLSF, MallocRoundsUpToTheGranularityAndMinimum)
{
    struct Case
    {
        size_t request;
        size_t blockSize;
    };
    // The granularity is one machine word: 8 bytes here, 4 on the TV.
    const size_t word = tlsf_align_size();
    const Case cases[] = { { 0, tlsf_block_size_min() }, { 1, tlsf_block_size_min() }, { 24, 24 }, { 25, 24 + word },
        { 255, 256 }, { 1000, 1000 }, { 1001, 1000 + word } };
    for (const Case& c : cases)
    {
        void* block = tlsf_malloc(m_Tlsf, c.request);
        ASSERT_NE(block, nullptr) << c.request;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % tlsf_align_size(), 0u);
        EXPECT_EQ(tlsf_block_size(block), c.blockSize) << c.request;
        tlsf_free(m_Tlsf, block);
    }
    EXPECT_EQ(tlsf_malloc(m_Tlsf, tlsf_block_size_max() + 1), nullptr);
}

TEST_F(TLSF, MemalignHonoursEveryPowerOfTwo)
{
    std::vector<void*> blocks;
    for (size_t alignment : { 1, 8, 16, 32, 64, 128, 1024, 4096 })
    {
        for (size_t size : { 1, 40, 300 })
        {
            void* block = tlsf_memalign(m_Tlsf, alignment, size);
            ASSERT_NE(block, nullptr) << alignment << " " << size;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u) << alignment;
            EXPECT_GE(tlsf_block_size(block), size);
            Fill(block, size, uint8_t(alignment));
            blocks.push_back(block);
        }
        EXPECT_EQ(CountFailures(m_Tlsf), 0) << alignment;
    }
    EXPECT_EQ(tlsf_memalign(m_Tlsf, 24, 16), nullptr);
    for (void* block : blocks)
        tlsf_free(m_Tlsf, block);
    EXPECT_EQ(WalkPool(tlsf_get_pool(m_Tlsf)).size(), 1u);
}

// An aligned block cut from the middle of a free block leaves a free block in front (when the
// aligned pointer is not the free block's own, at least a block's worth: a smaller gap moves the
// pointer on) and a free block behind, every header between them in place: the pool walks as
// [first][gap][aligned][rest], the sizes add up to the pool, and freeing merges it back whole.
TEST_F(TLSF, AlignedBlockLeavesAFreeGapInFrontAndTheRestBehind)
{
    struct Case
    {
        size_t firstSize, alignment, size;
    };
    const Case cases[] = { { 24, 16, 100 }, { 32, 16, 100 }, { 40, 16, 16 }, { 24, 32, 64 }, { 48, 64, 1000 },
        { 24, 256, 40 }, { 200, 4096, 300 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.firstSize << " " << c.alignment << " " << c.size);
        void* first = tlsf_malloc(m_Tlsf, c.firstSize);
        ASSERT_NE(first, nullptr);
        char* freeStart = static_cast<char*>(first) + tlsf_block_size(first) + tlsf_alloc_overhead();
        void* aligned = tlsf_memalign(m_Tlsf, c.alignment, c.size);
        ASSERT_NE(aligned, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % c.alignment, 0u);
        const size_t word = tlsf_align_size();
        EXPECT_EQ(tlsf_block_size(aligned), std::max(tlsf_block_size_min(), (c.size + word - 1) & ~(word - 1)));

        const size_t gap = size_t(static_cast<char*>(aligned) - freeStart);
        const std::vector<WalkedBlock> blocks = WalkPool(tlsf_get_pool(m_Tlsf));
        const size_t gapBlocks = gap == 0 ? 0 : 1;
        ASSERT_EQ(blocks.size(), 3 + gapBlocks);
        EXPECT_TRUE(blocks[0].used);
        if (gap != 0)
        {
            EXPECT_GE(gap, tlsf_block_size_min() + tlsf_alloc_overhead());
            EXPECT_EQ(blocks[1].pointer, freeStart);
            EXPECT_FALSE(blocks[1].used);
            EXPECT_EQ(blocks[1].size, gap - tlsf_alloc_overhead());
        }
        EXPECT_EQ(blocks[1 + gapBlocks].pointer, aligned);
        EXPECT_TRUE(blocks[1 + gapBlocks].used);
        EXPECT_FALSE(blocks[2 + gapBlocks].used);
        size_t total = 0;
        for (const WalkedBlock& block : blocks)
            total += block.size + tlsf_alloc_overhead();
        EXPECT_EQ(total, WholePoolSize() + tlsf_alloc_overhead());
        EXPECT_EQ(CountFailures(m_Tlsf), 0);

        tlsf_free(m_Tlsf, aligned);
        tlsf_free(m_Tlsf, first);
        ASSERT_EQ(WalkPool(tlsf_get_pool(m_Tlsf)).size(), 1u);
    }
}

TEST_F(TLSF, FreedNeighboursMergeBackIntoOneBlockInAnyOrder)
{
    const int orders[][3] = { { 0, 1, 2 }, { 2, 1, 0 }, { 1, 0, 2 }, { 1, 2, 0 }, { 0, 2, 1 } };
    for (const auto& order : orders)
    {
        void* blocks[3] = { tlsf_malloc(m_Tlsf, 100), tlsf_malloc(m_Tlsf, 200), tlsf_malloc(m_Tlsf, 300) };
        for (int index : order)
        {
            tlsf_free(m_Tlsf, blocks[index]);
            EXPECT_EQ(CountFailures(m_Tlsf), 0);
        }
        std::vector<WalkedBlock> walked = WalkPool(tlsf_get_pool(m_Tlsf));
        ASSERT_EQ(walked.size(), 1u);
        EXPECT_EQ(walked[0].size, WholePoolSize());
    }
}

TEST_F(TLSF, ReallocAlignGrowsIntoAFreeNeighbourInPlace)
{
    char* block = static_cast<char*>(tlsf_memalign(m_Tlsf, 16, 64));
    void* neighbour = tlsf_malloc(m_Tlsf, 256);
    void* fence = tlsf_malloc(m_Tlsf, 64);
    Fill(block, 64, 3);
    tlsf_free(m_Tlsf, neighbour);

    // 64 + 256 + the header between them fit exactly.
    void* grown = tlsf_realloc_align(m_Tlsf, block, 16, 64 + 256 + tlsf_alloc_overhead());
    EXPECT_EQ(grown, block);
    EXPECT_TRUE(Holds(grown, 64, 3));
    EXPECT_EQ(tlsf_block_size(grown), 64 + 256 + tlsf_alloc_overhead());
    EXPECT_EQ(CountFailures(m_Tlsf), 0);

    tlsf_free(m_Tlsf, grown);
    tlsf_free(m_Tlsf, fence);
}

TEST_F(TLSF, ReallocAlignShrinksInPlaceAndFreesTheTail)
{
    void* block = tlsf_malloc(m_Tlsf, 1024);
    void* fence = tlsf_malloc(m_Tlsf, 64);
    Fill(block, 100, 9);

    // 100 bytes rounded up to the word granularity (104 here, 100 on the TV), at the alignment every
    // block has.
    const size_t kept = (100 + tlsf_align_size() - 1) & ~(tlsf_align_size() - 1);
    void* shrunk = tlsf_realloc_align(m_Tlsf, block, tlsf_align_size(), 100);
    EXPECT_EQ(shrunk, block);
    EXPECT_TRUE(Holds(shrunk, 100, 9));
    EXPECT_EQ(tlsf_block_size(shrunk), kept);
    std::vector<WalkedBlock> walked = WalkPool(tlsf_get_pool(m_Tlsf));
    ASSERT_GE(walked.size(), 2u);
    EXPECT_FALSE(walked[1].used);
    EXPECT_EQ(walked[1].size, 1024 - kept - tlsf_alloc_overhead());

    // Too little left over for a block of its own: the block keeps its size.
    void* almost = tlsf_realloc_align(m_Tlsf, shrunk, tlsf_align_size(), kept - tlsf_align_size());
    EXPECT_EQ(almost, shrunk);
    EXPECT_EQ(tlsf_block_size(almost), kept);

    tlsf_free(m_Tlsf, almost);
    tlsf_free(m_Tlsf, fence);
}

TEST_F(TLSF, ReallocAlignMovesWhenPointerLacksTheAlignment)
{
    // Find a block that is 8- but not 64-aligned, with room to grow in place.
    void* spacer = nullptr;
    void* block = tlsf_malloc(m_Tlsf, 64);
    if (reinterpret_cast<uintptr_t>(block) % 64 == 0)
    {
        spacer = block;
        block = tlsf_malloc(m_Tlsf, 64);
    }
    ASSERT_NE(reinterpret_cast<uintptr_t>(block) % 64, 0u);
    Fill(block, 64, 5);

    void* moved = tlsf_realloc_align(m_Tlsf, block, 64, 32);
    EXPECT_NE(moved, block);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % 64, 0u);
    EXPECT_TRUE(Holds(moved, 32, 5));
    tlsf_free(m_Tlsf, moved);
    tlsf_free(m_Tlsf, spacer);
}

TEST_F(TLSF, ReallocAlignMovesPastAUsedNeighbourAndKeepsContents)
{
    void* block = tlsf_malloc(m_Tlsf, 64);
    void* neighbour = tlsf_malloc(m_Tlsf, 64);
    Fill(block, 64, 11);

    void* moved = tlsf_realloc_align(m_Tlsf, block, 8, 4000);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, block);
    EXPECT_TRUE(Holds(moved, 64, 11));
    tlsf_free(m_Tlsf, moved);
    tlsf_free(m_Tlsf, neighbour);
}

TEST_F(TLSF, ReallocAlignFailureKeepsTheOldBlock)
{
    void* block = tlsf_malloc(m_Tlsf, 64);
    Fill(block, 64, 13);
    for (size_t size : { kMemorySize, tlsf_block_size_max() + 1, ~size_t(0) })
    {
        EXPECT_EQ(tlsf_realloc_align(m_Tlsf, block, 8, size), nullptr) << size;
        EXPECT_TRUE(Holds(block, 64, 13));
        EXPECT_EQ(tlsf_block_size(block), 64u);
    }
    tlsf_free(m_Tlsf, block);
}

TEST_F(TLSF, ReallocAlignOfNullAllocatesAndOfSizeZeroFrees)
{
    void* block = tlsf_realloc_align(m_Tlsf, nullptr, 32, 50);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u);
    EXPECT_EQ(tlsf_realloc_align(m_Tlsf, block, 32, 0), nullptr);
    EXPECT_EQ(WalkPool(tlsf_get_pool(m_Tlsf)).size(), 1u);
}

TEST_F(TLSF, AddedPoolServesWhenTheFirstIsFullAndCanBeRemovedOnceEmpty)
{
    std::vector<uint64_t> extra(16 * 1024 / sizeof(uint64_t));
    pool_t pool = tlsf_add_pool(m_Tlsf, extra.data(), extra.size() * sizeof(uint64_t));
    ASSERT_NE(pool, nullptr);

    void* first = tlsf_malloc(m_Tlsf, LargestSureFit(WholePoolSize()));
    ASSERT_NE(first, nullptr);
    // More than the first pool can have left over.
    void* second = tlsf_malloc(m_Tlsf, 4000);
    ASSERT_NE(second, nullptr);
    const char* extraStart = reinterpret_cast<const char*>(extra.data());
    EXPECT_TRUE(second >= extraStart && second < extraStart + extra.size() * sizeof(uint64_t));
    EXPECT_EQ(tlsf_check_pool(pool), 0);

    tlsf_free(m_Tlsf, second);
    tlsf_remove_pool(m_Tlsf, pool);
    EXPECT_EQ(tlsf_check_heap(m_Tlsf), 0);
    EXPECT_EQ(tlsf_malloc(m_Tlsf, 4000), nullptr);
    tlsf_free(m_Tlsf, first);

    ConsoleCapture console;
    EXPECT_EQ(tlsf_add_pool(m_Tlsf, extra.data(), 8), nullptr);
    EXPECT_NE(console.Take().find("tlsf_add_pool"), std::string::npos);
}

TEST_F(TLSF, ChecksCountAFlagDamagedByAnOverrun)
{
    char* block = static_cast<char*>(tlsf_malloc(m_Tlsf, 64));
    void* fence = tlsf_malloc(m_Tlsf, 64);
    tlsf_free(m_Tlsf, fence); // the free space behind `block` is now one block
    ASSERT_EQ(CountFailures(m_Tlsf), 0);

    // One word past the end of `block` is the size word of the free block behind it.
    size_t word;
    memcpy(&word, block + tlsf_block_size(block), sizeof(word));
    const size_t damaged = word ^ 1;
    memcpy(block + tlsf_block_size(block), &damaged, sizeof(word));
    EXPECT_GT(tlsf_check_heap(m_Tlsf), 0);
    EXPECT_GT(tlsf_check_pool(tlsf_get_pool(m_Tlsf)), 0);

    memcpy(block + tlsf_block_size(block), &word, sizeof(word));
    tlsf_free(m_Tlsf, block);
}

TEST_F(TLSF, RandomBatchesKeepTheHeapSoundAndContentsIntact)
{
    struct Live
    {
        void* pointer;
        size_t size;
        uint8_t seed;
    };
    std::mt19937 random(1234);
    std::vector<Live> live;
    const size_t alignments[] = { 8, 16, 32, 64 };

    for (int batch = 0; batch < 200; ++batch)
    {
        for (int step = 0; step < 50; ++step)
        {
            const unsigned action = random() % 3;
            const size_t size = 1 + random() % (random() % 4 == 0 ? 4096 : 128);
            const size_t alignment = alignments[random() % 4];
            if (action == 0 || live.empty())
            {
                void* pointer = tlsf_memalign(m_Tlsf, alignment, size);
                if (pointer == nullptr)
                    continue;
                ASSERT_EQ(reinterpret_cast<uintptr_t>(pointer) % alignment, 0u);
                const uint8_t seed = uint8_t(random());
                Fill(pointer, size, seed);
                live.push_back({ pointer, size, seed });
            }
            else if (action == 1)
            {
                const size_t index = random() % live.size();
                ASSERT_TRUE(Holds(live[index].pointer, live[index].size, live[index].seed));
                tlsf_free(m_Tlsf, live[index].pointer);
                live[index] = live.back();
                live.pop_back();
            }
            else
            {
                Live& entry = live[random() % live.size()];
                void* pointer = tlsf_realloc_align(m_Tlsf, entry.pointer, alignment, size);
                if (pointer == nullptr)
                {
                    ASSERT_TRUE(Holds(entry.pointer, entry.size, entry.seed));
                    continue;
                }
                ASSERT_EQ(reinterpret_cast<uintptr_t>(pointer) % alignment, 0u);
                ASSERT_TRUE(Holds(pointer, std::min(size, entry.size), entry.seed));
                entry.pointer = pointer;
                entry.size = size;
                Fill(pointer, size, entry.seed);
            }
        }
        ASSERT_EQ(CountFailures(m_Tlsf), 0) << "batch " << batch;
    }

    for (const Live& entry : live)
        tlsf_free(m_Tlsf, entry.pointer);
    EXPECT_EQ(WalkPool(tlsf_get_pool(m_Tlsf)).size(), 1u);
}

} // namespace
