#include "Runtime/Core/Allocator/TLSF/tlsf.h"

#include "Runtime/Core/Allocator/TLSF/tlsfCore.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdint>
#include <cstring>

// The layout, size classes, free lists and the hot paths live in tlsfCore.h; what is here is built on them.
namespace TlsfCore
{
// The layout the header is written for, in machine words: 8 bytes on the 64-bit player, 4 on the TV's
// 32-bit ARM. It is checked here, where the heap is built.
static_assert(sizeof(void*) == 8 || sizeof(void*) == 4, "the heap is laid out for 32- and 64-bit addresses");
static_assert(kAlignSize == sizeof(size_t), "granularity is one machine word");
static_assert(kAlignSize == sizeof(void*), "a free block's links are word-aligned");
static_assert(kSecondLevelCount <= 32, "second-level bitmaps are 32 bits wide");
static_assert(kFirstLevelCount <= 32, "the first-level bitmap is 32 bits wide");

static_assert(kBlockFreeBit == TlsfBlockWord::kFreeBit && kFlagBits == TlsfBlockWord::kFlagBits
        && kBlockStartOffset - offsetof(BlockHeader, size) == sizeof(size_t),
    "the header's inline reads see the size word and flags laid out here");
static_assert(kBlockHeaderOverhead == sizeof(void*) && kBlockStartOffset == 2 * sizeof(void*)
        && kBlockSizeMin == 3 * sizeof(void*),
    "one word of header, a three-word minimum block (24 bytes on x86-64)");
static_assert(kBlockSizeMin % kAlignSize == 0, "minimum block keeps the granularity");
static_assert(kSmallBlockSize / kSecondLevelCount == kAlignSize, "small classes step by the granularity");

static_assert(sizeof(Control) % kAlignSize == 0, "the first pool behind the control stays aligned");

namespace
{
// A block in use that shrank gives its tail back, merged with a free block behind it.
void TrimUsed(Control* control, BlockHeader* block, size_t size)
{
    if (!CanSplit(block, size))
        return;
    BlockHeader* remaining = Split(block, size);
    SetPreviousUsed(remaining);
    remaining = MergeNext(control, remaining);
    InsertBlock(control, remaining);
}

void InitializeControl(Control* control)
{
    control->nullBlock.nextFree = &control->nullBlock;
    control->nullBlock.previousFree = &control->nullBlock;
    control->firstLevelBitmap = 0;
    for (unsigned i = 0; i < kFirstLevelCount; ++i)
    {
        control->secondLevelBitmap[i] = 0;
        for (unsigned j = 0; j < kSecondLevelCount; ++j)
            control->blocks[i][j] = &control->nullBlock;
    }
}

bool PoolBytesInRange(size_t poolBytes)
{
    return poolBytes >= kBlockSizeMin && poolBytes <= kBlockSizeMax;
}

// Lays out one free block and the sentinel over memory already checked for size and alignment.
pool_t InitializePool(Control* control, void* memory, size_t poolBytes)
{
    BlockHeader* block = FirstBlockOfPool(memory);
    block->size = poolBytes;
    SetFree(block);
    SetPreviousUsed(block);
    InsertBlock(control, block);

    BlockHeader* sentinel = LinkNext(block);
    sentinel->size = 0;
    SetUsed(sentinel);
    SetPreviousFree(sentinel);
    return memory;
}

} // namespace
} // namespace TlsfCore

// --- Public interface ------------------------------------------------------------------------

size_t tlsf_align_size()
{
    return TlsfCore::kAlignSize;
}

size_t tlsf_block_size_min()
{
    return TlsfCore::kBlockSizeMin;
}

size_t tlsf_block_size_max()
{
    return TlsfCore::kBlockSizeMax;
}

size_t tlsf_overhead()
{
    return sizeof(TlsfCore::Control);
}

size_t tlsf_pool_overhead()
{
    return TlsfCore::kPoolOverhead;
}

size_t tlsf_alloc_overhead()
{
    return TlsfCore::kBlockHeaderOverhead;
}

