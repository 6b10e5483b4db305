#include "Runtime/Core/Allocator/TLSF/tlsf.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdint>
#include <cstring>

namespace
{
// Block sizes are split into first-level classes by their highest set bit, and each class into
// kSecondLevelCount equal ranges. Sizes below kSmallBlockSize share first-level class 0, split linearly.
constexpr size_t kAlignSizeLog2 = 3;
constexpr size_t kAlignSize = size_t(1) << kAlignSizeLog2;
constexpr unsigned kSecondLevelCountLog2 = 5;
constexpr unsigned kSecondLevelCount = 1u << kSecondLevelCountLog2;
constexpr unsigned kFirstLevelMax = 30;
constexpr unsigned kFirstLevelShift = kSecondLevelCountLog2 + kAlignSizeLog2;
constexpr size_t kSmallBlockSize = size_t(1) << kFirstLevelShift;
// Class 0 holds the small sizes; the last class starts at exactly the largest block size.
constexpr unsigned kFirstLevelCount = kFirstLevelMax - kFirstLevelShift + 2;

static_assert(sizeof(void*) == 8, "the heap's constants are laid out for a 64-bit address space");
static_assert(kAlignSize == sizeof(size_t), "granularity is one machine word");
static_assert(kAlignSize == sizeof(void*), "a free block's links are word-aligned");
static_assert(kSecondLevelCount <= 32, "second-level bitmaps are 32 bits wide");
static_assert(kFirstLevelCount <= 32, "the first-level bitmap is 32 bits wide");

// Physical layout: a block's size word is its header; the word in front of it (the last word of the
// previous block's payload) points to the previous block and is valid only while that block is free.
// The free-list links live in the payload of free blocks.
struct BlockHeader
{
    BlockHeader* previousPhysical;
    size_t size; // payload bytes, with the two flag bits below
    BlockHeader* nextFree;
    BlockHeader* previousFree;
};

constexpr size_t kBlockFreeBit = 1;
constexpr size_t kPreviousFreeBit = 2;
constexpr size_t kFlagBits = kBlockFreeBit | kPreviousFreeBit;

// Only the size word is spent per block in use.
constexpr size_t kBlockHeaderOverhead = sizeof(size_t);
constexpr size_t kBlockStartOffset = offsetof(BlockHeader, size) + sizeof(size_t);
// A free block must hold its two links and the next block's back pointer.
constexpr size_t kBlockSizeMin = sizeof(BlockHeader) - sizeof(BlockHeader*);
constexpr size_t kBlockSizeMax = size_t(1) << kFirstLevelMax;
// The last block of a pool is a zero-sized sentinel that is never free.
constexpr size_t kPoolOverhead = 2 * kBlockHeaderOverhead;

static_assert(kBlockFreeBit == TlsfBlockWord::kFreeBit && kFlagBits == TlsfBlockWord::kFlagBits
        && kBlockStartOffset - offsetof(BlockHeader, size) == sizeof(size_t),
    "the header's inline reads see the size word and flags laid out here");
static_assert(kBlockHeaderOverhead == 8 && kBlockStartOffset == 16 && kBlockSizeMin == 24,
    "one word of header, a 24-byte minimum block on x86-64");
static_assert(kBlockSizeMin % kAlignSize == 0, "minimum block keeps the granularity");
static_assert(kSmallBlockSize / kSecondLevelCount == kAlignSize, "small classes step by the granularity");

struct Control
{
    // Empty lists point here rather than at null, which keeps insert and remove free of branches.
    BlockHeader nullBlock;
    uint32_t firstLevelBitmap;
    uint32_t secondLevelBitmap[kFirstLevelCount];
    BlockHeader* blocks[kFirstLevelCount][kSecondLevelCount];
};

static_assert(sizeof(Control) % kAlignSize == 0, "the first pool behind the control stays aligned");

inline int FindFirstSet(uint32_t word)
{
    return word ? __builtin_ctz(word) : -1;
}

inline int FindLastSet(size_t word)
{
    return word ? int(sizeof(size_t) * 8 - 1) - __builtin_clzl(word) : -1;
}

inline size_t AlignUp(size_t value, size_t alignment)
{
    return (value + (alignment - 1)) & ~(alignment - 1);
}

inline size_t AlignDown(size_t value, size_t alignment)
{
    return value - (value & (alignment - 1));
}

inline char* AlignPointer(char* pointer, size_t alignment)
{
    return reinterpret_cast<char*>(AlignUp(reinterpret_cast<uintptr_t>(pointer), alignment));
}

inline bool IsPowerOfTwo(size_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// --- Block helpers ---------------------------------------------------------------------------

inline size_t BlockSize(const BlockHeader* block)
{
    return block->size & ~kFlagBits;
}

inline void SetBlockSize(BlockHeader* block, size_t size)
{
    block->size = size | (block->size & kFlagBits);
}

inline bool IsLast(const BlockHeader* block)
{
    return BlockSize(block) == 0;
}

inline bool IsFree(const BlockHeader* block)
{
    return (block->size & kBlockFreeBit) != 0;
}

inline void SetFree(BlockHeader* block)
{
    block->size |= kBlockFreeBit;
}

inline void SetUsed(BlockHeader* block)
{
    block->size &= ~kBlockFreeBit;
}

inline bool IsPreviousFree(const BlockHeader* block)
{
    return (block->size & kPreviousFreeBit) != 0;
}

inline void SetPreviousFree(BlockHeader* block)
{
    block->size |= kPreviousFreeBit;
}

inline void SetPreviousUsed(BlockHeader* block)
{
    block->size &= ~kPreviousFreeBit;
}

inline BlockHeader* BlockFromPointer(const void* pointer)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(pointer)) - kBlockStartOffset);
}

