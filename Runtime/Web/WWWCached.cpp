#include "Runtime/Web/WWWCached.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/BundleCache.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Web/VeltoWebStream.h"

namespace
{
const double kPollInterval = 0.05;

const char* const kDataRefused = "WWWCached data can only be accessed using the assetBundle property!";
} // namespace

WWWCached::WWWCached(const char* url, const Hash128& version, uint32_t crc)
    : WWW(false, version, crc)
    , m_URL(url != nullptr ? url : "")
    , m_LoadingFromCache(false)
    , m_Done(false)
    , m_Download(nullptr)
    , m_DownloadCaches(false)
    , m_CacheLoad(nullptr)
    , m_BundleTaken(false)
{
    if (GetCachingManager().GetEnabled())
        StartCacheLoad();
    else
        StartDownload(false);
}

WWWCached::~WWWCached()
{
    DropCacheLoad();
    DropDownload();
}

void WWWCached::StartCacheLoad()
{
    m_CacheLoad = VELTO_NEW(AssetBundleLoadFromCacheAsyncOperation, kMemFile)(m_URL, GetVersion(), GetCRC());
    m_CacheLoad->Execute();
}

void WWWCached::StartDownload(bool cache)
{
    DropDownload();
    printf_console("starting www download: %s\n", m_URL.c_str());
    m_Download = WWW::Create(m_URL.c_str(), nullptr, 0, WWWHeaders(), true, cache, GetVersion(), GetCRC());
    m_DownloadCaches = cache;
    if (m_Download != nullptr)
        m_Download->SetThreadPriority(GetThreadPriority());
    else
    {
        // No transfer in this build: the request ends as a failed download would.
        SetError("No HTTP transfer is available to download " + m_URL);
        m_Done = true;
    }
}

void WWWCached::DropDownload()
{
    if (m_Download != nullptr)
        m_Download->Release();
    m_Download = nullptr;
}

void WWWCached::DropCacheLoad()
{
    if (m_CacheLoad != nullptr)
        m_CacheLoad->Release();
    m_CacheLoad = nullptr;
}

bool WWWCached::CacheLoadSucceeded() const
{
    return m_CacheLoad != nullptr && m_CacheLoad->IsDone() && m_CacheLoad->DidSucceed();
}

bool WWWCached::IsDownloadingDone()
{
    if (m_Done)
        return true;
    return m_Download == nullptr ? PollCacheLoad() : PollDownload();
}

bool WWWCached::PollCacheLoad()
{
    if (m_CacheLoad == nullptr || !m_CacheLoad->IsDone())
        return false;
    if (m_CacheLoad->DidSucceed())
    {
        AssetBundle* bundle = m_CacheLoad->GetAssetBundle();
        if (bundle == nullptr)
            return true;
        std::string error;
        if (TestAssetBundleCompatibility(*bundle, m_URL, error))
            return true;
        SetError(error);
        m_Done = true;
        return false;
    }
    const int result = m_CacheLoad->GetResult();
    if (result == AssetBundleLoadFromAsyncOperation::kIncompatible
        || result == AssetBundleLoadFromAsyncOperation::kAlreadyLoaded)
    {
        SetError(m_CacheLoad->GetResultStr());
        m_Done = true;
    }
    else
    {
        // A miss. A cache whose index is still being read is not written; nor is one this request
        // has written already and failed to load from.
        StartDownload(m_LoadingFromCache ? false : GetCachingManager().GetIsReady());
    }
    DropCacheLoad();
    return false;
}

bool WWWCached::PollDownload()
{
    if (!m_Download->IsDone())
        return false;
    const char* error = m_Download->GetError();
    VeltoWebStream* stream = m_Download->GetVeltoWebStream();
    const bool bundleError = stream != nullptr && stream->HasError();
    if (m_Download->IsCached() && error == nullptr)
    {
        m_LoadingFromCache = true;
        printf_console("loading from cache: %s\n", m_URL.c_str());
        DropDownload();
        StartCacheLoad();
        return false;
    }
    if (error == nullptr)
        return true;
    if (bundleError && m_DownloadCaches)
    {
        // Writing the cache failed: fetch it once more and load it straight from the download.
        StartDownload(false);
        return false;
    }
    SetError(error);
    m_Done = true;
    DropDownload();
    return false;
}

AssetBundle* WWWCached::GetAssetBundle()
{
    BlockUntilDone();
    if (m_Download != nullptr)
        return ExtractAssetBundle(*m_Download);
    if (m_CacheLoad != nullptr)
    {
        m_BundleTaken = true;
        return m_CacheLoad->GetAssetBundle();
    }
    return nullptr;
}

void WWWCached::BlockUntilDone()
{
    while (!IsDownloadingDone())
    {
        if (m_Download != nullptr)
            m_Download->BlockUntilDone();
        if (m_CacheLoad != nullptr)
            GetPreloadManager().UpdatePreloading();
        Thread::Sleep(kPollInterval);
    }
}

void WWWCached::Cancel()
{
    if (m_Download != nullptr)
        m_Download->Cancel();
    if (m_CacheLoad != nullptr && !m_BundleTaken)
    {
        while (!m_CacheLoad->IsDone())
        {
            GetPreloadManager().UpdatePreloading();
            Thread::Sleep(kPollInterval);
        }
        // Nobody took the bundle: it goes with the request.
        if (AssetBundle* bundle = m_CacheLoad->DidSucceed() ? m_CacheLoad->GetAssetBundle() : nullptr)
            UnloadAssetBundle(*bundle, true);
    }
    m_Done = true;
}

const char* WWWCached::GetError()
{
    if (!GetOwnError().empty())
        return GetOwnError().c_str();
    return m_Download != nullptr ? m_Download->GetError() : nullptr;
}

bool WWWCached::HasDownloadedOrMayBlock()
{
    if (const char* error = GetError())
    {
        ErrorStringMsg(
            "You are trying to load data from a www stream which had the following error when downloading.\n%s", error);
        return false;
    }
    return m_Download != nullptr ? m_Download->HasDownloadedOrMayBlock() : true;
}

float WWWCached::GetProgress()
{
    if (m_LoadingFromCache || CacheLoadSucceeded())
        return 1.0f;
    return m_Download != nullptr ? m_Download->GetProgress() : 0.0f;
}

double WWWCached::GetETA()
{
    if (m_LoadingFromCache || CacheLoadSucceeded())
        return 0.0;
    return m_Download != nullptr ? m_Download->GetETA() : 0.0;
}

void WWWCached::SetThreadPriority(int priority)
{
    WWW::SetThreadPriority(priority);
    if (m_Download != nullptr)
        m_Download->SetThreadPriority(priority);
}

const uint8_t* WWWCached::GetData()
{
    ErrorString(kDataRefused);
    return nullptr;
}

const uint8_t* WWWCached::GetPartialData()
{
    ErrorString(kDataRefused);
    return nullptr;
}

size_t WWWCached::GetSize()
{
    ErrorString(kDataRefused);
    return 0;
}

size_t WWWCached::GetPartialSize()
{
    ErrorString(kDataRefused);
    return 0;
}

AssetBundle* ExtractAssetBundle(WWW& request)
{
    if (!request.HasDownloadedOrMayBlock())
        return nullptr;
    request.BlockUntilDone();
    if (request.GetType() == kWWWTypeCached)
        return static_cast<WWWCached&>(request).GetAssetBundle();
    VeltoWebStream* stream = request.GetVeltoWebStream();
    if (stream == nullptr)
        return nullptr;
    return InstanceIDToAssetBundle(stream->GetAssetBundleInstanceId());
}
