#include "Runtime/Textures/ImageDecoder.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

void ImageDecoder::SetData(const void* data, unsigned size)
{
    if (data == nullptr)
    {
        SetError();
        return;
    }
    m_Memory.data = static_cast<const unsigned char*>(data);
    m_Memory.remaining = size;
    SetReadFunc(&m_Memory, &ImageDecoder::MemoryReadFunc);
}

void ImageDecoder::SetReadFunc(void* user, ReadFunction function)
{
    m_Context.user = user;
    m_Context.read = function;
    InitDecoder();
    // The header is outside data: a claimed size is refused before anything is allocated for it.
    if (!m_Error && (m_Width > kMaxImageSide || m_Height > kMaxImageSide))
    {
        ErrorStringMsg(
            "Image is too large to decode (%d x %d): the largest side is %d", m_Width, m_Height, kMaxImageSide);
        SetError();
    }
}

unsigned ImageDecoder::MemoryReadFunc(void* source, unsigned char* dst, unsigned size)
{
    MemorySource* memory = static_cast<MemorySource*>(source);
    const unsigned count = std::min(size, memory->remaining);
    if (count > 0)
        std::memcpy(dst, memory->data, count);
    memory->data += count;
    memory->remaining -= count;
    return count;
}

void ImageDecoder::SetError()
{
    m_Error = true;
    m_Width = 0;
    m_Height = 0;
}