tlsf_t tlsf_create(void* memory, size_t bytes)
{
    using namespace TlsfCore;
    const size_t minimum = sizeof(Control) + kPoolOverhead + kBlockSizeMin;
    const size_t maximum = sizeof(Control) + kPoolOverhead + kBlockSizeMax;
    if (memory == nullptr || (reinterpret_cast<uintptr_t>(memory) % kAlignSize) != 0)
    {
        printf_console("tlsf_create: Memory must be aligned to %u bytes.\n", unsigned(kAlignSize));
        return nullptr;
    }
    const size_t poolBytes = bytes < minimum ? 0 : AlignDown(bytes - sizeof(Control) - kPoolOverhead, kAlignSize);
    if (bytes < minimum || !PoolBytesInRange(poolBytes))
    {
        printf_console(
            "tlsf_create: Pool size must be between %u and %u bytes.\n", unsigned(minimum), unsigned(maximum));
        return nullptr;
    }
    Control* control = static_cast<Control*>(memory);
    InitializeControl(control);
    InitializePool(control, static_cast<char*>(memory) + sizeof(Control), poolBytes);
    return control;
}

void tlsf_destroy(tlsf_t) { }

pool_t tlsf_get_pool(tlsf_t tlsf)
{
    return static_cast<char*>(tlsf) + sizeof(TlsfCore::Control);
}

pool_t tlsf_add_pool(tlsf_t tlsf, void* memory, size_t bytes)
{
    using namespace TlsfCore;
    if (memory == nullptr || (reinterpret_cast<uintptr_t>(memory) % kAlignSize) != 0)
    {
        printf_console("tlsf_add_pool: Memory must be aligned to %u bytes.\n", unsigned(kAlignSize));
        return nullptr;
    }
    const size_t poolBytes = bytes < kPoolOverhead ? 0 : AlignDown(bytes - kPoolOverhead, kAlignSize);
    if (!PoolBytesInRange(poolBytes))
    {
        printf_console("tlsf_add_pool: Memory size must be between %u and %u bytes.\n",
            unsigned(kPoolOverhead + kBlockSizeMin), unsigned(kPoolOverhead + kBlockSizeMax));
        return nullptr;
    }
    return InitializePool(static_cast<Control*>(tlsf), memory, poolBytes);
}

void tlsf_remove_pool(tlsf_t tlsf, pool_t pool)
{
    using namespace TlsfCore;
    Control* control = static_cast<Control*>(tlsf);
    BlockHeader* block = FirstBlockOfPool(pool);
    if (!IsFree(block) || !IsLast(NextBlock(block)))
    {
        AssertString("tlsf_remove_pool: the pool still has blocks in use");
        return;
    }
    RemoveBlock(control, block);
}

void* tlsf_malloc(tlsf_t tlsf, size_t size)
{
    using namespace TlsfCore;
    Control* control = static_cast<Control*>(tlsf);
    const size_t adjusted = AdjustRequestSize(size, kAlignSize);
    BlockHeader* block = LocateFree(control, adjusted);
    return block != nullptr ? CarveFree(control, block, 0, adjusted) : nullptr;
}

void* tlsf_memalign(tlsf_t tlsf, size_t alignment, size_t size)
{
    return TlsfCore::Memalign(static_cast<TlsfCore::Control*>(tlsf), alignment, size);
}

void tlsf_free(tlsf_t tlsf, void* pointer)
{
    if (pointer == nullptr)
        return;
    if (tlsf_block_is_free(pointer))
    {
        AssertString("tlsf_free: block already freed");
        return;
    }
    TlsfCore::FreeUsed(static_cast<TlsfCore::Control*>(tlsf), pointer);
}

void* tlsf_realloc_align(tlsf_t tlsf, void* pointer, size_t alignment, size_t size)
{
    using namespace TlsfCore;
    Control* control = static_cast<Control*>(tlsf);
    if (pointer != nullptr && size == 0)
    {
        tlsf_free(tlsf, pointer);
        return nullptr;
    }
    if (pointer == nullptr)
        return tlsf_memalign(tlsf, alignment, size);
    if (!IsPowerOfTwo(alignment))
        return nullptr;

    BlockHeader* block = BlockFromPointer(pointer);
    BlockHeader* next = NextBlock(block);
    const size_t currentSize = BlockSize(block);
    const size_t combinedSize = currentSize + BlockSize(next) + kBlockHeaderOverhead;
    const size_t adjusted = AdjustRequestSize(size, kAlignSize);
    // Too large for any block: fail and keep the old one.
    if (!adjusted)
        return nullptr;

    const bool isAligned = (reinterpret_cast<uintptr_t>(pointer) & (alignment - 1)) == 0;
    const bool fitsInPlace = adjusted <= currentSize || (IsFree(next) && adjusted <= combinedSize);
    if (isAligned && fitsInPlace)
    {
        if (adjusted > currentSize)
        {
            MergeNext(control, block);
            MarkAsUsed(block);
        }
        TrimUsed(control, block, adjusted);
        return pointer;
    }

    void* moved = tlsf_memalign(tlsf, alignment, size);
    if (moved != nullptr)
    {
        memcpy(moved, pointer, currentSize < size ? currentSize : size);
        tlsf_free(tlsf, pointer);
    }
    return moved;
}

