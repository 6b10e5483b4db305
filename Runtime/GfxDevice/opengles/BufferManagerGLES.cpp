#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"

#include <algorithm>

namespace
{
const unsigned kUsageHints[DataBufferGLES::kUsageCount]
    = { GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW, GL_STATIC_COPY, GL_STATIC_DRAW, GL_DYNAMIC_DRAW,
          GL_STREAM_DRAW, GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW };
const gl::BufferTarget kInvalidUsageTarget = static_cast<gl::BufferTarget>(0xDEADDEAD);

BufferManagerGLES* s_BufferManager = nullptr;
} // namespace

unsigned GetBufferUsageHintGLES(int usage)
{
    if (usage < 0 || usage >= DataBufferGLES::kUsageCount)
    {
        DebugStringToFileFormatted(
            kLogModeError, __FILE__, __LINE__, 0, "ERROR: Invalid DataBufferGLES usage: %d", usage);
        return GL_DYNAMIC_DRAW;
    }
    return kUsageHints[usage];
}

gl::BufferTarget GetBufferUsageTargetGLES(int usage)
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    const bool copyForUploads = g.hasCopyBuffer && !g.useActualBufferTargetForUploads;
    if (usage >= DataBufferGLES::kUsageStaticVertex && usage <= DataBufferGLES::kUsageStreamVertex)
        return copyForUploads ? gl::kCopyWriteBuffer : gl::kArrayBuffer;
    if (usage >= DataBufferGLES::kUsageStaticIndex && usage <= DataBufferGLES::kUsageStreamIndex)
        return copyForUploads ? gl::kCopyWriteBuffer : gl::kElementArrayBuffer;
    if (usage >= 0 && usage < DataBufferGLES::kUsageCount)
        return g.hasCopyBuffer ? gl::kCopyWriteBuffer : gl::kArrayBuffer;
    return kInvalidUsageTarget;
}

bool BufferUpdateCausesStallGLES(const DataBufferGLES* buffer)
{
    return buffer->UpdateCausesStall();
}

DataBufferGLES::DataBufferGLES(BufferManagerGLES& manager, int size, BufferUsage usage, bool clear)
    : m_Manager(manager)
    , m_Buffer(0)
    , m_Size(size)
    , m_Usage(usage)
    , m_GLUsage(GetBufferUsageHintGLES(usage))
    , m_StorageAllocated(false)
    , m_MappedForReading(false)
    , m_RecreateFrame(0)
    , m_UpdateFrame(0)
    , m_RenderFrame(0)
{
    if (!clear)
        return;
    RecreateStorage(size);
    if (GetGraphicsCaps().gles.hasClearBufferObject)
        gGL->ClearBuffer(m_Buffer, Target());
    else
        gGL->ClearBufferSubData(m_Buffer, Target(), 0, size);
}

DataBufferGLES::~DataBufferGLES()
{
    if (m_Buffer != 0)
        gGL->DeleteBuffer(m_Buffer);
}

gl::BufferTarget DataBufferGLES::Target() const
{
    return GetBufferUsageTargetGLES(m_Usage);
}

void DataBufferGLES::RecreateWithData(int size, const void* data)
{
    if (m_Buffer == 0)
        m_Buffer = gGL->CreateBuffer(Target(), size, data, m_GLUsage);
    else
        gGL->RecreateBuffer(m_Buffer, Target(), size, data, m_GLUsage);
    RecordRecreate(size);
}

void DataBufferGLES::EnsureStorage(int size)
{
    if (m_StorageAllocated && m_Size >= size)
        return;
    RecreateStorage(size);
}

void DataBufferGLES::Upload(int offset, int size, const void* data)
{
    if (!m_StorageAllocated)
    {
        // A whole upload specifies the storage with its contents in one call.
        if (offset == 0 && size == m_Size)
        {
            RecreateWithData(size, data);
            RecordUpdate();
            return;
        }
        RecreateStorage(m_Size);
    }
    if (data != nullptr)
        gGL->UploadBufferSubData(m_Buffer, Target(), offset, size, data);
    RecordUpdate();
}

