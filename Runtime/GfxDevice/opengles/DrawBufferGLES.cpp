#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"

namespace
{
DataBufferGLES::BufferUsage UsageOfMode(GfxBufferTarget target, GfxBufferMode mode)
{
    if (target == kGfxBufferTargetIndex)
    {
        switch (mode)
        {
        case 0:
            return DataBufferGLES::kUsageStaticIndex;
        case 2:
            return DataBufferGLES::kUsageStreamIndex;
        default:
            return DataBufferGLES::kUsageDynamicIndex;
        }
    }
    switch (mode)
    {
    case 0:
        return DataBufferGLES::kUsageStaticVertex;
    case 2:
        return DataBufferGLES::kUsageStreamVertex;
    case 3:
        return DataBufferGLES::kUsageGPUWrittenVertex;
    default:
        return DataBufferGLES::kUsageDynamicVertex;
    }
}

// Write, invalidate buffer, explicit flush, unsynchronized.
const unsigned kMapDiscard
    = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
// Write, explicit flush, unsynchronized: an append to storage the GPU may be reading elsewhere.
const unsigned kMapAppend = GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
} // namespace

DrawBufferGLES::DrawBufferGLES(GfxBufferTarget target)
    : GfxBuffer(target)
    , m_Storage(nullptr)
    , m_Usage(UsageOfMode(target, kGfxBufferModeImmutable))
    , m_Staging(kMemDynamicArray)
    , m_Mapped(false)
    , m_WriteOffset(0)
{
}

DrawBufferGLES::~DrawBufferGLES()
{
    ReleaseStorage();
}

void DrawBufferGLES::ReleaseStorage()
{
    if (m_Storage != nullptr)
        m_Storage->Release();
    m_Storage = nullptr;
}

void DrawBufferGLES::SetMode(GfxBufferMode mode)
{
    m_Mode = mode;
    m_Usage = UsageOfMode(m_Target, mode);
}

void DrawBufferGLES::Update(GfxBufferMode mode, GfxBufferLabel label, uint32_t size, const void* data)
{
    m_Label = label;
    if (mode != m_Mode)
    {
        SetMode(mode);
        ReleaseStorage();
    }
    m_Size = size;
    EnsureBuffer(static_cast<int>(size));
    m_Storage->Upload(0, static_cast<int>(size), data);
}

void DrawBufferGLES::EnsureBuffer(int size)
{
    if (m_Storage != nullptr && (m_Storage->GetSize() < size || m_Storage->UpdateCausesStall()))
        ReleaseStorage();
    if (m_Storage == nullptr)
        m_Storage = GetBufferManagerGLES().AcquireBuffer(size, m_Usage, false);
    if (m_Usage == DataBufferGLES::kUsageGPUWrittenVertex)
        m_Storage->EnsureStorage(size);
}

void* DrawBufferGLES::BeginWrite(uint32_t offset, uint32_t size)
{
    if (size == 0)
        size = m_Size - offset;
    m_Mapped = GetGraphicsCaps().gles.hasMapbufferRange;
    if (!m_Mapped)
    {
        m_Staging.resize_uninitialized(m_Size);
        m_WriteOffset = offset;
        return m_Staging.data() + offset;
    }
    void* mapped = nullptr;
    if (m_Mode == kGfxBufferModeDynamic)
    {
        EnsureBuffer(static_cast<int>(offset + size));
        mapped = m_Storage->Map(static_cast<int>(offset), static_cast<int>(size), kMapDiscard);
    }
    else if (m_Mode == kGfxBufferModeCircular)
    {
        // Only a new cycle of a streamed buffer may take fresh storage; a later part is appended.
        if (offset == 0 || m_Storage == nullptr)
            EnsureBuffer(static_cast<int>(m_Size));
        mapped = m_Storage->Map(static_cast<int>(offset), static_cast<int>(size), kMapAppend);
    }
    else
    {
        m_Mapped = false;
        return nullptr;
    }
    m_WriteOffset = offset;
    return mapped;
}

void DrawBufferGLES::EndWrite(uint32_t written)
{
    if (m_Mapped)
    {
        m_Storage->FlushMappedRange(0, static_cast<int>(written));
        m_Storage->Unmap();
        m_Mapped = false;
        return;
    }
    EnsureBuffer(static_cast<int>(m_WriteOffset + written));
    m_Storage->Upload(static_cast<int>(m_WriteOffset), static_cast<int>(written), m_Staging.data() + m_WriteOffset);
    if (m_Mode == kGfxBufferModeImmutable)
        m_Staging.clear();
}
