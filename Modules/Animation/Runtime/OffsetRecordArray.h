#pragma once

#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Serialization/OffsetPtr.h"

#include <cstdint>
#include <new>

namespace kelvora
{
// Points an offset array of n slots at the given records (null slots for null records); false
// when memory runs out, leaving the array empty. Records are not copied: the slots point at them.
template<typename T>
bool SetOffsetRecordArray(
    OffsetPtr<OffsetPtr<T>>& array, uint32_t& count, T* const* records, uint32_t n, memory::Allocator& allocator)
{
    count = 0;
    array.Set(nullptr);
    if (n == 0)
        return true;
    void* block = allocator.Allocate(sizeof(OffsetPtr<T>) * n, 4);
    if (block == nullptr)
        return false;
    OffsetPtr<T>* slots = static_cast<OffsetPtr<T>*>(block);
    for (uint32_t i = 0; i < n; ++i)
    {
        new (slots + i) OffsetPtr<T>();
        slots[i].Set(records != nullptr ? records[i] : nullptr);
    }
    array.Set(slots);
    count = n;
    return true;
}
} // namespace kelvora
