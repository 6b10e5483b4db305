#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

// Growable array of trivially copyable values. Elements are moved with byte copies and never
// constructed or destroyed by the array (push_back_construct and resize_initialized apart).
// Storage is either owned (allocated under the array's label) or borrowed through
// assign_external: borrowed memory is never freed or reallocated, only replaced on growth.
template<typename T, size_t Alignment = alignof(T)>
class dynamic_array
{
public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef T& reference;
    typedef const T& const_reference;
    typedef uint32_t size_type;

    static_assert(Alignment >= 1 && Alignment <= 32 && (Alignment & (Alignment - 1)) == 0,
        "dynamic_array alignment is a power of two from 1 to 32");

    explicit dynamic_array(MemLabelIdentifier label = kMemDynamicArray)
        : m_Data(nullptr)
        , m_Label(label)
        , m_Size(0)
        , m_Capacity(0)
    {
    }

    // Storage for count elements; contents are not initialised.
    dynamic_array(size_type count, MemLabelIdentifier label)
        : dynamic_array(label)
    {
        m_Data = allocate(count);
        m_Size = count;
        m_Capacity = count;
    }

    dynamic_array(size_type count, const T& value, MemLabelIdentifier label)
        : dynamic_array(count, label)
    {
        for (size_type i = 0; i < count; ++i)
            m_Data[i] = value;
    }

    dynamic_array(const dynamic_array& other)
        : dynamic_array(other.m_Label)
    {
        assign(other.begin(), other.end());
    }

    dynamic_array(dynamic_array&& other) noexcept
        : dynamic_array(other.m_Label)
    {
        swap(other);
    }

