#pragma once

// The block allocator's layout, size classes, free lists and its allocation and free paths, inline.
// tlsf.cpp builds the public interface (tlsf.h) on them; the pooled heap calls the two hot paths
// directly, so that a request is one function rather than a chain of calls, each saving and
// restoring registers, and skips the checks it has already made.

#include "Runtime/Core/Allocator/TLSF/tlsf.h"

#include <cstddef>
#include <cstdint>

#define TLSF_INLINE inline __attribute__((always_inline))

namespace TlsfCore
{
// Block sizes are split into first-level classes by their highest set bit, and each class into
// kSecondLevelCount equal ranges. Sizes below kSmallBlockSize share first-level class 0, split linearly.
// The granularity is one machine word: 8 bytes on the 64-bit player, 4 on the TV's 32-bit ARM.
constexpr size_t kAlignSizeLog2 = sizeof(void*) == 8 ? 3 : 2;
constexpr size_t kAlignSize = size_t(1) << kAlignSizeLog2;
constexpr unsigned kSecondLevelCountLog2 = 5;
constexpr unsigned kSecondLevelCount = 1u << kSecondLevelCountLog2;
constexpr unsigned kFirstLevelMax = 30;
constexpr unsigned kFirstLevelShift = kSecondLevelCountLog2 + kAlignSizeLog2;
constexpr size_t kSmallBlockSize = size_t(1) << kFirstLevelShift;
// Class 0 holds the small sizes; the last class starts at exactly the largest block size.
constexpr unsigned kFirstLevelCount = kFirstLevelMax - kFirstLevelShift + 2;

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

struct Control
{
    // Empty lists point here rather than at null, which keeps insert and remove free of branches.
    BlockHeader nullBlock;
    uint32_t firstLevelBitmap;
    uint32_t secondLevelBitmap[kFirstLevelCount];
    BlockHeader* blocks[kFirstLevelCount][kSecondLevelCount];
};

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

TLSF_INLINE void MappingInsert(size_t size, int& firstLevel, int& secondLevel)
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
TLSF_INLINE void MappingSearch(size_t size, int& firstLevel, int& secondLevel)
{
    if (size >= kSmallBlockSize)
        size += (size_t(1) << (FindLastSet(size) - int(kSecondLevelCountLog2))) - 1;
    MappingInsert(size, firstLevel, secondLevel);
}

// --- Free lists ------------------------------------------------------------------------------

TLSF_INLINE BlockHeader* SearchSuitableBlock(Control* control, int& firstLevel, int& secondLevel)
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

TLSF_INLINE void RemoveFreeBlock(Control* control, BlockHeader* block, int firstLevel, int secondLevel)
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

TLSF_INLINE void InsertFreeBlock(Control* control, BlockHeader* block, int firstLevel, int secondLevel)
{
    BlockHeader* current = control->blocks[firstLevel][secondLevel];
    block->nextFree = current;
    block->previousFree = &control->nullBlock;
    current->previousFree = block;
    control->blocks[firstLevel][secondLevel] = block;
    control->firstLevelBitmap |= 1u << firstLevel;
    control->secondLevelBitmap[firstLevel] |= 1u << secondLevel;
}

TLSF_INLINE void RemoveBlock(Control* control, BlockHeader* block)
{
    int firstLevel, secondLevel;
    MappingInsert(BlockSize(block), firstLevel, secondLevel);
    RemoveFreeBlock(control, block, firstLevel, secondLevel);
}

TLSF_INLINE void InsertBlock(Control* control, BlockHeader* block)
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
TLSF_INLINE BlockHeader* Split(BlockHeader* block, size_t size)
{
    BlockHeader* remaining = OffsetToBlock(PointerFromBlock(block), ptrdiff_t(size - kBlockHeaderOverhead));
    const size_t remainingSize = BlockSize(block) - (size + kBlockHeaderOverhead);
    remaining->size = remainingSize;
    SetBlockSize(block, size);
    MarkAsFree(remaining);
    return remaining;
}

// The block behind previous joins it; previous keeps its flags.
TLSF_INLINE BlockHeader* Absorb(BlockHeader* previous, BlockHeader* block)
{
    previous->size += BlockSize(block) + kBlockHeaderOverhead;
    LinkNext(previous);
    return previous;
}

TLSF_INLINE BlockHeader* MergePrevious(Control* control, BlockHeader* block)
{
    if (!IsPreviousFree(block))
        return block;
    BlockHeader* previous = block->previousPhysical;
    RemoveBlock(control, previous);
    return Absorb(previous, block);
}

TLSF_INLINE BlockHeader* MergeNext(Control* control, BlockHeader* block)
{
    BlockHeader* next = NextBlock(block);
    if (!IsFree(next))
        return block;
    RemoveBlock(control, next);
    return Absorb(block, next);
}

TLSF_INLINE BlockHeader* LocateFree(Control* control, size_t size)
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

// Hands out a free block already taken off its list, `size` bytes at `gap` bytes into it. A gap (0
// or at least a block's worth) goes back to the lists as a free block in front, with the block's
// flags, when the block can spare it (if not, the block is handed out from its start); a tail that
// can stand alone goes back as a free block behind. Each header is written once with what
// splitting and marking step by step would leave in it, rather than read back and changed at
// every step: the gap and then the tail are listed, in that order.
TLSF_INLINE void* CarveFree(Control* control, BlockHeader* block, size_t gap, size_t size)
{
    size_t blockSize = BlockSize(block);
    size_t flags = block->size & kFlagBits;
    BlockHeader* next = OffsetToBlock(block, ptrdiff_t(blockSize + kBlockHeaderOverhead));
    if (gap != 0 && CanSplit(block, gap))
    {
        BlockHeader* rest = OffsetToBlock(block, ptrdiff_t(gap));
        const size_t gapSize = gap - kBlockHeaderOverhead;
        block->size = gapSize | flags;
        rest->previousPhysical = block;
        next->previousPhysical = rest;
        int firstLevel, secondLevel;
        MappingInsert(gapSize, firstLevel, secondLevel);
        InsertFreeBlock(control, block, firstLevel, secondLevel);
        block = rest;
        blockSize -= gap;
        flags = kBlockFreeBit | kPreviousFreeBit;
    }
    if (blockSize >= sizeof(BlockHeader) + size)
    {
        BlockHeader* tail = OffsetToBlock(block, ptrdiff_t(size + kBlockHeaderOverhead));
        const size_t tailSize = blockSize - size - kBlockHeaderOverhead;
        tail->size = tailSize | kBlockFreeBit;
        tail->previousPhysical = block;
        next->previousPhysical = tail;
        next->size |= kPreviousFreeBit;
        block->size = size | (flags & ~kBlockFreeBit);
        int firstLevel, secondLevel;
        MappingInsert(tailSize, firstLevel, secondLevel);
        InsertFreeBlock(control, tail, firstLevel, secondLevel);
    }
    else
    {
        next->size &= ~kPreviousFreeBit;
        block->size = blockSize | (flags & ~kBlockFreeBit);
    }
    return PointerFromBlock(block);
}

// --- The two hot paths -----------------------------------------------------------------------

// What an aligned request asks of the lists: the block size it is given and the size it searches
// for. A stricter alignment than the granularity over-allocates so that a gap in front of the
// aligned pointer can always be split off as a free block of its own. Depends on the request
// alone, so a caller can work it out before taking its lock. searchSize 0: no block can serve it.
struct AlignedRequest
{
    size_t adjusted = 0;
    size_t searchSize = 0;
};

// The gap in front of an aligned pointer must be able to stand alone as a free block.
constexpr size_t kGapMinimum = sizeof(BlockHeader);

inline AlignedRequest PrepareAlignedRequest(size_t alignment, size_t size)
{
    AlignedRequest request;
    if (!IsPowerOfTwo(alignment))
        return request;
    request.adjusted = AdjustRequestSize(size, kAlignSize);
    if (!request.adjusted)
        return request;
    request.searchSize = alignment <= kAlignSize
        ? request.adjusted
        : AdjustRequestSize(request.adjusted + alignment + kGapMinimum, alignment);
    return request;
}

// tlsf_memalign for a request that PrepareAlignedRequest found servable (searchSize not 0).
TLSF_INLINE void* MemalignPrepared(Control* control, size_t alignment, const AlignedRequest& request)
{
    BlockHeader* block = LocateFree(control, request.searchSize);
    if (block == nullptr)
        return nullptr;

    char* pointer = static_cast<char*>(PointerFromBlock(block));
    char* aligned = AlignPointer(pointer, alignment);
    size_t gap = size_t(aligned - pointer);
    if (gap && gap < kGapMinimum)
    {
        const size_t shortfall = kGapMinimum - gap;
        const size_t offset = shortfall > alignment ? shortfall : alignment;
        aligned = AlignPointer(aligned + offset, alignment);
        gap = size_t(aligned - pointer);
    }
    return CarveFree(control, block, gap, request.adjusted);
}

TLSF_INLINE void* Memalign(Control* control, size_t alignment, size_t size)
{
    const AlignedRequest request = PrepareAlignedRequest(alignment, size);
    return request.searchSize ? MemalignPrepared(control, alignment, request) : nullptr;
}

// tlsf_free for a block in use (not null, not yet freed).
TLSF_INLINE void FreeUsed(Control* control, void* pointer)
{
    BlockHeader* block = BlockFromPointer(pointer);
    MarkAsFree(block);
    block = MergePrevious(control, block);
    block = MergeNext(control, block);
    InsertBlock(control, block);
}

} // namespace TlsfCore

#undef TLSF_INLINE