inline void* PointerFromBlock(const BlockHeader* block)
{
    return const_cast<char*>(reinterpret_cast<const char*>(block)) + kBlockStartOffset;
}

inline BlockHeader* OffsetToBlock(const void* pointer, ptrdiff_t offset)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(pointer)) + offset);
}

inline BlockHeader* NextBlock(const BlockHeader* block)
{
    return OffsetToBlock(PointerFromBlock(block), ptrdiff_t(BlockSize(block) - kBlockHeaderOverhead));
}

// The next block learns where this one starts; needed whenever this block becomes free or changes size.
inline BlockHeader* LinkNext(BlockHeader* block)
{
    BlockHeader* next = NextBlock(block);
    next->previousPhysical = block;
    return next;
}

inline void MarkAsFree(BlockHeader* block)
{
    BlockHeader* next = LinkNext(block);
    SetPreviousFree(next);
    SetFree(block);
}

inline void MarkAsUsed(BlockHeader* block)
{
    BlockHeader* next = NextBlock(block);
    SetPreviousUsed(next);
    SetUsed(block);
}

inline BlockHeader* FirstBlockOfPool(pool_t pool)
{
    // The first block's back pointer would lie before the pool; it is never read because the first
    // block's previous-free flag stays clear.
    return OffsetToBlock(pool, -ptrdiff_t(kBlockHeaderOverhead));
}

// --- Size classes ----------------------------------------------------------------------------

// Zero when the request can never be satisfied.
inline size_t AdjustRequestSize(size_t size, size_t alignment)
{
    if (size > kBlockSizeMax)
        return 0;
    size_t aligned = AlignUp(size, alignment);
    if (aligned > kBlockSizeMax)
        return 0;
    return aligned < kBlockSizeMin ? kBlockSizeMin : aligned;
}

inline void MappingInsert(size_t size, int& firstLevel, int& secondLevel)
{
    if (size < kSmallBlockSize)
    {
        firstLevel = 0;
        secondLevel = int(size / (kSmallBlockSize / kSecondLevelCount));
        return;
    }
    int highBit = FindLastSet(size);
    secondLevel = int(size >> (highBit - int(kSecondLevelCountLog2))) ^ int(kSecondLevelCount);
    firstLevel = highBit - int(kFirstLevelShift - 1);
}

// Rounds the size up to the next class boundary so that every block of the class found is big enough.
inline void MappingSearch(size_t size, int& firstLevel, int& secondLevel)
{
    if (size >= kSmallBlockSize)
        size += (size_t(1) << (FindLastSet(size) - int(kSecondLevelCountLog2))) - 1;
    MappingInsert(size, firstLevel, secondLevel);
}

// --- Free lists ------------------------------------------------------------------------------

