#include "Runtime/Web/VeltoWebStream.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/BundleCache.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Web/WWW.h"

#include <algorithm>

namespace
{
// Guards the list and every stream's reference count. Recursive: UpdateProgress takes it again
// inside UpdateAllVeltoWebStreams.
Mutex& StreamListMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

// The sentinel of the list of active streams: first is its next, last its previous.
struct StreamList
{
    VeltoWebStream* first = nullptr;
    VeltoWebStream* last = nullptr;
};

const size_t kMaxFeedBlock = 1u << 30;

std::atomic<VeltoWebStream*> s_CurrentWebStream { nullptr };
std::atomic<bool> s_ConversionThreaded { true };

StreamList& ActiveStreams()
{
    static StreamList s_List;
    return s_List;
}
} // namespace

VeltoWebStream::VeltoWebStream(const std::string& url, const Hash128& version, uint32_t crc, bool cached)
    : m_Previous(nullptr)
    , m_Next(nullptr)
    , m_RefCount(0)
    , m_BytesFed(0)
    , m_Ready(false)
    , m_Complete(false)
    , m_Error(false)
    , m_Cached(false)
    , m_Download(nullptr)
    , m_Operation(VELTO_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemFile)(
          url, s_ConversionThreaded.load(std::memory_order_relaxed)))
    , m_AssetBundleInstanceID(0)
{
    if (cached)
        m_Operation->SetCacheName(GetCachingManager().GetCurrentCache().URLToPath(url, version));
    m_Operation->SetCRC(crc);

    Mutex::AutoLock lock(StreamListMutex());
    StreamList& list = ActiveStreams();
    m_Previous = list.last;
    if (list.last != nullptr)
        list.last->m_Next = this;
    else
        list.first = this;
    list.last = this;
}

VeltoWebStream::~VeltoWebStream()
{
    if (m_Operation != nullptr)
    {
        // The creator's reference and the one integration would have dropped.
        m_Operation->Release();
        m_Operation->Release();
    }
    if (m_Download != nullptr)
        m_Download->Release();
}

void VeltoWebStream::Unlink()
{
    StreamList& list = ActiveStreams();
    const bool listed = m_Previous != nullptr || list.first == this;
    if (!listed)
        return;
    (m_Previous != nullptr ? m_Previous->m_Next : list.first) = m_Next;
    (m_Next != nullptr ? m_Next->m_Previous : list.last) = m_Previous;
    m_Previous = nullptr;
    m_Next = nullptr;
}

void VeltoWebStream::Retain()
{
    Mutex::AutoLock lock(StreamListMutex());
    ++m_RefCount;
}

void VeltoWebStream::Release()
{
    {
        Mutex::AutoLock lock(StreamListMutex());
        if (m_RefCount-- > 1)
            return;
        Unlink();
    }
    this->~VeltoWebStream();
    VELTO_FREE(kMemWebRequest, this);
}

void VeltoWebStream::RetainDownload(WWW* download)
{
    m_Download = download;
    if (download != nullptr)
        download->Retain();
}

void VeltoWebStream::FeedDownloadData(const void* bytes, size_t count, bool finished)
{
    if (m_Operation == nullptr)
        return;
    m_BytesFed += count;
    // The load takes 32-bit blocks: a larger one (the first feed after a late archive test) goes
    // over in parts.
    const uint8_t* block = static_cast<const uint8_t*>(bytes);
    for (size_t left = count; left > 0 && !m_Error.load(std::memory_order_relaxed);)
    {
        const uint32_t part = static_cast<uint32_t>(std::min<size_t>(left, kMaxFeedBlock));
        if (!m_Operation->FeedStream(block, part))
        {
            m_ErrorText = m_Operation->GetResultStr();
            m_Error.store(true, std::memory_order_release);
        }
        block += part;
        left -= part;
    }
    if (!finished)
        return;
    if (!m_Error.load(std::memory_order_relaxed))
    {
        if (m_Operation->FinalizeStream())
        {
            m_Cached = !m_Operation->GetCacheName().empty();
        }
        else
        {
            m_ErrorText = m_Operation->GetResultStr();
            m_Error.store(true, std::memory_order_release);
        }
    }
    m_Complete.store(true, std::memory_order_release);
}

float VeltoWebStream::GetProgressUntilLoadable()
{
    if (m_Operation != nullptr)
        return m_Operation->GetProgress();
    return m_Complete.load(std::memory_order_acquire) ? 1.0f : 0.0f;
}

uint64_t VeltoWebStream::GetEstimatedDownloadSize()
{
    return m_Operation != nullptr ? m_Operation->GetExpectedStreamSize() : 0;
}

void VeltoWebStream::SetDecompressionPriority(int priority)
{
    if (m_Operation != nullptr)
        m_Operation->SetPriority(priority);
}

void VeltoWebStream::WaitForThreadDecompression()
{
    // A stream that failed will never become ready; its download may never send the last block.
    while (!m_Complete.load(std::memory_order_acquire) && !HasError())
        Thread::Sleep(0.001);
    UpdateProgress();
}

void VeltoWebStream::UpdateProgress()
{
    if (HasError() || m_Operation == nullptr || !m_Complete.load(std::memory_order_acquire))
        return;
    m_Ready = true;
    Mutex::AutoLock lock(StreamListMutex());
    Unlink();
}

int VeltoWebStream::GetAssetBundleInstanceId()
{
    if (m_AssetBundleInstanceID != 0)
        return m_AssetBundleInstanceID;
    if (HasError() || m_Operation == nullptr)
        return 0;
    // Integration drops one of the two references; the other is ours to drop.
    m_Operation->IntegrateImmediately();
    AssetBundle* bundle = m_Operation->GetAssetBundle();
    m_AssetBundleInstanceID = bundle != nullptr ? bundle->GetInstanceID() : 0;
    m_Operation->Release();
    m_Operation = nullptr;
    return m_AssetBundleInstanceID;
}

void UpdateAllVeltoWebStreams()
{
    Mutex::AutoLock lock(StreamListMutex());
    for (VeltoWebStream* stream = ActiveStreams().first; stream != nullptr;)
    {
        VeltoWebStream* next = stream->m_Next;
        stream->UpdateProgress();
        stream = next;
    }
}

int GetActiveVeltoWebStreamCount()
{
    Mutex::AutoLock lock(StreamListMutex());
    int count = 0;
    for (VeltoWebStream* stream = ActiveStreams().first; stream != nullptr; stream = stream->m_Next)
        ++count;
    return count;
}

VeltoWebStream* GetVeltoWebStream()
{
    VeltoWebStream* stream = s_CurrentWebStream.load(std::memory_order_acquire);
    if (stream == nullptr)
        printf_console("Web Stream is Null\n");
    return stream;
}

void SetVeltoWebStream(VeltoWebStream* stream)
{
    s_CurrentWebStream.store(stream, std::memory_order_release);
}

void SetVeltoWebStreamConversionThreaded(bool threaded)
{
    s_ConversionThreaded.store(threaded, std::memory_order_relaxed);
}
