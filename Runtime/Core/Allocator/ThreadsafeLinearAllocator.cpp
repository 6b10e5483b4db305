#include "Runtime/Core/Allocator/ThreadsafeLinearAllocator.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/HotThreadLocal.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace
{
const uint32_t kLiveTag = 0x0D06F00D;
const uint32_t kFreedTag = 0x0DCDCDCD;
const uint32_t kTagMask = 0x0FFFFFFF;
const uint32_t kOverflowFlag = 1u << 8;
const size_t kBlockHeaderSize = 12;
const size_t kLeastAlignment = 4;
// The joint block word: used bytes in the low 40 bits, live allocations in the high 24.
const int kLiveShift = 40;
const uint64_t kOneLive = uint64_t(1) << kLiveShift;
const uint64_t kUsedMask = kOneLive - 1;
const size_t kMaxOverflowAlignment = size_t(1) << 22;

// The lane of the calling thread, taken on its first use: a lane no living thread holds, or, when
// every lane is held, one handed out round robin to share. A thread gives back the lane it took
// alone when it ends.
std::atomic<uint32_t> s_HeldLinearAllocatorLanes(0);
std::atomic<int> s_NextSharedLinearAllocatorLane(0);
// The stripe every thread counts in until it holds a lane alone: the shared one, whose counts any
// thread may add to with atomic adds, so a free on a thread that never allocated needs no set-up.
const int kStripeOfThreadsSharingLanes = 8;

// The lane and the frame-counter stripe sit side by side: every request reads both, and one
// thread-local address serves the two.
struct LinearAllocatorThreadLane
{
    int lane = -1;
    int stripe = kStripeOfThreadsSharingLanes;
};
thread_local LinearAllocatorThreadLane t_LinearAllocatorLane VELTO_HOT_THREAD_LOCAL;

struct LinearAllocatorLaneRelease
{
    uint32_t heldMask = 0;
    ~LinearAllocatorLaneRelease() { s_HeldLinearAllocatorLanes.fetch_and(~heldMask); }
};
thread_local LinearAllocatorLaneRelease t_LinearAllocatorLaneRelease;

int TakeLinearAllocatorLane(int laneCount, bool& alone)
{
    alone = true;
    uint32_t held = s_HeldLinearAllocatorLanes.load();
    for (int lane = 0; lane < laneCount; ++lane)
    {
        const uint32_t mask = 1u << lane;
        if (held & mask)
            continue;
        held = s_HeldLinearAllocatorLanes.fetch_or(mask);
        if ((held & mask) == 0)
        {
            t_LinearAllocatorLaneRelease.heldMask = mask;
            return lane;
        }
    }
    alone = false;
    return s_NextSharedLinearAllocatorLane.fetch_add(1, std::memory_order_relaxed) % laneCount;
}

uint32_t LiveCount(uint64_t state)
{
    return static_cast<uint32_t>(state >> kLiveShift);
}

uint64_t UsedBytes(uint64_t state)
{
    return state & kUsedMask;
}

struct AllocationHeader
{
    uint32_t size;
    uint32_t location;
    uint32_t check;
};

// Headers are read with memcpy: a pointer under suspicion may have any alignment.
uint32_t ReadHeaderField(const void* user, size_t field)
{
    uint32_t value;
    memcpy(&value, static_cast<const char*>(user) - kBlockHeaderSize + field, sizeof(value));
    return value;
}

AllocationHeader ReadHeader(const void* user)
{
    AllocationHeader header;
    memcpy(&header, static_cast<const char*>(user) - kBlockHeaderSize, sizeof(header));
    return header;
}

// Field by field: a header built on the stack and copied whole would be stored there in pieces and
// loaded back as one, a load the processor cannot forward from those stores and waits for.
void WriteHeader(void* user, const AllocationHeader& header)
{
    char* at = static_cast<char*>(user) - kBlockHeaderSize;
    memcpy(at + offsetof(AllocationHeader, size), &header.size, sizeof(header.size));
    memcpy(at + offsetof(AllocationHeader, location), &header.location, sizeof(header.location));
    memcpy(at + offsetof(AllocationHeader, check), &header.check, sizeof(header.check));
}

// A header's check word: the frame the allocation was made in, above its live or freed tag.
uint32_t CheckWord(uint32_t frame, uint32_t tag)
{
    return (frame << 28) | tag;
}

uint32_t CheckFrame(uint32_t check)
{
    return check >> 28;
}

void WriteCheck(void* user, uint32_t check)
{
    memcpy(static_cast<char*>(user) - kBlockHeaderSize + offsetof(AllocationHeader, check), &check, sizeof(check));
}

uint64_t BlockBit(int index)
{
    return uint64_t(1) << index;
}

size_t OverflowAlignment(size_t alignment)
{
    return alignment < 16 ? 16 : alignment;
}

char* AlignUp(char* pointer, size_t alignment)
{
    return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(pointer) + alignment - 1) & ~(alignment - 1));
}

