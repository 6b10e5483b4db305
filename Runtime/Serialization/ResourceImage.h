#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <cstddef>
#include <cstdint>

// A whole companion file of a serialized file, held in memory.
class ResourceImage
{
public:
    explicit ResourceImage(const VeltoStr& path);
    ResourceImage(const void* data, size_t size); // a copy of bytes already in memory
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;
    ~ResourceImage();

    uint8_t* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    bool IsValid() const { return m_Data != nullptr || m_Size == 0; }

private:
    uint8_t* m_Data;
    size_t m_Size;
};

// The three resource images of one serialized file, indexed by ActiveResourceImage.
struct ResourceImageGroup
{
    ResourceImage* resourceImages[3] = { nullptr, nullptr, nullptr };
};
