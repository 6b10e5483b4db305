#pragma once

#include <cstdint>

// Walks one channel of interleaved vertices: each step adds the stream's stride.
template<typename T>
class StrideIterator
{
public:
    StrideIterator()
        : m_Pointer(nullptr)
        , m_Stride(0)
    {
    }
    StrideIterator(void* pointer, int stride)
        : m_Pointer(static_cast<uint8_t*>(pointer))
        , m_Stride(stride)
    {
    }

    T& operator*() const { return *reinterpret_cast<T*>(m_Pointer); }
    T* operator->() const { return reinterpret_cast<T*>(m_Pointer); }
    T& operator[](int index) const { return *reinterpret_cast<T*>(m_Pointer + index * m_Stride); }
    StrideIterator& operator++()
    {
        m_Pointer += m_Stride;
        return *this;
    }
    StrideIterator operator+(int count) const { return StrideIterator(m_Pointer + count * m_Stride, m_Stride); }
    bool operator==(const StrideIterator& other) const { return m_Pointer == other.m_Pointer; }
    bool operator!=(const StrideIterator& other) const { return m_Pointer != other.m_Pointer; }

    uint8_t* GetPointer() const { return m_Pointer; }
    int GetStride() const { return m_Stride; }
    bool IsNull() const { return m_Pointer == nullptr; }

private:
    uint8_t* m_Pointer;
    int m_Stride;
};
