#pragma once

#include <cstdint>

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
    void Set(T* target)
    {
        m_Offset = target == nullptr
            ? 0
            : static_cast<int32_t>(reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](uint32_t index) const { return Get()[index]; }
    bool IsNull() const { return m_Offset == 0; }
    int32_t GetOffset() const { return m_Offset; }

private:
    int32_t m_Offset;
};

// An offset-pointer array with its element count, as a transfer function hands it over.
template<typename T>
struct OffsetPtrArrayTransfer
{
    OffsetPtr<T>& data;
    uint32_t* count;

    OffsetPtrArrayTransfer(OffsetPtr<T>& array, uint32_t* elementCount)
        : data(array)
        , count(elementCount)
    {
    }
};