BlockHeader* SearchSuitableBlock(Control* control, int& firstLevel, int& secondLevel)
{
    uint32_t secondLevelMap = control->secondLevelBitmap[firstLevel] & (~0u << secondLevel);
    if (!secondLevelMap)
    {
        uint32_t firstLevelMap = firstLevel + 1 < 32 ? control->firstLevelBitmap & (~0u << (firstLevel + 1)) : 0;
        if (!firstLevelMap)
            return nullptr;
        firstLevel = FindFirstSet(firstLevelMap);
        secondLevelMap = control->secondLevelBitmap[firstLevel];
    }
    secondLevel = FindFirstSet(secondLevelMap);
    return control->blocks[firstLevel][secondLevel];
}

void RemoveFreeBlock(Control* control, BlockHeader* block, int firstLevel, int secondLevel)
{
    BlockHeader* previous = block->previousFree;
    BlockHeader* next = block->nextFree;
    next->previousFree = previous;
    previous->nextFree = next;

    if (control->blocks[firstLevel][secondLevel] == block)
    {
        control->blocks[firstLevel][secondLevel] = next;
        if (next == &control->nullBlock)
        {
            control->secondLevelBitmap[firstLevel] &= ~(1u << secondLevel);
            if (!control->secondLevelBitmap[firstLevel])
                control->firstLevelBitmap &= ~(1u << firstLevel);
        }
    }
}

void InsertFreeBlock(Control* control, BlockHeader* block, int firstLevel, int secondLevel)
{
    BlockHeader* current = control->blocks[firstLevel][secondLevel];
    block->nextFree = current;
    block->previousFree = &control->nullBlock;
    current->previousFree = block;
    control->blocks[firstLevel][secondLevel] = block;
    control->firstLevelBitmap |= 1u << firstLevel;
    control->secondLevelBitmap[firstLevel] |= 1u << secondLevel;
}

void RemoveBlock(Control* control, BlockHeader* block)
{
    int firstLevel, secondLevel;
    MappingInsert(BlockSize(block), firstLevel, secondLevel);
    RemoveFreeBlock(control, block, firstLevel, secondLevel);
}

void InsertBlock(Control* control, BlockHeader* block)
{
    int firstLevel, secondLevel;
    MappingInsert(BlockSize(block), firstLevel, secondLevel);
    InsertFreeBlock(control, block, firstLevel, secondLevel);
}

// --- Split and merge -------------------------------------------------------------------------

inline bool CanSplit(const BlockHeader* block, size_t size)
{
    return BlockSize(block) >= sizeof(BlockHeader) + size;
}

// Cuts the block to size; the tail becomes a new free block (not yet listed).
BlockHeader* Split(BlockHeader* block, size_t size)
{
    BlockHeader* remaining = OffsetToBlock(PointerFromBlock(block), ptrdiff_t(size - kBlockHeaderOverhead));
    const size_t remainingSize = BlockSize(block) - (size + kBlockHeaderOverhead);
    remaining->size = remainingSize;
    SetBlockSize(block, size);
    MarkAsFree(remaining);
    return remaining;
}

// The block behind previous joins it; previous keeps its flags.
BlockHeader* Absorb(BlockHeader* previous, BlockHeader* block)
{
    previous->size += BlockSize(block) + kBlockHeaderOverhead;
    LinkNext(previous);
    return previous;
}

BlockHeader* MergePrevious(Control* control, BlockHeader* block)
{
    if (!IsPreviousFree(block))
        return block;
    BlockHeader* previous = block->previousPhysical;
    RemoveBlock(control, previous);
    return Absorb(previous, block);
}

BlockHeader* MergeNext(Control* control, BlockHeader* block)
{
    BlockHeader* next = NextBlock(block);
    if (!IsFree(next))
        return block;
    RemoveBlock(control, next);
    return Absorb(block, next);
}

// A free block about to be handed out gives its unneeded tail back to the lists.
void TrimFree(Control* control, BlockHeader* block, size_t size)
{
    if (!CanSplit(block, size))
        return;
    BlockHeader* remaining = Split(block, size);
    LinkNext(block);
    SetPreviousFree(remaining);
    InsertBlock(control, remaining);
}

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

