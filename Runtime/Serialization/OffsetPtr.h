#pragma once

#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

// A self-relative pointer inside a relocatable blob: the distance in bytes from the field to its
// target, 0 for null. It keeps the 4-byte width of this player's blobs on every build, so blobs
// built for the player match the in-memory structures that read them.
template<typename T>
class OffsetPtr
{
public:
    OffsetPtr()
        : m_Offset(0)
    {
    }
    OffsetPtr(const OffsetPtr&) = delete; // a copy would point somewhere else
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    T* Get() const
    {
        return m_Offset == 0 ? nullptr
                             : reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + static_cast<intptr_t>(m_Offset));
    }
    // Records and their targets share the Kelvora arena, where every distance fits in 32 bits;
    // one that does not (a record outside the arena) would be cut to a wrong address, so the
    // pointer becomes null instead.
    void Set(T* target)
    {
        if (target == nullptr)
        {
            m_Offset = 0;
            return;
        }
        const intptr_t distance = reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this);
        if (distance < INT32_MIN || distance > INT32_MAX)
        {
            AssertString("OffsetPtr::Set: the target lies beyond a 32-bit offset from the pointer");
            m_Offset = 0;
            return;
        }
        m_Offset = static_cast<int32_t>(distance);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](uint32_t index) const { return Get()[index]; }
    bool IsNull() const { return m_Offset == 0; }
    int32_t GetOffset() const { return m_Offset; }

private:
    int32_t m_Offset;
};

// An offset-pointer array with its element count, as a transfer function hands it over. In the
// streamed, safe and type-tree transfers it is a sequence (type "vector"): the count, then the
// elements. Reading allocates the elements through the allocator (the reader's count was checked
// against the data left before anything is allocated); without one nothing is read into it.
template<typename T>
struct OffsetPtrArrayTransfer
{
    typedef T value_type;
    typedef T* iterator;

    OffsetPtr<T>& data;
    uint32_t* count;
    kelvora::memory::Allocator* allocator;

    OffsetPtrArrayTransfer(
        OffsetPtr<T>& array, uint32_t* elementCount, kelvora::memory::Allocator* arrayAllocator = nullptr)
        : data(array)
        , count(elementCount)
        , allocator(arrayAllocator)
    {
    }

    // A count without its array (a damaged or half-built record) has no elements to walk.
    uint32_t size() const { return data.IsNull() ? 0 : *count; }
    T* begin() const { return data.Get(); }
    T* end() const { return data.Get() + size(); }

    // n default elements in a new array; the old one is left to the allocator (an arena frees it
    // with the rest). A failed allocation leaves the array empty.
    void resize(uint32_t n)
    {
        if (n == *count && (n == 0 || !data.IsNull()))
            return;
        T* elements = nullptr;
        if constexpr (std::is_copy_constructible<T>::value)
            elements = allocator != nullptr && n != 0 ? allocator->ConstructArray<T>(n, T(), alignof(T)) : nullptr;
        else if (allocator != nullptr && n != 0)
        {
            // Offset pointers (the runs of arrays of records) cannot be copied: zero bytes are
            // null pointers, which a reader fills one by one.
            elements = static_cast<T*>(allocator->AllocateInline(sizeof(T) * n, alignof(T)));
            if (elements != nullptr)
                memset(static_cast<void*>(elements), 0, sizeof(T) * n);
        }
        data.Set(elements);
        *count = elements != nullptr ? n : 0;
    }

    // n elements in a new array, left as the allocator gives them: for a reader that overwrites
    // every one (the bulk read of plain values, which writes zeros where the data runs out).
    void resize_uninitialized(uint32_t n)
    {
        static_assert(std::is_trivially_copyable<T>::value, "only plain values are left unfilled");
        if (n == *count && (n == 0 || !data.IsNull()))
            return;
        T* elements = allocator != nullptr && n != 0
            ? static_cast<T*>(allocator->AllocateInline(sizeof(T) * n, alignof(T)))
            : nullptr;
        data.Set(elements);
        *count = elements != nullptr ? n : 0;
    }
};

// The allocator a reader places offset-pointed records in: the transfer's user data.
template<typename TransferFunction>
kelvora::memory::Allocator* GetTransferAllocator(TransferFunction& transfer)
{
    return static_cast<kelvora::memory::Allocator*>(transfer.GetUserData());
}

template<typename T>
struct SerializeTraits<OffsetPtrArrayTransfer<T>> : SerializeTraitsForSequence<OffsetPtrArrayTransfer<T>>
{
    static const char* GetTypeString(const void*) { return CommonString::gLiteral_vector; }
    static void ResizeSTLStyleArray(OffsetPtrArrayTransfer<T>& data, int count, MemLabelIdentifier)
    {
        data.resize(count > 0 ? static_cast<uint32_t>(count) : 0);
    }
    static void ResizeForBulkRead(OffsetPtrArrayTransfer<T>& data, int count, MemLabelIdentifier)
    {
        data.resize_uninitialized(count > 0 ? static_cast<uint32_t>(count) : 0);
    }
};

// True when a reader has run past its data: the records of a damaged count are not built any
// more, so a record array costs no more records than the data has bytes.
template<typename TransferFunction>
auto OffsetPtrReaderIsExhausted(TransferFunction& transfer, int) -> decltype(transfer.GetCachedReader().IsOutOfBounds())
{
    return transfer.GetCachedReader().IsOutOfBounds();
}
template<typename TransferFunction>
bool OffsetPtrReaderIsExhausted(TransferFunction&, long)
{
    return false;
}

// A single offset pointer is stored as its target's fields, inline, under "data" (type
// "OffsetPtr"). A null pointer stands for a default target: a reader constructs one through the
// transfer's allocator first, a writer or type-tree pass uses a default on the stack.
template<typename T>
struct SerializeTraits<OffsetPtr<T>>
{
    typedef OffsetPtr<T> value_type;
    static const char* GetTypeString(const void*) { return "OffsetPtr"; }
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return false; }
    static size_t MinimumStreamSize() { return 0; }
    template<typename TransferFunction>
    static void Transfer(OffsetPtr<T>& pointer, TransferFunction& transfer)
    {
        if (pointer.IsNull() && TransferFunction::IsReading())
        {
            kelvora::memory::Allocator* allocator = GetTransferAllocator(transfer);
            if (allocator != nullptr && !OffsetPtrReaderIsExhausted(transfer, 0))
                pointer.Set(allocator->Construct<T>(alignof(T) > 4 ? alignof(T) : 4));
        }
        if (pointer.IsNull())
        {
            T scratch;
            transfer.Transfer(scratch, "data");
            return;
        }
        transfer.Transfer(*pointer, "data");
    }
};
