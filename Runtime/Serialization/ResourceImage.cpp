#include "Runtime/Serialization/ResourceImage.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/FileHelpers.h"

#include <cstring>

ResourceImage::ResourceImage(const VeltoStr& path)
    : m_Data(nullptr)
    , m_Size(0)
{
    const size_t size = static_cast<size_t>(GetFileLength(std::string(path.c_str())));
    if (size == 0)
        return;
    m_Data = static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemResource, size, 16));
    if (m_Data == nullptr)
        return;
    if (!ReadFromFile(std::string(path.c_str()), m_Data, 0, size))
    {
        // A partly read image is no image: the readers then report it missing.
        VELTO_FREE(kMemResource, m_Data);
        m_Data = nullptr;
        return;
    }
    m_Size = size;
}

ResourceImage::ResourceImage(const void* data, size_t size)
    : m_Data(nullptr)
    , m_Size(0)
{
    if (size == 0)
        return;
    m_Data = static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemResource, size, 16));
    if (m_Data == nullptr)
        return;
    memcpy(m_Data, data, size);
    m_Size = size;
}

ResourceImage::~ResourceImage()
{
    if (m_Data != nullptr)
        VELTO_FREE(kMemResource, m_Data);
}