void* DataBufferGLES::Map(int offset, int size, unsigned access)
{
    EnsureStorage(m_Size);
    m_MappedForReading = (access & 3) == GL_MAP_READ_BIT;
    return gGL->MapBuffer(m_Buffer, Target(), offset, size, access);
}

void DataBufferGLES::FlushMappedRange(int offset, int size)
{
    if (GetGraphicsCaps().gles.hasMapbufferRange)
        gGL->FlushBuffer(m_Buffer, Target(), offset, size);
}

void DataBufferGLES::Unmap()
{
    gGL->UnmapBuffer(m_Buffer, Target());
    if (!m_MappedForReading)
        RecordUpdate();
    m_MappedForReading = false;
}

void DataBufferGLES::CopySubData(const DataBufferGLES& source, int sourceOffset, int destinationOffset, int size)
{
    EnsureStorage(m_Size);
    gGL->CopyBufferSubData(source.GetBuffer(), m_Buffer, sourceOffset, destinationOffset, size);
    RecordUpdate();
}

void DataBufferGLES::RecordRender()
{
    m_RenderFrame = m_Manager.GetCurrentFrame();
}

void DataBufferGLES::RecordUpdate()
{
    m_UpdateFrame = m_Manager.GetCurrentFrame();
}

void DataBufferGLES::RecordRecreate(int size)
{
    m_RecreateFrame = m_Manager.GetCurrentFrame();
    m_Size = size;
    m_StorageAllocated = true;
}

bool DataBufferGLES::UpdateCausesStall() const
{
    return m_RenderFrame <= m_Manager.GetCurrentFrame() && m_RenderFrame > m_Manager.GetLastCompletedFrame();
}

uint32_t DataBufferGLES::GetRecreateAge() const
{
    return m_Manager.GetCurrentFrame() - m_RecreateFrame;
}

uint32_t DataBufferGLES::GetUpdateAge() const
{
    return m_Manager.GetCurrentFrame() - m_UpdateFrame;
}

uint32_t DataBufferGLES::GetRenderAge() const
{
    return m_Manager.GetCurrentFrame() - m_RenderFrame;
}

void DataBufferGLES::Release()
{
    m_Manager.ReleaseBuffer(this);
}

BufferManagerGLES::BufferManagerGLES()
    : m_CurrentFrame(4)
    , m_LastCompletedFrame(0)
{
}

BufferManagerGLES::~BufferManagerGLES()
{
    Clear();
    // Fences are dropped without waiting: the context may already be gone.
    m_Fences.clear();
}

DataBufferGLES* BufferManagerGLES::AcquireBuffer(int size, DataBufferGLES::BufferUsage usage, bool clear)
{
    LiveSet& live = m_Live[usage];
    LiveSet::iterator found = std::lower_bound(live.begin(), live.end(), size,
        [](const LiveSet::value_type& entry, int wanted) { return entry.first < wanted; });
    if (found != live.end() && found->first < size * 3 / 2)
    {
        DataBufferGLES* buffer = found->second;
        live.erase(found);
        if (clear)
            gGL->ClearBufferSubData(buffer->GetBuffer(), GetBufferUsageTargetGLES(usage), 0, buffer->GetSize());
        return buffer;
    }
    return VELTO_NEW(DataBufferGLES, kMemGfxDevice)(*this, size, usage, clear);
}

void BufferManagerGLES::ReleaseBuffer(DataBufferGLES* buffer)
{
    if (!buffer->UpdateCausesStall())
        InsertLive(m_Live[buffer->GetUsage()], buffer);
    else
        m_Pending.push_back(buffer);
}