// Out of line: it runs once a thread, and the lane look-ups it serves run on every request.
__attribute__((noinline)) void TakeLinearAllocatorLaneOnce(int laneCount, int sharedStripe)
{
    bool alone = false;
    const int lane = TakeLinearAllocatorLane(laneCount, alone);
    t_LinearAllocatorLane.lane = lane;
    t_LinearAllocatorLane.stripe = alone ? lane : sharedStripe;
}
} // namespace

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(int blockSize, int maxBlocks, const char* name)
    : BaseAllocator(name)
    , m_Blocks(static_cast<Block*>(MemoryManager::LowLevelAllocate(sizeof(Block) * maxBlocks)))
    , m_Region(m_Blocks != nullptr
              ? static_cast<char*>(MemoryManager::LowLevelAllocate(static_cast<size_t>(blockSize) * maxBlocks))
              : nullptr)
    , m_LaneGap()
    , m_BlockCount(0)
    , m_OverflowCount(0)
    , m_LanesWithoutBlock(0)
    , m_BlockSize(blockSize)
    , m_MaxBlocks(m_Region != nullptr ? maxBlocks : 0)
    , m_LockGapBefore()
    , m_LockGapAfter()
    , m_FrameIndex(0)
    , m_FrameCounterGap()
{
    if (m_Region == nullptr && m_Blocks != nullptr)
    {
        MemoryManager::LowLevelFree(m_Blocks, sizeof(Block) * maxBlocks);
        m_Blocks = nullptr;
    }
    for (FrameCounterStripe& stripe : m_FrameCounters)
        for (std::atomic<int>& counter : stripe.counts)
            counter.store(0);
    for (auto& bases : m_FrameBases)
        for (std::atomic<int>& base : bases)
            base.store(0);
    for (Lane& lane : m_Lanes)
    {
        lane.current.store(kUnassigned);
        lane.emptied.store(0);
    }
    for (int i = 0; i < m_MaxBlocks; ++i)
        new (&m_Blocks[i]) Block { { 0 }, { 0 }, {} };
    // The building thread's lane starts with a block, as the allocator always had one ready.
    ReplaceBlock(ThreadLane(), kUnassigned);
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    MemoryManager::LowLevelFree(m_Region, static_cast<size_t>(m_BlockSize) * m_MaxBlocks);
    MemoryManager::LowLevelFree(m_Blocks, sizeof(Block) * m_MaxBlocks);
}

int ThreadsafeLinearAllocator::ThreadLane()
{
    if (t_LinearAllocatorLane.lane < 0)
        TakeLinearAllocatorLaneOnce(kLanes, kSharedStripe);
    return t_LinearAllocatorLane.lane;
}

int ThreadsafeLinearAllocator::ThreadStripe()
{
    static_assert(kStripeOfThreadsSharingLanes == kSharedStripe, "threads without a lane count in the shared stripe");
    return t_LinearAllocatorLane.stripe;
}

// A plain add in a stripe only its thread writes: a locked add would wait for the header stores
// before it and cost as much as the claim itself.
void ThreadsafeLinearAllocator::CountFrame(int frameIndex, int delta)
{
    CountFrameInStripe(ThreadStripe(), frameIndex, delta);
}

