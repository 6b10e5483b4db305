#pragma once

// The parse and write stack of every reader, document, writer and string buffer over the engine's
// JSON allocator. The library's own stack starts with no memory and tests for room by computing
// "top + bytes" on its null top before its first push: undefined behaviour that the sanitizers
// stop on, in a header that is not ours. This one has the library's interface and growth (the
// first block is the capacity the owner asks for, then half as much again each time) but tests for
// room by the bytes left, so an empty stack never does arithmetic on a null pointer.
//
// Only JSONAllocator.h includes it, after the allocator's class: any code that can name a
// stack over JSONAllocator sees this specialization first.
#include <rapidjson/internal/stack.h>

#include <cstddef>

RAPIDJSON_NAMESPACE_BEGIN
namespace internal
{
template<>
class Stack<JSONAllocator>
{
public:
    Stack(JSONAllocator* allocator, size_t stackCapacity)
        : m_Allocator(allocator != nullptr ? allocator : &SharedAllocator())
        , m_Bottom(nullptr)
        , m_Top(nullptr)
        , m_End(nullptr)
        , m_InitialCapacity(stackCapacity)
    {
    }

    Stack(Stack&& other)
        : m_Allocator(other.m_Allocator)
        , m_Bottom(other.m_Bottom)
        , m_Top(other.m_Top)
        , m_End(other.m_End)
        , m_InitialCapacity(other.m_InitialCapacity)
    {
        other.m_Bottom = other.m_Top = other.m_End = nullptr;
    }

    ~Stack() { JSONAllocator::Free(m_Bottom); }

    Stack& operator=(Stack&& other)
    {
        if (&other != this)
        {
            JSONAllocator::Free(m_Bottom);
            m_Allocator = other.m_Allocator;
            m_Bottom = other.m_Bottom;
            m_Top = other.m_Top;
            m_End = other.m_End;
            m_InitialCapacity = other.m_InitialCapacity;
            other.m_Bottom = other.m_Top = other.m_End = nullptr;
        }
        return *this;
    }

    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    void Swap(Stack& other) RAPIDJSON_NOEXCEPT
    {
        internal::Swap(m_Allocator, other.m_Allocator);
        internal::Swap(m_Bottom, other.m_Bottom);
        internal::Swap(m_Top, other.m_Top);
        internal::Swap(m_End, other.m_End);
        internal::Swap(m_InitialCapacity, other.m_InitialCapacity);
    }

    void Clear() { m_Top = m_Bottom; }

    void ShrinkToFit()
    {
        if (Empty())
        {
            JSONAllocator::Free(m_Bottom);
            m_Bottom = m_Top = m_End = nullptr;
        }
        else
            Resize(GetSize());
    }

    template<typename T>
    RAPIDJSON_FORCEINLINE void Reserve(size_t count = 1)
    {
        if (RAPIDJSON_UNLIKELY(sizeof(T) * count > GetRoom()))
            Expand(sizeof(T) * count);
    }

    template<typename T>
    RAPIDJSON_FORCEINLINE T* Push(size_t count = 1)
    {
        Reserve<T>(count);
        return PushUnsafe<T>(count);
    }

    template<typename T>
    RAPIDJSON_FORCEINLINE T* PushUnsafe(size_t count = 1)
    {
        RAPIDJSON_ASSERT(sizeof(T) * count <= GetRoom());
        T* pushed = reinterpret_cast<T*>(m_Top);
        if (count != 0)
            m_Top += sizeof(T) * count;
        return pushed;
    }

    template<typename T>
    T* Pop(size_t count)
    {
        RAPIDJSON_ASSERT(GetSize() >= count * sizeof(T));
        if (count != 0)
            m_Top -= count * sizeof(T);
        return reinterpret_cast<T*>(m_Top);
    }

    template<typename T>
    T* Top()
    {
        RAPIDJSON_ASSERT(GetSize() >= sizeof(T));
        return reinterpret_cast<T*>(m_Top - sizeof(T));
    }

    template<typename T>
    const T* Top() const
    {
        RAPIDJSON_ASSERT(GetSize() >= sizeof(T));
        return reinterpret_cast<T*>(m_Top - sizeof(T));
    }

    template<typename T>
    T* End()
    {
        return reinterpret_cast<T*>(m_Top);
    }

    template<typename T>
    const T* End() const
    {
        return reinterpret_cast<T*>(m_Top);
    }

    template<typename T>
    T* Bottom()
    {
        return reinterpret_cast<T*>(m_Bottom);
    }

    template<typename T>
    const T* Bottom() const
    {
        return reinterpret_cast<T*>(m_Bottom);
    }

    bool HasAllocator() const { return true; }
    JSONAllocator& GetAllocator() { return *m_Allocator; }

    bool Empty() const { return m_Top == m_Bottom; }
    size_t GetSize() const { return static_cast<size_t>(m_Top - m_Bottom); }
    size_t GetCapacity() const { return static_cast<size_t>(m_End - m_Bottom); }

private:
    // The allocator has no state: a stack made without one uses this one rather than owning one.
    static JSONAllocator& SharedAllocator()
    {
        static JSONAllocator s_Shared;
        return s_Shared;
    }

    size_t GetRoom() const { return static_cast<size_t>(m_End - m_Top); }

    void Expand(size_t bytes)
    {
        size_t capacity = m_Bottom == nullptr ? m_InitialCapacity : GetCapacity() + (GetCapacity() + 1) / 2;
        if (capacity < GetSize() + bytes)
            capacity = GetSize() + bytes;
        Resize(capacity);
    }

    void Resize(size_t capacity)
    {
        const size_t size = GetSize();
        m_Bottom = static_cast<char*>(m_Allocator->Realloc(m_Bottom, GetCapacity(), capacity));
        m_Top = m_Bottom + size;
        m_End = m_Bottom + capacity;
    }

    JSONAllocator* m_Allocator;
    char* m_Bottom;
    char* m_Top;
    char* m_End;
    size_t m_InitialCapacity;
};
} // namespace internal
RAPIDJSON_NAMESPACE_END
