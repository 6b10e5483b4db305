#include "Modules/Physics/MemoryStream.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <algorithm>
#include <cstring>

namespace
{
unsigned char* AllocateZeroedStreamBuffer(unsigned size)
{
    if (size == 0)
        return nullptr;
    unsigned char* buffer = static_cast<unsigned char*>(VELTO_MALLOC_ALIGNED(kMemPhysics, size, 16));
    if (buffer != nullptr)
        std::memset(buffer, 0, size);
    return buffer;
}
} // namespace

MemoryStream::MemoryStream(const void* data, unsigned size)
    : m_OwnsBuffer(data == nullptr)
    , m_ReadPosition(0)
    , m_Length(0)
    , m_Capacity(size)
    , m_Buffer(
          data != nullptr ? static_cast<unsigned char*>(const_cast<void*>(data)) : AllocateZeroedStreamBuffer(size))
{
    if (m_Buffer == nullptr)
        m_Capacity = 0;
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer && m_Buffer != nullptr)
        VELTO_FREE(kMemPhysics, m_Buffer);
}

physx::PxU32 MemoryStream::write(const void* src, physx::PxU32 count)
{
    if (count == 0)
        return 0;
    if (static_cast<unsigned long long>(m_Length) + count >= m_Capacity)
    {
        const unsigned long long growth = count <= 4096 ? 4096ull : 2ull * count;
        const unsigned long long capacity = m_Capacity + growth;
        if (capacity > 0xFFFFFFFFull)
            return 0;
        unsigned char* grown = AllocateZeroedStreamBuffer(static_cast<unsigned>(capacity));
        if (grown == nullptr)
            return 0;
        if (m_Buffer != nullptr && m_Length > 0)
            std::memcpy(grown, m_Buffer, m_Length);
        if (m_OwnsBuffer && m_Buffer != nullptr)
            VELTO_FREE(kMemPhysics, m_Buffer);
        m_Buffer = grown;
        m_Capacity = static_cast<unsigned>(capacity);
        m_OwnsBuffer = true;
    }
    std::memcpy(m_Buffer + m_Length, src, count);
    m_Length += count;
    return count;
}

physx::PxU32 MemoryStream::read(void* dest, physx::PxU32 count)
{
    const unsigned available = m_Capacity - std::min(m_ReadPosition, m_Capacity);
    const unsigned taken = std::min<unsigned>(count, available);
    if (taken > 0)
        std::memcpy(dest, m_Buffer + m_ReadPosition, taken);
    m_ReadPosition += taken;
    return taken;
}