    ~dynamic_array()
    {
        if (owns_data())
            velto_free(m_Data, m_Label);
    }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }

    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            clear();
            swap(other);
        }
        return *this;
    }

    void swap(dynamic_array& other) noexcept
    {
        Swap(m_Data, other.m_Data);
        Swap(m_Label, other.m_Label);
        Swap(m_Size, other.m_Size);
        Swap(m_Capacity, other.m_Capacity);
    }

    void reserve(size_type count)
    {
        if (capacity() >= count)
            return;
        T* newData;
        if (owns_data())
        {
            newData = reallocate(m_Data, count);
        }
        else
        {
            newData = allocate(count);
            if (newData != nullptr && m_Size != 0)
                memcpy(static_cast<void*>(newData), m_Data, m_Size * sizeof(T));
        }
        // A failed allocation has already been reported by the memory manager; keep the old
        // storage so that nothing is lost or written out of bounds.
        if (newData == nullptr)
            return;
        m_Data = newData;
        m_Capacity = count;
    }

    void push_back(const T& value)
    {
        // The value may live in this array: read it before the storage can move.
        const T copy = value;
        if (!GrowForOneMore())
            return;
        m_Data[m_Size++] = copy;
    }

    // Appends an element without initialising it and returns it.
    T& push_back()
    {
        GrowForOneMore();
        return m_Data[m_Size++];
    }

    T& push_back_construct()
    {
        GrowForOneMore();
        return *new (&m_Data[m_Size++]) T();
    }

    void pop_back() { --m_Size; }

    // With doubleOnGrowth, growth goes to twice the capacity when that is enough, else to exactly count.
    void resize_uninitialized(size_type count, bool doubleOnGrowth = false)
    {
        if (count > capacity())
        {
            size_type doubled = DoubledCapacity();
            reserve(doubleOnGrowth && count < doubled ? doubled : count);
            if (count > capacity())
                return;
        }
        m_Size = count;
    }

    void resize_initialized(size_type count, const T& value, bool doubleOnGrowth = false)
    {
        const T copy = value;
        size_type oldSize = m_Size;
        resize_uninitialized(count, doubleOnGrowth);
        // The bounds are taken first: a store of a byte type may alias the members, which would
        // otherwise be read again at every element and keep the fill from becoming a memset.
        T* const data = m_Data;
        const size_type end = m_Size;
        for (size_type i = oldSize; i < end; ++i)
            data[i] = copy;
    }

    void assign(const T* first, const T* last)
    {
        size_type count = static_cast<size_type>(last - first);
        if (count > capacity() || !owns_data())
        {
            // Fresh owned storage: contents are replaced, so nothing needs carrying over, and
            // the source may be this array's own (or borrowed) memory until the copy is done.
            T* newData = allocate(count);
            if (newData == nullptr && count != 0)
                return;
            if (count != 0)
                memcpy(static_cast<void*>(newData), first, count * sizeof(T));
            if (owns_data())
                velto_free(m_Data, m_Label);
            m_Data = newData;
            m_Capacity = count;
        }
        else if (count != 0 && m_Data != nullptr)
        {
            // Owned storage of some capacity is never null; the test tells the optimiser so, which
            // otherwise warns of a null destination it cannot rule out.
            memmove(static_cast<void*>(m_Data), first, count * sizeof(T));
        }
        m_Size = count;
    }

    // Wraps memory the array does not own; it is never freed or reallocated by the array.
    void assign_external(T* first, T* last)
    {
        if (owns_data())
            velto_free(m_Data, m_Label);
        size_type count = static_cast<size_type>(last - first);
        m_Data = first;
        m_Size = count;
        m_Capacity = count | kBorrowedBit;
    }

    iterator insert(iterator position, const T* first, const T* last)
    {
        size_type offset = static_cast<size_type>(position - m_Data);
        size_type count = static_cast<size_type>(last - first);
        if (count == 0)
            return m_Data + offset;

        // A range out of this array would move (or be overwritten) below: copy it out first.
        if (first < m_Data + m_Size && last > m_Data)
        {
            dynamic_array copy(m_Label);
            copy.assign(first, last);
            return insert(m_Data + offset, copy.begin(), copy.end());
        }

        size_type newSize = m_Size + count;
        if (newSize > capacity())
        {
            size_type doubled = DoubledCapacity();
            reserve(doubled > newSize ? doubled : newSize);
            if (newSize > capacity())
                return m_Data + offset;
        }
        memmove(static_cast<void*>(m_Data + offset + count), m_Data + offset, (m_Size - offset) * sizeof(T));
        memcpy(static_cast<void*>(m_Data + offset), first, count * sizeof(T));
        m_Size = newSize;
        return m_Data + offset;
    }

    iterator insert(iterator position, const T& value)
    {
        const T copy = value;
        return insert(position, &copy, &copy + 1);
    }

    iterator erase(iterator position) { return erase(position, position + 1); }

    iterator erase(iterator first, iterator last)
    {
        size_type count = static_cast<size_type>(last - first);
        size_type tail = static_cast<size_type>(end() - last);
        if (tail != 0)
            memmove(static_cast<void*>(first), last, tail * sizeof(T));
        m_Size -= count;
        return first;
    }

    // Frees owned storage; afterwards the array is empty and owns its (absent) storage again.
    void clear()
    {
        if (owns_data())
            velto_free(m_Data, m_Label);
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    T* allocate(size_type count)
    {
        return static_cast<T*>(
            velto_malloc(count * sizeof(T), Alignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    }

    // An array's first block is a plain allocation, which takes the label's routed path.
    T* reallocate(T* pointer, size_type count)
    {
        if (pointer == nullptr)
            return allocate(count);
        return static_cast<T*>(
            realloc_internal(pointer, count * sizeof(T), Alignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    }

    size_type size() const { return m_Size; }
    size_type capacity() const { return m_Capacity & ~kBorrowedBit; }
    bool empty() const { return m_Size == 0; }
    bool owns_data() const { return (m_Capacity & kBorrowedBit) == 0; }
    MemLabelIdentifier get_label() const { return m_Label; }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }
    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }

private:
    static const uint32_t kBorrowedBit = 0x80000000u;

    template<typename U>
    static void Swap(U& a, U& b)
    {
        U temporary = a;
        a = b;
        b = temporary;
    }

    size_type DoubledCapacity() const
    {
        size_type current = capacity();
        if (current == 0)
            return 1;
        // Never let doubling reach the borrowed bit.
        return current > (~kBorrowedBit) / 2 ? static_cast<size_type>(~kBorrowedBit) : current * 2;
    }

    bool GrowForOneMore()
    {
        if (m_Size >= capacity())
            reserve(DoubledCapacity());
        return m_Size < capacity();
    }

    T* m_Data;
    MemLabelIdentifier m_Label;
    size_type m_Size;
    size_type m_Capacity; // bits 0-30: capacity; bit 31: storage is borrowed
};
