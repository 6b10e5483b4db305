#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Jobs/JobSystem.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>

// The render loops' sort: an introspective quicksort whose smaller partitions may go to a few
// jobs of their own. Short lists never pay for a job; long ones use at most four.
namespace qsort_internal
{
enum
{
    kQSortMaxJobs = 4,
    kQSortJobThreshold = 32
};

// How many extra jobs a list of count elements may use: none under 64 elements.
inline int _QSortJobCount(size_t count)
{
    int log2 = 0;
    while ((count >> (log2 + 1)) != 0)
        ++log2;
    return std::min<int>(kQSortMaxJobs, std::max(0, log2 - 5));
}

template<class T, class Less>
struct QSortJobHeader;

template<class T, class Less>
struct QSortJobSlot
{
    QSortJobHeader<T, Less>* header;
    T* begin;
    T* end;
    ptrdiff_t count;
    JobFence fence;
};

template<class T, class Less>
struct QSortJobHeader
{
    QSortJobSlot<T, Less> slots[kQSortMaxJobs];
    std::atomic<int> slotCounter { -1 };
    int maxJobs = 0;
    T* begin = nullptr;
    T* end = nullptr;
    Less sorter;
    // Where the clean-up reports how many slot jobs ran, when the caller asks.
    int* scheduledJobsOut = nullptr;

    explicit QSortJobHeader(const Less& less)
        : sorter(less)
    {
    }
};

template<class T, class Less>
void _MedianOfThreeSwap(T* a, T* b, T* c, const Less& less)
{
    if (less(*b, *a))
        std::swap(*a, *b);
    if (less(*c, *b))
    {
        std::swap(*b, *c);
        if (less(*b, *a))
            std::swap(*a, *b);
    }
}

// Leaves the chosen pivot in the last place.
template<class T, class Less>
void _FindAndMovePivotToLastPosition(T* begin, T* end, const Less& less)
{
    const ptrdiff_t last = (end - begin) - 1;
    const ptrdiff_t middle = last / 2;
    if (last > 64)
    {
        const ptrdiff_t step = last / 8;
        _MedianOfThreeSwap(begin, begin + step, begin + 2 * step, less);
        _MedianOfThreeSwap(begin + middle - step, begin + middle, begin + middle + step, less);
        _MedianOfThreeSwap(begin + last - 2 * step, begin + last - step, begin + last, less);
        _MedianOfThreeSwap(begin + step, begin + middle, begin + last - step, less);
    }
    else
        _MedianOfThreeSwap(begin, begin + middle, begin + last, less);
    std::swap(begin[middle], begin[last]);
}

template<class T, class Less>
void _InsertionSort(T* begin, T* end, const Less& less)
{
    for (T* current = begin + 1; current < end; ++current)
    {
        T value = std::move(*current);
        T* hole = current;
        while (hole > begin && less(value, hole[-1]))
        {
            *hole = std::move(hole[-1]);
            --hole;
        }
        *hole = std::move(value);
    }
}

template<class T, class Less>
void SortMTInternal(QSortJobHeader<T, Less>& header, T* begin, T* end, ptrdiff_t budget);

template<class T, class Less>
void ThreadedSort(void* userData)
{
    QSortJobSlot<T, Less>& slot = *static_cast<QSortJobSlot<T, Less>*>(userData);
    SortMTInternal(*slot.header, slot.begin, slot.end, slot.count);
}

template<class T, class Less>
void SortMTRegion(QSortJobHeader<T, Less>& header, T* begin, T* end, ptrdiff_t count)
{
    if (count >= kQSortJobThreshold)
    {
        const int slotIndex = header.slotCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
        if (slotIndex < header.maxJobs)
        {
            QSortJobSlot<T, Less>& slot = header.slots[slotIndex];
            slot.header = &header;
            slot.begin = begin;
            slot.end = end;
            slot.count = count;
            ScheduleJobInternal(slot.fence, &ThreadedSort<T, Less>, &slot);
            return;
        }
        header.slotCounter.store(header.maxJobs, std::memory_order_seq_cst);
    }
    SortMTInternal(header, begin, end, count);
}

template<class T, class Less>
void SortMTInternal(QSortJobHeader<T, Less>& header, T* begin, T* end, ptrdiff_t budget)
{
    const Less& less = header.sorter;
    while (end - begin >= kQSortJobThreshold)
    {
        if (budget < 1)
        {
            std::make_heap(begin, end, less);
            std::sort_heap(begin, end, less);
            return;
        }
        _FindAndMovePivotToLastPosition(begin, end, less);
        T* pivot = end - 1;
        T* store = begin;
        for (T* current = begin; current < pivot; ++current)
            if (less(*current, *pivot))
                std::swap(*current, *store++);
        std::swap(*store, *pivot);
        T* leftEnd = store;
        T* rightBegin = store + 1;
        if (leftEnd - begin < end - rightBegin)
        {
            SortMTRegion(header, begin, leftEnd, leftEnd - begin);
            begin = rightBegin;
        }
        else
        {
            SortMTRegion(header, rightBegin, end, end - rightBegin);
            end = leftEnd;
        }
        budget = (budget >> 2) + (budget >> 1);
    }
    if (end - begin >= 2)
        _InsertionSort(begin, end, less);
}

template<class T, class Less>
void SortAllJob(void* userData)
{
    QSortJobHeader<T, Less>& header = *static_cast<QSortJobHeader<T, Less>*>(userData);
    SortMTInternal(header, header.begin, header.end, header.end - header.begin);
}

template<class T, class Less>
void CleanupJob(void* userData)
{
    QSortJobHeader<T, Less>* header = static_cast<QSortJobHeader<T, Less>*>(userData);
    for (QSortJobSlot<T, Less>& slot : header->slots)
        SyncFence(slot.fence);
    if (header->scheduledJobsOut != nullptr)
        *header->scheduledJobsOut = std::min(header->slotCounter.load() + 1, header->maxJobs);
    VELTO_DELETE(header, kMemTempJobAlloc);
}

// Sorts [begin, end) by less as a job; fence is done when the sort and its clean-up have run.
// scheduledJobs, when given, receives the number of extra jobs the sort used once fence is done.
template<class T, class Less>
void _QSortMT(T* begin, T* end, const Less& less, JobFence& fence, int* scheduledJobs = nullptr)
{
    // Nothing to order (a camera with nothing to draw sorts its empty lists every frame): no
    // header to allocate and no jobs to schedule.
    if (end - begin < 2)
    {
        fence = JobFence();
        if (scheduledJobs != nullptr)
            *scheduledJobs = 0;
        return;
    }
    typedef QSortJobHeader<T, Less> Header;
    Header* header = VELTO_NEW(Header, kMemTempJobAlloc)(less);
    header->begin = begin;
    header->end = end;
    header->maxJobs = _QSortJobCount(static_cast<size_t>(end - begin));
    header->scheduledJobsOut = scheduledJobs;
    JobFence sortFence;
    ScheduleJobInternal(sortFence, &SortAllJob<T, Less>, header);
    ScheduleJobDependsInternal(fence, &CleanupJob<T, Less>, header, sortFence);
}
} // namespace qsort_internal