// Gives the first `size` bytes of a free block back to the lists and returns the rest.
BlockHeader* TrimFreeLeading(Control* control, BlockHeader* block, size_t size)
{
    if (!CanSplit(block, size))
        return block;
    BlockHeader* remaining = Split(block, size - kBlockHeaderOverhead);
    SetPreviousFree(remaining);
    LinkNext(block);
    InsertBlock(control, block);
    return remaining;
}

BlockHeader* LocateFree(Control* control, size_t size)
{
    if (!size)
        return nullptr;
    int firstLevel, secondLevel;
    MappingSearch(size, firstLevel, secondLevel);
    // Sizes near the maximum round past the last class.
    if (firstLevel >= int(kFirstLevelCount))
        return nullptr;
    BlockHeader* block = SearchSuitableBlock(control, firstLevel, secondLevel);
    if (block == nullptr || block == &control->nullBlock)
        return nullptr;
    RemoveFreeBlock(control, block, firstLevel, secondLevel);
    return block;
}

void* PrepareUsed(Control* control, BlockHeader* block, size_t size)
{
    if (block == nullptr)
        return nullptr;
    TrimFree(control, block, size);
    MarkAsUsed(block);
    return PointerFromBlock(block);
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

// --- Public interface ------------------------------------------------------------------------

size_t tlsf_align_size()
{
    return kAlignSize;
}

size_t tlsf_block_size_min()
{
    return kBlockSizeMin;
}

size_t tlsf_block_size_max()
{
    return kBlockSizeMax;
}

size_t tlsf_overhead()
{
    return sizeof(Control);
}

size_t tlsf_pool_overhead()
{
    return kPoolOverhead;
}

size_t tlsf_alloc_overhead()
{
    return kBlockHeaderOverhead;
}

tlsf_t tlsf_create(void* memory, size_t bytes)
{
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
    return static_cast<char*>(tlsf) + sizeof(Control);
}

pool_t tlsf_add_pool(tlsf_t tlsf, void* memory, size_t bytes)
{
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
    Control* control = static_cast<Control*>(tlsf);
    const size_t adjusted = AdjustRequestSize(size, kAlignSize);
    return PrepareUsed(control, LocateFree(control, adjusted), adjusted);
}

void* tlsf_memalign(tlsf_t tlsf, size_t alignment, size_t size)
{
    Control* control = static_cast<Control*>(tlsf);
    if (!IsPowerOfTwo(alignment))
        return nullptr;
    const size_t adjusted = AdjustRequestSize(size, kAlignSize);
    if (!adjusted)
        return nullptr;

    // Over-allocate so that a gap in front of the aligned pointer can always be split off as a free
    // block of its own (a gap smaller than a block cannot stand alone).
    const size_t gapMinimum = sizeof(BlockHeader);
    const size_t withGap = AdjustRequestSize(adjusted + alignment + gapMinimum, alignment);
    const size_t searchSize = alignment <= kAlignSize ? adjusted : withGap;
    if (!searchSize)
        return nullptr;

    BlockHeader* block = LocateFree(control, searchSize);
    if (block == nullptr)
        return nullptr;

    char* pointer = static_cast<char*>(PointerFromBlock(block));
    char* aligned = AlignPointer(pointer, alignment);
    size_t gap = size_t(aligned - pointer);
    if (gap && gap < gapMinimum)
    {
        const size_t shortfall = gapMinimum - gap;
        const size_t offset = shortfall > alignment ? shortfall : alignment;
        aligned = AlignPointer(aligned + offset, alignment);
        gap = size_t(aligned - pointer);
    }
    if (gap)
        block = TrimFreeLeading(control, block, gap);
    return PrepareUsed(control, block, adjusted);
}

void tlsf_free(tlsf_t tlsf, void* pointer)
{
    if (pointer == nullptr)
        return;
    Control* control = static_cast<Control*>(tlsf);
    BlockHeader* block = BlockFromPointer(pointer);
    if (IsFree(block))
    {
        AssertString("tlsf_free: block already freed");
        return;
    }
    MarkAsFree(block);
    block = MergePrevious(control, block);
    block = MergeNext(control, block);
    InsertBlock(control, block);
}

void* tlsf_realloc_align(tlsf_t tlsf, void* pointer, size_t alignment, size_t size)
{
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
    return tlsf_realloc_align(tlsf, pointer, kAlignSize, size);
}

void tlsf_walk_pool(pool_t pool, tlsf_walker walker, void* user)
{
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