void BufferManagerGLES::InsertLive(LiveSet& live, DataBufferGLES* buffer)
{
    // After the free buffers of the same size, as the first of them is the first taken again.
    const int size = buffer->GetSize();
    LiveSet::iterator position = std::upper_bound(live.begin(), live.end(), size,
        [](int wanted, const LiveSet::value_type& entry) { return wanted < entry.first; });
    live.insert(position, std::make_pair(size, buffer));
}

void BufferManagerGLES::AdvanceFrame()
{
    if (GetGraphicsCaps().gles.hasFenceSync)
    {
        size_t signalled = 0;
        for (; signalled < m_Fences.size(); ++signalled)
        {
            GLsync sync = static_cast<GLsync>(m_Fences[signalled].first);
            if (gGL->glClientWaitSync(sync, 0, 0) != GL_ALREADY_SIGNALED)
                break;
            m_LastCompletedFrame = m_Fences[signalled].second;
            gGL->glDeleteSync(sync);
        }
        m_Fences.erase(m_Fences.begin(), m_Fences.begin() + signalled);
        m_Fences.push_back(Fence(gGL->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), m_CurrentFrame));
    }
    else
        ++m_LastCompletedFrame;
    ++m_CurrentFrame;
    UpdateLiveSetFromPending();
    if (m_CurrentFrame % 10 == 0)
        PruneFreeBuffers();
}

void BufferManagerGLES::UpdateLiveSetFromPending()
{
    for (size_t i = 0; i < m_Pending.size();)
    {
        DataBufferGLES* buffer = m_Pending[i];
        if (buffer->UpdateCausesStall())
        {
            ++i;
            continue;
        }
        InsertLive(m_Live[buffer->GetUsage()], buffer);
        m_Pending[i] = m_Pending.back();
        m_Pending.pop_back();
    }
}

void BufferManagerGLES::PruneFreeBuffers()
{
    for (LiveSet& live : m_Live)
    {
        for (LiveSet::iterator it = live.begin(); it != live.end();)
        {
            DataBufferGLES* buffer = it->second;
            const float age = static_cast<float>(buffer->GetRenderAge());
            const float sizeTerm = std::min(static_cast<float>(buffer->GetSize()) * 0.00016666666f, 50.0f);
            if (age + sizeTerm >= 59.0f && !buffer->UpdateCausesStall())
            {
                VELTO_DELETE(buffer, kMemGfxDevice);
                it = live.erase(it);
            }
            else
                ++it;
        }
    }
}

void BufferManagerGLES::InvalidateAll()
{
    for (DataBufferGLES* buffer : m_Pending)
    {
        buffer->Disown();
        VELTO_DELETE(buffer, kMemGfxDevice);
    }
    m_Pending.clear();
    for (LiveSet& live : m_Live)
    {
        for (auto& entry : live)
        {
            entry.second->Disown();
            VELTO_DELETE(entry.second, kMemGfxDevice);
        }
        live.clear();
    }
}

void BufferManagerGLES::Clear()
{
    for (DataBufferGLES* buffer : m_Pending)
        VELTO_DELETE(buffer, kMemGfxDevice);
    m_Pending.clear();
    for (LiveSet& live : m_Live)
    {
        for (auto& entry : live)
            VELTO_DELETE(entry.second, kMemGfxDevice);
        live.clear();
    }
}

size_t BufferManagerGLES::GetTotalFreeSize() const
{
    size_t total = 0;
    for (const DataBufferGLES* buffer : m_Pending)
        total += static_cast<size_t>(buffer->GetSize());
    for (const LiveSet& live : m_Live)
    {
        for (const auto& entry : live)
            total += static_cast<size_t>(entry.first);
    }
    return total;
}

BufferManagerGLES& GetBufferManagerGLES()
{
    if (s_BufferManager == nullptr)
        s_BufferManager = VELTO_NEW(BufferManagerGLES, kMemGfxDevice)();
    return *s_BufferManager;
}

void ReleaseBufferManagerGLES()
{
    VELTO_DELETE(s_BufferManager, kMemGfxDevice);
    s_BufferManager = nullptr;
}