void* tlsf_realloc(tlsf_t tlsf, void* pointer, size_t size)
{
    return tlsf_realloc_align(tlsf, pointer, TlsfCore::kAlignSize, size);
}

void tlsf_walk_pool(pool_t pool, tlsf_walker walker, void* user)
{
    using namespace TlsfCore;
    BlockHeader* block = FirstBlockOfPool(pool);
    while (block != nullptr && !IsLast(block))
    {
        if (walker != nullptr)
            walker(PointerFromBlock(block), BlockSize(block), !IsFree(block), user);
        block = NextBlock(block);
    }
}

void tlsf_walk_heap(tlsf_t tlsf, tlsf_walker walker, void* user)
{
    tlsf_walk_pool(tlsf_get_pool(tlsf), walker, user);
}

int tlsf_check_heap(tlsf_t tlsf)
{
    using namespace TlsfCore;
    Control* control = static_cast<Control*>(tlsf);
    int failures = 0;
    auto expect = [&failures](bool condition) { failures += condition ? 0 : 1; };

    for (int i = 0; i < int(kFirstLevelCount); ++i)
    {
        for (int j = 0; j < int(kSecondLevelCount); ++j)
        {
            const bool firstLevelSet = (control->firstLevelBitmap & (1u << i)) != 0;
            const bool secondLevelSet = (control->secondLevelBitmap[i] & (1u << j)) != 0;
            const BlockHeader* block = control->blocks[i][j];

            if (!firstLevelSet)
                expect(!secondLevelSet);
            if (!secondLevelSet)
            {
                expect(block == &control->nullBlock);
                continue;
            }
            expect(firstLevelSet);
            expect(block != &control->nullBlock);

            for (int guard = 0; block != &control->nullBlock; block = block->nextFree)
            {
                expect(IsFree(block));
                // Free neighbours are always merged.
                expect(!IsPreviousFree(block));
                const BlockHeader* next = NextBlock(block);
                expect(!IsFree(next));
                expect(IsPreviousFree(next));
                expect(next->previousPhysical == block);
                expect(BlockSize(block) >= kBlockSizeMin);
                int blockFirstLevel, blockSecondLevel;
                MappingInsert(BlockSize(block), blockFirstLevel, blockSecondLevel);
                expect(blockFirstLevel == i && blockSecondLevel == j);
                // A broken list must not keep the check looping forever.
                if (++guard > (1 << 26))
                {
                    expect(false);
                    break;
                }
            }
        }
    }
    return failures;
}

int tlsf_check_pool(pool_t pool)
{
    using namespace TlsfCore;
    int failures = 0;
    auto expect = [&failures](bool condition) { failures += condition ? 0 : 1; };

    const BlockHeader* previous = nullptr;
    const BlockHeader* block = FirstBlockOfPool(pool);
    expect(!IsPreviousFree(block));
    for (;;)
    {
        if (previous != nullptr)
        {
            expect(IsPreviousFree(block) == IsFree(previous));
            expect(!(IsFree(block) && IsFree(previous)));
            if (IsPreviousFree(block))
                expect(block->previousPhysical == previous);
        }
        if (IsLast(block))
        {
            expect(!IsFree(block));
            break;
        }
        expect(BlockSize(block) % kAlignSize == 0);
        expect(BlockSize(block) >= kBlockSizeMin && BlockSize(block) <= kBlockSizeMax);
        previous = block;
        block = NextBlock(block);
    }
    return failures;
}