void ThreadsafeLinearAllocator::CountFrameInStripe(int stripe, int frameIndex, int delta)
{
    std::atomic<int>& counter = m_FrameCounters[stripe].counts[frameIndex & 3];
    if (stripe == kSharedStripe)
        counter.fetch_add(delta, std::memory_order_relaxed);
    else
        counter.store(counter.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

int ThreadsafeLinearAllocator::GetCurrentBlockIndex() const
{
    const int current = m_Lanes[ThreadLane()].current.load(std::memory_order_acquire);
    return current < 0 ? kNoBlock : current;
}

bool ThreadsafeLinearAllocator::IsCurrentInAnyLane(int index) const
{
    for (const Lane& lane : m_Lanes)
        if (lane.current.load() == index)
            return true;
    return false;
}

int ThreadsafeLinearAllocator::GetFrameAllocationCount(int frameIndex) const
{
    int total = 0;
    for (int stripe = 0; stripe < kFrameCounterStripes; ++stripe)
        total += m_FrameCounters[stripe].counts[frameIndex & 3].load() - m_FrameBases[stripe][frameIndex & 3].load();
    return total;
}

// Resets a block to empty if nobody holds or is claiming space in it. The one compare-and-swap on the
// joint word is what keeps a stale fast-path claim (a thread that read this index before the switch)
// from landing in a block that is being reset under it.
bool ThreadsafeLinearAllocator::TryResetBlock(int index)
{
    uint64_t state = m_Blocks[index].state.load();
    while (LiveCount(state) == 0)
    {
        if (m_Blocks[index].state.compare_exchange_weak(state, 0))
            return true;
    }
    return false;
}

// One of the blocks the owner lane emptied, reset, lowest first; -1 when there is none, or when the
// owner has no more than keep of them. Whoever clears a block's bit may take it, so two threads never
// take one block, with or without the lock. A candidate in use again (a late claim) loses its bit
// until its next last free marks it anew. With skipCurrent, a block some lane carves is left with its
// bit, for when it is not.
int ThreadsafeLinearAllocator::TakeEmptiedBlock(int owner, bool skipCurrent, int keep)
{
    std::atomic<uint64_t>& emptied = m_Lanes[owner].emptied;
    uint64_t candidates = emptied.load();
    if (__builtin_popcountll(candidates) <= keep)
        return -1;
    while (candidates != 0)
    {
        const int i = __builtin_ctzll(candidates);
        candidates &= candidates - 1;
        if (skipCurrent && IsCurrentInAnyLane(i))
            continue;
        if ((emptied.fetch_and(~BlockBit(i)) & BlockBit(i)) != 0 && TryResetBlock(i))
            return i;
    }
    return -1;
}

// Under m_Mutex: an emptied block of the lane's own, else of another lane, none some lane carves. With
// spareOnly, a lane that a living thread holds keeps its last emptied block.
int ThreadsafeLinearAllocator::TakeEmptiedBlockOfAnyLane(int lane, bool spareOnly)
{
    const uint32_t held = spareOnly ? s_HeldLinearAllocatorLanes.load() : 0;
    for (int step = 0; step < kLanes; ++step)
    {
        const int owner = (lane + step) % kLanes;
        const int keep = step > 0 && (held & (1u << owner)) != 0 ? 1 : 0;
        const int index = TakeEmptiedBlock(owner, true, keep);
        if (index >= 0)
            return index;
    }
    return -1;
}

// Runs under m_Mutex: an emptied block a lane can spare, else a new block while fewer than the maximum
// exist, else any emptied block; -1 when there is none. A working lane's last emptied block stays its
// own while memory may still grow: taken, its lane soon needs another, and blocks circle between the
// lanes, every line of a block that moves fetched from the core that last wrote it. A lane no living
// thread holds spares every block it emptied.
int ThreadsafeLinearAllocator::SelectFreeBlock(int lane)
{
    const int count = m_BlockCount.load();
    if (UsesEmptiedBits())
    {
        const int spare = TakeEmptiedBlockOfAnyLane(lane, true);
        if (spare >= 0)
            return spare;
    }
    else
    {
        for (int i = 0; i < count; ++i)
            if (!IsCurrentInAnyLane(i) && TryResetBlock(i))
                return i;
    }
    if (count < m_MaxBlocks)
    {
        m_Blocks[count].state.store(0);
        m_BlockCount.store(count + 1, std::memory_order_release);
        return count;
    }
    return UsesEmptiedBits() ? TakeEmptiedBlockOfAnyLane(lane, false) : -1;
}

// Makes an empty block the lane's current in place of expected. When another thread of the lane
// replaced expected first, the block goes back, still empty, to the lane's emptied blocks.
bool ThreadsafeLinearAllocator::Install(int lane, int expected, int index)
{
    m_Blocks[index].lane.store(lane, std::memory_order_relaxed);
    if (m_Lanes[lane].current.compare_exchange_strong(expected, index))
        return true;
    if (UsesEmptiedBits())
        m_Lanes[lane].emptied.fetch_or(BlockBit(index));
    return false;
}

// The lane's block expected is full (or it has none yet): the lane takes back a block it emptied, with
// no lock, or else under the lock one another lane emptied or a new one. False when none could be had:
// the lane then has no block, and its requests overflow until a block empties. True also when another
// thread of the lane replaced the block first.
bool ThreadsafeLinearAllocator::ReplaceBlock(int lane, int expected)
{
    if (UsesEmptiedBits())
    {
        const int own = TakeEmptiedBlock(lane, false, 0);
        if (own >= 0)
        {
            Install(lane, expected, own);
            return true;
        }
    }
    Mutex::AutoLock lock(m_Mutex);
    if (m_Lanes[lane].current.load() != expected)
        return true;
    const int index = SelectFreeBlock(lane);
    if (index >= 0)
    {
        Install(lane, expected, index);
        return true;
    }
    if (!m_Lanes[lane].current.compare_exchange_strong(expected, kNoBlock))
        return true;
    m_LanesWithoutBlock.fetch_add(1);
    return false;
}

// A block whose last allocation just went, while some lane has no block: under the lock, the first
// such lane takes it, reset to its start, unless the block's lane took it back first.
void ThreadsafeLinearAllocator::InstallEmptiedBlock(int index)
{
    Mutex::AutoLock lock(m_Mutex);
    if (IsCurrentInAnyLane(index))
        return;
    for (int lane = 0; lane < kLanes; ++lane)
    {
        if (m_Lanes[lane].current.load() != kNoBlock)
            continue;
        if (UsesEmptiedBits())
        {
            std::atomic<uint64_t>& emptied = m_Lanes[m_Blocks[index].lane.load(std::memory_order_relaxed)].emptied;
            if ((emptied.fetch_and(~BlockBit(index)) & BlockBit(index)) == 0)
                return;
        }
        if (TryResetBlock(index) && Install(lane, kNoBlock, index))
            m_LanesWithoutBlock.fetch_sub(1);
        return;
    }
}

// The request every caller makes: the calling thread's lane has a block with room. No call is made
// on it, so it keeps its values in scratch registers; everything else takes AllocateSlow.
void* ThreadsafeLinearAllocator::Allocate(size_t size, int alignment)
{
    const size_t align = AlignmentAtLeast(alignment, kLeastAlignment);
    const size_t needed = CalculateNeededAllocationSize(size, static_cast<int>(align));
    const LinearAllocatorThreadLane thread = t_LinearAllocatorLane;
    if (thread.lane >= 0 && needed < static_cast<size_t>(m_BlockSize))
    {
        const int current = m_Lanes[thread.lane].current.load(std::memory_order_acquire);
        if (current >= 0)
        {
            char* raw;
            if (Claim(current, needed, raw))
                return PlaceInBlock(raw, current, size, align, thread.stripe);
            return AllocateSlow(size, alignment, current);
        }
    }
    return AllocateSlow(size, alignment, kNoBlock);
}

bool ThreadsafeLinearAllocator::Claim(int index, size_t needed, char*& raw)
{
    Block& block = m_Blocks[index];
    const uint64_t before = block.state.fetch_add(kOneLive + needed);
    raw = BlockMemory(index) + UsedBytes(before);
    if (UsedBytes(before) + needed <= static_cast<size_t>(m_BlockSize))
        return true;
    // Only the live count is given back. The used bytes stay claimed: another claim may have failed
    // only because of this one, and handing bytes back below a later success would let two
    // allocations overlap. Used bytes only grow until the block is reset.
    block.state.fetch_sub(kOneLive);
    return false;
}

// Counted before the header is written: the shared stripe's locked add would wait for the stores
// before it, and the header lands on memory not yet in this core's cache.
void* ThreadsafeLinearAllocator::PlaceInBlock(char* raw, int blockIndex, size_t size, size_t align, int stripe)
{
    const int frame = m_FrameIndex.load();
    char* user = AlignUp(raw + kBlockHeaderSize, align);
    CountFrameInStripe(stripe, frame, 1);
    WriteHeader(user,
        { static_cast<uint32_t>(size), static_cast<uint32_t>(blockIndex) | (static_cast<uint32_t>(user - raw) << 9),
            CheckWord(static_cast<uint32_t>(frame), kLiveTag) });
    return user;
}

// The thread's first request, a lane whose block fullBlock just turned a claim down (kNoBlock: none
// did), a lane without a block, and requests larger than a block, which overflow.
void* ThreadsafeLinearAllocator::AllocateSlow(size_t size, int alignment, int fullBlock)
{
    const size_t align = AlignmentAtLeast(alignment, kLeastAlignment);
    const size_t needed = CalculateNeededAllocationSize(size, static_cast<int>(align));
    if (needed < static_cast<size_t>(m_BlockSize))
    {
        const int lane = ThreadLane();
        bool haveBlock = fullBlock < 0 || ReplaceBlock(lane, fullBlock);
        while (haveBlock)
        {
            const int current = m_Lanes[lane].current.load(std::memory_order_acquire);
            if (current < 0)
            {
                haveBlock = current != kNoBlock && ReplaceBlock(lane, kUnassigned);
                continue;
            }
            char* raw;
            if (Claim(current, needed, raw))
                return PlaceInBlock(raw, current, size, align, ThreadStripe());
            haveBlock = ReplaceBlock(lane, current);
        }
    }
    return AllocateOverflow(size, align);
}

// Overflow blocks sit exactly one alignment unit behind the user pointer, which lets Contains find
// their owner without reading memory that may not be ours.
void* ThreadsafeLinearAllocator::AllocateOverflow(size_t size, size_t align)
{
    const size_t overflowAlign = OverflowAlignment(align);
    if (overflowAlign > kMaxOverflowAlignment)
        return nullptr;
    m_OverflowCount.fetch_add(1);
    char* raw = static_cast<char*>(malloc_internal(
        size + overflowAlign, overflowAlign, kMemTempOverflow, kAllocateOptionNone, __FILE__, __LINE__));
    if (raw == nullptr)
    {
        m_OverflowCount.fetch_sub(1);
        return nullptr;
    }
    const int frame = m_FrameIndex.load();
    char* user = raw + overflowAlign;
    CountFrame(frame, 1);
    WriteHeader(user,
        { static_cast<uint32_t>(size), kOverflowFlag | (static_cast<uint32_t>(overflowAlign) << 9),
            CheckWord(static_cast<uint32_t>(frame), kLiveTag) });
    return user;
}

// The pointer's distance from the start of the blocks' range; an address below it wraps to a huge
// distance, so one unsigned comparison with CarvedBytes asks both ends.
size_t ThreadsafeLinearAllocator::RegionOffset(const void* pointer) const
{
    return reinterpret_cast<uintptr_t>(pointer) - reinterpret_cast<uintptr_t>(m_Region);
}

size_t ThreadsafeLinearAllocator::CarvedBytes() const
{
    return static_cast<size_t>(m_BlockCount.load(std::memory_order_acquire)) * m_BlockSize;
}

bool ThreadsafeLinearAllocator::IsOverflowAllocation(const void* pointer) const
{
    if (m_OverflowCount.load() < 1)
        return false;
    BaseAllocator* overflow = GetMemoryManager().GetAllocator(kMemTempOverflow);
    if (overflow == nullptr)
        return false;
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    for (size_t distance = 16; distance <= kMaxOverflowAlignment && address % distance == 0 && address > distance;
         distance *= 2)
    {
        if (overflow->Contains(reinterpret_cast<const void*>(address - distance)))
            return true;
    }
    return false;
}

bool ThreadsafeLinearAllocator::Contains(const void* pointer) const
{
    if (pointer == nullptr)
        return false;
    return RegionOffset(pointer) < CarvedBytes() || IsOverflowAllocation(pointer);
}

void ThreadsafeLinearAllocator::ReportInvalidPointer() const
{
    DebugStringToFile("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!", 0, __FILE__,
        __LINE__, kLogModeError);
}

// A block allocation's free makes no call unless it is the block's last or the pointer is not one of
// its allocations. The header is read only where it lies inside memory this allocator owns; a
// block allocation's header and user pointer lie in the block its location names.
void ThreadsafeLinearAllocator::Deallocate(void* pointer)
{
    const size_t offset = RegionOffset(pointer);
    if (offset >= CarvedBytes() || offset < kBlockHeaderSize)
        return DeallocateOutsideBlocks(pointer);
    const uint32_t location = ReadHeaderField(pointer, offsetof(AllocationHeader, location));
    const uint32_t check = ReadHeaderField(pointer, offsetof(AllocationHeader, check));
    const int blockIndex = static_cast<int>(location & 0xFF);
    const size_t offsetInBlock = offset - static_cast<size_t>(blockIndex) * m_BlockSize;
    if ((check & kTagMask) != kLiveTag || (location & kOverflowFlag) != 0 || offsetInBlock < kBlockHeaderSize
        || offsetInBlock >= static_cast<size_t>(m_BlockSize))
        return ReportInvalidPointer();
    MarkFreed(pointer, check);
    const uint64_t before = m_Blocks[blockIndex].state.fetch_sub(kOneLive);
    if (LiveCount(before) == 1)
        BlockEmptied(blockIndex);
}

void ThreadsafeLinearAllocator::MarkFreed(void* pointer, uint32_t check)
{
    const uint32_t frame = CheckFrame(check);
    WriteCheck(pointer, CheckWord(frame, kFreedTag));
    CountFrame(static_cast<int>(frame), -1);
}

// Null, an overflow allocation, or a pointer that is none of this allocator's.
void ThreadsafeLinearAllocator::DeallocateOutsideBlocks(void* pointer)
{
    if (pointer == nullptr)
        return;
    if (!IsOverflowAllocation(pointer))
        return ReportInvalidPointer();
    const AllocationHeader header = ReadHeader(pointer);
    if ((header.check & kTagMask) != kLiveTag || (header.location & kOverflowFlag) == 0)
        return ReportInvalidPointer();
    MarkFreed(pointer, header.check);
    char* raw = static_cast<char*>(pointer) - (header.location >> 9);
    free_alloc_internal(raw, kMemTempOverflow);
    m_OverflowCount.fetch_sub(1);
}

// The block's last allocation just went: its lane may take it back, and a lane without a block gets it.
void ThreadsafeLinearAllocator::BlockEmptied(int index)
{
    if (UsesEmptiedBits())
        m_Lanes[m_Blocks[index].lane.load(std::memory_order_relaxed)].emptied.fetch_or(BlockBit(index));
    if (m_LanesWithoutBlock.load() > 0)
        InstallEmptiedBlock(index);
}

bool ThreadsafeLinearAllocator::TryDeallocate(void* pointer)
{
    Deallocate(pointer);
    return true;
}

void* ThreadsafeLinearAllocator::Reallocate(void* pointer, size_t size, int alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    if (!Contains(pointer))
    {
        ReportInvalidPointer();
        return nullptr;
    }
    const AllocationHeader header = ReadHeader(pointer);
    const size_t align = AlignmentAtLeast(alignment, kLeastAlignment);
    if (header.size >= size && reinterpret_cast<uintptr_t>(pointer) % align == 0)
        return pointer;
    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, pointer, header.size < size ? header.size : size);
    Deallocate(pointer);
    return moved;
}

size_t ThreadsafeLinearAllocator::GetPtrSize(const void* pointer) const
{
    return ReadHeader(pointer).size;
}

size_t ThreadsafeLinearAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;
    const int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
    {
        const uint64_t state = m_Blocks[i].state.load();
        if (LiveCount(state) > 0)
            total += UsedBytes(state) < static_cast<uint64_t>(m_BlockSize) ? UsedBytes(state) : m_BlockSize;
    }
    return total;
}

size_t ThreadsafeLinearAllocator::GetReservedMemorySize() const
{
    return static_cast<size_t>(m_BlockCount.load()) * m_BlockSize;
}

uint32_t ThreadsafeLinearAllocator::GetNumberOfAllocations() const
{
    uint32_t total = static_cast<uint32_t>(m_OverflowCount.load());
    const int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
        total += LiveCount(m_Blocks[i].state.load());
    return total;
}

void ThreadsafeLinearAllocator::FrameMaintenance(bool cleanup)
{
    const int frame = m_FrameIndex.load();
    // The previous frame's count would feed a leak report; nothing consumes it here.
    const int previous = (frame + 3) & 3;
    for (int stripe = 0; stripe < kFrameCounterStripes; ++stripe)
        m_FrameBases[stripe][previous].store(m_FrameCounters[stripe].counts[previous].load());
    m_FrameIndex.store((frame + 1) & 3);
    if (!cleanup)
        return;
    const int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
    {
        if (LiveCount(m_Blocks[i].state.load()) > 0)
        {
            DebugStringToFile(
                "There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance", 0,
                __FILE__, __LINE__, kLogModeError);
            return;
        }
    }
}
